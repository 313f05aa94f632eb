// Game-wide version string.
namespace zelvan {
const char* kVersion = "1.0.0";
}
