#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display.h"
#include "temp_dir.h"

using namespace zelvan::platform;

namespace {

// The X compose table is switched off only where X11 will read it: Wayland's keyboard
// library reports the empty one as an error at every start.
TEST(VideoDriver, X11IsTriedFirstWithADisplayOrWhenNamedFirst) {
    struct Case {
        const char* requested;
        const char* display;
        bool x11;
    } cases[] = {
        {"", ":0", true},         {"", "", false},
        {"x11", "", true},        {"X11,wayland", ":1", true},
        {"wayland", ":0", false}, {"wayland,x11", ":0", false},
        {"dummy", ":0", false},   {"x11x", ":0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(X11TriedFirst(c.requested, c.display), c.x11)
            << "SDL_VIDEODRIVER \"" << c.requested << "\", DISPLAY \"" << c.display << "\"";
}

TEST(VideoDriver, DriversThatShowNothingOnlyWhenAskedFor) {
    struct Case {
        const char* driver;
        const char* requested;
        bool acceptable;
    } cases[] = {
        {"x11", "", true},
        {"wayland", "dummy", true},
        {"KMSDRM", "", true},
        {"offscreen", "", false},
        {"dummy", "", false},
        {"offscreen", "x11", false},
        {"dummy", "offscreen", false},
        {"dummy", "dummy", true},
        {"offscreen", "OffScreen", true},
        {"offscreen", "x11,offscreen", true},
        {"dummy", "x11,dummy,", true},
        {"dummy", "dummyx", false},
        {"dummy", "x11, dummy", false},  // SDL does not trim the names either
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VideoDriverAcceptable(c.driver, c.requested), c.acceptable)
            << c.driver << " requested \"" << c.requested << "\"";
    }
}

#if !defined(_WIN32)
// This runs the Linux program through a POSIX shell (HOME, XDG_* and exit statuses);
// the Windows program's own runs are tests/windows/run_wine_e2e.py.
// Without any display and without a driver asked for, SDL would fall back to drawing into
// memory and the game would run unseen. The real program must give up instead: no window
// can be shown, so the screen cannot be opened. The language pack is missing too, so a
// fatal text it prints must be the built-in one.
TEST(VideoDriver, NoDisplayEndsTheProgramWithTheScreenError) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.Path() / "home");
    fs::create_directories(dir.Path() / "run");
    fs::copy_file(fs::path(ZELVAN_BINARY_DIR) / "zelvan", dir.Path() / "zelvan");
    // The assets are there: without them the game would stop for that reason instead.
    fs::create_symlink(fs::path(ZELVAN_BINARY_DIR) / "Zelvan.data", dir.Path() / "Zelvan.data");
    const std::string prefs = "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\n";
    WriteBytes(dir.Dir() + "Zelvan.prefs", prefs);

    // An empty XDG_RUNTIME_DIR holds no Wayland socket either. timeout bounds a failure.
    const std::string cmd = "cd '" + dir.Dir() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                            "-u SDL_VIDEODRIVER HOME='" + dir.Dir() + "home' XDG_DATA_HOME='" +
                            dir.Dir() + "home' XDG_RUNTIME_DIR='" + dir.Dir() +
                            "run' SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " +
                            "timeout -s KILL 30 ./zelvan /log >stdout.txt 2>stderr.txt";
    const int status = std::system(cmd.c_str());
    EXPECT_FALSE(fs::exists(dir.Path() / "Zelvan.save"));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.prefs"), prefs);

    std::string log;
    for (const auto& e : fs::directory_iterator(dir.Path())) {
        if (e.path().filename().string().rfind("Log ", 0) == 0) log = ReadBytes(e.path());
    }
    EXPECT_NE(log.find("InitSprite:\t\tOK\r\n"), std::string::npos) << log;
    const size_t opening = log.find("Opening screen (Windowed):");
    ASSERT_NE(opening, std::string::npos) << log;
    const std::string line = log.substr(opening, log.find("\r\n", opening) - opening);
    EXPECT_NE(line.find("FAILED"), std::string::npos) << log;

    // The message reaches standard error whether or not a box could be shown.
    const std::string errors = ReadBytes(dir.Dir() + "stderr.txt");
    EXPECT_NE(errors.find("The screen could not be opened. Please check your display settings."),
              std::string::npos)
        << errors;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
}

#endif

}  // namespace
