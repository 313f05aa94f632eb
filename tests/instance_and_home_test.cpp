// Two copies of the game on one save directory, and a run with no home to save in.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <vector>

#include "app/frame_loop.h"
#include "app/services.h"
#include "data/directories.h"
#include "platform/instance_lock.h"
#include "real_program.h"
#include "run_game.h"
#include "temp_dir.h"

using namespace zelvan::app;
using namespace zelvan::data;
using namespace zelvan::platform;

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = ZELVAN_BINARY_DIR;

// Every file below dir with its contents.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const std::string name = fs::relative(e.path(), dir).string();
        files[name] = e.is_regular_file() ? ReadBytes(e.path().string()) : "<dir>";
    }
    return files;
}

// The save folder itself is locked: one holder at a time whatever lies in the folder, and
// nothing is created there.
TEST(InstanceLock, OneHolderPerFolderWhateverLiesInIt) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& lockName)> plant;
    };
    std::vector<Case> cases = {
        {"an empty folder", [](const fs::path&) {}},
        {"a directory at the old lock's name", [](const fs::path& p) { fs::create_directory(p); }},
        {"a file at the old lock's name", [](const fs::path& p) { WriteBytes(p.string(), "x"); }},
    };
#if !defined(_WIN32)
    cases.push_back({"a FIFO at the old lock's name",
                     [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }});
    cases.push_back({"a link at the old lock's name",
                     [](const fs::path& p) { fs::create_symlink(p.parent_path() / "target", p); }});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.plant(dir.Path() / "Zelvan.lock");
        const auto before = Snapshot(dir.Path());
        InstanceLock first, second;
        ASSERT_EQ(TakeInstanceLock(dir.Dir(), first), LockResult::Taken);
        // A second open is a second holder, even in one process, and another spelling of
        // the folder names the same folder.
        EXPECT_EQ(TakeInstanceLock(dir.Dir(), second), LockResult::HeldElsewhere);
        EXPECT_EQ(TakeInstanceLock(dir.Path().string() + "/./", second), LockResult::HeldElsewhere);
        ReleaseInstanceLock(first);
        EXPECT_EQ(TakeInstanceLock(dir.Dir(), second), LockResult::Taken);
        ReleaseInstanceLock(second);
        EXPECT_EQ(Snapshot(dir.Path()), before);
    }
    TempDir dir;
    InstanceLock lock;
    EXPECT_EQ(TakeInstanceLock(dir.Dir() + "missing/", lock), LockResult::Unavailable);
}

#if !defined(_WIN32)
// These start the Linux program as a POSIX process (HOME, XDG_* and exit statuses);
// the Windows program's own runs are tests/windows/run_wine_e2e.py.

// The real program while another process holds the save directory: a translated
// message, exit status 1, and every file as it was (no preferences, progress or log).
TEST(InstanceLock, SecondCopyExitsOneWritingNothing) {
    if (!fs::exists(kBuild / "Zelvan.data")) GTEST_SKIP() << "no archives built";
    TempDir root;
    const fs::path dir = root.Path() / "game";
    fs::create_directories(dir);
    fs::create_directories(root.Path() / "home");
    // The archives beside the program make it read its texts there.
    for (const char* name : {"zelvan", "Zelvan.data", "Zelvan.languages"})
        fs::copy_file(kBuild / name, dir / name);
    WriteBytes((dir / "Zelvan.prefs").string(),
               "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\nLanguage = de_DE\r\n");
    WriteBytes((dir / "Zelvan.save").string(), "5\r\n1\r\n1\r\n1\r\n");
    // The holder is saving right now: the second copy must not tidy that away.
    WriteBytes((dir / "Zelvan.save.0123456789abcdef.tmp").string(), "6\r\n");
    InstanceLock held;
    ASSERT_EQ(TakeInstanceLock(dir.string(), held), LockResult::Taken);
    const auto before = Snapshot(root.Path());

    run_game::GameStart start;
    start.Dir = dir;
    start.Environment = run_game::DummyEnvironment(root.Path() / "home");
    start.Errors = root.Path() / "stderr";
    const run_game::GameRun run = run_game::RunGame(start);
    const int status = run.Status;
    EXPECT_FALSE(run.TimedOut);
    ReleaseInstanceLock(held);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadBytes(root.Dir() + "stderr"),
              "Zelvan::Fehler: Zelvan läuft bereits. Bitte schließe zuerst das andere Fenster.\n");
    fs::remove(root.Path() / "stderr");
    EXPECT_EQ(Snapshot(root.Path()), before);
}

