#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/ports.h"
#include "data/directories.h"
#include "platform/system.h"

namespace zelvan::data {
using namespace zelvan::core;
using namespace zelvan::platform;

// The figures of the log's system section. The display count comes from the display
// library, which this layer does not see, so the caller supplies it.
struct LogSystemDetails {
    std::string CpuName;  // brand string, leading blanks already removed
    int32_t TotalCores = 1;
    int32_t AvailableCores = 1;
    uint64_t TotalMemory = 0;
    uint64_t FreeMemory = 0;
    int32_t Displays = 0;
    int32_t OperatingSystem = 200;
};

// Asks the system for everything but the display count.
LogSystemDetails QueryLogSystemDetails(int32_t displays);

// "yyyy-mm-dd--hh-ii-ss", as in 2026-03-14--09-05-07.
std::string FormatLogDate(const LocalDateTime& time);

// True when the first argument (the program name not counted) is "/LOG" in any case, or
// "--log".
bool IsLogSwitch(const std::vector<std::string>& arguments);

// Creates the file anew, replacing whatever stood at path (a link is replaced, never
// followed), and writes firstLine; keeps it open. Logging is not yet switched
// on by this. False when the file cannot be created.
bool OpenLog(const std::string& path, const std::string& firstLine);
// Closes the file; the next LogLine then switches logging off.
void CloseLog();
bool LogEnabled();

// Both do nothing unless logging is on. Every line goes straight to the file, so a crash
// keeps what was written.
void LogLine(const std::string& text);
void LogEntry(const std::string& label, const std::string& value);

// With at least one argument and the log switch first: opens SaveTo + "Log " + date + ".log" and
// writes the header. Returns whether logging is on afterwards.
bool StartLogFromCommandLine(const std::vector<std::string>& arguments,
                             const Directories& directories, const std::string& language,
                             int32_t displays);

// The same with the date text and system figures given, for a reproducible header.
bool StartLog(const std::vector<std::string>& arguments, const Directories& directories,
              const std::string& language, const std::string& dateText,
              const LogSystemDetails& details);

// The header lines after the first one, written through LogLine/LogEntry.
void WriteLogHeader(const std::string& dateText, const LogSystemDetails& details,
                    const Directories& directories, const std::string& language);

// "GameScreen:", "Music:" and "ScreenMode:" lines that follow the header at start-up.
void LogInitialSettings(const GameSettings& settings);

}  // namespace zelvan::data
