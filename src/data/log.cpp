/*
 * Writes the optional text log of a run. StartLogFromCommandLine checks the switch and gathers the
 * details, StartLog creates the file and writes the header, and later LogLine and LogEntry calls
 * append to it. The open file and the enabled flag are shared by these functions without a lock,
 * so calls must not overlap between threads. With no log started LogLine returns at once, and
 * callers need not ask first.
 */
#include "data/log.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/system.h"

namespace zelvan::data {
using namespace zelvan::platform;

namespace {

struct LogState {
    // The two fields change separately: OpenLog and CloseLog handle the file, StartLog sets the
    // flag, and LogLine clears it when it finds the file gone.
    std::FILE* LogFile = nullptr;
    bool LogEnabled = false;
};

LogState Log;

bool WriteRaw(const std::string& text) {
    if (Log.LogFile == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), Log.LogFile) == text.size();
    // Flushing after each write hands the text to the system, so lines already written survive a
    // crash of the game. The flush stands before ok so that it also runs after a short write.
    return std::fflush(Log.LogFile) == 0 && ok;
}

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    // Both texts must end together; against "/LOG" this refuses "/LO" as well as "/LOGS".
    return i == a.size() && b[i] == '\0';
}

std::string TrimLeadingBlanks(const std::string& text) {
    size_t i = text.find_first_not_of(" \t");
    return i == std::string::npos ? std::string() : text.substr(i);
}

}  // namespace

LogSystemDetails QueryLogSystemDetails(int32_t displays) {
    LogSystemDetails d;
    d.CpuName = TrimLeadingBlanks(ProcessorBrandString());
    // Tested after trimming, so a name made of blanks alone also counts as unknown.
    if (d.CpuName.empty()) d.CpuName = "Unknown CPU";
    d.TotalCores = SystemProcessorCount();
    d.AvailableCores = ProcessProcessorCount();
    d.TotalMemory = TotalPhysicalMemory();
    d.FreeMemory = FreePhysicalMemory();
    d.Displays = displays;
    d.OperatingSystem = OperatingSystemCode();
    return d;
}

std::string FormatLogDate(const LocalDateTime& t) {
    char text[64];
    // Fixed widths with leading zeros, such as 03 for month 3, make the file names sort by time.
    // IsOwnReplacedFile matches this form digit by digit, so a change here needs the same change
    // there.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d--%02d-%02d-%02d", static_cast<int>(t.Year),
                  static_cast<int>(t.Month), static_cast<int>(t.Day), static_cast<int>(t.Hour),
                  static_cast<int>(t.Minute), static_cast<int>(t.Second));
    return text;
}

bool IsLogSwitch(const std::vector<std::string>& arguments) {
    // "--log" is the spelling a Linux user expects; "/LOG" stays for everyone else.
    return !arguments.empty() &&
           (EqualsIgnoringCase(arguments[0], "/LOG") || arguments[0] == "--log");
}

bool OpenLog(const std::string& path, const std::string& firstLine) {
    // Opening a second log would otherwise lose the handle of the first.
    CloseLog();
    // Created new and renamed into place: the name is predictable, so a link planted
    // under it must be replaced, not written through.
    Log.LogFile = CreateFileReplacing(path);
    if (Log.LogFile == nullptr) return false;
    // Written directly because LogLine would drop it: StartLog sets LogEnabled after this function
    // returns.
    WriteRaw(firstLine + "\r\n");
    return true;
}

void CloseLog() {
    if (Log.LogFile != nullptr) std::fclose(Log.LogFile);
    Log.LogFile = nullptr;
}

bool LogEnabled() {
    return Log.LogEnabled;
}

void LogLine(const std::string& text) {
    if (!Log.LogEnabled) return;
    // CloseLog leaves the flag set, so the next line ends up here, is dropped and switches logging
    // off.
    if (Log.LogFile == nullptr) {
        Log.LogEnabled = false;
        return;
    }
    WriteRaw(text + "\r\n");
}

void LogEntry(const std::string& label, const std::string& value) {
    LogLine(label + "\t\t" + value);
}

bool StartLogFromCommandLine(const std::vector<std::string>& arguments,
                             const Directories& directories, const std::string& language,
                             int32_t displays) {
    // No clock and no system queries unless the switch asks for the log.
    if (!IsLogSwitch(arguments)) return false;
    // These arguments are evaluated before StartLog can make its own check, so the test above is
    // what avoids the queries.
    return StartLog(arguments, directories, language, FormatLogDate(CurrentLocalDateTime()),
                    QueryLogSystemDetails(displays));
}

bool StartLog(const std::vector<std::string>& arguments, const Directories& directories,
              const std::string& language, const std::string& dateText,
              const LogSystemDetails& details) {
    if (!IsLogSwitch(arguments)) return false;
    OpenLog(directories.SaveTo + "Log " + dateText + ".log", "Zelvan");
    // The flag has to be set before WriteLogHeader, whose lines go through LogLine.
    Log.LogEnabled = Log.LogFile != nullptr;
    if (!Log.LogEnabled) return false;
    WriteLogHeader(dateText, details, directories, language);
    return true;
}

void WriteLogHeader(const std::string& dateText, const LogSystemDetails& details,
                    const Directories& directories, const std::string& language) {
    LogLine(dateText);
    LogLine("");
    LogLine("[SYSTEM DETAILS]");
    LogEntry("CPU Name:", details.CpuName);
    LogEntry("Total CPU cores:", std::to_string(details.TotalCores));
    LogEntry("Available CPU cores:", std::to_string(details.AvailableCores));
    LogEntry("Total physical memory:", std::to_string(details.TotalMemory));
    LogEntry("Free physical memory:", std::to_string(details.FreeMemory));
    LogEntry("Number of desktops:", std::to_string(details.Displays));
    LogEntry("Operating system:", std::to_string(details.OperatingSystem));
    LogLine("");
    LogLine("[GAME DETAILS]");
    LogEntry("Title:", "Zelvan");
    LogEntry("Family:", "Veltrix");
    LogEntry("Version:", "1.0.0.0");
    LogEntry("Directory:", NativePath("Orvenhall/Zelvan"));
    LogEntry("Bit:", "(x86)");
    LogLine("");
    LogLine("[CODE SUBSYSTEMS]");
    LogEntry("Language:", "3.0");
    LogEntry("Log:", "1.2");
    LogLine("");
    LogLine("[PATHS]");
    LogEntry("GameDir:", NativePath(directories.GameDir));
    LogEntry("UserDir:", NativePath(directories.UserDir));
    LogEntry("SaveTo:", NativePath(directories.SaveTo));
    LogLine("");
    LogLine("[INITIAL SETTINGS]");
    LogEntry("Language:", language);
}

void LogInitialSettings(const GameSettings& settings) {
    static const char* const kScreens[] = {"Fullscreen", "Windowed", "Borderless"};
    int32_t screen = settings.GameScreen;
    // The range test guards the array index: -1 or 3 is logged as "Borderless", the same as 2.
    LogEntry("GameScreen:", screen >= 0 && screen <= 2 ? kScreens[screen] : "Borderless");
    LogEntry("Music:", settings.Music != kOff ? "On" : "Off");
    LogEntry("ScreenMode:", std::to_string(settings.Resolution));
}

}  // namespace zelvan::data
