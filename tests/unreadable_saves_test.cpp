// The real program on save folders holding files it cannot read as its own: such a file is
// moved aside whole and never written over, a file with some damaged lines is read as the
// format says, a failed save at quit ends the run with status 1, and a damaged language pack
// still gives every text.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/services.h"
#include "data/preferences.h"
#include "data/progress.h"
#include "data/save_files.h"
#include "real_program.h"
#include "temp_dir.h"
#include "zip_builder.h"

using namespace zelvan::app;
using namespace zelvan::data;

namespace {

namespace fs = std::filesystem;

TEST(UnreadableSaveFiles, ForeignTextAndSetAsideNames) {
    EXPECT_EQ(ForeignTextReason("5\r\n6\r\n"), "");
    EXPECT_EQ(ForeignTextReason("\xEF\xBB\xBF[Settings]\r\n"), "");
    EXPECT_EQ(ForeignTextReason("caf\xE9\r\n"), "");  // ISO 8859-1 is still ours
    EXPECT_EQ(ForeignTextReason(std::string("\xFF\xFE"
                                            "5\0",
                                            4)),
              "UTF-16 text");
    EXPECT_EQ(ForeignTextReason("\xFE\xFF"), "UTF-16 text");
    EXPECT_NE(ForeignTextReason(std::string("5\0\r\0", 4)), "");
    EXPECT_EQ(SetAsideName("Zelvan.save", "2027-01-03--00-28-00", 1),
              "Zelvan.save.unreadable-2027-01-03--00-28-00");
    EXPECT_EQ(SetAsideName("Zelvan.save", "2027-01-03--00-28-00", 2),
              "Zelvan.save.unreadable-2027-01-03--00-28-00-2");

    // A name already taken is never replaced: the next one is used.
    TempDir dir;
    WriteBytes(dir.Dir() + "Zelvan.save", "\xFF\xFE");
    WriteBytes(dir.Dir() + "Zelvan.save.unreadable-D", "older");
    UnreadableSaveFile file{"Zelvan.save", "UTF-16 text", "", ""};
    ASSERT_TRUE(SetAsideSaveFile(dir.Dir(), "D", file));
    EXPECT_EQ(file.MovedTo, "Zelvan.save.unreadable-D-2");
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.save.unreadable-D"), "older");
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.save.unreadable-D-2"), "\xFF\xFE");
    EXPECT_FALSE(KeptUnreadable({file}, "Zelvan.save"));

    // Nothing to move: it stays listed as kept, and the game's saves leave it alone.
    UnreadableSaveFile gone{"Zelvan.prefs", "why", "", ""};
    EXPECT_FALSE(SetAsideSaveFile(dir.Dir(), "D", gone));
    EXPECT_FALSE(gone.MoveFailure.empty());
    EXPECT_TRUE(KeptUnreadable({file, gone}, "Zelvan.prefs"));

    Game game;
    game.Dirs.SaveTo = dir.Dir();
    WriteBytes(dir.Dir() + "Zelvan.prefs", std::string("\xFF\xFE", 2));
    game.UnreadableFiles = {gone};
    EXPECT_FALSE(SavePreferencesFile(game));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.prefs"), "\xFF\xFE");
    EXPECT_NE(game.PreferencesSaveFailure.find("kept as it was"), std::string::npos);
    EXPECT_TRUE(SaveProgressFile(game));
    EXPECT_EQ(game.ProgressSaveFailure, "");
}

#if !defined(_WIN32)
using namespace real_program;

bool ExitedWith(const ProgramRun& run, int code) {
    return real_program::ExitedWith(run.Status, code);
}

// What stands at a path, as a word: a missing one, a file with its bytes, a directory, a link.
std::string Describe(const fs::path& path) {
    const fs::file_status s = fs::symlink_status(path);
    if (fs::is_symlink(s)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(s)) return "directory";
    if (fs::is_regular_file(s)) return "file " + ReadBytes(path.string());
    return fs::exists(s) ? "other" : "nothing";
}

const std::string kBom = "\xEF\xBB\xBF";

std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (char c : ascii) out += std::string{c, '\0'};
    return out;
}

// Out of file descriptors, a sound progress file cannot be opened: that says nothing of the
// file, so it stays where it is and this run's saves leave it alone.
TEST(UnreadableSaveFiles, AFileTheSystemFailedToReadStaysAndIsNotWrittenOver) {
    TempDir dir;
    WriteBytes(dir.Dir() + "Zelvan.save", "5\r\n6\r\n7\r\n8\r\n");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit none{0, limit.rlim_max};
        if (setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(10);
        Game game;
        game.Dirs.SaveTo = dir.Dir();
        LoadProgressFile(game);
        setrlimit(RLIMIT_NOFILE, &limit);
        if (game.UnreadableFiles.size() != 1 || !game.UnreadableFiles[0].MovedTo.empty()) _exit(11);
        if (game.Progress.Levels != std::array<int8_t, 4>{1, 1, 1, 1}) _exit(12);
        if (SaveProgressFile(game)) _exit(13);
        _exit(0);
    }
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.save"), "5\r\n6\r\n7\r\n8\r\n");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path()))
        names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Zelvan.save"});
}

