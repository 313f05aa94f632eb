// Every caption of every shipped language, rendered with the real font at the
// button font's size, fits the 534-pixel design width of a long button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "data/languages.h"
#include "base/archive.h"
#include "app/assets.h"
#include "ui/layout.h"

using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::data;
using namespace zelvan::ui;
using namespace zelvan::app;

namespace {

TEST(CaptionFit, EveryCaptionFitsItsButtonInEveryLanguage) {
    Archive archive;
    if (!OpenArchive(archive, std::string(ZELVAN_BINARY_DIR) + "/Zelvan.data"))
        GTEST_SKIP() << "no asset archive built";
    std::vector<uint8_t> fontBytes;
    ASSERT_TRUE(ReadArchiveEntry(archive, kFontEntry, kSoundBufferSize, fontBytes));
    ASSERT_TRUE(InitVideoFacility());
    const FontHandle font = OpenFontMemory(fontBytes, FontPixelHeight(kButtonFontSize, 1.0));
    ASSERT_NE(font, 0);

    const std::string pack = std::string(ZELVAN_SOURCE_DIR) + "/assets/languages";
    Languages languages;
    ASSERT_TRUE(ScanLanguages(languages, pack));
    ASSERT_GE(languages.List.Entries.size(), 8u);
    const std::vector<std::string> captions = {
        "tMenuSTART",     "tMenuSETTINGS",  "tMenuHELP",     "tMenuCREDITS",    "tMenuQUIT",
        "tStartNEW",      "tStartLEVEL",    "tStartBACK",    "tDeleteYES",      "tDeleteCANCEL",
        "tInGameRESUME",  "tInGameRESTART", "tInGameQUIT",   "tHelpBACK",       "tCreditsBACK",
        "tQuitYES",       "tQuitNO",        "tFinishedNEXT", "tFinishedMENU",   "tCompletedMENU",
        "tGameOverRETRY", "tGameOverMENU",  "tSettingsOK",   "tSettingsCANCEL",
    };
    for (const LanguageListEntry& lang : languages.List.Entries) {
        StringTable table;
        ASSERT_TRUE(LoadLanguage(table, pack, lang.Id)) << lang.Id;
        for (const std::string& key : captions) {
            std::string text = LookupText(table, key);
            // The widest level number a slot shows.
            if (const size_t hash = text.find('#'); hash != std::string::npos)
                text.replace(hash, 1, "76");
            EXPECT_LE(MeasureTextWidth(font, text), 534)
                << lang.Id << " " << key << " \"" << text << "\"";
        }
    }
    CloseFont(font);
}

}  // namespace
