#pragma once
#include <string>

enum class FatalKind { Subsystem, Screen, Asset };

// The message box texts of a fatal error: title and message, from the
// current string table.
struct FatalMessage {
    std::string title;
    std::string text;
};
FatalMessage ComposeFatalMessage(FatalKind kind, const std::string& detail);

// Logs (asset kind), closes the display, shows one message box, shuts down
// without writing settings or progress, and ends the process with code 0.
[[noreturn]] void FatalError(FatalKind kind, const std::string& detail);
