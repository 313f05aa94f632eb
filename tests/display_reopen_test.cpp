// Reopening the real display (dummy video driver): what the game holds
// afterwards, the focus change a reopen causes, and a press made before it.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "app/assets.h"
#include "app/dispatch.h"
#include "app/display_modes.h"
#include "app/frame_loop.h"
#include "app/services.h"
#include "platform/display.h"
#include "real_display.h"

using namespace zelvan::platform;
using namespace zelvan::app;

namespace {

// Every picture handle the game owns (0 left out) and every handle a screen
// draws from its button lists.
struct HeldPictures {
    std::vector<PictureHandle> Owned;
    std::vector<PictureHandle> Drawn;
};

HeldPictures CollectHeldPictures(const Game& game) {
    HeldPictures h;
    const auto own = [&h](PictureHandle p) {
        if (p != 0) h.Owned.push_back(p);
    };
    const auto draw = [&h](PictureHandle p) {
        if (p != 0) h.Drawn.push_back(p);
    };
    const GamePictures& p = game.Looks.Pictures;
    for (PictureHandle one :
         {p.StudioLogoPicture, p.Title, p.Pointer, p.MenuBar, p.LevelBadge, p.GuiTimeCopy, p.Slot,
          p.DeleteNormal, p.DeleteHighlight, p.MenuButtonNormal, p.MenuButtonHighlight, p.Overlay,
          p.TileLight, p.Star, p.DimOverlay, p.FrontBackdrop, p.GameBackdrop})
        own(one);
    for (PictureHandle tile : p.Tiles) own(tile);
    for (PictureHandle tile : p.DriftTiles) own(tile);
    for (const auto& list : game.Panels.Owned)
        for (int32_t one : list) own(one);
    for (const CaptionPictures& c : game.Panels.SlotPictures) {
        own(c.Normal);
        own(c.Highlight);
    }
    const SettingsScreenData& s = game.SettingsScreen;
    own(s.Panel);
    std::vector<SettingsRowPictures> rows = {s.MusicOn,           s.MusicOff, s.SoundsOn,
                                             s.SoundsOff,         s.MotionOn, s.MotionOff,
                                             s.LanguageLabelOnly, s.Ok,       s.Cancel};
    rows.insert(rows.end(), s.ScreenMode.begin(), s.ScreenMode.end());
    rows.insert(rows.end(), s.LanguageRowPictures.begin(), s.LanguageRowPictures.end());
    for (const SettingsRowPictures& r : rows) {
        own(r.Normal);
        own(r.Highlight);
    }
    for (const ResolutionEntry& r : game.Resolutions) {
        own(r.NormalRow);
        own(r.HighlightRow);
        own(r.DimRow);
    }
    for (int32_t state = 0; state < kGameStateCount; ++state) {
        const ButtonScreen* screen = ScreenButtons(game.Panels.Screens, GameState(state));
        if (!screen) continue;
        draw(screen->PanelPicture);
        for (const ButtonRecord& b : screen->Buttons) draw(b.Picture);
        for (int32_t n : screen->NormalPictures) draw(n);
        for (int32_t n : screen->HighlightPictures) draw(n);
    }
    for (const ButtonRecord& b : s.Buttons) draw(b.Picture);
    return h;
}

// A game with its display, pictures, languages and panels, as start-up leaves it.
struct RealDisplayTest : RealGameTest {
    void SetUp() override {
        RealGameTest::SetUp();
        if (IsSkipped()) return;
        SetUpLanguage(game);
        ASSERT_GT(game.Language.List.Entries.size(), 1u);
        ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
        BuildPanels();
        ShowGameWindow();
        SetFrameCapEnabled(false);
    }
    virtual void BuildPanels() { BuildAllPanels(game); }
    // Applies the settings screen with these pending values, as its OK button does.
    void ApplySettings(ScreenMode mode, int32_t resolution, const std::string& language) {
        SetGameState(game, GameState::SettingsScreen);
        game.SettingsScreen.Pending.GameScreen = mode;
        game.SettingsScreen.Pending.Resolution = resolution;
        game.SettingsScreen.Pending.Language = language;
        for (size_t i = 0; i < game.SettingsScreen.Languages.size(); ++i)
            if (game.SettingsScreen.Languages[i].Id == language)
                game.SettingsScreen.CurrentLanguage = int32_t(i);
        game.SettingsScreen.HoverIndex = kSettingsOk;
        HandlePanelClick(game, GameState::SettingsScreen);
        ApplyRequests(game);
    }
};

TEST_F(RealDisplayTest, EveryHeldPictureExistsAfterEachReopenAndALanguageSwitch) {
    // The intro frees the logo and the title; the handles a later rebuild makes
    // fill those holes, so old and new numbers no longer line up.
    game.Loop.State = GameState::StudioLogo;
    for (int frame = 0; frame < 400 && game.Loop.State != GameState::MainMenu; ++frame)
        frames.Run(game);
    ASSERT_EQ(game.Loop.State, GameState::MainMenu);
    const size_t ownedAtStart = CollectHeldPictures(game).Owned.size();
    struct Step {
        const char* what;
        ScreenMode mode;
        int32_t resolution;
        const char* language;
    } steps[] = {
        {"language first", kWindowed, 0, "de_DE"},
        {"to borderless", kBorderless, 0, "en_GB"},
        {"to full screen", kFullScreen, 0, "en_GB"},
        {"back to a window", kWindowed, 1, "en_GB"},
        {"language only", kWindowed, 1, "de_DE"},
        {"language and borderless", kBorderless, 1, "pl_PL"},
        {"language and full screen", kFullScreen, 1, "en_GB"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ApplySettings(step.mode, step.resolution, step.language);
        ASSERT_EQ(game.Settings.GameScreen, step.mode);
        ASSERT_EQ(game.Settings.Language, step.language);
        for (int frame = 0; frame < 3; ++frame) frames.Run(game);
        // The rebuild leaves the settings rows not shown for later; with all of
        // them made the count compares with the start's.
        ComposeSettingsRows(PanelBuildOf(game).Kit, game.Resolutions, game.SettingsScreen,
                            SettingsRows::Every);

        const HeldPictures held = CollectHeldPictures(game);
        EXPECT_EQ(held.Owned.size(), ownedAtStart);
        // Two owners of one handle would mean a freed number was handed out again.
        const std::set<PictureHandle> owned(held.Owned.begin(), held.Owned.end());
        EXPECT_EQ(owned.size(), held.Owned.size());
        for (PictureHandle h : held.Owned) {
            EXPECT_TRUE(PictureExists(h)) << "owned handle " << h;
            DrawPictureBlended(h, 0, 0);
        }
        for (PictureHandle h : held.Drawn) {
            EXPECT_TRUE(owned.count(h)) << "a screen draws handle " << h << ", owned by nobody";
        }
        PresentFrame();
    }
}

// Start-up composes only the main and start menus. A screen entered first is
// composed then; the main menu at rest composes the slow ones it leads to, one a
// frame, but not while the player is moving the pointer.
struct StartUpPanelsTest : RealDisplayTest {
    void BuildPanels() override { BuildPanelsFor(game, GameState::MainMenu); }
    bool Built(GameState s) const { return game.Panels.Built[size_t(s)]; }
};

TEST_F(StartUpPanelsTest, ScreensAreComposedWhenEnteredOrWhileTheMenuRests) {
    EXPECT_TRUE(Built(GameState::MainMenu));
    EXPECT_TRUE(Built(GameState::StartMenu));
    for (GameState s : {GameState::SettingsScreen, GameState::HelpScreen, GameState::CreditsScreen,
                        GameState::QuitConfirm, GameState::PauseMenu})
        EXPECT_FALSE(Built(s)) << int(s);
    EXPECT_EQ(game.SettingsScreen.Panel, 0);

    SetGameState(game, GameState::HelpScreen);
    EXPECT_TRUE(Built(GameState::HelpScreen));
    const ButtonScreen* help = ScreenButtons(game.Panels.Screens, GameState::HelpScreen);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(PictureExists(help->PanelPicture));
    SetGameState(game, GameState::MainMenu);

    game.Loop.StartNoticesShown = true;
    for (int frame = 0; frame < 10; ++frame) {
        frames.PointAt(100 + frame, 100);
        frames.Run(game);
    }
    EXPECT_FALSE(Built(GameState::SettingsScreen));
    EXPECT_FALSE(Built(GameState::CreditsScreen));

    for (int frame = 0; frame < 10; ++frame) frames.Run(game);
    EXPECT_TRUE(Built(GameState::SettingsScreen));
    EXPECT_TRUE(PictureExists(game.SettingsScreen.Panel));
    EXPECT_TRUE(Built(GameState::CreditsScreen));
    // In-game panels wait for their screens; the main menu stayed.
    EXPECT_FALSE(Built(GameState::PauseMenu));
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
}

// The title is held as its file's bytes through the first half of the logo and
// becomes a picture while the logo is still up, so that making it does not hold
// the logo on the screen; it goes when the title phase is over.
TEST_F(RealDisplayTest, TheTitlePictureIsMadeWhileTheLogoIsUp) {
    const GamePictures& p = game.Looks.Pictures;
    game.Loop.State = GameState::StudioLogo;
    ASSERT_TRUE(PictureExists(p.StudioLogoPicture));
    EXPECT_EQ(p.Title, 0);
    EXPECT_FALSE(game.Looks.Templates.TitlePng.Bytes.empty());
    for (int frame = 0; frame < 40; ++frame) frames.Run(game);
    EXPECT_EQ(p.Title, 0);
    for (int frame = 0; frame < 200 && !p.Title; ++frame) frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::StudioLogo);
    EXPECT_TRUE(PictureExists(p.Title));
    EXPECT_TRUE(game.Looks.Templates.TitlePng.Bytes.empty());
    for (int frame = 0; frame < 200 && game.Loop.State == GameState::StudioLogo; ++frame)
        frames.Run(game);
    ASSERT_EQ(game.Loop.State, GameState::TitleIntro);
    EXPECT_EQ(p.StudioLogoPicture, 0);
    for (int frame = 0; frame < 400 && game.Loop.State == GameState::TitleIntro; ++frame)
        frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_EQ(p.Title, 0);
}

// The settings' OK was pressed on the window; the full-screen display that
// replaces it warps the pointer to the centre, onto a main-menu button. That
// press must not click it.
TEST_F(RealDisplayTest, APressBeforeTheReopenDoesNotClickOnTheNewDisplay) {
    SetGameState(game, GameState::SettingsScreen);
    PushLeftButtonPress();
    frames.Run(game);
    ApplySettings(kFullScreen, 0, "en_GB");
    ASSERT_EQ(game.Loop.State, GameState::MainMenu);
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    for (int frame = 0; frame < 5; ++frame) frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu) << "pointer at " << x << ", " << y;
    // A press made on the new display still clicks.
    PushLeftButtonPress();
    for (int frame = 0; frame < 2; ++frame) frames.Run(game);
    EXPECT_NE(game.Loop.State, GameState::MainMenu) << "pointer at " << x << ", " << y;
}

