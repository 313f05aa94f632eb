// Oversized texts from a language pack: each is cut when the pack is read, nothing is
// rendered wider than the picture it lands on, and the tag arithmetic of the help text
// holds at its bounds instead of overflowing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/services.h"
#include "base/archive.h"
#include "data/languages.h"
#include "platform/display.h"
#include "real_display.h"
#include "temp_dir.h"
#include "ui/layout.h"

using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::data;
using namespace zelvan::ui;
using namespace zelvan::app;

namespace {

namespace fs = std::filesystem;

std::string Repeat(const std::string& piece, size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// Accepts sequences of one to three bytes, which covers the letters used here; a four-byte
// sequence counts as invalid. A text cut inside a letter fails because the sequence runs past the
// end: for W and a lone C3 byte, i is 1, len is 2 and the size is 2.
bool ValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t len = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : 0;
        if (len == 0 || i + len > text.size()) return false;
        for (size_t j = 1; j < len; ++j)
            if ((static_cast<unsigned char>(text[i + j]) & 0xC0) != 0x80) return false;
        i += len;
    }
    return true;
}

TEST(TextBounds, RenderedTextNeverExceedsItsWidth) {
    Archive archive;
    if (!OpenArchive(archive, std::string(ZELVAN_BINARY_DIR) + "/Zelvan.data"))
        GTEST_SKIP() << "no asset archive built";
    std::vector<uint8_t> fontBytes;
    ASSERT_TRUE(ReadArchiveEntry(archive, kFontEntry, kSoundBufferSize, fontBytes));
    PlatformRooms rooms;  // the fonts it opens
    ASSERT_TRUE(InitVideoFacility());
    const FontHandle font = OpenFontMemory(fontBytes, FontPixelHeight(kBodyFontSize, 1.0));
    ASSERT_NE(font, 0);
    const Colour white{255, 255, 255, 255};
    // Measured with the font itself, so the cases at this width and one pixel below it sit on
    // either side of an exact fit, whatever the font's metrics.
    const int32_t whole = MeasureTextWidth(font, "Back");
    struct Case {
        const char* name;
        std::string text;
        int32_t maxWidth;
        bool rendered;
    };
    const std::vector<Case> cases = {
        {"fits", "Back", 534, true},
        {"fits exactly", "Back", whole, true},
        {"one pixel short", "Back", whole - 1, true},
        {"a long word", Repeat("W", kMaxTextBytes), 1486, true},
        {"two-byte letters", Repeat("\xC3\x89", 4000), 1486, true},
        {"no width", "Back", 0, false},
        {"less than a letter", "W", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit has to hold both without and with the second colour.
        for (const bool boxed : {false, true}) {
            Image out;
            EXPECT_EQ(RenderText(font, c.text, white, boxed ? &white : nullptr, c.maxWidth, out),
                      c.rendered);
            // With nothing rendered there is no picture width to check.
            if (!c.rendered) continue;
            EXPECT_LE(out.width, c.maxWidth);
            // What is cut off is less than the one letter more that would not fit.
            const int32_t full = MeasureTextWidth(font, c.text);
            // A text that fits keeps its full width. For a cut one the bound leaves room for two
            // W: if a W took 20 pixels, 74 of them would give 1480, within 1486 and above the
            // bound of 1446.
            if (full <= c.maxWidth)
                EXPECT_EQ(out.width, full);
            else
                EXPECT_GT(out.width, c.maxWidth - MeasureTextWidth(font, "WW"));
        }
    }
    CloseFont(font);
}

// A pack whose language name has 400,000 characters and whose help text has a 600,000-byte
// word and a line break at the int32_t limit, read and laid out the way start-up does it.
TEST(TextBounds, HostileLanguagePackLoadsAndEveryPanelIsBuilt) {
    const fs::path build = ZELVAN_BINARY_DIR;
    if (!fs::exists(build / "Zelvan.data")) GTEST_SKIP() << "no asset archive built";
    if (!VideoFacilityComesUp()) GTEST_SKIP() << "no video driver";
    TempDir dir;
#if defined(_WIN32)
    fs::copy_file(build / "Zelvan.data", dir.Path() / "Zelvan.data");  // links need privileges
#else
    fs::create_symlink(build / "Zelvan.data", dir.Path() / "Zelvan.data");
#endif
    fs::create_directory(dir.Path() / "Zelvan.languages");
    // Holds a line end after the byte order mark, so the section header comes on the second line.
    const std::string bom = "\xEF\xBB\xBF\r\n";
    // "W" first, so the cut falls inside a two-byte letter.
    std::string longName = "W";
    // One byte for W and two for each of the 399,999 letters put the end of every letter at an odd
    // offset.
    longName += Repeat("\xC3\x89", 400000 - 1);
    WriteBytes(dir.Dir() + "Zelvan.languages/xx_XX.language",
               bom + "[LANGUAGE FILE]\r\ntLangFileNAME = " + longName + "\r\n");
    // The settings below select en_GB, so its help texts are the ones looked up later. The two
    // break counts are the int32_t limits, one down and one up; multiplied by a line height of
    // several pixels, either leaves the range.
    WriteBytes(dir.Dir() + "Zelvan.languages/en_GB.language",
               bom + "[LANGUAGE FILE]\r\ntLangFileNAME = English\r\n[Help]\r\n" + "tHelpTEXT00 = " +
                   Repeat("W", 600000) + "\r\n" + "tHelpTEXT01 = a n{2147483647} b\r\n" +
                   "tHelpTEXT02 = c n{-2147483648} d\r\n" + "tSettingsLANGUAGE = Language\r\n");

    Game game;
    game.Dirs.GameDir = dir.Dir();
    game.Settings = GameSettings{"en_GB", kOff, kOff, kWindowed, 0, 100};
    SetUpLanguage(game);
    ASSERT_EQ(game.Language.List.Entries.size(), 2u);
    for (const LanguageListEntry& entry : game.Language.List.Entries) {
        SCOPED_TRACE(entry.Id);
        EXPECT_LE(entry.Name.size(), kMaxTextBytes);
        EXPECT_TRUE(ValidUtf8(entry.Name));
    }
    // Infos is keyed by the name after cutting, so the full name has to go through CappedText to
    // be found.
    const auto longEntry = game.Language.Infos.find(CappedText(longName));
    ASSERT_NE(longEntry, game.Language.Infos.end());
    EXPECT_EQ(longEntry->second.Id, "xx_XX");
    // Whole letters end at odd sizes, so an even limit falls inside one and that letter is
    // dropped: a limit of 8 would keep W and three letters, 7 bytes.
    EXPECT_EQ(longEntry->first.size(), kMaxTextBytes - 1);
    // One-byte letters fill the limit to its last byte.
    EXPECT_EQ(LookupText(game.Language.Strings, "tHelpTEXT00"), Repeat("W", kMaxTextBytes));

    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    BuildAllPanels(game);
    EXPECT_TRUE(PictureExists(game.Panels.Screens.HelpScreen.PanelPicture));
    // One row for each of the two packs. Without this count, an empty list would pass the loop
    // below unnoticed.
    ASSERT_EQ(game.SettingsScreen.LanguageRowPictures.size(), 2u);
    for (const auto& row : game.SettingsScreen.LanguageRowPictures) {
        EXPECT_TRUE(PictureExists(row.Normal));
        EXPECT_TRUE(PictureExists(row.Highlight));
    }
    ForgetSettingsPictures(game.SettingsScreen, game.Resolutions);
    CloseAllFonts();
    CloseDisplay();
    ForgetPictures(game);
}

}  // namespace
