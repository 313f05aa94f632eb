// Every text the game draws into a picture of fixed width, in every language
// of the built language pack, stays inside that picture's usable run: panel
// titles on their ribbon, captions (slot captions too) clear of the round
// ends of their button, settings rows and the credit and banner lines inside
// their text well. The panels are composed by the game's own build with the
// real font; texts that fit keep their font's size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/services.h"
#include "base/archive.h"
#include "platform/display.h"
#include "real_display.h"

using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::data;
using namespace zelvan::ui;
using namespace zelvan::screens;
using namespace zelvan::app;

namespace {

struct TextFitTest : ::testing::Test {
    Game game;
    std::string dir = std::string(ZELVAN_BINARY_DIR) + "/";

    void SetUp() override {
        if (!std::filesystem::exists(dir + "Zelvan.data") ||
            !std::filesystem::exists(dir + "Zelvan.languages"))
            GTEST_SKIP() << "no asset archive or language pack in " << dir;
        ASSERT_TRUE(InitVideoFacility());
        game.Dirs.GameDir = dir;
        game.Settings = GameSettings{"en_GB", kOff, kOff, kWindowed, 0, 100};
        ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
        ASSERT_TRUE(ScanLanguages(game.Language, LanguagePackPath(game)));
        ASSERT_GE(game.Language.List.Entries.size(), 8u);
    }
    void TearDown() override {
        if (!game.Looks.Fonts.TitleFont) return;
        ForgetPanels(game);
        CloseAllFonts();
        CloseDisplay();
        ForgetPictures(game);
    }
    std::string Text(const std::string& key) { return LookupText(game.Language.Strings, key); }
};

// Template widths: the three small panels, the start menu, credits and the
// large panel; a long button; a settings row.
constexpr int32_t kSmall = 658, kStart = 822, kCredits = 988, kLarge = 1646, kButton = 534;

struct Expected {
    const char* What;
    int32_t CanvasWidth;
    std::string Text;
};

bool Drawn(const std::vector<DrawnText>& drawn, const Expected& e) {
    return std::any_of(drawn.begin(), drawn.end(), [&](const DrawnText& d) {
        return d.What == e.What && d.CanvasWidth == e.CanvasWidth && d.Text == e.Text;
    });
}

TEST_F(TextFitTest, EveryTextFitsItsPictureInEveryLanguage) {
    const std::vector<std::pair<const char*, int32_t>> titles = {
        {"tStartTITLE", kStart},     {"tDeleteTITLE", kSmall},     {"tHelpTITLE", kLarge},
        {"tCreditsTITLE", kCredits}, {"tSettingsTITLE", kLarge},   {"tQuitTITLE", kSmall},
        {"tInGameTITLE", kSmall},    {"tFinishedSUCCESS", kSmall}, {"tCompletedTITLE", kLarge},
        {"tGameOverTITLE", kSmall}};
    const std::vector<const char*> captions = {
        "tMenuSTART",    "tMenuSETTINGS",   "tMenuHELP",      "tMenuCREDITS",   "tMenuQUIT",
        "tStartBACK",    "tDeleteYES",      "tDeleteCANCEL",  "tInGameRESUME",  "tInGameRESTART",
        "tInGameQUIT",   "tHelpBACK",       "tCreditsBACK",   "tQuitYES",       "tQuitNO",
        "tFinishedNEXT", "tFinishedMENU",   "tCompletedMENU", "tGameOverRETRY", "tGameOverMENU",
        "tSettingsOK",   "tSettingsCANCEL", "tStartNEW"};
    const std::vector<const char*> rowLabels = {"tSettingsLANGUAGE", "tSettingsMUSIC",
                                                "tSettingsSOUNDFX", "tSettingsSCREENMODE",
                                                "tSettingsRESOLUTION"};
    const std::vector<const char*> rowValues = {"tSettingsON", "tSettingsOFF", "tSettingsWINDOWED",
                                                "tSettingsFULLSCREEN", "tSettingsBORDERLESS"};
    const std::vector<std::pair<const char*, int32_t>> lines = {
        {"tCreditsLEVELDESIGN", kCredits}, {"tCreditsCODE", kCredits},
        {"tCreditsGFX", kCredits},         {"tCreditsMUSICSFX", kCredits},
        {"tCreditsFONT", kCredits},        {"tCompletedCONGRATS", kLarge},
        {"tCompletedTEXT1", kLarge},       {"tCompletedTEXT2", kLarge},
        {"tCompletedTEXT3", kLarge}};

    // The screens in the order BuildAllPanels builds them.
    const GameState screens[] = {
        GameState::MainMenu,      GameState::StartMenu,     GameState::PauseMenu,
        GameState::CreditsScreen, GameState::HelpScreen,    GameState::SettingsScreen,
        GameState::AllCompleted,  GameState::DeleteConfirm, GameState::QuitConfirm,
        GameState::LevelFinished, GameState::GameOver};
    // The largest pixel height of font's face at which every text fits its width.
    const auto familyHeight = [](FontHandle font, const std::vector<FamilyMember>& members) {
        int32_t h = OpenedFontHeight(font);
        for (; h > 1; --h) {
            const FontHandle f = OpenFontResized(font, h);
            const bool all = std::all_of(members.begin(), members.end(), [&](const auto& m) {
                return MeasureTextWidth(f, m.Text) <= m.Width;
            });
            CloseFont(f);
            if (all) break;
        }
        return h;
    };

    int32_t stepped = 0;
    for (const LanguageListEntry& lang : game.Language.List.Entries) {
        SCOPED_TRACE(lang.Id);
        ASSERT_TRUE(LoadLanguage(game.Language.Strings, LanguagePackPath(game), lang.Id));
        std::vector<DrawnText> drawn;
        // Each screen on its own, so that its captions can be told apart.
        std::vector<std::vector<DrawnText>> byScreen;
        for (GameState screen : screens) {
            std::vector<DrawnText> one;
            PanelBuild b = PanelBuildOf(game);
            b.Kit.Drawn = &one;
            if (screen == GameState::StartMenu)
                for (int32_t slot = 1; slot <= 4; ++slot)
                    BuildSlotButton(b, slot, game.Progress.Levels[size_t(slot - 1)]);
            BuildScreenPanels(game, b, screen);
            if (screen == GameState::SettingsScreen)
                ComposeSettingsRows(b.Kit, game.Resolutions, game.SettingsScreen,
                                    SettingsRows::Every);
            drawn.insert(drawn.end(), one.begin(), one.end());
            byScreen.push_back(std::move(one));
        }
        // The slot captions of the widest values a slot can hold: the last
        // level, every level done, a damaged value and level 0.
        const int32_t slotLevels[] = {76, 77, -128, 0};
        {
            PanelBuild b = PanelBuildOf(game);
            b.Kit.Drawn = &byScreen[1];
            for (int32_t slot = 1; slot <= 4; ++slot)
                BuildSlotButton(b, slot, slotLevels[size_t(slot - 1)]);
            drawn.insert(drawn.end(), byScreen[1].begin(), byScreen[1].end());
        }

        // Every (picture, text) pair was composed ...
        std::vector<Expected> expected = {{"title", kSmall, "ZELVAN"}};
        for (const auto& [key, width] : titles) expected.push_back({"title", width, Text(key)});
        for (const char* key : captions) expected.push_back({"caption", kButton, Text(key)});
        for (int32_t level : slotLevels)
            expected.push_back(
                {"caption", kButton, SlotButtonCaption(game.Language.Strings, level)});
        for (const char* key : rowLabels) expected.push_back({"row label", kLarge, Text(key)});
        for (const char* key : rowValues) expected.push_back({"row value", kLarge, Text(key)});
        for (const ResolutionEntry& e : game.Resolutions)
            expected.push_back({"row value", kLarge, e.Text});
        for (const LanguageListEntry& e : game.Language.List.Entries)
            expected.push_back({"row value", kLarge, UpperCaseText(e.Name)});
        for (const auto& [key, width] : lines) expected.push_back({"line", width, Text(key)});
        for (const Expected& e : expected) {
            EXPECT_FALSE(e.Text.empty()) << e.What;
            EXPECT_TRUE(Drawn(drawn, e)) << e.What << " \"" << e.Text << "\" on " << e.CanvasWidth;
        }

        // ... every text drawn stays in its room ...
        for (size_t i = 0; i < drawn.size(); ++i) {
            const DrawnText& d = drawn[i];
            SCOPED_TRACE(d.What + " \"" + d.Text + "\"");
            EXPECT_GE(d.Left, d.Room.Left);
            EXPECT_LE(d.Right, d.Room.Right);
            ASSERT_GT(OpenedFontHeight(d.Font), 0);
            if (d.What == "row label" || d.What == "row value") {
                if (d.What == "row value" && i > 0 && drawn[i - 1].What == "row label") {
                    EXPECT_LE(drawn[i - 1].Right + 24, d.Left) << "label " << drawn[i - 1].Text;
                    // Both texts of a row share one size; the row's geometry checks it.
                    EXPECT_EQ(d.DrawnWith, drawn[i - 1].DrawnWith);
                }
                continue;
            }
            EXPECT_EQ(d.Right - d.Left, MeasureTextWidth(d.DrawnWith, d.Text));
        }

        // ... and like texts share one size: all titles, the captions of each
        // screen (the start menu's for every level a slot can show), each the
        // largest at which all of them fit. A text that would not fit even at
        // that size takes the largest smaller size that does.
        const auto checkFamily = [&](const std::vector<const DrawnText*>& members,
                                     std::vector<FamilyMember> family, const char* name) {
            if (members.empty()) return;
            SCOPED_TRACE(name);
            for (const DrawnText* d : members) family.push_back({d->Text, d->Room.Width()});
            const int32_t full = OpenedFontHeight(members[0]->Font);
            const int32_t shared = familyHeight(members[0]->Font, family);
            for (const DrawnText* d : members) {
                SCOPED_TRACE(d->Text);
                const int32_t used = OpenedFontHeight(d->DrawnWith);
                const FontHandle atShared = OpenFontResized(d->Font, shared);
                const bool fits = MeasureTextWidth(atShared, d->Text) <= d->Room.Width();
                CloseFont(atShared);
                if (fits) {
                    EXPECT_EQ(used, shared);
                } else {
                    EXPECT_LT(used, shared);
                    const FontHandle larger = OpenFontResized(d->Font, used + 1);
                    EXPECT_GT(MeasureTextWidth(larger, d->Text), d->Room.Width()) << used;
                    CloseFont(larger);
                }
                if (used < full) {
                    ++stepped;
                    if (std::getenv("ZELVAN_SHOW_STEPPED"))
                        std::printf("%s %s \"%s\" %d -> %d\n", lang.Id.c_str(), d->What.c_str(),
                                    d->Text.c_str(), full, used);
                }
            }
        };
        std::vector<const DrawnText*> allTitles;
        for (size_t k = 0; k < byScreen.size(); ++k) {
            std::vector<const DrawnText*> screenCaptions;
            for (const DrawnText& d : byScreen[k]) {
                if (d.What == "title") allTitles.push_back(&d);
                // The slot captions built last stand for other levels.
                if (d.What == "caption") screenCaptions.push_back(&d);
            }
            std::vector<FamilyMember> more;
            if (screens[k] == GameState::StartMenu)
                for (int32_t level = 1; level <= 76; ++level)
                    more.push_back(
                        {SlotButtonCaption(game.Language.Strings, level), kCaptionRoom.Width()});
            // A damaged slot value and a slot past the last level are no level
            // of the game: they only have to fit.
            std::erase_if(screenCaptions, [&](const DrawnText* d) {
                return d->Text == SlotButtonCaption(game.Language.Strings, -128) ||
                       d->Text == SlotButtonCaption(game.Language.Strings, 77);
            });
            checkFamily(screenCaptions, more, "captions of one screen");
        }
        checkFamily(allTitles, {}, "titles");
    }
    // The long texts of several languages do need a smaller size.
    EXPECT_GT(stepped, 0);
}

// A settings row whose label and value together are too long draws both at
// one smaller size and keeps them apart; the other rows take the same size,
// so that all of them read as one family.
TEST_F(TextFitTest, LongRowStepsEveryRowTogether) {
    ASSERT_TRUE(LoadLanguage(game.Language.Strings, LanguagePackPath(game), "de_DE"));
    const std::string label = "Darstellung des Spiels auf dem Bildschirm";
    const std::string value = "Randloses Fenster, so groß wie der Desktop";
    game.Language.Strings.Texts["tSettingsSCREENMODE"] = label;
    game.Language.Strings.Texts["tSettingsBORDERLESS"] = value;
    std::vector<DrawnText> drawn;
    BuildAllPanels(game, &drawn);
    int32_t rows = 0;
    FontHandle shared = 0;
    for (size_t i = 1; i < drawn.size(); ++i) {
        const DrawnText& l = drawn[i - 1];
        const DrawnText& v = drawn[i];
        if (l.What != "row label" || v.What != "row value") continue;
        SCOPED_TRACE(l.Text + " | " + v.Text);
        EXPECT_EQ(l.DrawnWith, v.DrawnWith);
        EXPECT_GE(l.Left, l.Room.Left);
        EXPECT_LE(l.Right + 24, v.Left);
        EXPECT_LE(v.Right, v.Room.Right);
        EXPECT_LT(OpenedFontHeight(v.DrawnWith), OpenedFontHeight(v.Font));
        if (shared == 0) shared = v.DrawnWith;
        EXPECT_EQ(v.DrawnWith, shared);
        rows += v.Text == value ? 1 : 0;
    }
    EXPECT_EQ(rows, 2);  // normal and highlighted
}

// The rooms the composition uses lie on the pictures: the title ribbon, the
// long button's face and the panels' text wells cover each room's ends across
// the height a text occupies there.
TEST_F(TextFitTest, RoomsLieOnTheirPictures) {
    Archive archive;
    ASSERT_TRUE(OpenArchive(archive, dir + "Zelvan.data"));
    const auto load = [&](const char* name, bool keyed) {
        std::vector<uint8_t> bytes;
        Image img;
        EXPECT_TRUE(ReadArchiveEntry(archive, name, 1 << 24, bytes)) << name;
        EXPECT_TRUE(DecodePng(bytes.data(), bytes.size(), keyed, img)) << name;
        return img;
    };
    // Pink, or pink under the ribbon's white gloss.
    const auto pink = [](const uint8_t* p) {
        return p[3] == 255 && p[0] > p[2] && p[0] > p[1] + 30;
    };
    const auto face = [](const uint8_t* p) { return p[3] == 255 && p[2] > 120; };
    const auto well = [](const uint8_t* p) {
        return p[0] == 49 && p[1] == 68 && p[2] == 121 && p[3] == 255;
    };
    struct Case {
        const char* Picture;
        bool Keyed;
        TextRoom Room;
        int32_t CentreY, HalfHeight;  // the rows a text covers at the room's ends
        bool (*On)(const uint8_t*);
    };
    const std::vector<Case> cases = {
        {"main_menu.png", false, TitleRoom(kSmall), kTitleCentreY, 28, +pink},
        {"quit.png", false, TitleRoom(kSmall), kTitleCentreY, 28, +pink},
        {"ingame_menu.png", false, TitleRoom(kSmall), kTitleCentreY, 28, +pink},
        {"start_menu.png", false, TitleRoom(kStart), kTitleCentreY, 28, +pink},
        {"credits.png", false, TitleRoom(kCredits), kTitleCentreY, 28, +pink},
        {"settings.png", false, TitleRoom(kLarge), kTitleCentreY, 28, +pink},
        {"button_long_blue.png", true, kCaptionRoom, kCaptionCentreY, 34, +face},
        {"credits.png", false, WellRoom(kCredits), 500, 300, +well},
        {"settings.png", false, WellRoom(kLarge), 500, 300, +well},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Picture);
        const Image img = load(c.Picture, c.Keyed);
        ASSERT_FALSE(img.Empty());
        EXPECT_GT(c.Room.Width(), 0);
        for (int32_t y = c.CentreY - c.HalfHeight; y <= c.CentreY + c.HalfHeight; ++y) {
            EXPECT_TRUE(c.On(img.Pixel(c.Room.Left, y))) << "left end, row " << y;
            EXPECT_TRUE(c.On(img.Pixel(c.Room.Right - 1, y))) << "right end, row " << y;
        }
    }
}

