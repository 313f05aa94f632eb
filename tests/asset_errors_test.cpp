// The real program against damaged asset archives: each damage ends the run
// through the fatal error with the asset's name in the log, and exit status 1.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/archive.h"
#include "ogg_patch.h"
#include "run_game.h"
#include "temp_dir.h"
#include "zip_builder.h"

using namespace zelvan::base;

// These start the Linux program as a POSIX process (HOME, XDG_* and exit statuses);
// the Windows program's own runs are tests/windows/run_wine_e2e.py.
#if !defined(_WIN32)

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = ZELVAN_BINARY_DIR;

std::vector<ZipBuilderEntry> RealEntries() {
    std::vector<ZipBuilderEntry> entries;
    Archive archive;
    if (!OpenArchive(archive, (kBuild / "Zelvan.data").string())) return entries;
    for (const ArchiveEntry& e : ListArchiveEntries(archive)) {
        std::vector<uint8_t> bytes;
        if (!ReadArchiveEntry(archive, e.Name, 16u << 20, bytes)) continue;
        entries.push_back({e.Name, std::string(bytes.begin(), bytes.end()), false});
    }
    return entries;
}

// What lies at "Zelvan.data" beside the program.
enum class ArchiveForm { File, Absent, Directory };

// Runs the program beside `archive` and returns the last line of its log; errors gets
// its standard error, with the run's directory written "DIR".
std::string RunWithArchive(const std::string& name, const std::vector<uint8_t>& archive,
                           int& status, std::string* errors = nullptr,
                           ArchiveForm form = ArchiveForm::File) {
    // A fresh directory of its own: other test runs on the machine may run this test too.
    TempDir temp;
    const fs::path dir = temp.Path() / name;
    run_game::CopyProgram(dir, false, false);
    fs::copy_file(kBuild / "Zelvan.languages", dir / "Zelvan.languages");
    if (form == ArchiveForm::File) {
        std::ofstream(dir / "Zelvan.data", std::ios::binary)
            .write(reinterpret_cast<const char*>(archive.data()), std::streamsize(archive.size()));
    } else if (form == ArchiveForm::Directory) {
        fs::create_directories(dir / "Zelvan.data");
    }
    std::ofstream(dir / "Zelvan.prefs", std::ios::binary)
        << "\xEF\xBB\xBF\r\n[Settings]\r\nGameScreen = 1\r\nLanguage = en_GB\r\n";
    run_game::GameStart start;
    start.Dir = dir;
    start.Environment = run_game::DummyEnvironment(dir / "home");
    const run_game::GameRun run = run_game::RunGame(start);
    EXPECT_FALSE(run.TimedOut) << name;
    status = run.Status;
    const std::string last = run_game::LastLogLine(dir);
    EXPECT_FALSE(fs::exists(dir / "Zelvan.save")) << name;
    if (errors) {
        *errors = run.Errors;
        for (size_t at; (at = errors->find(dir.string())) != std::string::npos;)
            errors->replace(at, dir.string().size(), "DIR");
    }
    if (last.empty()) {
        // What the run left, to tell a run that never logged from one that logged elsewhere.
        std::string files;
        for (const auto& e : fs::recursive_directory_iterator(dir))
            files += " " + e.path().lexically_relative(dir).string();
        ADD_FAILURE() << name << ": no log line; files:" << files << "; stderr: " << run.Errors;
    }
    return last;
}

TEST(AssetErrors, DamagedArchivesEndTheRunNamingTheAsset) {
    const std::vector<ZipBuilderEntry> real = RealEntries();
    if (real.empty()) GTEST_SKIP() << "no asset archive built";
    struct Case {
        std::string label;    // also the temporary directory's name
        std::string entry;    // the entry damaged
        bool remove;          // removed, or replaced by an oversized one
        std::string logLine;  // the last log line expected
    };
    const std::vector<Case> cases = {
        // The window is fitted to the dummy desktop, 1024 x 576: the 1920-wide card.
        {"logo", "ovh_16x9_1920.png", true, "Load asset (ovh_16x9_1920.png):\t\tFAILED\r"},
        {"logo-oversized", "ovh_16x9_1920.png", false,
         "Load asset (ovh_16x9_1920.png):\t\tFAILED\r"},
        {"tile", "tiles_07.png", true, "Load asset (temps):\t\tFAILED\r"},
        {"guitime", "gui_time.png", true, "Load asset (gui_time.png):\t\tFAILED\r"},
        {"shadow", "shadow.png", false, "Load asset (shadow.png):\t\tFAILED\r"},
        {"trophy", "trophy.png", true, "Load asset (trophy.png):\t\tFAILED\r"},
        {"music", "music3.ogg", true, "Load asset (music3.ogg):\t\tFAILED\r"},
        {"font", "TitanOne-Regular.ttf", true, "Load asset (font):\t\tFAILED\r"},
        {"backdrop", "watermelon_pink_tile.png", true,
         "Load asset (watermelon_pink_tile.png):\t\tFAILED\r"},
    };
    for (const Case& c : cases) {
        std::vector<ZipBuilderEntry> entries;
        for (const ZipBuilderEntry& e : real) {
            if (e.Name != c.entry) {
                entries.push_back(e);
            } else if (!c.remove) {
                // More than any picture's buffer, the logo's 4 MiB the largest.
                entries.push_back({e.Name, std::string((4u << 20) + 1, 'x'), false});
            }
        }
        int status = -1;
        std::string errors;
        EXPECT_EQ(RunWithArchive(c.label, BuildZip(entries), status, &errors), c.logLine)
            << c.label;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
            << c.label << " status " << status;
        // Standard error names the file and the entry itself (a tile's, not "temps").
        EXPECT_EQ(errors,
                  "Zelvan::Error: A game file is missing or damaged. Please reinstall Zelvan.\n"
                  "The archive \"DIR/Zelvan.data\" is damaged: its entry \"" +
                      c.entry + "\" is missing or damaged. Looked for it in:\n  DIR/\n")
            << c.label;
    }
}

