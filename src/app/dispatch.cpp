#include "app/dispatch.h"

#include <optional>

#include "app/assets.h"
#include "app/display_modes.h"
#include "app/services.h"
#include "platform/system.h"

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
        game.Language.Strings,
        LanguagePackPath(game),
    };
}

IntroContext IntroOf(Game& game) {
    return IntroContext{game.Loop.FrameCounter, game.Loop.TitleAlpha, game.Layout,
                        game.Looks.Pictures};
}

namespace {

// The screen whose build makes a state's pictures.
GameState PictureOwner(GameState s) {
    return s == GameState::InGameQuitConfirm ? GameState::QuitConfirm : s;
}

// Half way through the logo's 101 frames.
constexpr int32_t kMakeTitleAtLogoFrame = 50;

// ---------------------------------------------------------------------------------------------
// What each state does, one function per verb; the table below names them per state.

void BuildMainMenu(Game&, PanelBuild& b) {
    BuildMainMenuPanel(b);
}
void BuildStartMenu(Game& game, PanelBuild& b) {
    for (int32_t slot = 1; slot <= 4; ++slot)
        BuildSlotButton(b, slot, game.Progress.Levels[size_t(slot - 1)]);
    BuildStartMenuPanel(b);
}
void BuildDeleteConfirm(Game&, PanelBuild& b) {
    BuildDeleteConfirmPanel(b);
}
void BuildHelp(Game&, PanelBuild& b) {
    BuildHelpPanel(b);
}
void BuildCredits(Game&, PanelBuild& b) {
    BuildCreditsPanel(b);
}
void BuildSettings(Game& game, PanelBuild& b) {
    BuildSettingsPanel(b.Kit, game.Language.Strings, game.Language.List, game.Resolutions,
                       game.SettingsScreen);
    // The rows the screen will open with; others when stepped to.
    LoadPendingSettings(game.SettingsScreen, game.Settings, game.Resolutions,
                        PixelSize{game.Desktop.width, game.Desktop.height});
    ComposeSettingsRows(b.Kit, game.Resolutions, game.SettingsScreen);
}
void BuildQuit(Game&, PanelBuild& b) {
    BuildQuitPanels(b);
}
void BuildPauseMenu(Game&, PanelBuild& b) {
    BuildPauseMenuPanel(b);
}
void BuildLevelFinished(Game&, PanelBuild& b) {
    BuildLevelFinishedPanel(b);
}
void BuildAllCompleted(Game&, PanelBuild& b) {
    BuildAllCompletedPanel(b);
}
void BuildGameOver(Game&, PanelBuild& b) {
    BuildGameOverPanel(b);
}

// A screen with buttons is entered with none highlighted.
void EnterPanel(Game& game, GameState state) {
    if (ButtonScreen* s = ScreenButtons(game.Panels.Screens, state)) EnterButtonScreen(*s);
}
void EnterMainMenu(Game& game, GameState state) {
    EnterPanel(game, state);
    StartMenuDrift(game.Panels);
}
void EnterSettings(Game& game, GameState) {
    SettingsContext ctx = SettingsOf(game);
    OpenSettingsScreen(ctx);
    // The settings in use may have changed (M, N) since the panel was built.
    ComposeShownSettingsRows(game);
}
void EnterLevelFinished(Game& game, GameState state) {
    EnterPanel(game, state);
    // A win has just raised the level: the panel, made by now, names the one
    // before it between its buttons.
    PanelBuild b = PanelBuildOf(game);
    BuildClearedLevelLine(b, game.Level.CurrentLevel - 1);
}
void EnterGameOver(Game& game, GameState state) {
    EnterPanel(game, state);
    // A loss: the line under the panel says why.
    PanelBuild b = PanelBuildOf(game);
    BuildLossReasonLine(b, game.Level.LastLoss);
}

void StepIntroScreen(Game& game, GameState state) {
    IntroContext ctx = IntroOf(game);
    PostRequest(game, StepIntro(ctx, state));
}
void StepMainMenu(Game& game, GameState) {
    StepMenuDrift(game.Panels, game.Settings.ReducedMotion == kOn);
}
void StepInGame(Game& game, GameState) {
    PlayContext ctx = PlayOf(game);
    PostRequest(game, StepPlay(ctx));
}

void DrawLogo(Game& game, GameState) {
    DrawStudioLogo(game.Looks.Pictures);
    // The title is made while the logo is up, so its making does not hold
    // the logo on screen longer.
    if (game.Loop.FrameCounter >= kMakeTitleAtLogoFrame) MakeTitlePicture(game);
}
void DrawTitle(Game& game, GameState) {
    IntroContext ctx = IntroOf(game);
    DrawTitleBackdrop(ctx);
    // The logo's frames make the title; where it is still to be made, it is
    // made once the frame under it is drawn.
    MakeTitlePicture(game);
    DrawTitlePicture(ctx);
}
void DrawSettings(Game& game, GameState) {
    DrawSettingsScreen(game.SettingsScreen, game.Looks, game.Layout);
}
void DrawMenu(Game& game, GameState state) {
    DrawFrontEnd(game.Panels, game.Looks, game.Layout, state);
}
void DrawInGame(Game& game, GameState state) {
    DrawInGameScreen(game.Level, game.Panels, game.Looks, game.Layout, state);
}

void HoverPanel(Game& game, GameState state, int32_t x, int32_t y) {
    if (ButtonScreen* s = ScreenButtons(game.Panels.Screens, state)) UpdateHover(*s, x, y);
}
void HoverSettings(Game& game, GameState, int32_t x, int32_t y) {
    SettingsContext ctx = SettingsOf(game);
    UpdateSettingsHover(ctx, x, y);
}
void HoverPlaying(Game& game, GameState, int32_t x, int32_t y) {
    UpdateMenuButtonHover(game.Level, x, y);
}

// A panel's button: nothing when none is hovered, otherwise the sound and then
// the action. The button acted on, 0 for none.
template <ScreenRequest (*Action)(Game&, GameState, int32_t)>
int32_t ClickPanel(Game& game, GameState state, int32_t, int32_t) {
    const ButtonScreen* s = ScreenButtons(game.Panels.Screens, state);
    if (!s) return 0;
    return HandleClick(
        *s, [&game] { PlayClickSound(game); },
        [&](int32_t button) { PostRequest(game, Action(game, state, button)); });
}
ScreenRequest FrontEndButton(Game& game, GameState state, int32_t button) {
    FrontEndContext ctx = FrontEndOf(game);
    return FrontEndAction(ctx, state, button);
}
ScreenRequest InGameButton(Game&, GameState state, int32_t button) {
    return InGamePanelAction(state, button);
}
int32_t ClickSettings(Game& game, GameState, int32_t, int32_t) {
    const int32_t k = game.SettingsScreen.HoverIndex;
    if (k == 0) return 0;
    PlayClickSound(game);
    SettingsContext ctx = SettingsOf(game);
    const ScreenRequest request = SettingsClick(ctx);
    // A value stepped to gets its pictures before the next frame draws it.
    if (!request.Next && !request.Reopen) ComposeShownSettingsRows(game);
    PostRequest(game, request);
    return k;
}
int32_t ClickPlaying(Game& game, GameState, int32_t x, int32_t y) {
    PlayContext ctx = PlayOf(game);
    PostRequest(game, ClickInPlaying(ctx, x, y));
    return 0;
}

void EscapeSettings(Game& game, GameState) {
    PostRequest(game, LeaveSettingsScreen(game.SettingsScreen));
}
void EscapeFrontEnd(Game& game, GameState state) {
    PostRequest(game, FrontEndEscape(state));
}
void EscapeInGame(Game& game, GameState state) {
    // In play Escape opens the pause menu; a tile in flight waits there.
    PostRequest(game, InGameEscape(state));
}

// One record per state: what the dispatcher calls for it. A missing verb does
// nothing; a missing enter clears the hover of the state's buttons.
struct ScreenEntry {
    void (*Build)(Game&, PanelBuild&) = nullptr;  // composes the pictures the state owns
    void (*Enter)(Game&, GameState) = EnterPanel;
    void (*Step)(Game&, GameState) = nullptr;
    void (*Draw)(Game&, GameState) = nullptr;
    void (*Hover)(Game&, GameState, int32_t x, int32_t y) = nullptr;
    int32_t (*Click)(Game&, GameState, int32_t x, int32_t y) = nullptr;
    void (*Escape)(Game&, GameState) = nullptr;
};

constexpr ScreenEntry FrontEndScreen(void (*build)(Game&, PanelBuild&)) {
    return {.Build = build,
            .Draw = DrawMenu,
            .Hover = HoverPanel,
            .Click = ClickPanel<FrontEndButton>,
            .Escape = EscapeFrontEnd};
}

// The main menu's fruit drift for a while after it opens.
constexpr ScreenEntry MainMenuScreen() {
    ScreenEntry e = FrontEndScreen(BuildMainMenu);
    e.Enter = EnterMainMenu;
    e.Step = StepMainMenu;
    return e;
}

constexpr ScreenEntry InGameScreen(void (*build)(Game&, PanelBuild&),
                                   void (*enter)(Game&, GameState) = EnterPanel) {
    return {.Build = build,
            .Enter = enter,
            .Step = StepInGame,
            .Draw = DrawInGame,
            .Hover = HoverPanel,
            .Click = ClickPanel<InGameButton>,
            .Escape = EscapeInGame};
}

// Indexed by GameState.
constexpr std::array<ScreenEntry, kGameStateCount> kScreens = {{
    /* StudioLogo */ {.Step = StepIntroScreen, .Draw = DrawLogo},
    /* TitleIntro */ {.Step = StepIntroScreen, .Draw = DrawTitle},
    /* MainMenu */ MainMenuScreen(),
    /* StartMenu */ FrontEndScreen(BuildStartMenu),
    /* DeleteConfirm */ FrontEndScreen(BuildDeleteConfirm),
    /* HelpScreen */ FrontEndScreen(BuildHelp),
    /* CreditsScreen */ FrontEndScreen(BuildCredits),
    /* SettingsScreen */
    {.Build = BuildSettings,
     .Enter = EnterSettings,
     .Draw = DrawSettings,
     .Hover = HoverSettings,
     .Click = ClickSettings,
     .Escape = EscapeSettings},
    /* QuitConfirm */ FrontEndScreen(BuildQuit),
    /* Playing */
    {.Step = StepInGame,
     .Draw = DrawInGame,
     .Hover = HoverPlaying,
     .Click = ClickPlaying,
     .Escape = EscapeInGame},
    /* PauseMenu */ InGameScreen(BuildPauseMenu),
    /* InGameQuitConfirm: its pictures are the quit screen's */ InGameScreen(nullptr),
    /* LevelFinished */ InGameScreen(BuildLevelFinished, EnterLevelFinished),
    /* AllCompleted */ InGameScreen(BuildAllCompleted),
    /* GameOver */ InGameScreen(BuildGameOver, EnterGameOver),
}};
static_assert(int32_t(GameState::GameOver) == kGameStateCount - 1);

const ScreenEntry& EntryOf(GameState s) {
    const size_t i = size_t(s);
    // A state outside the table (a damaged value) does nothing.
    static constexpr ScreenEntry kNothing{.Enter = nullptr};
    return i < kScreens.size() ? kScreens[i] : kNothing;
}

// Every verb of the level flow leaves its screen, or (F5) the level as it was.
bool LeavesScreen(const ScreenRequest& r) {
    return r.Next || r.Quit || r.StartSlot != 0 || r.Reopen || r.Verb;
}

// The whole reopen: the display's half, the panels made again on the new
// display, then the window shown.
GameState Reopen(Game& game, ScreenMode mode, int32_t resolution) {
    // The screens whose pictures were made are made again on the new display;
    // closing the old one takes every picture with it.
    const std::array<bool, kGameStateCount> built = game.Panels.Built;
    ForgetPanels(game);
    const ReopenResult reopened = ReopenDisplay(game, mode, resolution);
    RebuildPanels(game, built, reopened.Show);
    ShowReopenedDisplay(game);
    return reopened.Show;
}

// One request. Its parts are carried out as: the display and the panels it
// changes, the level it starts or the verb of the level flow it names, the state
// it enters, entered once, then the files it writes, which so hold what all the
// rest did. Returns what the level flow answered (the screen it leads to, its
// save), to be carried out next.
std::optional<ScreenRequest> CarryOut(Game& game, const ScreenRequest& r) {
    std::optional<GameState> next = r.Next;
    if (r.RebuildPanels) RebuildPanels(game, game.Panels.Built, next ? *next : game.Loop.State);
    // The new display opens on a screen of its own choosing.
    if (r.Reopen) next = Reopen(game, r.ReopenMode, r.ReopenResolution);
    std::optional<ScreenRequest> answer;
    if (r.StartSlot != 0 || r.Verb) {
        PlayContext ctx = PlayOf(game);
        answer = r.Verb ? CarryOutLevelVerb(ctx, *r.Verb) : StartLevelFromSlot(ctx, r.StartSlot);
    }
    if (next) SetGameState(game, *next);
    if (r.Quit) game.Loop.QuitRequested = true;
    if (r.SavePreferences) SavePreferencesFile(game);
    if (r.SaveProgress) SaveProgressFile(game);
    return answer;
}

// More than any chain of requests a frame can make; the rest waits a frame.
constexpr size_t kMaxRequestsPerFrame = 16;

}  // namespace

