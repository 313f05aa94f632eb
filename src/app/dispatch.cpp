#include "app/dispatch.h"

#include "app/assets.h"
#include "app/display_modes.h"
#include "app/services.h"

namespace zelvan::app {

PanelBuild PanelBuildOf(Game& game, TemplateCache* cache) {
    // Every title is drawn in the size all titles of the language share.
    if (game.Looks.Fonts.TitleFont)
        UpdateTitleFont(game.Panels, game.Looks.Fonts, game.Language.Strings);
    ComposeKit kit{game.Looks, game.Layout, cache};
    kit.TitleFont = game.Panels.TitleFont;
    return PanelBuild{game.Panels, kit, game.Language.Strings};
}

namespace {

// The settings rows the working copy shows that have no pictures yet.
void ComposeShownSettingsRows(Game& game) {
    ComposeSettingsRows(PanelBuildOf(game).Kit, game.Resolutions, game.SettingsScreen);
}

}  // namespace

FrontEndContext FrontEndOf(Game& game) {
    return FrontEndContext{PanelBuildOf(game), game.Progress, game.Level.CurrentSlot};
}

PlayContext PlayOf(Game& game) {
    return PlayContext{game.Level,    game.Loop.State,    game.Settings,      game.Progress,
                       AudioOf(game), PanelBuildOf(game), game.Looks.Pictures};
}

SettingsContext SettingsOf(Game& game) {
    return SettingsContext{
        game.SettingsScreen,
        game.Settings,
        game.Resolutions,
        game.Language.List,
        game.Loop.DisplayReopening,
        game.Level.LevelTrack,
        AudioOf(game),
        PixelSize{game.Desktop.width, game.Desktop.height},
        [&game](const std::string& id) {
            // A failed load keeps the texts of the previous language.
            return LoadLanguage(game.Language.Strings, LanguagePackPath(game), id);
        },
    };
}

IntroContext IntroOf(Game& game) {
    return IntroContext{game.Loop.FrameCounter, game.Loop.TitleAlpha, game.Layout,
                        game.Looks.Pictures, nullptr};
}

namespace {

// The screen whose build makes a state's pictures.
GameState PictureOwner(GameState s) {
    return s == GameState::InGameQuitConfirm ? GameState::QuitConfirm : s;
}

}  // namespace

void BuildScreenPanels(Game& game, PanelBuild& b, GameState owner) {
    switch (owner) {
        case GameState::MainMenu:
            BuildMainMenuPanel(b);
            break;
        case GameState::StartMenu:
            for (int32_t slot = 1; slot <= 4; ++slot)
                BuildSlotButton(b, slot, game.Progress.Levels[size_t(slot - 1)]);
            BuildStartMenuPanel(b);
            break;
        case GameState::DeleteConfirm:
            BuildDeleteConfirmPanel(b);
            break;
        case GameState::HelpScreen:
            BuildHelpPanel(b);
            break;
        case GameState::CreditsScreen:
            BuildCreditsPanel(b);
            break;
        case GameState::SettingsScreen:
            BuildSettingsPanel(b.Kit, game.Language.Strings, game.Language.List, game.Resolutions,
                               game.SettingsScreen);
            // The rows the screen will open with; others when stepped to.
            LoadPendingSettings(game.SettingsScreen, game.Settings, game.Resolutions,
                                PixelSize{game.Desktop.width, game.Desktop.height});
            ComposeSettingsRows(b.Kit, game.Resolutions, game.SettingsScreen);
            break;
        case GameState::QuitConfirm:
            BuildQuitPanels(b);
            break;
        case GameState::PauseMenu:
            BuildPauseMenuPanel(b);
            break;
        case GameState::LevelFinished:
            BuildLevelFinishedPanel(b);
            break;
        case GameState::AllCompleted:
            BuildAllCompletedPanel(b);
            break;
        case GameState::GameOver:
            BuildGameOverPanel(b);
            break;
        default:
            return;
    }
    game.Panels.Built[size_t(owner)] = true;
}

namespace {

// Neither built by the panel builds nor given pictures some other way.
bool ShowsNothing(const Game& game, GameState owner) {
    if (game.Panels.Built[size_t(owner)]) return false;
    if (owner == GameState::SettingsScreen) {
        const SettingsScreenData& s = game.SettingsScreen;
        return !s.Panel && !s.Ok.Normal && !s.MusicOn.Normal;
    }
    const ButtonScreen* s = ScreenButtons(game.Panels.Screens, owner);
    if (!s || s->PanelPicture) return false;
    for (int32_t p : s->NormalPictures)
        if (p) return false;
    for (int32_t p : s->HighlightPictures)
        if (p) return false;
    for (const ButtonRecord& b : s->Buttons)
        if (b.Picture) return false;
    return true;
}

}  // namespace

void BuildPanelsFor(Game& game, GameState state) {
    PanelBuild b = PanelBuildOf(game);
    for (GameState s : {GameState::MainMenu, GameState::StartMenu, PictureOwner(state)})
        if (ShowsNothing(game, s)) BuildScreenPanels(game, b, s);
}

bool BuildNextMenuScreen(Game& game) {
    if (!game.Panels.Built[size_t(GameState::MainMenu)]) return false;
    for (GameState s :
         {GameState::SettingsScreen, GameState::HelpScreen, GameState::CreditsScreen}) {
        if (!ShowsNothing(game, s)) continue;
        PanelBuild b = PanelBuildOf(game);
        BuildScreenPanels(game, b, s);
        return true;
    }
    return false;
}

void RebuildPanels(Game& game, const std::array<bool, kGameStateCount>& built, GameState state) {
    PanelBuild b = PanelBuildOf(game);
    for (int32_t i = 0; i < kGameStateCount; ++i)
        if (built[size_t(i)]) BuildScreenPanels(game, b, GameState(i));
    BuildPanelsFor(game, state);
}

void SetGameState(Game& game, GameState state) {
    BuildPanelsFor(game, state);
    if (state == GameState::SettingsScreen) {
        SettingsContext ctx = SettingsOf(game);
        OpenSettingsScreen(ctx);
        // The settings in use may have changed (M, N) since the panel was built.
        ComposeShownSettingsRows(game);
    } else if (ButtonScreen* s = ScreenButtons(game.Panels.Screens, state)) {
        EnterButtonScreen(*s);
    }
    if (state == GameState::MainMenu) StartMenuDrift(game.Panels);
    // A win has just raised the level: the panel, made by now, names the one
    // before it between its buttons.
    if (state == GameState::LevelFinished) {
        PanelBuild b = PanelBuildOf(game);
        BuildClearedLevelLine(b, game.Level.CurrentLevel - 1);
    }
    // A loss: the line under the panel says why.
    if (state == GameState::GameOver) {
        PanelBuild b = PanelBuildOf(game);
        BuildLossReasonLine(b, game.Level.LastLoss);
    }
    // The game stands still under the in-game panels, one after another; its
    // picture is kept only while one of them is shown.
    PictureHandle& still = game.Looks.Pictures.StillGame;
    const bool underPanel = IsGameState(state) && state != GameState::Playing;
    if (underPanel && !still) still = CreateStillPicture();
    if (!underPanel && still) {
        FreePicture(still);
        still = 0;
    }
    game.Loop.State = state;
}

void ApplyRequest(Game& game, const ScreenRequest& r) {
    if (r.RebuildPanels) RebuildPanels(game, game.Panels.Built, r.Next ? *r.Next : game.Loop.State);
    if (r.Reopen) ReopenDisplay(game, r.ReopenMode, r.ReopenResolution);
    if (r.StartSlot != 0) {
        PlayContext ctx = PlayOf(game);
        ApplyRequest(game, StartLevelFromSlot(ctx, r.StartSlot));
    }
    if (r.Next) SetGameState(game, *r.Next);
    if (r.Quit) game.Loop.QuitRequested = true;
    if (r.SavePreferences) SavePreferencesFile(game);
    if (r.SaveProgress) SaveProgressFile(game);
}

namespace {
// Half way through the logo's 101 frames.
constexpr int32_t kMakeTitleAtLogoFrame = 50;
}  // namespace

void DrawCurrentState(Game& game) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo) {
        DrawStudioLogo(game.Looks.Pictures);
        // The title is made while the logo is up, so its making does not hold
        // the logo on screen longer.
        if (game.Loop.FrameCounter >= kMakeTitleAtLogoFrame) MakeTitlePicture(game);
    } else if (s == GameState::TitleIntro) {
        IntroContext ctx = IntroOf(game);
        ctx.MakeTitle = [&game] { MakeTitlePicture(game); };
        DrawTitleIntro(ctx);
    } else if (s == GameState::SettingsScreen) {
        DrawSettingsScreen(game.SettingsScreen, game.Looks, game.Layout);
    } else if (IsFrontEndState(s)) {
        DrawFrontEnd(game.Panels, game.Looks, game.Layout, s);
    } else {
        DrawInGameScreen(game.Level, game.Panels, game.Looks, game.Layout, s);
    }
}

