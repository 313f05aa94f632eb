/*
 * Checks how game settings are written to and read from Zelvan.prefs, and that the file
 * replacement beneath them never leaves a half-finished result in the cases tried. Settings are
 * formatted to text, written whole over the old file, and read back with odd values repaired. Each
 * test that touches the disk works in its own temporary directory, where counting the entries
 * afterwards shows whether a stray file was left.
 */
#include "data/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files.h"
#include "temp_dir.h"

using namespace zelvan::platform;
using namespace zelvan::data;

namespace {

// The text for default settings with only the language filled in, so it also records the start
// values: Music 1, GameScreen 2, Resolution 1, Sounds 1, MusicVolume 100. Key order and line ends
// are part of the comparison, and the same text serves as input further down.
const char kExample[] =
    "\xEF\xBB\xBF\r\n"
    "; Zelvan Preferences\r\n"
    "[Settings]\r\n"
    "Language = en_GB\r\n"
    "Music = 1\r\n"
    "GameScreen = 2\r\n"
    "Resolution = 1\r\n"
    "Sounds = 1\r\n"
    "MusicVolume = 100\r\n";

TEST(Preferences, WritesTheExampleExactly) {
    GameSettings s;
    s.Language = "en_GB";
    EXPECT_EQ(FormatPreferences(s), kExample);

    TempDir dir;
    // The directory is joined to the file name without adding a separator, so the string passed
    // here has to end in one.
    ASSERT_TRUE(WritePreferences(dir.Dir(), s));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.prefs"), kExample);
    // Only the file itself is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// The reduced-motion setting came later: a file without it reads as off, and
// it is written only when on, so every other file stays byte for byte as it was.
TEST(Preferences, ReducedMotionIsWrittenOnlyWhenOn) {
    GameSettings s;
    s.Language = "en_GB";
    s.ReducedMotion = kOn;
    const std::string on = std::string(kExample) + "ReducedMotion = 1\r\n";
    EXPECT_EQ(FormatPreferences(s), on);
    s.ReducedMotion = kOff;
    EXPECT_EQ(FormatPreferences(s), kExample);

    // Only the number 1 switches the setting on. 2 and -1 are out of range and yes reads as 0, so
    // all three give off, as does the key in another group.
    const struct {
        std::string file;
        OnOff expected;
    } cases[] = {
        {kExample, kOff},
        {on, kOn},
        {"[Settings]\nreducedmotion = 1\n", kOn},
        {"[Settings]\nReducedMotion = 2\n", kOff},
        {"[Settings]\nReducedMotion = -1\n", kOff},
        {"[Settings]\nReducedMotion = yes\n", kOff},
        {"[Other]\nReducedMotion = 1\n", kOff},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        WriteBytes(dir.Dir() + "Zelvan.prefs", c.file);
        GameSettings read;
        read.ReducedMotion = kOn;  // a missing key does not keep what was held
        ASSERT_TRUE(ReadPreferences(dir.Dir(), read));
        EXPECT_EQ(read.ReducedMotion, c.expected);
    }
}

TEST(Preferences, ReaderCases) {
    struct Case {
        const char* name;
        std::string file;
        // GameScreen is the one setting that a file without its key leaves as it was, so the value
        // held before reading is part of the case.
        int32_t gameScreenBefore;
        GameSettings expected;
    };
    auto make = [](const char* language, int32_t music, int32_t screen, int32_t resolution,
                   int32_t sounds, int32_t volume) {
        GameSettings s;
        s.Language = language;
        s.Music = OnOff(music);
        s.GameScreen = ScreenMode(screen);
        s.Resolution = resolution;
        s.Sounds = OnOff(sounds);
        s.MusicVolume = volume;
        return s;
    };
    // Repair puts a start value in place of one out of range and does not move it to the nearest
    // limit: a MusicVolume of -5 becomes 100, not 0, and a Resolution of 10 becomes 1 while 9 is
    // kept. Text is cut at the first non-digit before that check, so 4k gives 4 and 55% gives 55,
    // and GameScreen = x gives 0, which is in range and stays.
    const Case cases[] = {
        {"empty file keeps start values", "", 2, make("", 1, 2, 1, 1, 100)},
        {"example", kExample, 2, make("en_GB", 1, 2, 1, 1, 100)},
        {"all set",
         "[Settings]\nLanguage=de_DE\nMusic=0\nGameScreen=1\nResolution=9\nSounds=0\n"
         "MusicVolume=0\n",
         2, make("de_DE", 0, 1, 9, 0, 0)},
        {"missing GameScreen keeps the current one", "[Settings]\nMusic=0\n", 1,
         make("", 0, 1, 1, 1, 100)},
        {"no Latin-1 BOM: bytes 0x80-0xFF", "[Settings]\r\nLanguage = \xE9t\xE9\x80\xFF\r\n", 2,
         make("\xC3\xA9t\xC3\xA9\xC2\x80\xC3\xBF", 1, 2, 1, 1, 100)},
        {"extra spaces and tabs", " \t[Settings]\n\t Language \t=\t  fr_FR \t\n  Sounds =\t0 \n", 2,
         make("fr_FR", 1, 2, 1, 0, 100)},
        {"other letter case", "[SETTINGS]\nmusic = 0\nLANGUAGE = it_IT\nmusicVOLUME = 42\n", 2,
         make("it_IT", 0, 2, 1, 1, 42)},
        {"entries before any group or in other groups are ignored",
         "Music = 0\n[Other]\nSounds = 0\n[Settings]\nResolution = 3\n[More]\nMusic = 0\n", 2,
         make("", 1, 2, 3, 1, 100)},
        {"duplicate groups and keys: the first wins",
         "[Settings]\nMusic = 0\nmusic = 1\n[settings]\nSounds = 0\n", 2,
         make("", 0, 2, 1, 1, 100)},
        {"values that are not numbers read as 0",
         "[Settings]\nMusic = off\nGameScreen = x\nResolution = 4k\nMusicVolume = 55%\n", 2,
         make("", 0, 0, 4, 1, 55)},
        {"out of range values are repaired",
         "[Settings]\nMusic = 2\nGameScreen = 3\nResolution = 10\nSounds = -1\n"
         "MusicVolume = 250\n",
         2, make("", 1, 2, 1, 1, 100)},
        {"negative values are repaired",
         "[Settings]\nMusic = -1\nGameScreen = -1\nResolution = -1\nMusicVolume = -5\n", 2,
         make("", 1, 2, 1, 1, 100)},
    };
    for (const Case& c : cases) {
        TempDir dir;
        WriteBytes(dir.Dir() + "Zelvan.prefs", c.file);
        // Apart from GameScreen, the settings start with values unlike the start values, so one
        // that the reader failed to set would show up as old, 0, 7 or 12.
        GameSettings s = make("old", 0, c.gameScreenBefore, 7, 0, 12);
        ASSERT_TRUE(ReadPreferences(dir.Dir(), s)) << c.name;
        EXPECT_EQ(s.Language, c.expected.Language) << c.name;
        EXPECT_EQ(s.Music, c.expected.Music) << c.name;
        EXPECT_EQ(s.GameScreen, c.expected.GameScreen) << c.name;
        EXPECT_EQ(s.Resolution, c.expected.Resolution) << c.name;
        EXPECT_EQ(s.Sounds, c.expected.Sounds) << c.name;
        EXPECT_EQ(s.MusicVolume, c.expected.MusicVolume) << c.name;
    }
}

TEST(Preferences, MissingFileChangesNothing) {
    TempDir dir;
    GameSettings s;
    s.Language = "keep";
    s.Music = kOff;
    // A missing file is a failure and leaves the settings alone. An empty file, by contrast, reads
    // successfully and sets the start values.
    EXPECT_FALSE(ReadPreferences(dir.Dir(), s));
    EXPECT_EQ(s.Language, "keep");
    EXPECT_EQ(s.Music, 0);
}

TEST(Preferences, RewriteDropsUserAdditions) {
    TempDir dir;
    WriteBytes(dir.Dir() + "Zelvan.prefs", "; mine\n[Settings]\nMusic = 0\nExtra = 1\n[Mine]\n");
    GameSettings s;
    ASSERT_TRUE(ReadPreferences(dir.Dir(), s));
    s.Language = "en_GB";
    s.Music = kOn;
    // The file is built from the settings alone, not edited in place, so the comment, the Extra
    // key and the [Mine] group disappear. What the old file did not name was read as start values,
    // which is why the result equals the example.
    ASSERT_TRUE(WritePreferences(dir.Dir(), s));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.prefs"), kExample);
}

// A failed replacement must keep the previous file and leave no stray files behind.
TEST(SafeWrite, FailureLeavesOldFileUntouched) {
    TempDir dir;
    // Parent "directory" is a regular file: the new file cannot be created.
    WriteBytes(dir.Dir() + "plain", "x");
    EXPECT_FALSE(WriteFileReplacing(dir.Dir() + "plain/Zelvan.prefs", "new"));
    EXPECT_FALSE(WritePreferences(dir.Dir() + "plain/", GameSettings{}));
    EXPECT_EQ(ReadBytes(dir.Dir() + "plain"), "x");

    // The target is a directory: the data is written, but the rename is refused.
    std::filesystem::create_directory(dir.Path() / "Zelvan.save");
    EXPECT_FALSE(WriteFileReplacing(dir.Dir() + "Zelvan.save", "1\r\n"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "Zelvan.save"));
    // The two entries are plain and the Zelvan.save directory. A third would be the temporary file
    // left over from the refused rename.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST(SafeWrite, ReadOnlyDirectoryFailsWithoutHarm) {
    TempDir dir;
    WriteBytes(dir.Dir() + "Zelvan.prefs", "old");
    namespace fs = std::filesystem;
    // Read and execute still allow listing the directory and opening its files, but no new entry
    // can be created. The write fails at that first step, before the old file is touched.
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec);
    {
        // Privileged users write anyway; the other failure cases cover them.
        std::ofstream probe(dir.Dir() + "probe");
        // If the probe opens, the permission bits have no effect on this user and the write below
        // would succeed, so the probe is removed and the test skipped.
        if (probe) {
            probe.close();
            fs::remove(dir.Path() / "probe");
            GTEST_SKIP() << "permission bits do not stop this user";
        }
    }
    EXPECT_FALSE(WritePreferences(dir.Dir(), GameSettings{}));
    EXPECT_EQ(ReadBytes(dir.Dir() + "Zelvan.prefs"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}

TEST(SafeWrite, ReplacesExistingFileWhole) {
    TempDir dir;
    // The old content is far longer than the new, so writing over it without cutting it off would
    // leave a tail of the letter a after short.
    WriteBytes(dir.Dir() + "f", std::string(10000, 'a'));
    ASSERT_TRUE(WriteFileReplacing(dir.Dir() + "f", "short"));
    EXPECT_EQ(ReadBytes(dir.Dir() + "f"), "short");
    std::string bytes;
    // The limit of 1024 bytes is well above the five bytes in the file, so the whole content comes
    // back.
    ASSERT_TRUE(ReadWholeFile(dir.Dir() + "f", 1024, bytes));
    EXPECT_EQ(bytes, "short");
    EXPECT_FALSE(ReadWholeFile(dir.Dir() + "missing", 1024, bytes));
    EXPECT_FALSE(ReadWholeFile(dir.Dir(), 1024, bytes));  // a directory is no file
}

}  // namespace