// WCAG relative luminance and contrast ratio of two colours.
double Luminance(const uint8_t* c) {
    double sum = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double v = c[i] / 255.0;
        sum += weight[i] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}
double Contrast(const uint8_t* a, const uint8_t* b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The settings screen as drawn: the resolution row, dimmed outside the window
// mode, still shows its text, clearly dimmer than a normal row's; rows that
// step on a click show arrows on both sides of their value, the dimmed row
// none.
TEST_F(TextFitTest, DimmedResolutionRowIsReadableAndSteppingRowsShowArrows) {
    ASSERT_TRUE(LoadLanguage(game.Language.Strings, LanguagePackPath(game), "de_DE"));
    game.Settings.Language = "de_DE";
    // A desktop on which every window size fits.
    game.Desktop.width = 3840;
    game.Desktop.height = 2160;
    BuildAllPanels(game);
    const uint8_t back[4] = {kPalette.TextBackColour.r, kPalette.TextBackColour.g,
                             kPalette.TextBackColour.b, 255};

    // The brightest text of a row's value end, and whether its arrow spots
    // show anything. Screen coordinates from the row's button record.
    struct RowLook {
        double Contrast = 1;  // brightest pixel of the value against the row
        uint8_t Brightest[4] = {0, 0, 0, 0};
        bool RightArrow = false;
    };
    Image screen;
    const auto look = [&](int32_t k) {
        const ButtonRecord& b = game.SettingsScreen.Buttons[size_t(k - 1)];
        const int32_t w = b.Right - b.Left;
        const auto at = [&](int32_t designX, int32_t designY) {
            return screen.Pixel(b.Left + designX * w / 1646,
                                b.Top + designY * (b.Bottom - b.Top) / 124);
        };
        RowLook r;
        for (int32_t x = 1100; x < 1576; ++x) {
            for (int32_t y = 40; y < 85; ++y) {
                const uint8_t* p = at(x, y);
                const double c = Contrast(p, back);
                if (c > r.Contrast) {
                    r.Contrast = c;
                    std::copy(p, p + 4, r.Brightest);
                }
            }
        }
        // The right arrow's thick end (its tip is at x 1576).
        for (int32_t x = 1558; x <= 1566; ++x)
            r.RightArrow = r.RightArrow || Contrast(at(x, 62), back) > 2;
        return r;
    };

    for (ScreenMode mode : {kBorderless, kFullScreen, kWindowed}) {
        SCOPED_TRACE(mode);
        game.Settings.GameScreen = mode;
        SetGameState(game, GameState::SettingsScreen);
        ClearScreen(Colour{0, 0, 0, 255});
        DrawSettingsScreen(game.SettingsScreen, game.Looks, game.Layout);
        ASSERT_TRUE(ReadScreen(screen));
        const RowLook resolution = look(kSettingsResolutionRow);
        const RowLook music = look(kSettingsMusicRow);
        // A normal row: white text, arrows.
        EXPECT_GT(music.Contrast, 7.0);
        EXPECT_TRUE(music.RightArrow);
        if (mode == kWindowed) {
            EXPECT_GT(resolution.Contrast, 7.0);
            EXPECT_TRUE(resolution.RightArrow);
        } else {
            // Readable on the row, clearly dimmer than normal text, no arrows.
            EXPECT_GE(resolution.Contrast, 3.0);
            const uint8_t white[4] = {255, 255, 255, 255};
            EXPECT_GE(Contrast(resolution.Brightest, white), 2.0);
            EXPECT_FALSE(resolution.RightArrow);
        }
    }

    // A desktop on which only the smallest window fits: the row shows its
    // size in full white, with no arrows, as there is nothing to step to.
    game.Desktop.width = 1100;
    game.Desktop.height = 700;
    game.Settings.GameScreen = kWindowed;
    game.Settings.Resolution = 0;
    BuildAllPanels(game);
    SetGameState(game, GameState::SettingsScreen);
    ClearScreen(Colour{0, 0, 0, 255});
    DrawSettingsScreen(game.SettingsScreen, game.Looks, game.Layout);
    ASSERT_TRUE(ReadScreen(screen));
    const RowLook only = look(kSettingsResolutionRow);
    EXPECT_GT(only.Contrast, 7.0);
    EXPECT_FALSE(only.RightArrow);
    EXPECT_TRUE(look(kSettingsMusicRow).RightArrow);
}

}  // namespace
