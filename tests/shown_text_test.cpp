// Help and credits text is drawn at the size it is shown: it lands where the
// design-size composition scaled down put it, and its letters on screen are the
// font's own pixels at that size, never resampled.
#include "ui/shown_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/services.h"
#include "base/tagged_text.h"
#include "core/board.h"
#include "core/level_catalogue.h"
#include "core/solver.h"
#include "platform/display.h"
#include "real_display.h"
#include "screens/front_end.h"
#include "screens/play.h"

using namespace zelvan::app;
using namespace zelvan::base;
using namespace zelvan::core;
using namespace zelvan::platform;
using namespace zelvan::ui;

namespace {

struct Size {
    int32_t Width, Height;
};
const Size kSizes[] = {{1920, 1080}, {2560, 1440}, {1024, 768}};

// The real game at one window size: archive, language, fonts, pictures, panels.
class ShownGame {
  public:
    // Panels: every one up front, or only those start-up builds (the others are
    // made as their screens are entered).
    enum class Panels { All, AsStartUp };
    explicit ShownGame(Size size, const char* language = "en_GB", Panels panels = Panels::All) {
        const std::string dir = std::string(ZELVAN_BINARY_DIR) + "/";
        game.Dirs.GameDir = dir;
        game.Settings = GameSettings{language, kOff, kOff, kWindowed, 0, 100};
        LoadResolutionTable(game);
        SetUpLanguage(game);
        game.Desktop = QueryDesktop();
        game.ScreenWidth = size.Width;
        game.ScreenHeight = size.Height;
        RegisterFont(game);
        open = OpenDisplay(game);
        if (!open) return;
        ComputeLayoutForDisplay(game, true);
        LoadPictures(game);
        if (panels == Panels::All)
            BuildAllPanels(game);
        else
            BuildPanelsFor(game, GameState::MainMenu);
    }
    ~ShownGame() {
        if (!open) return;
        ForgetSettingsPictures(game.SettingsScreen, game.Resolutions);
        CloseAllFonts();
        CloseDisplay();
        ForgetPictures(game);
    }
    Game game;
    bool open = false;
};

bool Prerequisites(std::string& why) {
    if (!std::filesystem::exists(std::string(ZELVAN_BINARY_DIR) + "/Zelvan.data")) {
        why = "no asset archive";
        return false;
    }
    if (!VideoFacilityComesUp()) {
        why = "no video driver";
        return false;
    }
    return true;
}

ShownBox ScaledDesignBox(int32_t x, int32_t y, const Image& text, const ShownScale& s) {
    // Where the design-size box ended up once the whole panel was scaled.
    const int32_t left = s.X(x), top = s.Y(y);
    return {left, top, s.X(x + text.width) - left, s.Y(y + text.height) - top};
}

// The help text as it was composed before: laid out and rendered in the design
// font on the design-size panel, each box then scaled with the panel.
std::vector<ShownBox> DesignSizeHelpBoxes(Game& game, const ShownScale& scale) {
    const FontHandle font = game.Looks.Fonts.BodyFont;
    std::vector<ShownBox> boxes;
    const MeasureTextFunction measure = [font](const std::string& t) {
        return MeasureTextWidth(font, t);
    };
    const DrawTextFunction draw = [&](const std::string& t, int32_t x, int32_t y, bool) {
        Image text;
        EXPECT_TRUE(
            RenderText(font, t, kPalette.BodyTextColour, &kPalette.TextBackColour, 1 << 20, text));
        boxes.push_back(ScaledDesignBox(x, y, text, scale));
    };
    StringTable& strings = game.Language.Strings;
    int32_t y =
        DrawTaggedText(80, 155, 1566, 56, LookupText(strings, "tHelpTEXT00"), measure, draw);
    y = DrawTaggedText(80, y + 70, 1566, 56, LookupText(strings, "tHelpTEXT01"), measure, draw);
    DrawTaggedText(80, y + 70, 1566, 56, LookupText(strings, "tHelpTEXT02"), measure, draw);
    return boxes;
}

}  // namespace