// Two real copies: the first plays on, the second finds it and leaves without a trace;
// the first then quits normally, saves, and the lock is free again.
TEST(InstanceLock, TwoRealCopiesOnOneHome) {
    if (!fs::exists(kBuild / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    TempDir root;
    const fs::path dir = root.Path() / "game";
    fs::create_directories(dir);
    fs::create_directories(root.Path() / "home");
    for (const char* name : {"zelvan", "Zelvan.data", "Zelvan.languages"})
        fs::copy_file(kBuild / name, dir / name);
    WriteBytes((dir / "Zelvan.prefs").string(),
               "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\nLanguage = en_GB\r\n");
    run_game::GameStart start;
    start.Dir = dir;
    start.Environment = run_game::DummyEnvironment(root.Path() / "home");
    // The first copy names its start-up stages on stderr; the last comes before its loop.
    run_game::GameStart firstStart = start;
    firstStart.Environment.push_back("ZELVAN_BENCH_FRAMES=1");
    firstStart.Errors = root.Path() / "first.err";
    run_game::RunningGame first = run_game::StartGame(firstStart);
    if (!run_game::WaitForStage(first, "stage ShowWindowWithCursor")) {
        const run_game::GameRun ended = run_game::QuitGame(first);
        FAIL() << "the first copy did not start: " << ended.Errors;
    }

    const auto before = Snapshot(dir);
    start.Errors = "/dev/null";
    const run_game::GameRun second = run_game::RunGame(start);
    EXPECT_TRUE(second.ExitedWith(1));
    // The first copy's log grows as it plays; every other byte stays as it was.
    auto after = Snapshot(dir);
    auto withoutLogs = [](std::map<std::string, std::string> files) {
        for (auto& [name, bytes] : files)
            if (name.rfind("Log ", 0) == 0) bytes.clear();
        return files;
    };
    EXPECT_EQ(withoutLogs(after), withoutLogs(before));

    const run_game::GameRun quit = run_game::QuitGame(first);
    EXPECT_FALSE(quit.TimedOut) << "the first copy did not quit";
    EXPECT_TRUE(fs::exists(dir / "Zelvan.save"));  // it quit the normal way
    InstanceLock lock;
    EXPECT_EQ(TakeInstanceLock(dir.string(), lock), LockResult::Taken);
    ReleaseInstanceLock(lock);
}

#endif

#if !defined(_WIN32)
// Two real copies on one save folder whatever lies at the old lock's name: the second
// leaves with status 1 and changes nothing, the first tidies the leftover of a killed save
// and quits normally. A root-owned 0600 file there is met by copies run as another user.
TEST(InstanceLock, OneRealCopyPerSaveFolderWhateverLiesAtTheLocksName) {
    using namespace real_program;
    if (!fs::exists(kBuild / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    struct Case {
        const char* name;
        std::function<void(const fs::path& lockName)> plant;
        bool asOtherUser = false;
    };
    const std::vector<Case> cases = {
        {"a directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a missing file",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "nowhere", p); }},
        {"another user's 0600 file",
         [](const fs::path& p) {
             WriteBytes(p.string(), "");
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // As root the planted file is root's and the copies run as someone else; otherwise
        // the file cannot belong to another user, and the case is the player's own file.
        const uid_t user = c.asOtherUser && geteuid() == 0 ? kNobody : 0;
        GameFolders f;
        WriteBytes((f.Save / "Zelvan.save").string(), "5\r\n6\r\n7\r\n8\r\n");
        const fs::path leftover = f.Save / "Zelvan.save.0123456789abcdef.tmp";
        WriteBytes(leftover.string(), "killed while saving");
        if (user != 0) f.GiveTo(user);
        c.plant(f.Save / "Zelvan.lock");

        RunningProgram first = StartProgram(f, "first", user);
        ASSERT_TRUE(first.Shown) << ReadBytes(first.ErrorsPath);
        EXPECT_FALSE(fs::exists(fs::symlink_status(leftover)));
        const auto before = Snapshot(f.Save);
        RunningProgram second = StartProgram(f, "second", user);
        EXPECT_TRUE(second.Ended);
        EXPECT_FALSE(second.Shown);
        EXPECT_TRUE(ExitedWith(second.Status, 1)) << second.Status;
        EXPECT_NE(ReadBytes(second.ErrorsPath).find("already running"), std::string::npos)
            << ReadBytes(second.ErrorsPath);
        auto withoutLogs = [](std::map<std::string, std::string> files) {
            for (auto& [name, bytes] : files)
                if (name.rfind("Log ", 0) == 0) bytes.clear();
            return files;
        };
        EXPECT_EQ(withoutLogs(Snapshot(f.Save)), withoutLogs(before));
        const ProgramRun run = QuitProgram(f, first);
        EXPECT_TRUE(ExitedWith(run.Status, 0)) << run.Status << run.Errors;
        EXPECT_EQ(ReadBytes((f.Save / "Zelvan.save").string()), "5\r\n6\r\n7\r\n8\r\n");
    }
}
#endif

DirectoryInputs NoHome() {
    DirectoryInputs in;
    in.ExecutablePath = "/opt/zelvan/zelvan";
    in.ReadEnvironment = [](const std::string&, std::string&) { return false; };
    return in;
}

// Without a home nothing is read from or written to the working directory, even when
// it holds the game's files; the run plays without saving and says so once.
#if !defined(_WIN32)
// A run killed while saving leaves a temporary file; start-up tidies it whenever it holds
// the lock, whatever lies at the old lock's name, and never while another copy holds it,
// since that copy may be writing that very file.
TEST(InstanceLock, TheHolderTidiesLeftovers) {
    struct Case {
        const char* name;
        std::function<void(const std::string& saveTo)> plant;
        bool otherCopy;  // another holder of the save folder
    };
    const Case cases[] = {
        {"nothing at the old lock's name", [](const std::string&) {}, false},
        {"a FIFO there",
         [](const std::string& d) { ASSERT_EQ(mkfifo((d + "Zelvan.lock").c_str(), 0600), 0); },
         false},
        {"a directory there", [](const std::string& d) { fs::create_directory(d + "Zelvan.lock"); },
         false},
        {"another copy running", [](const std::string&) {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir home;
        const std::string previousHome = std::getenv("HOME") ? std::getenv("HOME") : "";
        setenv("HOME", home.Dir().c_str(), 1);
        setenv("XDG_DATA_HOME", (home.Dir() + "data").c_str(), 1);
        Game probe;
        DetermineDirectories(SystemDirectoryInputs(), probe.Settings, probe.Dirs,
                             [] { return std::string("en_US"); });
        ASSERT_FALSE(probe.Dirs.SaveTo.empty());
        fs::create_directories(probe.Dirs.SaveTo);
        c.plant(probe.Dirs.SaveTo);
        InstanceLock other;
        if (c.otherCopy) {
            ASSERT_EQ(TakeInstanceLock(probe.Dirs.SaveTo, other), LockResult::Taken);
        }
        const std::string leftover = probe.Dirs.SaveTo + "Zelvan.save.0123456789abcdef.tmp";
        WriteBytes(leftover, "being written");

        Game game;
        BindRooms(&game.Platform);  // the video facility comes up for this one, not the probe
        SetUpDirectoriesAndPreferences(game);
        EXPECT_EQ(game.Dirs.SaveTo, probe.Dirs.SaveTo);
        EXPECT_EQ(fs::exists(leftover), c.otherCopy);
        EXPECT_EQ(game.AlreadyRunning, c.otherCopy);
        for (auto it = game.Shutdowns.rbegin(); it != game.Shutdowns.rend(); ++it) (*it)();
        ReleaseInstanceLock(other);
        setenv("HOME", previousHome.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
}
#endif

TEST(NoHome, NothingIsReadOrWrittenInTheWorkingDirectory) {
    TempDir cwd;
    const fs::path previous = fs::current_path();
    fs::current_path(cwd.Path());
    WriteBytes("Zelvan.prefs", "[Settings]\nMusic = 0\n");
    WriteBytes("Zelvan.save", "9\n9\n9\n9\n");
    const auto before = Snapshot(cwd.Path());

    struct Case {
        const char* name;
        std::string executable;  // "" when the program's path is unknown too
    };
    for (const Case& c :
         {Case{"program path known", "/opt/zelvan/zelvan"}, Case{"program path unknown", ""}}) {
        SCOPED_TRACE(c.name);
        DirectoryInputs in = NoHome();
        in.ExecutablePath = c.executable;
        Game game;
        DetermineDirectories(in, game.Settings, game.Dirs, [] { return std::string("de_DE"); });
        EXPECT_EQ(game.Dirs.UserDir, "");
        EXPECT_EQ(game.Dirs.SaveTo, "");
        EXPECT_EQ(game.Settings.Music, 1);  // the working directory's file was not read
        EXPECT_EQ(game.Settings.Language, "de_DE");
        EXPECT_FALSE(CanSave(game));

        LoadProgressFile(game);
        EXPECT_EQ(game.Progress.Levels[0], 1);
        game.Progress.Levels[0] = 7;
        game.Settings.Music = kOff;
        SavePreferencesFile(game);
        SaveProgressFile(game);
        TakeScreenshot(game);
        ShowStartUpNotices(game);
        EXPECT_EQ(game.Notices.NoticeKey, "tNoticeNOSAVE");
    }
    EXPECT_EQ(Snapshot(cwd.Path()), before);
    fs::current_path(previous);
}

TEST(NoHome, ASaveDirectoryShowsNoNotice) {
    Game game;
    game.Dirs.SaveTo = "/somewhere/";
    ShowStartUpNotices(game);
    EXPECT_EQ(game.Notices.NoticeFramesLeft, 0);
}

}  // namespace
