// Files planted beside the program and in the save directory: what is not a regular file of
// a fitting size is never read, the log never writes through a link, and only the game's
// own leftovers are cleared at start.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/assets.h"
#include "app/game.h"
#include "data/directories.h"
#include "data/languages.h"
#include "data/log.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "platform/files.h"
#include "run_game.h"
#include "temp_dir.h"

using namespace zelvan::platform;
using namespace zelvan::data;
using namespace zelvan::app;

namespace {

namespace fs = std::filesystem;

// FIFOs, device files and symbolic links are POSIX file kinds, and the real program is
// started with fork and signals: Windows runs only the leftover clean-up below.
#if !defined(_WIN32)

// Runs read. Should it block (on a FIFO), a writer opens and closes the FIFO after two
// seconds, which releases it; the rescue is reported, so a blocking reader fails the test
// instead of hanging it.
bool ReadWithoutBlocking(const std::string& fifo, const std::function<void()>& read) {
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    std::atomic<bool> rescued{false};
    std::thread guard([&] {
        std::unique_lock<std::mutex> hold(m);
        if (done.wait_for(hold, std::chrono::seconds(2), [&] { return finished; })) return;
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            rescued = true;
            close(fd);
        }
    });
    read();
    {
        std::lock_guard<std::mutex> hold(m);
        finished = true;
    }
    done.notify_all();
    guard.join();
    return !rescued;
}

// One kind of hostile file, planted at path; limit is the reader's size cap.
struct Plant {
    const char* name;
    std::function<void(const std::string& path, size_t limit)> make;
    bool fifo = false;
};

const std::vector<Plant>& Plants() {
    static const std::vector<Plant> plants = {
        {"FIFO", [](const std::string& p, size_t) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, true},
        {"link to /dev/zero",
         [](const std::string& p, size_t) { fs::create_symlink("/dev/zero", p); }},
        {"link to /dev/urandom",
         [](const std::string& p, size_t) { fs::create_symlink("/dev/urandom", p); }},
        {"directory", [](const std::string& p, size_t) { fs::create_directory(p); }},
        {"one byte over the cap",
         [](const std::string& p, size_t limit) {
             WriteBytes(p, "");
             fs::resize_file(p, limit + 1);
         }},
        {"1.5 GB, sparse",
         [](const std::string& p, size_t) {
             WriteBytes(p, "");
             fs::resize_file(p, 1536ull << 20);
         }},
    };
    return plants;
}

// Each reader of a file beside the program or in the save directory, with what it does
// when the file is missing.
struct Reader {
    const char* name;
    std::string file;  // relative to the test directory
    size_t limit;
    // Reads; true when the result is that of a missing or damaged file.
    std::function<bool(const std::string& dir)> readsAsMissing;
};

std::vector<Reader> Readers() {
    return {
        {"preferences", "Zelvan.prefs", kMaxPreferencesFileBytes,
         [](const std::string& dir) {
             GameSettings settings;
             settings.MusicVolume = 37;
             return !ReadPreferences(dir, settings) && settings.MusicVolume == 37;
         }},
        {"progress", "Zelvan.save", kMaxProgressFileBytes,
         [](const std::string& dir) {
             ProgressSlots slots;
             slots.Levels = {9, 9, 9, 9};
             return !LoadProgress(dir, slots) && slots.Levels == std::array<int8_t, 4>{1, 1, 1, 1};
         }},
        {"language file", "pack/xx_XX.language", kMaxLanguageFileBytes,
         [](const std::string& dir) {
             Languages languages;
             StringTable table;
             const bool scanned = ScanLanguages(languages, dir + "pack");
             return scanned && languages.List.Entries.size() == 1 &&
                    languages.List.Entries[0].Id == "en_GB" &&
                    !LoadLanguage(table, dir + "pack", "xx_XX") && table.Texts.empty();
         }},
        {"pointer", "Zelvan.pointer", kMaxPointerFileBytes,
         [](const std::string& dir) {
             Game game;
             game.Dirs.GameDir = dir;
             std::vector<uint8_t> bytes;
             return !ReadDataDirFile(game, "Zelvan.pointer", kMaxPointerFileBytes, bytes) &&
                    bytes.empty();
         }},
    };
}