TEST(ShownText, HelpBoxesLandWhereTheScaledDesignPutThemAtTheShownGlyphSize) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        ShownGame shown(size);
        ASSERT_TRUE(shown.open);
        Game& game = shown.game;
        const LayoutMetrics& m = game.Layout;
        const ShownScale scale{1646, 1116, m.HelpPanelWidth, m.HelpPanelHeight};
        PanelBuild b = PanelBuildOf(game);
        std::vector<ShownPiece> pieces;
        LayOutHelpText(b, scale, pieces);
        const std::vector<ShownBox> now = ShownBoxes(pieces, scale.Width);
        const std::vector<ShownBox> before = DesignSizeHelpBoxes(game, scale);
        ASSERT_GT(now.size(), 50u);
        ASSERT_EQ(now.size(), before.size());
        for (size_t i = 0; i < now.size(); ++i) {
            SCOPED_TRACE(pieces[i].Text);
            EXPECT_NEAR(now[i].X, before[i].X, 2);
            EXPECT_EQ(now[i].Y, before[i].Y);  // every line on its old row
            EXPECT_NEAR(now[i].X + now[i].Width, before[i].X + before[i].Width, 3);
            // Rendered at the shown size: the glyph box is the scaled box, not
            // the 40-pixel design box it used to be.
            EXPECT_NEAR(now[i].Height, before[i].Height, 1);
            EXPECT_EQ(pieces[i].Font, game.Looks.Fonts.ShownBodyFont);
        }
        // Words of a line never run into each other.
        for (size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i].Y != pieces[i - 1].Y) continue;
            EXPECT_GE(pieces[i].X,
                      pieces[i - 1].X + MeasureTextWidth(pieces[i - 1].Font, pieces[i - 1].Text));
        }
    }
}

TEST(ShownText, HelpScreenShowsTheFontsOwnPixels) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        ShownGame shown(size);
        ASSERT_TRUE(shown.open);
        Game& game = shown.game;
        SetGameState(game, GameState::HelpScreen);
        DrawCurrentState(game);
        Image screen;
        ASSERT_TRUE(ReadScreen(screen));
        PresentFrame();

        const ButtonScreen& help = game.Panels.Screens.HelpScreen;
        const ShownScale scale{1646, 1116, help.PanelWidth, help.PanelHeight};
        PanelBuild b = PanelBuildOf(game);
        std::vector<ShownPiece> pieces;
        LayOutHelpText(b, scale, pieces);
        ASSERT_FALSE(pieces.empty());
        // The first word as the shown font renders it, on its text box: the
        // screen holds exactly these pixels, which it could not if the letters
        // had been drawn larger and scaled.
        const ShownPiece& first = pieces.front();
        Image word;
        ASSERT_TRUE(
            RenderText(first.Font, first.Text, first.Ink, &kPalette.TextBackColour, 1 << 20, word));
        int32_t differing = 0, inked = 0;
        for (int32_t y = 0; y < word.height; ++y)
            for (int32_t x = 0; x < word.width; ++x) {
                const uint8_t* want = word.Pixel(x, y);
                const uint8_t* got =
                    screen.Pixel(help.PanelLeft + first.X + x, help.PanelTop + first.Y + y);
                if (want[0] != kPalette.TextBackColour.r) ++inked;
                for (int k = 0; k < 3; ++k)
                    if (std::abs(int(want[k]) - int(got[k])) > 2) {
                        ++differing;
                        break;
                    }
            }
        EXPECT_GT(inked, 20);
        EXPECT_EQ(differing, 0);
    }
}