TEST(UnreadableSaveFiles, TheRealProgramMovesAsideWhatItCannotReadAndReadsTheRest) {
    if (!fs::exists(kBuild / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    const std::string prefs = kBom + "\r\n[Settings]\r\nGameScreen = 1\r\nMusicVolume = 40\r\n";
    struct Case {
        const char* name;
        const char* file;  // planted in the save folder; the other file is a sound one
        std::function<void(const fs::path&)> plant;
        bool setAside;
        std::string after;  // the file's bytes after the run; "" for a sound preference file
        bool asOtherUser = false;
    };
    const std::vector<Case> cases = {
        {"progress in UTF-16", "Zelvan.save",
         [](const fs::path& p) { WriteBytes(p, Utf16("5\r\n6\r\n7\r\n8\r\n")); }, true,
         "1\r\n1\r\n1\r\n1\r\n"},
        {"progress over 64 KiB", "Zelvan.save",
         [](const fs::path& p) { WriteBytes(p, "5\r\n6\r\n7\r\n8\r\n" + std::string(65536, ' ')); },
         true, "1\r\n1\r\n1\r\n1\r\n"},
        {"progress a link to a directory", "Zelvan.save",
         [](const fs::path& p) { fs::create_symlink("/usr", p); }, true, "1\r\n1\r\n1\r\n1\r\n"},
        {"progress a directory", "Zelvan.save",
         [](const fs::path& p) {
             fs::create_directory(p);
             WriteBytes((p / "inside").string(), "kept");
         },
         true, "1\r\n1\r\n1\r\n1\r\n"},
        {"progress another user's 0600 file", "Zelvan.save",
         [](const fs::path& p) {
             WriteBytes(p, "5\r\n6\r\n7\r\n8\r\n");
             fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
         },
         true, "1\r\n1\r\n1\r\n1\r\n", true},
        // An editor's "UTF-8 with BOM": read, and written back as the game writes it.
        {"progress with a byte-order mark", "Zelvan.save",
         [](const fs::path& p) { WriteBytes(p, kBom + "5\r\n6\r\n7\r\n8\r\n"); }, false,
         "5\r\n6\r\n7\r\n8\r\n"},
        // Damaged lines are the format's own business: missing lines read 0.
        {"progress of two lines", "Zelvan.save",
         [](const fs::path& p) { WriteBytes(p, "7\r\nabc\r\n"); }, false, "7\r\n0\r\n0\r\n0\r\n"},
        {"progress missing", "Zelvan.save", [](const fs::path&) {}, false, "1\r\n1\r\n1\r\n1\r\n"},
        {"preferences in UTF-16", "Zelvan.prefs",
         [](const fs::path& p) { WriteBytes(p, Utf16("[Settings]\r\nMusic = 0\r\n")); }, true, ""},
        {"preferences over 64 KiB", "Zelvan.prefs",
         [&](const fs::path& p) { WriteBytes(p, prefs + ";" + std::string(65536, ' ') + "\r\n"); },
         true, ""},
        {"preferences a directory", "Zelvan.prefs",
         [](const fs::path& p) { fs::create_directory(p); }, true, ""},
        {"preferences with damaged lines", "Zelvan.prefs",
         [&](const fs::path& p) { WriteBytes(p, prefs + "MusicVolume\r\n[Sett\r\n\xFF\xFE\r\n"); },
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolders f;
        const fs::path planted = f.Save / c.file;
        const bool progress = std::string(c.file) == "Zelvan.save";
        // The other file is sound and keeps its content.
        if (progress) WriteBytes((f.Save / "Zelvan.prefs").string(), prefs);
        if (!progress) WriteBytes((f.Save / "Zelvan.save").string(), "5\r\n6\r\n7\r\n8\r\n");
        uid_t user = 0;
        if (c.asOtherUser) {
            // As root the file must belong to root and the game run as someone else.
            user = geteuid() == 0 ? kNobody : 0;
            if (user != 0) f.GiveTo(user);
        }
        c.plant(planted);
        const std::string before = Describe(planted);
        if (c.asOtherUser && user == 0) fs::permissions(planted, fs::perms::none);

        const ProgramRun run = RunToFirstFrameAndQuit(f, user);
        EXPECT_TRUE(ExitedWith(run, 0)) << run.Status << run.Errors;

        std::vector<std::string> aside;
        for (const std::string& name : f.SaveNames())
            if (name.rfind(std::string(c.file) + ".unreadable-", 0) == 0) aside.push_back(name);
        if (c.setAside) {
            ASSERT_EQ(aside.size(), 1u) << run.Errors;
            if (c.asOtherUser && user == 0)
                fs::permissions(f.Save / aside[0], fs::perms::owner_all);
            EXPECT_EQ(Describe(f.Save / aside[0]), before);  // moved whole, as it was
            if (fs::is_directory(fs::symlink_status(f.Save / aside[0])) && progress) {
                EXPECT_EQ(ReadBytes((f.Save / aside[0] / "inside").string()), "kept");
            }
            EXPECT_NE(run.Errors.find("could not be read"), std::string::npos) << run.Errors;
            EXPECT_NE(run.Errors.find(aside[0]), std::string::npos) << run.Errors;
            EXPECT_NE(run.Log.find("Unreadable file (" + std::string(c.file) + "):\t\t"),
                      std::string::npos);
            EXPECT_NE(run.Log.find("moved to " + aside[0]), std::string::npos);
        } else {
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(run.Log.find("Unreadable file"), std::string::npos);
        }
        // The game wrote its own file in the place; the other file kept its values.
        if (progress) {
            EXPECT_EQ(Describe(planted), "file " + c.after);
            GameSettings settings;
            ASSERT_TRUE(ReadPreferences(f.Save.string() + "/", settings));
            EXPECT_EQ(settings.MusicVolume, 40);
        } else {
            GameSettings settings;
            ASSERT_TRUE(ReadPreferences(f.Save.string() + "/", settings));
            EXPECT_EQ(settings.MusicVolume, c.setAside ? 100 : 40);
            EXPECT_EQ(ReadBytes((f.Save / "Zelvan.save").string()), "5\r\n6\r\n7\r\n8\r\n");
        }
    }
}

// Nowhere to save (the save folder's path runs through a file): the quit says why on standard
// error and ends with status 1.
TEST(UnreadableSaveFiles, TheRealProgramQuitsWithStatusOneWhenItsLastSaveFailed) {
    if (!fs::exists(kBuild / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    GameFolders f;
    WriteBytes((f.Home / "file").string(), "");
    const ProgramRun run = RunToFirstFrameAndQuit(f, 0, (f.Home / "file" / "data").string());
    EXPECT_TRUE(ExitedWith(run, 1)) << run.Status << run.Errors;
    EXPECT_NE(run.Errors.find("Zelvan: quitting with the settings unsaved: "), std::string::npos)
        << run.Errors;
    EXPECT_NE(run.Errors.find("Zelvan: quitting with the progress unsaved: "), std::string::npos)
        << run.Errors;
}

// A damaged pack beside the program: the game still starts with every text in English, and
// standard error and the log name the pack. A pack of many large entries is read only up to
// its bounds, and the log says what was skipped.
TEST(UnreadableSaveFiles, TheRealProgramStartsOnADamagedLanguagePack) {
    if (!fs::exists(kBuild / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    std::vector<uint8_t> shipped;
    {
        const std::string bytes = ReadBytes((kBuild / "Zelvan.languages").string());
        shipped.assign(bytes.begin(), bytes.end());
    }
    std::vector<ZipBuilderEntry> large;
    for (int i = 0; i < 200; ++i)
        large.push_back({"x" + std::to_string(i) + ".language", std::string(1 << 20, ' ')});
    struct Case {
        const char* name;
        std::vector<uint8_t> pack;
        std::string logLine;
    };
    const std::vector<Case> cases = {
        {"truncated", std::vector<uint8_t>(shipped.begin(), shipped.begin() + shipped.size() / 2),
         "Language pack:\t\tDAMAGED ("},
        {"200 entries of 1 MiB", BuildZip(large),
         "Language pack:\t\tskipped 196 language files beyond the first 64 or 4 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolders f;
        fs::remove(f.Game / "Zelvan.languages");
        std::string bytes(c.pack.begin(), c.pack.end());
        WriteBytes((f.Game / "Zelvan.languages").string(), bytes);
        const ProgramRun run = RunToFirstFrameAndQuit(f);
        EXPECT_TRUE(ExitedWith(run, 0)) << run.Status << run.Errors;
        EXPECT_NE(run.Log.find(c.logLine), std::string::npos) << run.Log;
        EXPECT_NE(run.Errors.find("Zelvan: the language pack " +
                                  (f.Game / "Zelvan.languages").string() + " is damaged"),
                  std::string::npos)
            << run.Errors;
    }
}

#endif

}  // namespace