// A file at the reader's cap is still read: the caps refuse only what no real file reaches.
std::string FileAtCap(const Reader& reader) {
    const std::string bom = "\xEF\xBB\xBF\r\n";
    std::string text;
    if (reader.file == "Zelvan.prefs") text = bom + "[Settings]\r\nMusicVolume = 40\r\n";
    if (reader.file == "Zelvan.save") text = "5\r\n6\r\n7\r\n8\r\n";
    if (reader.file == "pack/xx_XX.language")
        text = bom + "[LANGUAGE FILE]\r\ntLangFileNAME = Xx\r\n[T]\r\ntMenuSTART = Go\r\n";
    // A comment line fills the rest (the save file ignores everything after line 4).
    text += ";" + std::string(reader.limit - text.size() - 3, ' ') + "\r\n";
    return text;
}

TEST(HostileFiles, OnlyRegularFilesWithinTheirCapAreRead) {
    for (const Reader& reader : Readers()) {
        for (const Plant& plant : Plants()) {
            SCOPED_TRACE(std::string(reader.name) + ", " + plant.name);
            TempDir dir;
            fs::create_directory(dir.Path() / "pack");
            WriteBytes(dir.Dir() + "pack/en_GB.language",
                       "[LANGUAGE FILE]\r\ntLangFileNAME = English\r\n");
            const std::string path = dir.Dir() + reader.file;
            plant.make(path, reader.limit);
            bool missing = false;
            const bool returned =
                ReadWithoutBlocking(path, [&] { missing = reader.readsAsMissing(dir.Dir()); });
            EXPECT_TRUE(returned) << "blocked on the FIFO";
            EXPECT_TRUE(missing);
            // The planted thing is left as it was.
            EXPECT_EQ(fs::is_fifo(fs::symlink_status(path)), plant.fifo);
        }
        SCOPED_TRACE(std::string(reader.name) + ", at the cap");
        TempDir dir;
        fs::create_directory(dir.Path() / "pack");
        WriteBytes(dir.Dir() + "pack/en_GB.language", "[LANGUAGE FILE]\r\ntLangFileNAME = E\r\n");
        const std::string text = FileAtCap(reader);
        ASSERT_EQ(text.size(), reader.limit);
        WriteBytes(dir.Dir() + reader.file, text);
        EXPECT_FALSE(reader.readsAsMissing(dir.Dir()));
    }
}

TEST(HostileFiles, ReadWholeFileTakesRegularFilesAndLinksToThem) {
    TempDir dir;
    WriteBytes(dir.Dir() + "f", "abc");
    fs::create_symlink(dir.Path() / "f", dir.Path() / "link");
    for (const char* name : {"f", "link"}) {
        std::string bytes = "old";
        EXPECT_TRUE(ReadWholeFile(dir.Dir() + name, 3, bytes)) << name;
        EXPECT_EQ(bytes, "abc") << name;
        EXPECT_FALSE(ReadWholeFile(dir.Dir() + name, 2, bytes)) << name;
        EXPECT_EQ(bytes, "abc") << name;  // untouched on failure
    }
}

// The log's name is predictable to the second, so a link may wait under it.
class PlantedLogTest : public ::testing::Test {
  protected:
    void TearDown() override {
        CloseLog();
        LogLine("");  // switches logging off for the next test
    }
};