TEST(ShownText, CreditsCentredOnTheirRowsRolesAndNamesApart) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const Size size : kSizes) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        ShownGame shown(size, "de_DE");
        ASSERT_TRUE(shown.open);
        Game& game = shown.game;
        const LayoutMetrics& m = game.Layout;
        const ShownScale scale{988, 1240, m.CreditsPanelWidth, m.CreditsPanelHeight};
        PanelBuild b = PanelBuildOf(game);
        std::vector<ShownPiece> pieces;
        LayOutCreditLines(b, scale, pieces);
        const std::vector<ShownBox> boxes = ShownBoxes(pieces, scale.Width);
        const int32_t rows[14] = {155, 216, 268, 320, 390, 442, 512,
                                  564, 634, 686, 766, 818, 870, 922};
        ASSERT_EQ(pieces.size(), 14u);
        for (size_t i = 0; i < 14; ++i) {
            SCOPED_TRACE(pieces[i].Text);
            EXPECT_EQ(boxes[i].Y, scale.Y(rows[i]));
            EXPECT_GT(boxes[i].Width, 0);
            EXPECT_EQ(boxes[i].X, scale.Width / 2 - boxes[i].Width / 2);
        }
        EXPECT_EQ(pieces[1].Text, "Leveldesign");
        // Roles: small and coloured; names: larger and white.
        const FontHandle role = game.Looks.Fonts.ShownRoleFont;
        const FontHandle name = game.Looks.Fonts.ShownNameFont;
        for (size_t i : {1, 2, 4, 6, 8}) EXPECT_EQ(pieces[i].Font, role) << i;
        // A name too long for the well is drawn a size smaller.
        for (size_t i : {3, 5, 7, 9})
            EXPECT_TRUE(pieces[i].Font == name ||
                        OpenedFontHeight(pieces[i].Font) < OpenedFontHeight(name))
                << i;
        EXPECT_LT(boxes[1].Height, boxes[3].Height);
        EXPECT_NE(pieces[1].Ink.g, pieces[3].Ink.g);
        EXPECT_EQ(pieces[3].Ink.r, 255);
        EXPECT_EQ(pieces[3].Ink.g, 255);
    }
}

namespace {

// Plays a level to its win through the real clicks and frames.
void WinLevel(Game& game, int32_t level) {
    game.Progress.Levels[0] = int8_t(level);
    SetGameState(game, GameState::StartMenu);
    ScreenRequest start;
    start.StartSlot = 1;
    PostRequest(game, start);
    ApplyRequests(game);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    std::vector<SolverMove> moves;
    ASSERT_TRUE(SolveLevel(*FindLevelRecord(level), moves));
    for (const SolverMove& move : moves) {
        int32_t x = 0, y = 0;
        CellClickPoint(game.Level.TheBoard, move.Column, move.Row, move.Layer, x, y);
        ClickForState(game, x, y);
        for (int i = 0; i < 12 && game.Loop.State == GameState::Playing; ++i) {
            StepCurrentState(game);
            ApplyRequests(game);
        }
    }
    ASSERT_EQ(game.Loop.State, GameState::LevelFinished);
}

}  // namespace

TEST(ShownText, FinishedPanelNamesTheClearedLevelBetweenItsButtons) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    const struct {
        const char* language;
        int32_t level;
        const char* text;
        ShownGame::Panels panels;
    } cases[] = {
        {"en_GB", 1, "Level 1 cleared", ShownGame::Panels::All},
        {"pl_PL", 2, "Poziom 2 zaliczony", ShownGame::Panels::All},
        // The run's first win makes the panel as it is entered.
        {"en_GB", 1, "Level 1 cleared", ShownGame::Panels::AsStartUp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) +
                     (c.panels == ShownGame::Panels::All ? "" : ", panels as at start-up"));
        ShownGame shown({1920, 1080}, c.language, c.panels);
        ASSERT_TRUE(shown.open);
        Game& game = shown.game;
        WinLevel(game, c.level);
        EXPECT_EQ(game.Level.CurrentLevel, c.level + 1);
        const auto& line = game.Panels.ClearedLine;
        ASSERT_TRUE(PictureExists(line.Picture));
        Image text;
        ASSERT_TRUE(RenderText(game.Looks.Fonts.ShownNameFont, c.text, kPalette.BodyTextColour,
                               nullptr, 1 << 20, text));
        const ButtonScreen& s = game.Panels.Screens.LevelFinished;
        EXPECT_EQ(line.Left, s.PanelLeft + s.PanelWidth / 2 - text.width / 2);
        EXPECT_GE(line.Top, s.Buttons[0].Bottom);
        EXPECT_LE(line.Top + text.height, s.Buttons[1].Top);
        EXPECT_NEAR(line.Top + text.height / 2, (s.Buttons[0].Bottom + s.Buttons[1].Top) / 2, 1);
    }
}