// After a reopen into borderless the new window's first focus loss only pauses
// the music, whether the window had gained the focus first or not; any later loss
// in borderless minimises, however the display got there.
TEST_F(RealDisplayTest, OnlyTheReopensOwnFocusLossIsLetPass) {
    struct Case {
        const char* what;
        std::vector<std::pair<ScreenMode, int32_t>> reopens;  // mode, resolution
        std::vector<bool> focusEvents;                        // true: gained
        int32_t minimised;
    } cases[] = {
        {"into borderless, the first loss", {{kBorderless, 0}}, {false}, 0},
        {"into borderless, then the player's loss", {{kBorderless, 0}}, {false, true, false}, 1},
        // A window manager gives the new window the focus before anything else.
        {"into borderless, focus first", {{kBorderless, 0}}, {true, false}, 0},
        {"into borderless, focus first, two losses",
         {{kBorderless, 0}},
         {true, false, true, false},
         1},
        {"via a window", {{kWindowed, 1}, {kBorderless, 0}}, {false, false}, 1},
        {"via full screen", {{kFullScreen, 0}, {kBorderless, 0}}, {false, false}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [mode, resolution] : c.reopens) {
            ApplySettings(mode, resolution, "en_GB");
            frames.Run(game);
        }
        const int32_t before = MinimiseRequests();
        for (bool gained : c.focusEvents) {
            PushWindowFocus(gained);
            frames.Run(game);
        }
        EXPECT_EQ(MinimiseRequests() - before, c.minimised);
        ApplySettings(kWindowed, 0, "en_GB");
        PushWindowFocus(true);
        frames.Run(game);
    }
}