TEST_F(PlantedLogTest, LogReplacesWhatStandsUnderItsNameAndWritesThroughNoLink) {
    const std::string date = "2026-03-14--09-05-07";
    const std::string logName = "Log " + date + ".log";
    struct Case {
        const char* name;
        std::function<void(const TempDir& dir)> plant;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const TempDir&) {}},
        {"link to a file",
         [&](const TempDir& d) { fs::create_symlink(d.Path() / "victim", d.Path() / logName); }},
        {"link to a missing file",
         [&](const TempDir& d) { fs::create_symlink(d.Path() / "absent", d.Path() / logName); }},
        {"link to a directory",
         [&](const TempDir& d) {
             fs::create_directory(d.Path() / "victim-dir");
             fs::create_symlink(d.Path() / "victim-dir", d.Path() / logName);
         }},
        {"an older log of the same second",
         [&](const TempDir& d) { WriteBytes(d.Dir() + logName, "an older log\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteBytes(dir.Dir() + "victim", "precious");
        c.plant(dir);
        Directories d{"/opt/zelvan/", dir.Dir(), dir.Dir(), "/opt/zelvan/"};
        ASSERT_TRUE(StartLog({"/LOG"}, d, "en_GB", date, LogSystemDetails{}));
        LogLine("after the header");
        CloseLog();
        LogLine("");
        EXPECT_EQ(ReadBytes(dir.Dir() + "victim"), "precious");
        EXPECT_FALSE(fs::exists(dir.Path() / "absent"));
        EXPECT_TRUE(!fs::exists(dir.Path() / "victim-dir") ||
                    fs::is_empty(dir.Path() / "victim-dir"));
        const fs::path log = dir.Path() / logName;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(log)));
        const std::string text = ReadBytes(log.string());
        EXPECT_EQ(text.rfind("Zelvan\r\n" + date + "\r\n", 0), 0u);
        EXPECT_NE(text.find("after the header\r\n"), std::string::npos);
        // Nothing is left under a temporary name.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.Path()))
            names.insert(e.path().filename().string());
        for (const std::string& name : names) EXPECT_EQ(name.find(".tmp"), std::string::npos);
    }
}

#endif

TEST(StaleTemporaryFiles, OnlyTheGamesOwnLeftoversAreRemoved) {
    TempDir dir;
    const std::string hex = ".0123456789abcdef.tmp";
    const std::vector<std::string> removed = {
        "Zelvan.prefs" + hex,
        "Zelvan.save" + hex,
        "Zelvan.save.fedcba9876543210.tmp",
        "Log 2026-03-14--09-05-07.log" + hex,
        "Zelvan 14-03-2026 09-05-07.bmp" + hex,
    };
    std::vector<std::string> kept = {
        "Zelvan.prefs",
        "Zelvan.save",
        "Log 2026-03-14--09-05-07.log",
        "Zelvan.save.tmp",                       // no digits
        "Zelvan.save.0123456789abcde.tmp",       // fifteen digits
        "Zelvan.save.0123456789abcdef0.tmp",     // seventeen
        "Zelvan.save.0123456789abcdeg.tmp",      // not hexadecimal
        "Zelvan.save.0123456789abcdef.tmp.bak",  // another extension
        "notes.txt.0123456789abcdef.tmp",        // another program's file
        "Log 2026-3-14--09-05-07.log" + hex,     // not the log's date form
        "Zelvan 14-03-2026 09-05-07.png" + hex,
    };
#if !defined(_WIN32)
    // Windows names ignore letter case: there these two name files of the removed list.
    kept.push_back("Zelvan.save.0123456789ABCDEF.tmp");  // capitals are never written
    kept.push_back("zelvan.save" + hex);                 // letter case differs
#endif
    for (const std::string& name : removed) WriteBytes(dir.Dir() + name, "x");
    for (const std::string& name : kept) WriteBytes(dir.Dir() + name, "x");
    // A directory of a matching name is not a leftover.
    fs::create_directory(dir.Path() / ("Zelvan.prefs.00000000000000ff.tmp"));

    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Dir()), int32_t(removed.size()));
    for (const std::string& name : removed) EXPECT_FALSE(fs::exists(dir.Path() / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.Path() / name)) << name;
    EXPECT_TRUE(fs::is_directory(dir.Path() / "Zelvan.prefs.00000000000000ff.tmp"));
    // No directory: nothing is looked at, the working directory least of all.
    EXPECT_EQ(RemoveStaleTemporaryFiles(""), 0);
}