// Loses level 1 the way a player might: free tiles picked so that no three
// alike land together, until the game-over panel opens.
void LoseLevelOne(Game& game) {
    game.Progress.Levels[0] = 1;
    SetGameState(game, GameState::StartMenu);
    ScreenRequest start;
    start.StartSlot = 1;
    PostRequest(game, start);
    ApplyRequests(game);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    for (int guard = 0; guard < 100 && game.Loop.State == GameState::Playing; ++guard) {
        const Board& b = game.Level.TheBoard;
        bool picked = false;
        for (int32_t l = b.MaxLayer; l >= 0 && !picked; --l)
            for (int32_t r = 0; r <= b.MaxRow && !picked; ++r)
                for (int32_t c = 0; c <= b.MaxColumn && !picked; ++c) {
                    if (!IsFree(b, c, r, l)) continue;
                    const PictureRef kind = b.Cell(c, r, l).Picture;
                    const SlotBar& bar = game.Level.Slots;
                    const int32_t n = bar.NextSlot;
                    if (n >= 2 && bar.Slots[n - 1].Picture == kind &&
                        bar.Slots[n - 2].Picture == kind)
                        continue;
                    int32_t x = 0, y = 0;
                    CellClickPoint(b, c, r, l, x, y);
                    ClickForState(game, x, y);
                    picked = true;
                }
        ASSERT_TRUE(picked);
        for (int i = 0; i < 12 && game.Level.Flight.Flying; ++i) StepCurrentState(game);
        ApplyRequests(game);
    }
    ASSERT_EQ(game.Loop.State, GameState::GameOver);
}

TEST(ShownText, GameOverSaysWhyUnderThePanel) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const Size size : {Size{1920, 1080}, Size{1024, 768}}) {
        SCOPED_TRACE(std::to_string(size.Width));
        ShownGame shown(size, "de_DE");
        ASSERT_TRUE(shown.open);
        Game& game = shown.game;
        LoseLevelOne(game);
        ASSERT_NE(game.Level.LastLoss, LossReason::None);
        EXPECT_TRUE(PictureExists(game.Panels.ReasonLine.Picture));
        // Each reason has its own line; the line is centred under the panel,
        // clear of it and of the slot row, and on the screen.
        const ButtonScreen& s = game.Panels.Screens.GameOver;
        const LayoutMetrics& m = game.Layout;
        for (const LossReason reason : {LossReason::RowFull, LossReason::NoTripleLeft}) {
            PanelBuild b = PanelBuildOf(game);
            BuildLossReasonLine(b, reason);
            const auto& line = game.Panels.ReasonLine;
            ASSERT_TRUE(PictureExists(line.Picture));
            const std::string text = LookupText(game.Language.Strings, reason == LossReason::RowFull
                                                                           ? "tGameOverROWFULL"
                                                                           : "tGameOverNOTRIPLE");
            Image rendered;
            ASSERT_TRUE(RenderText(game.Looks.Fonts.ShownNameFont, text, kPalette.ReasonColour,
                                   nullptr, 1 << 20, rendered));
            EXPECT_GE(line.Left, 0);
            EXPECT_LE(line.Left, s.PanelLeft + s.PanelWidth / 2 - rendered.width / 2);
            EXPECT_NEAR(2 * line.Left + rendered.width + rendered.height,
                        2 * s.PanelLeft + s.PanelWidth, 2);
            EXPECT_GT(line.Top, s.PanelTop + s.PanelHeight);
            EXPECT_LT(line.Top + rendered.height, game.Level.Slots.Slots[0].Top);
            EXPECT_LT(line.Left + rendered.width, m.ScreenWidth);
        }
        PanelBuild b = PanelBuildOf(game);
        BuildLossReasonLine(b, LossReason::None);
        EXPECT_EQ(game.Panels.ReasonLine.Picture, 0);
    }
}

namespace {

// Rows of a capital H in font that are at least half covered.
int32_t CapRows(FontHandle font) {
    Image text;
    if (!RenderText(font, "H", {255, 255, 255, 255}, nullptr, 1000, text)) return 0;
    int32_t rows = 0;
    for (int32_t y = 0; y < text.height; ++y) {
        bool any = false;
        for (int32_t x = 0; x < text.width && !any; ++x) any = text.Pixel(x, y)[3] >= 128;
        rows += any ? 1 : 0;
    }
    return rows;
}

}  // namespace