// An archive that cannot be opened at all: standard error names the file, or, where
// there is none, every folder where it was looked for: beside the program, then the
// installed data directory.
TEST(AssetErrors, UnopenableArchiveIsNamedWithTheFoldersLookedIn) {
    const std::string installed = ZELVAN_INSTALLED_DATA_DIR;
    struct Case {
        std::string label;
        ArchiveForm form;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"absent", ArchiveForm::Absent,
         "The archive \"Zelvan.data\" was not found. Looked for it in:\n  DIR/\n  " + installed +
             "\n"},
        {"garbage", ArchiveForm::File,
         "The archive \"DIR/Zelvan.data\" cannot be opened: it is damaged or unreadable. "
         "Looked for it in:\n  DIR/\n"},
        {"directory", ArchiveForm::Directory,
         "The archive \"DIR/Zelvan.data\" cannot be opened: it is damaged or unreadable. "
         "Looked for it in:\n  DIR/\n"},
    };
    const std::string text = "not a zip archive";
    for (const Case& c : cases) {
        int status = -1;
        std::string errors;
        EXPECT_EQ(RunWithArchive(c.label, std::vector<uint8_t>(text.begin(), text.end()), status,
                                 &errors, c.form),
                  "Load asset (font):\t\tFAILED\r")
            << c.label;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
            << c.label << " status " << status;
        // Without the archive beside it the program reads the language pack from the
        // installed data directory too, and may say first what it found there.
        const size_t fatal = errors.find("Zelvan::Error: ");
        EXPECT_EQ(fatal == std::string::npos ? errors : errors.substr(fatal),
                  "Zelvan::Error: A game file is missing or damaged. Please reinstall Zelvan.\n" +
                      c.report)
            << c.label;
    }
}

// A sound whose header states a rate or a length the mixer cannot take is that sound's
// asset error, found while the sounds load at start-up, before anything is sized from it.
TEST(AssetErrors, SoundsOfAbsurdRateOrLengthEndTheRunNamingTheSound) {
    const std::vector<ZipBuilderEntry> real = RealEntries();
    if (real.empty()) GTEST_SKIP() << "no asset archive built";
    struct Case {
        std::string label;  // also the temporary directory's name
        std::string entry;  // music is streamed, an effect decoded at once
        uint32_t rate;      // 0: the rate stays, the length is made a day
    };
    const std::vector<Case> cases = {
        {"rate1-effect", "positive_05.ogg", 1},
        {"rate1-music", "music1.ogg", 1},
        {"rate-max-music", "music2.ogg", 0xFFFFFFFFu},
        {"rate-2e9-effect", "coin_5-1.ogg", 2000000000u},
        {"rate-2e9-music", "music4.ogg", 2000000000u},
        {"day-long-effect", "negative_03.ogg", 0},
    };
    for (const Case& c : cases) {
        std::vector<ZipBuilderEntry> entries = real;
        bool found = false;
        for (ZipBuilderEntry& e : entries) {
            if (e.Name != c.entry) continue;
            found = true;
            std::vector<uint8_t> ogg(e.Content.begin(), e.Content.end());
            ASSERT_EQ(OggRate(ogg), 44100u) << c.label;
            ogg =
                c.rate != 0 ? WithOggHeader(ogg, -1, c.rate) : WithOggLength(ogg, 86400ull * 44100);
            ASSERT_FALSE(ogg.empty()) << c.label;
            e.Content.assign(ogg.begin(), ogg.end());
        }
        ASSERT_TRUE(found) << c.label;
        int status = -1;
        EXPECT_EQ(RunWithArchive(c.label, BuildZip(entries), status),
                  "Load asset (" + c.entry + "):\t\tFAILED\r")
            << c.label;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1)
            << c.label << " status " << status;
    }
}

}  // namespace

#endif