#if !defined(_WIN32)
// The real program among hostile files: FIFOs for the preferences and the pointer beside it,
// the progress file a link to /dev/urandom, links waiting under the log's coming names, and
// a leftover of a killed save. It starts, shows its first frame, quits on SIGTERM through the
// normal path and leaves every planted thing as it was, but for the leftover and the save.
TEST(HostileFiles, TheRealProgramStartsAndQuitsAmongThem) {
    const fs::path build = ZELVAN_BINARY_DIR;
    if (!fs::exists(build / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    TempDir dir;
    const fs::path game = dir.Path();
    const fs::path user = game / "home" / "data" / "Orvenhall" / "Zelvan";
    fs::create_directories(user);
    run_game::CopyProgram(game);
    ASSERT_EQ(mkfifo((game / "Zelvan.prefs").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((game / "Zelvan.pointer").c_str(), 0600), 0);
    // The FIFO beside the program is no preference file, so the user directory holds them.
    WriteBytes((user / "Zelvan.prefs").string(),
               "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\nLanguage = en_GB\r\n");
    fs::create_symlink("/dev/urandom", user / "Zelvan.save");
    WriteBytes((user / "Zelvan.save.0123456789abcdef.tmp").string(), "5\r\n");
    WriteBytes((user / "notes.0123456789abcdef.tmp").string(), "mine");
    WriteBytes((game / "victim").string(), "precious");
    std::vector<fs::path> logLinks;
    const auto now = std::chrono::system_clock::now();
    for (int second = -1; second <= 20; ++second) {
        const std::time_t t =
            std::chrono::system_clock::to_time_t(now + std::chrono::seconds(second));
        std::tm local{};
        localtime_r(&t, &local);
        LocalDateTime when{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                           local.tm_hour,        local.tm_min,     local.tm_sec};
        logLinks.push_back(user / ("Log " + FormatLogDate(when) + ".log"));
        fs::create_symlink(game / "victim", logLinks.back());
    }

    run_game::GameStart start;
    start.Dir = game;
    start.Clean = true;
    start.Environment = {
        "HOME=" + (game / "home").string(),
        "XDG_DATA_HOME=" + (game / "home" / "data").string(),
        "XDG_RUNTIME_DIR=" + (game / "home").string(),
        "SDL_VIDEODRIVER=dummy",
        "SDL_AUDIODRIVER=dummy",
        "ZELVAN_BENCH_FRAMES=1",
        "ASAN_OPTIONS=detect_leaks=0",
    };
    run_game::RunningGame running = run_game::StartGame(start);
    const bool shown = run_game::WaitForStage(running, "zelvan-bench first-frame");
    const run_game::GameRun run = run_game::QuitGame(running);
    EXPECT_TRUE(shown) << run.Errors;
    EXPECT_FALSE(run.TimedOut) << "the program did not quit";
    const int status = run.Status;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    EXPECT_TRUE(fs::is_fifo(game / "Zelvan.prefs"));
    EXPECT_TRUE(fs::is_fifo(game / "Zelvan.pointer"));
    // The unreadable progress file read as four new games, and they were saved in its place;
    // the link itself was moved aside beside it.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(user / "Zelvan.save")));
    EXPECT_EQ(ReadBytes((user / "Zelvan.save").string()), "1\r\n1\r\n1\r\n1\r\n");
    int movedAside = 0;
    for (const auto& e : fs::directory_iterator(user)) {
        if (e.path().filename().string().rfind("Zelvan.save.unreadable-", 0) != 0) continue;
        ++movedAside;
        EXPECT_EQ(fs::read_symlink(e.path()), "/dev/urandom");
    }
    EXPECT_EQ(movedAside, 1);
    EXPECT_FALSE(fs::exists(user / "Zelvan.save.0123456789abcdef.tmp"));
    EXPECT_EQ(ReadBytes((user / "notes.0123456789abcdef.tmp").string()), "mine");
    EXPECT_EQ(ReadBytes((game / "victim").string()), "precious");
    // One of the waiting names became the log; the others are still the links they were.
    int logs = 0;
    for (const fs::path& name : logLinks) {
        if (fs::is_symlink(name)) continue;
        ++logs;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << name;
        EXPECT_EQ(ReadBytes(name.string()).rfind("Zelvan\r\n", 0), 0u) << name;
    }
    EXPECT_EQ(logs, 1);
}

#endif

}  // namespace