// From 1024 x 768 up, no text on any panel is shown with capitals under ten
// pixels high: the texts composed at design size and scaled with their panel
// (titles, captions, settings rows, the all-completed lines), in the size the
// language's longest texts left them, and the help and credits drawn at their
// shown size. Narrow screens lay the panels out for the width of a 16:9
// screen of their height, so their text is no smaller than there.
TEST(ShownText, EveryPanelTextHasCapitalsOfTenPixelsFrom1024x768Up) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    const Size sizes[] = {{1024, 768}, {1280, 1024}, {1920, 1080}};
    for (const Size size : sizes) {
        for (const char* language : {"en_GB", "de_DE", "pl_PL"}) {
            SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height) + " " +
                         language);
            ShownGame shown(size, language);
            ASSERT_TRUE(shown.open);
            Game& game = shown.game;
            const LayoutMetrics& m = game.Layout;
            std::vector<DrawnText> drawn;
            BuildAllPanels(game, &drawn);
            ASSERT_FALSE(drawn.empty());
            for (const DrawnText& d : drawn) {
                // The credits' lines are noted in shown pixels; they are checked below.
                if (d.What == "line" && d.CanvasWidth == 988) continue;
                SCOPED_TRACE(d.What + " \"" + d.Text + "\"");
                EXPECT_GE(CapRows(d.DrawnWith) * m.PanelDesignWidth / 3840, 10);
            }
            PanelBuild b = PanelBuildOf(game);
            std::vector<ShownPiece> pieces;
            LayOutHelpText(b, {1646, 1116, m.HelpPanelWidth, m.HelpPanelHeight}, pieces);
            LayOutCreditLines(b, {988, 1240, m.CreditsPanelWidth, m.CreditsPanelHeight}, pieces);
            ASSERT_FALSE(pieces.empty());
            for (const ShownPiece& p : pieces) EXPECT_GE(CapRows(p.Font), 10) << p.Text;
        }
    }
}

// The help text of every shipped language ends inside the panel's text well
// (design rows 112 to 888), above the back button.
TEST(ShownText, HelpTextStaysInsideItsWellInEveryLanguage) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    ShownGame shown({1920, 1080});
    ASSERT_TRUE(shown.open);
    Game& game = shown.game;
    const LayoutMetrics& m = game.Layout;
    const ShownScale scale{1646, 1116, m.HelpPanelWidth, m.HelpPanelHeight};
    ASSERT_GE(game.Language.List.Entries.size(), 8u);
    for (const LanguageListEntry& lang : game.Language.List.Entries) {
        SCOPED_TRACE(lang.Id);
        ASSERT_TRUE(LoadLanguage(game.Language.Strings, LanguagePackPath(game), lang.Id));
        PanelBuild b = PanelBuildOf(game);
        std::vector<ShownPiece> pieces;
        LayOutHelpText(b, scale, pieces);
        const std::vector<ShownBox> boxes = ShownBoxes(pieces, scale.Width);
        ASSERT_FALSE(boxes.empty());
        for (const ShownBox& box : boxes) {
            EXPECT_GE(box.Y, scale.Y(112));
            EXPECT_LE(box.Y + box.Height, scale.Y(888));
            EXPECT_LE(box.X + box.Width, scale.X(1606));
        }
    }
}