void BuildScreenPanels(Game& game, PanelBuild& b, GameState owner) {
    const ScreenEntry& e = EntryOf(owner);
    if (!e.Build) return;
    e.Build(game, b);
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
        // What the intro and the screen before let go goes back first: each
        // screen is composed on the memory the last one freed.
        ReturnFreeMemory();
        PanelBuild b = PanelBuildOf(game);
        BuildScreenPanels(game, b, s);
        return true;
    }
    return false;
}

bool BuildNextInGamePanel(Game& game) {
    for (GameState s : {GameState::LevelFinished, GameState::GameOver, GameState::PauseMenu,
                        GameState::InGameQuitConfirm}) {
        if (!ShowsNothing(game, PictureOwner(s))) continue;
        PanelBuild b = PanelBuildOf(game);
        BuildScreenPanels(game, b, PictureOwner(s));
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
    if (const auto enter = EntryOf(state).Enter) enter(game, state);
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

void PostRequest(Game& game, const ScreenRequest& request) {
    game.Loop.Requests.push_back(request);
}

bool StateChangePending(const Game& game) {
    for (const ScreenRequest& r : game.Loop.Requests)
        if (LeavesScreen(r)) return true;
    return false;
}

bool ReopenPending(const Game& game) {
    for (const ScreenRequest& r : game.Loop.Requests)
        if (r.Reopen) return true;
    return false;
}

void ApplyRequests(Game& game) {
    std::vector<ScreenRequest>& queue = game.Loop.Requests;
    // By index: the level flow's answer to one (the screen a level start or a verb
    // leads to) goes in right behind it, so it is carried out before the next one.
    size_t done = 0;
    for (; done < queue.size() && done < kMaxRequestsPerFrame; ++done) {
        const ScreenRequest r = queue[done];
        if (const std::optional<ScreenRequest> answer = CarryOut(game, r))
            queue.insert(queue.begin() + std::ptrdiff_t(done + 1), *answer);
    }
    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(done));
}

void DrawCurrentState(Game& game) {
    const GameState s = game.Loop.State;
    if (const auto draw = EntryOf(s).Draw) draw(game, s);
}

void StepCurrentState(Game& game) {
    const GameState s = game.Loop.State;
    if (const auto step = EntryOf(s).Step) step(game, s);
}

void UpdateHover(Game& game, GameState screen, int32_t x, int32_t y) {
    if (const auto hover = EntryOf(screen).Hover) hover(game, screen, x, y);
}

void UpdateHoverForState(Game& game, int32_t x, int32_t y) {
    UpdateHover(game, game.Loop.State, x, y);
}

int32_t HandlePanelClick(Game& game, GameState screen) {
    // Play's own click is at a point, not on a hovered button.
    if (screen == GameState::Playing) return 0;
    const auto click = EntryOf(screen).Click;
    return click ? click(game, screen, 0, 0) : 0;
}

void ClickForState(Game& game, int32_t x, int32_t y) {
    if (StateChangePending(game)) return;
    const GameState s = game.Loop.State;
    if (const auto click = EntryOf(s).Click) click(game, s, x, y);
}

void EscapeOnScreen(Game& game, GameState screen) {
    if (const auto escape = EntryOf(screen).Escape) escape(game, screen);
}

void EscapeForState(Game& game) {
    if (StateChangePending(game)) return;
    EscapeOnScreen(game, game.Loop.State);
}

void RestartCurrentLevel(Game& game) {
    if (StateChangePending(game)) return;
    PostRequest(game, RestartLevel());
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