void StepCurrentState(Game& game) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo || s == GameState::TitleIntro) {
        IntroContext ctx = IntroOf(game);
        ApplyRequest(game, StepIntro(ctx, s));
    } else if (IsGameState(s)) {
        PlayContext ctx = PlayOf(game);
        ApplyRequest(game, StepPlay(ctx));
    } else if (s == GameState::MainMenu) {
        StepMenuDrift(game.Panels, game.Settings.ReducedMotion == kOn);
    }
}

void UpdateHover(Game& game, GameState screen, int32_t x, int32_t y) {
    if (screen == GameState::SettingsScreen) {
        SettingsContext ctx = SettingsOf(game);
        UpdateSettingsHover(ctx, x, y);
        return;
    }
    if (ButtonScreen* s = ScreenButtons(game.Panels.Screens, screen)) UpdateHover(*s, x, y);
}

void UpdateHoverForState(Game& game, int32_t x, int32_t y) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo || s == GameState::TitleIntro) return;
    if (s == GameState::Playing)
        UpdateMenuButtonHover(game.Level, x, y);
    else
        UpdateHover(game, s, x, y);
}

int32_t HandlePanelClick(Game& game, GameState screen, const std::function<void()>& clickSound) {
    if (screen == GameState::SettingsScreen) {
        const int32_t k = game.SettingsScreen.HoverIndex;
        if (k == 0) return 0;
        if (clickSound) clickSound();
        SettingsContext ctx = SettingsOf(game);
        ApplyRequest(game, SettingsClick(ctx));
        // A value stepped to gets its pictures before the next frame draws it.
        if (game.Loop.State == GameState::SettingsScreen) ComposeShownSettingsRows(game);
        return k;
    }
    const ButtonScreen* s = ScreenButtons(game.Panels.Screens, screen);
    if (!s) return 0;
    ScreenRequest request;
    const int32_t k = HandleClick(*s, clickSound, [&](int32_t button) {
        if (IsFrontEndState(screen)) {
            FrontEndContext ctx = FrontEndOf(game);
            request = FrontEndAction(ctx, screen, button);
        } else {
            PlayContext ctx = PlayOf(game);
            request = InGamePanelAction(ctx, screen, button);
        }
    });
    ApplyRequest(game, request);
    return k;
}