// The main menu's name in coloured letters sits above the panel, on the
// screen and clear of every button, with a shadow under the panel; the
// buttons stay where the layout puts them.
TEST(ShownText, MainMenuNameAboveThePanelClearOfItsButtons) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const Size size : {Size{1920, 1080}, Size{1024, 768}, Size{1024, 576}}) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        ShownGame shown(size);
        ASSERT_TRUE(shown.open);
        Game& game = shown.game;
        const auto& art = game.Panels.MainMenuArt;
        const ButtonScreen& s = game.Panels.Screens.MainMenu;
        ASSERT_TRUE(PictureExists(art.Wordmark));
        ASSERT_TRUE(PictureExists(art.Shadow));
        EXPECT_GE(art.WordTop, 0);
        EXPECT_LT(art.WordTop + art.WordHeight, s.PanelTop);
        // The tiles beside it (three quarters of its height wide) are on the screen too.
        EXPECT_GE(art.WordLeft - art.WordHeight, 0);
        EXPECT_LE(art.WordLeft + art.WordWidth + art.WordHeight, game.Layout.ScreenWidth);
        ButtonScreen expected;
        ASSERT_TRUE(PlaceScreenButtons(GameState::MainMenu, game.Layout, expected));
        ASSERT_EQ(s.Buttons.size(), expected.Buttons.size());
        for (size_t k = 0; k < s.Buttons.size(); ++k) {
            EXPECT_EQ(s.Buttons[k].Left, expected.Buttons[k].Left);
            EXPECT_EQ(s.Buttons[k].Top, expected.Buttons[k].Top);
            EXPECT_GT(s.Buttons[k].Top, art.WordTop + art.WordHeight);
        }
    }
}

// The fruit drifting over the main menu stay on the screen and never pass
// behind the panel, its shadow, the name above it or the notices' band,
// wherever they are along their paths, at every shape of screen.
TEST(ShownText, MainMenuFruitDriftClearOfEveryText) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const Size size : {Size{1024, 768}, Size{1280, 1024}, Size{1920, 1080}, Size{2560, 1080},
                            Size{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        ShownGame shown(size);
        ASSERT_TRUE(shown.open);
        Game& game = shown.game;
        const LayoutMetrics& m = game.Layout;
        const auto& art = game.Panels.MainMenuArt;
        const ButtonScreen& s = game.Panels.Screens.MainMenu;
        const std::vector<DriftSprite>& sprites = game.Panels.MenuDrift.Sprites;
        EXPECT_GE(sprites.size(), 4u);
        const int32_t side = art.WordHeight * 3 / 4;
        const std::vector<DriftBox> texts = {
            {s.PanelLeft, s.PanelTop, s.PanelWidth, s.PanelHeight},
            {art.WordLeft - side - side / 8, 0, art.WordWidth + 2 * (side + side / 8),
             art.WordTop + art.WordHeight + side / 4},
            {0, 0, m.ScreenWidth, NoticeTop(m) + m.TileSize},
        };
        const int32_t stepFrames = DriftStepFrames(m);
        // One fruit at most moves in a frame, so a frame redraws one fruit's box.
        for (int64_t frame = 1; frame <= 2 * stepFrames; ++frame) {
            int32_t moving = 0;
            for (const DriftSprite& sprite : sprites) {
                const DriftPoint a = DriftSpriteAt(sprite, frame - 1, stepFrames);
                const DriftPoint b = DriftSpriteAt(sprite, frame, stepFrames);
                moving += a.X != b.X || a.Y != b.Y ? 1 : 0;
            }
            EXPECT_LE(moving, 1) << "frame " << frame;
        }
        for (const DriftSprite& sprite : sprites) {
            SCOPED_TRACE("kind " + std::to_string(sprite.Kind));
            // A whole round, there and back.
            DriftPoint last = DriftSpriteAt(sprite, 0, stepFrames);
            for (int64_t frame = 0; frame <= 2 * int64_t(sprite.Steps) * stepFrames; ++frame) {
                const DriftPoint p = DriftSpriteAt(sprite, frame, stepFrames);
                ASSERT_LE(std::abs(p.X - last.X), 1);
                ASSERT_LE(std::abs(p.Y - last.Y), 1);
                last = p;
                const DriftBox box{p.X, p.Y, sprite.Side, sprite.Side};
                ASSERT_GE(box.Left, 0);
                ASSERT_GE(box.Top, 0);
                ASSERT_LE(box.Left + box.Width, m.ScreenWidth);
                ASSERT_LE(box.Top + box.Height, m.ScreenHeight);
                for (const DriftBox& text : texts) ASSERT_FALSE(BoxesOverlap(box, text));
            }
            // The shadow too, which spreads a fourteenth of the panel beyond it.
            const int32_t spread = s.PanelWidth / 14;
            EXPECT_FALSE(BoxesOverlap(DriftPathBox(sprite),
                                      {art.ShadowLeft, art.ShadowTop, s.PanelWidth + 2 * spread,
                                       s.PanelHeight + 2 * spread}));
        }
    }
}