// Full screen reads no focus changes, so nothing waits after its reopen; a window
// waits for its first loss, not for its gain.
TEST_F(RealDisplayTest, AWindowWaitsForItsFirstFocusLoss) {
    ApplySettings(kFullScreen, 0, "en_GB");
    EXPECT_FALSE(game.Loop.DisplayReopening);
    ApplySettings(kWindowed, 1, "en_GB");
    EXPECT_TRUE(game.Loop.DisplayReopening);
    PushWindowFocus(true);
    frames.Run(game);
    EXPECT_TRUE(game.Loop.DisplayReopening);
    PushWindowFocus(false);
    frames.Run(game);
    EXPECT_FALSE(game.Loop.DisplayReopening);
}

// A window's click on the settings' OK is carried out at the end of its frame; the
// window events after it in that frame are the old window's: its loss neither
// minimises it nor ends the wait for the new window's first loss, and only a close
// is taken from them.
TEST_F(RealDisplayTest, TheEventsAfterAReopenClickAreTheOldWindowsButAClose) {
    ApplySettings(kBorderless, 0, "en_GB");
    game.Loop.DisplayReopening = false;
    SetGameState(game, GameState::SettingsScreen);
    game.SettingsScreen.Pending.GameScreen = kWindowed;
    game.SettingsScreen.Pending.Resolution = 1;
    game.SettingsScreen.HoverIndex = kSettingsOk;
    const int32_t before = MinimiseRequests();
    FrameInput in = frames.Next(game);
    in.Events = {WindowEvent::LeftButtonReleased, WindowEvent::Deactivated, WindowEvent::Close};
    RunFrame(game, in);
    EXPECT_EQ(game.Settings.GameScreen, kWindowed);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_EQ(MinimiseRequests() - before, 0);
    EXPECT_TRUE(game.Loop.DisplayReopening);
    EXPECT_TRUE(game.Loop.QuitRequested);
}

// The closed window's last events stay in the queue after a reopen; they are not
// the new window's and leave the wait for its first loss as it was.
TEST_F(RealDisplayTest, TheClosedWindowsEventsAreNotTheNewOnes) {
    ApplySettings(kBorderless, 0, "en_GB");
    PushWindowFocus(false);  // the old window is gone: an id that is no window's now
    ApplySettings(kWindowed, 1, "en_GB");
    ApplySettings(kBorderless, 0, "en_GB");
    const int32_t before = MinimiseRequests();
    PushWindowFocus(false);
    frames.Run(game);
    EXPECT_EQ(MinimiseRequests() - before, 0);
    EXPECT_FALSE(game.Loop.DisplayReopening);
}

}  // namespace