void ClickForState(Game& game, int32_t x, int32_t y) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo || s == GameState::TitleIntro) return;
    if (s == GameState::Playing) {
        PlayContext ctx = PlayOf(game);
        ApplyRequest(game, ClickInPlaying(ctx, x, y));
    } else {
        HandlePanelClick(game, s, [&game] { PlayClickSound(game); });
    }
}

void EscapeOnScreen(Game& game, GameState screen) {
    if (screen == GameState::SettingsScreen) {
        ApplyRequest(game, LeaveSettingsScreen(game.SettingsScreen));
    } else if (IsFrontEndState(screen)) {
        ApplyRequest(game, FrontEndEscape(screen));
    } else if (IsGameState(screen)) {
        // In play Escape opens the pause menu; a tile in flight waits there.
        PlayContext ctx = PlayOf(game);
        ApplyRequest(game, InGameEscape(ctx, screen));
    }
}

void EscapeForState(Game& game) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo || s == GameState::TitleIntro) return;
    EscapeOnScreen(game, s);
}

void RestartCurrentLevel(Game& game) {
    PlayContext ctx = PlayOf(game);
    ApplyRequest(game, RestartLevel(ctx));
}

void BuildAllPanels(Game& game, std::vector<DrawnText>* drawn) {
    TemplateCache cache;
    PanelBuild b = PanelBuildOf(game, &cache);
    b.Kit.Drawn = drawn;
    // Grouped by template: main menu, start menu, in-game menu, credits, then
    // the settings template, then the quit template.
    for (GameState s : {GameState::MainMenu, GameState::StartMenu, GameState::PauseMenu,
                        GameState::CreditsScreen, GameState::HelpScreen, GameState::SettingsScreen,
                        GameState::AllCompleted, GameState::DeleteConfirm, GameState::QuitConfirm,
                        GameState::LevelFinished, GameState::GameOver})
        BuildScreenPanels(game, b, s);
    ComposeSettingsRows(b.Kit, game.Resolutions, game.SettingsScreen, SettingsRows::Every);
}

void ForgetPanels(Game& game) {
    ForgetPanelPictures(game.Panels);
    ForgetSettingsPictures(game.SettingsScreen, game.Resolutions);
}

}  // namespace zelvan::app