// Each slot of the start menu shows how far it has come: a gold bar under its
// caption, filled by the levels behind it; a new game has none.
TEST(ShownText, SlotButtonsShowTheirProgress) {
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    // The bar on a design-size button: filled by done of of, nothing without levels.
    for (const auto& [done, of, filled] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {0, 76, 0}, {39, 76, 202}, {76, 76, 394}, {80, 76, 394}, {5, 0, -1}}) {
        Image button;
        ASSERT_TRUE(MakeBlankImage(534, 124, button));
        DrawProgressBar(button, {done, of});
        int32_t gold = 0;
        for (int32_t x = 0; x < 534; ++x) {
            const uint8_t* p = button.Pixel(x, kProgressBarTop + 2);
            gold += p[0] == kPalette.RewardColour.r && p[1] == kPalette.RewardColour.g ? 1 : 0;
        }
        EXPECT_EQ(gold, std::max(0, filled)) << done << " of " << of;
        EXPECT_EQ(button.Pixel(kProgressBarLeft, kProgressBarTop - 1)[3], filled < 0 ? 0 : 255);
    }
    // On screen: slot 1 at level 40, slot 2 a new game.
    ShownGame shown({1920, 1080});
    ASSERT_TRUE(shown.open);
    Game& game = shown.game;
    game.Progress.Levels = {40, 1, 76, 77};
    PanelBuild b = PanelBuildOf(game);
    for (int32_t slot = 1; slot <= 4; ++slot)
        BuildSlotButton(b, slot, game.Progress.Levels[size_t(slot - 1)]);
    SetGameState(game, GameState::StartMenu);
    DrawCurrentState(game);
    Image screen;
    ASSERT_TRUE(ReadScreen(screen));
    PresentFrame();
    const auto goldAt = [&](int32_t slot, int32_t designX) {
        const ButtonRecord& r = game.Panels.Screens.StartMenu.Buttons[size_t(2 * slot - 2)];
        const uint8_t* p = screen.Pixel(
            r.Left + designX * (r.Right - r.Left) / 534,
            r.Top + (kProgressBarTop + kProgressBarHeight / 2) * (r.Bottom - r.Top) / 124);
        return p[0] > 230 && p[1] > 180 && p[1] < 235 && p[2] < 150;
    };
    EXPECT_TRUE(goldAt(1, kProgressBarLeft + 20));
    EXPECT_FALSE(goldAt(1, kProgressBarRight - 20));  // 39 of 76
    EXPECT_FALSE(goldAt(2, kProgressBarLeft + 20));
    EXPECT_TRUE(goldAt(4, kProgressBarRight - 20));  // every level done
}

// The help screen's two pictures stand beside the panel, on the screen and
// clear of the panel and its button, at every size.
TEST(ShownText, HelpPicturesBesideThePanel) {
    for (const Size size : {Size{1920, 1080}, Size{1024, 768}, Size{1024, 576}, Size{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(size.Width) + "x" + std::to_string(size.Height));
        const LayoutMetrics m = ComputeLayout(size.Width, size.Height);
        ButtonScreen help;
        ASSERT_TRUE(PlaceScreenButtons(GameState::HelpScreen, m, help));
        const PixelRect left = HelpPicturePlace(help, m, false);
        const PixelRect right = HelpPicturePlace(help, m, true);
        for (const PixelRect& r : {left, right}) {
            EXPECT_GT(r.Width, m.TileSize);
            EXPECT_EQ(r.Width, r.Height);
            EXPECT_GE(r.Left, 0);
            EXPECT_LE(r.Left + r.Width, m.ScreenWidth);
            EXPECT_GE(r.Top, help.PanelTop);
            EXPECT_LE(r.Top + r.Height, help.PanelTop + help.PanelHeight);
        }
        EXPECT_LT(left.Left + left.Width, help.PanelLeft);
        EXPECT_GT(right.Left, help.PanelLeft + help.PanelWidth);
    }
}
