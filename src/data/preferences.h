#pragma once
#include <cstddef>
#include <string>

#include "core/ports.h"
#include "platform/files.h"

namespace zelvan::data {
using namespace zelvan::core;
using zelvan::platform::ReadOutcome;

inline constexpr const char* kPreferencesFileName = "Zelvan.prefs";
// The game writes some 200 bytes; a larger file is not a preference file and reads as absent.
inline constexpr size_t kMaxPreferencesFileBytes = 64 * 1024;

// Reads directory + "Zelvan.prefs" into settings, repairing out-of-range numbers. False,
// with settings unchanged, when the file cannot be opened. directory ends in "/" or is "".
bool ReadPreferences(const std::string& directory, GameSettings& settings);
// The same, telling a missing file from one that stands there but cannot be read or is
// plainly not a preference file (then settings are unchanged and reason says why).
ReadOutcome ReadPreferencesReporting(const std::string& directory, GameSettings& settings,
                                     std::string* reason = nullptr);

// The exact bytes WritePreferences stores.
std::string FormatPreferences(const GameSettings& settings);

// Replaces directory + "Zelvan.prefs" with the settings. False when it cannot be written;
// the previous file then stays as it was and failure (when given) tells why.
bool WritePreferences(const std::string& directory, const GameSettings& settings,
                      std::string* failure = nullptr);

}  // namespace zelvan::data
