#pragma once
#include <string>

#include "app/game.h"

namespace zelvan::app {

// AlreadyRunning: another copy of the game holds the save directory. OpenFiles: the process ran
// out of file descriptors, whatever failed for want of one.
enum class FatalKind { Subsystem, Screen, Asset, AlreadyRunning, OpenFiles };

// The message box texts of a fatal error: title and message, from the
// current string table.
struct FatalMessage {
    std::string title;
    std::string text;
};
FatalMessage ComposeFatalMessage(StringTable& strings, FatalKind kind, const std::string& detail);

// Logs (asset kind), closes the display, writes the message to standard error, then
// report when not empty (or the open-files line when no file descriptor is left, which
// is then the cause), shows one message box, runs the registered shutdowns without
// writing settings or progress, and ends the process with status 1.
[[noreturn]] void FatalError(Game& game, FatalKind kind, const std::string& detail,
                             const std::string& report = "");

// The same report from another thread while the main thread is stuck inside a
// platform call: the texts of the language `settings` choose from `languagePack`,
// standard error, the message box where the video start leaves it possible, then the
// end with status 1 at once, since
// nothing the stuck thread holds can be shut down.
[[noreturn]] void FatalErrorFromWatchdog(const GameSettings& settings,
                                         const std::string& languagePack, FatalKind kind,
                                         const std::string& why);

}  // namespace zelvan::app
