#pragma once
// Save files that stand in the save folder but cannot be read as the game's own: they are
// moved aside whole instead of being written over with defaults.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace zelvan::data {
using zelvan::platform::ReadOutcome;

// What reading a save file at start-up found: Unreadable (not ours, or no file of ours can be
// read there) or Failed (the system failed to read it; it may be sound), with why.
struct SaveFileProblem {
    ReadOutcome Outcome = ReadOutcome::Read;
    std::string Reason;
};

struct UnreadableSaveFile {
    std::string Name;         // "Zelvan.prefs" or "Zelvan.save"
    std::string Reason;       // why it could not be read
    std::string MovedTo;      // its new name beside it; "" while it still stands at Name
    std::string MoveFailure;  // why it could not be moved, when it could not
};

// "" when bytes may be a text file of ours (UTF-8 or ISO 8859-1). Otherwise what shows they
// are not: a UTF-16 or UTF-32 byte-order mark, or a NUL byte, which no such text holds.
std::string ForeignTextReason(std::string_view bytes);

// The name a file moved aside takes: name + ".unreadable-" + dateText, then "-2", "-3"...
// for later attempts (attempt counts from 1).
std::string SetAsideName(const std::string& name, const std::string& dateText, int32_t attempt);

// Moves directory + file.Name to the first free SetAsideName beside it, never replacing
// anything; fills MovedTo (the new name, without the directory) or MoveFailure.
bool SetAsideSaveFile(const std::string& directory, const std::string& dateText,
                      UnreadableSaveFile& file);

// True when name is in the list and still stands there: the game must not write over it.
bool KeptUnreadable(const std::vector<UnreadableSaveFile>& files, const std::string& name);

}  // namespace zelvan::data
