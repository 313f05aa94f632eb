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
#include <map>

#include "app/frame_loop.h"
#include "app/services.h"
#include "data/directories.h"
#include "platform/instance_lock.h"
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

TEST(InstanceLock, OneHolderAtATimeAndFreedOnRelease) {
    TempDir dir;
    const std::string path = dir.Dir() + "Zelvan.lock";
    InstanceLock first, second;
    ASSERT_EQ(TakeInstanceLock(path, first), LockResult::Taken);
    // A second open file is a second holder, even in one process.
    EXPECT_EQ(TakeInstanceLock(path, second), LockResult::HeldElsewhere);
    ReleaseInstanceLock(first);
    EXPECT_EQ(TakeInstanceLock(path, second), LockResult::Taken);
    ReleaseInstanceLock(second);
    EXPECT_EQ(ReadBytes(path), "");  // never written

    // Nowhere to put the file, or a link or a FIFO planted in its place (POSIX file kinds).
    EXPECT_EQ(TakeInstanceLock(dir.Dir() + "missing/Zelvan.lock", first), LockResult::Unavailable);
#if !defined(_WIN32)
    fs::create_symlink(dir.Path() / "target", dir.Path() / "planted");
    EXPECT_EQ(TakeInstanceLock(dir.Dir() + "planted", first), LockResult::Unavailable);
    EXPECT_FALSE(fs::exists(dir.Path() / "target"));
    ASSERT_EQ(mkfifo((dir.Dir() + "fifo").c_str(), 0600), 0);
    EXPECT_EQ(TakeInstanceLock(dir.Dir() + "fifo", first), LockResult::Unavailable);
#endif
}

#if !defined(_WIN32)
// These run the Linux program through a POSIX shell (HOME, XDG_* and exit statuses);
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
    ASSERT_EQ(TakeInstanceLock((dir / "Zelvan.lock").string(), held), LockResult::Taken);
    const auto before = Snapshot(root.Path());

    const std::string home = (root.Path() / "home").string();
    const std::string cmd = "cd '" + dir.string() + "' && HOME='" + home + "' XDG_DATA_HOME='" +
                            home + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            "ASAN_OPTIONS=detect_leaks=0 ./zelvan /LOG >/dev/null 2>'" +
                            root.Dir() + "stderr'";
    const int status = std::system(cmd.c_str());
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
    const std::string home = (root.Path() / "home").string();
    const std::string env = "cd '" + dir.string() + "' && HOME='" + home + "' XDG_DATA_HOME='" +
                            home + "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                            "ASAN_OPTIONS=detect_leaks=0 ";
    // The first copy names its start-up stages on stderr; the last comes before its loop.
    const std::string first = root.Dir() + "first.err";
    ASSERT_EQ(std::system((env + "ZELVAN_BENCH_FRAMES=1 ./zelvan /LOG >/dev/null 2>'" + first +
                           "' & echo $! >'" + root.Dir() + "first.pid'")
                              .c_str()),
              0);
    const pid_t pid = pid_t(std::stol(ReadBytes(root.Dir() + "first.pid")));
    for (int i = 0;
         i < 600 && ReadBytes(first).find("stage ShowWindowWithCursor") == std::string::npos; ++i)
        usleep(50 * 1000);
    if (ReadBytes(first).find("stage ShowWindowWithCursor") == std::string::npos) {
        kill(pid, SIGKILL);
        FAIL() << "the first copy did not start: " << ReadBytes(first);
    }

    const auto before = Snapshot(dir);
    const int status = std::system((env + "./zelvan /LOG >/dev/null 2>&1").c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    // The first copy's log grows as it plays; every other byte stays as it was.
    auto after = Snapshot(dir);
    auto withoutLogs = [](std::map<std::string, std::string> files) {
        for (auto& [name, bytes] : files)
            if (name.rfind("Log ", 0) == 0) bytes.clear();
        return files;
    };
    EXPECT_EQ(withoutLogs(after), withoutLogs(before));

    kill(pid, SIGTERM);
    for (int i = 0; i < 200 && kill(pid, 0) == 0; ++i) usleep(50 * 1000);
    EXPECT_NE(kill(pid, 0), 0) << "the first copy did not quit";
    EXPECT_TRUE(fs::exists(dir / "Zelvan.save"));  // it quit the normal way
    InstanceLock lock;
    EXPECT_EQ(TakeInstanceLock((dir / "Zelvan.lock").string(), lock), LockResult::Taken);
    ReleaseInstanceLock(lock);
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
// A run killed while saving leaves a temporary file; start-up tidies it only while holding
// the lock, since without the lock another copy may be writing that very file.
TEST(InstanceLock, OnlyTheHolderTidiesLeftovers) {
    struct Case {
        const char* name;
        bool plantFifo;  // at the lock's name: the lock cannot be taken
        bool leftoverRemoved;
    };
    for (const Case& c :
         {Case{"lock taken", false, true}, Case{"lock planted as a FIFO", true, false}}) {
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
        if (c.plantFifo) {
            ASSERT_EQ(mkfifo((probe.Dirs.SaveTo + "Zelvan.lock").c_str(), 0600), 0);
        }
        const std::string leftover = probe.Dirs.SaveTo + "Zelvan.save.0123456789abcdef.tmp";
        WriteBytes(leftover, "being written");

        Game game;
        SetUpDirectoriesAndPreferences(game, {}, nullptr);
        EXPECT_EQ(game.Dirs.SaveTo, probe.Dirs.SaveTo);
        EXPECT_EQ(fs::exists(leftover), !c.leftoverRemoved);
        EXPECT_FALSE(game.AlreadyRunning);
        for (auto it = game.Shutdowns.rbegin(); it != game.Shutdowns.rend(); ++it) (*it)();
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
        game.Settings.Music = 0;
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
