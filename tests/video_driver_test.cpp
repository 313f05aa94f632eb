#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/display.h"
#include "run_game.h"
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
// This starts the Linux program as a POSIX process (HOME, XDG_* and exit statuses);
// the Windows program's own runs are tests/windows/run_wine_e2e.py.
// Without any display and without a driver asked for, SDL would fall back to drawing into
// memory and the game would run unseen. The real program must give up instead: no window
// can be shown, so the screen cannot be opened. The language pack is missing too, so a
// fatal text it prints must be the built-in one.
TEST(VideoDriver, NoDisplayEndsTheProgramWithTheScreenError) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.Path() / "run");
    // The assets are there: without them the game would stop for that reason instead.
    run_game::CopyProgram(dir.Path(), true, false);
    const std::string prefs = "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\n";
    WriteBytes(dir.Dir() + "Zelvan.prefs", prefs);

    // An empty XDG_RUNTIME_DIR holds no Wayland socket either. The timeout bounds a failure.
    run_game::GameStart start;
    start.Dir = dir.Path();
    start.Arguments = {"/log"};
    start.Environment = run_game::DummyEnvironment(dir.Path() / "home");
    start.Environment.insert(
        start.Environment.end(),
        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + dir.Dir() + "run"});
    start.TimeoutSeconds = 30;
    const run_game::GameRun run = run_game::RunGame(start);
    EXPECT_FALSE(run.TimedOut);
    const int status = run.Status;
    EXPECT_FALSE(fs::exists(dir.Path() / "Zelvan.save"));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.prefs"), prefs);

    const std::string log = run_game::LogIn(dir.Path());
    EXPECT_NE(log.find("InitSprite:\t\tOK\r\n"), std::string::npos) << log;
    const size_t opening = log.find("Opening screen (Windowed):");
    ASSERT_NE(opening, std::string::npos) << log;
    const std::string line = log.substr(opening, log.find("\r\n", opening) - opening);
    EXPECT_NE(line.find("FAILED"), std::string::npos) << log;

    // The message reaches standard error whether or not a box could be shown.
    const std::string& errors = run.Errors;
    EXPECT_NE(errors.find("The screen could not be opened. Please check your display settings."),
              std::string::npos)
        << errors;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
}

#endif

}  // namespace
