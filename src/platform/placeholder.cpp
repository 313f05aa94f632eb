// Platform layer entry.
namespace platform { int Placeholder() { return 0; } }
