/*
 * Checks the optional log file: which arguments switch it on, the exact bytes of its header, and
 * how logging ends when nothing can be written. StartLog creates the file and writes the details
 * it is given, LogEntry and LogLine append to it, and CloseLog closes it. Whether logging is on is
 * state that outlives a single test, so the fixture clears it each time.
 */
#include "data/log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/system.h"
#include "temp_dir.h"

using namespace zelvan::platform;
using namespace zelvan::data;

namespace {

namespace fs = std::filesystem;

// The log shows paths with the system's own separator: "\\" on Windows.
std::string Shown(std::string path) {
#if defined(_WIN32)
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

LogSystemDetails Details() {
    LogSystemDetails d;
    d.CpuName = "Test CPU @ 3.00GHz";
    d.TotalCores = 8;
    d.AvailableCores = 4;
    // 16 GiB here and 8 GiB below are both beyond 32 bits; cut to 32 bits, either would be logged
    // as 0.
    d.TotalMemory = 17179869184u;
    d.FreeMemory = 8589934592u;
    d.Displays = 2;
    d.OperatingSystem = 200;
    return d;
}

class LogTest : public ::testing::Test {
  protected:
    // Both calls are needed: after CloseLog alone LogEnabled still answers true, and it is the
    // write without an open file that turns it off.
    void TearDown() override {
        CloseLog();
        LogLine("");  // switches logging off for the next test
    }
};

TEST_F(LogTest, HeaderExactLines) {
    TempDir dir;
    Directories d{"/opt/zelvan/", "/home/p/.local/share/Orvenhall/Zelvan/", dir.Dir(), ""};
    ASSERT_TRUE(StartLog({"/log", "ignored"}, d, "en_GB", "2026-03-14--09-05-07", Details()));
    GameSettings s;
    LogInitialSettings(s);
    // The label is written as given, followed by two tabs and the value, so the space at its end
    // stays in the expected text.
    LogEntry("TileSize: ", "96");
    // Closed before reading, so that everything written has reached the file.
    CloseLog();
    EXPECT_EQ(ReadBytes(dir.Dir() + "Log 2026-03-14--09-05-07.log"),
              "Zelvan\r\n"
              "2026-03-14--09-05-07\r\n"
              "\r\n"
              "[SYSTEM DETAILS]\r\n"
              "CPU Name:\t\tTest CPU @ 3.00GHz\r\n"
              "Total CPU cores:\t\t8\r\n"
              "Available CPU cores:\t\t4\r\n"
              "Total physical memory:\t\t17179869184\r\n"
              "Free physical memory:\t\t8589934592\r\n"
              "Number of desktops:\t\t2\r\n"
              "Operating system:\t\t200\r\n"
              "\r\n"
              "[GAME DETAILS]\r\n"
              "Title:\t\tZelvan\r\n"
              "Family:\t\tVeltrix\r\n"
              "Version:\t\t1.0.0.0\r\n"
              "Directory:\t\t" +
                  Shown("Orvenhall/Zelvan") +
                  "\r\n"
                  "Bit:\t\t(x86)\r\n"
                  "\r\n"
                  "[CODE SUBSYSTEMS]\r\n"
                  "Language:\t\t3.0\r\n"
                  "Log:\t\t1.2\r\n"
                  "\r\n"
                  "[PATHS]\r\n"
                  "GameDir:\t\t" +
                  Shown("/opt/zelvan/") +
                  "\r\n"
                  "UserDir:\t\t" +
                  Shown("/home/p/.local/share/Orvenhall/Zelvan/") +
                  "\r\n"
                  "SaveTo:\t\t" +
                  Shown(dir.Dir()) +
                  "\r\n"
                  "\r\n"
                  "[INITIAL SETTINGS]\r\n"
                  "Language:\t\ten_GB\r\n"
                  "GameScreen:\t\tBorderless\r\n"
                  "Music:\t\tOn\r\n"
                  "ScreenMode:\t\t1\r\n"
                  "TileSize: \t\t96\r\n");
}

TEST_F(LogTest, SwitchMustBeFirstArgumentInAnyCase) {
    struct Case {
        std::vector<std::string> args;
        bool on;
    };
    // The slash form counts in any case, --log only in lower case. Either must match as a whole
    // and stand first, so /LOGS, /LO and a switch in second place do nothing.
    const Case cases[] = {
        {{"/LOG"}, true},       {{"/log"}, true},       {{"/LoG", "x"}, true},   {{}, false},
        {{"x", "/LOG"}, false}, {{"/LOGS"}, false},     {{"LOG"}, false},        {{"/LO"}, false},
        {{"--log"}, true},      {{"--log", "x"}, true}, {{"x", "--log"}, false}, {{"--LOG"}, false},
        {{"-log"}, false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        Directories d{"", "", dir.Dir(), ""};
        EXPECT_EQ(StartLog(c.args, d, "en_GB", "D", Details()), c.on) << c.args.size();
        EXPECT_EQ(LogEnabled(), c.on);
        EXPECT_EQ(fs::exists(dir.Path() / "Log D.log"), c.on);
        CloseLog();
        LogLine("");
        EXPECT_FALSE(LogEnabled());
    }
}

TEST_F(LogTest, WithoutSwitchNothingIsWritten) {
    TempDir dir;
    Directories d{"", "", dir.Dir(), ""};
    EXPECT_FALSE(StartLogFromCommandLine({}, d, "en_GB", 1));
    LogEntry("Music:", "ON");
    LogLine("text");
    EXPECT_FALSE(LogEnabled());
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(LogTest, UncreatableFileLeavesLoggingOff) {
    TempDir dir;
    WriteBytes(dir.Dir() + "file", "");
    // Treats a regular file as the directory. Nothing can be created below it, which makes opening
    // the log fail without any change of permissions.
    Directories d{"", "", dir.Dir() + "file/", ""};
    EXPECT_FALSE(StartLog({"/LOG"}, d, "en_GB", "D", Details()));
    EXPECT_FALSE(LogEnabled());
}

TEST_F(LogTest, ClosedFileSwitchesLoggingOff) {
    TempDir dir;
    Directories d{"", "", dir.Dir(), ""};
    ASSERT_TRUE(StartLog({"/LOG"}, d, "", "D", Details()));
    CloseLog();
    // Closing does not clear the flag; the next line written finds no open file, is lost and
    // clears it.
    EXPECT_TRUE(LogEnabled());
    LogLine("lost");
    EXPECT_FALSE(LogEnabled());
}

TEST(LogFormat, DateAndSystemDetails) {
    LocalDateTime t;
    t.Year = 2026;
    t.Month = 3;
    t.Day = 14;
    t.Hour = 9;
    t.Minute = 5;
    t.Second = 7;
    // Single digits are padded to two, so 9 becomes 09 and file names sort by time. The time has
    // no colons, which Windows does not allow in the file name this text goes into.
    EXPECT_EQ(FormatLogDate(t), "2026-03-14--09-05-07");

    LogSystemDetails d = QueryLogSystemDetails(3);
    EXPECT_FALSE(d.CpuName.empty());
    // Some processors report their name padded with leading blanks; the query has to strip them.
    EXPECT_NE(d.CpuName[0], ' ');
    EXPECT_GE(d.TotalCores, 1);
    EXPECT_LE(d.TotalCores, 32);
    EXPECT_GE(d.AvailableCores, 1);
    EXPECT_LE(d.AvailableCores, d.TotalCores);
    EXPECT_GT(d.TotalMemory, 0u);
    EXPECT_LE(d.FreeMemory, d.TotalMemory);
    EXPECT_EQ(d.Displays, 3);
#if defined(_WIN32)
    // The zip is for Windows 10 and 11 (the Wine tests set their prefix to Windows 10).
    EXPECT_TRUE(d.OperatingSystem == 110 || d.OperatingSystem == 120) << d.OperatingSystem;
#else
    EXPECT_EQ(d.OperatingSystem, 200);
#endif
}

}  // namespace
