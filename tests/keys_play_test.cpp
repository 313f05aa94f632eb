// The game driven by keys alone and by a controller alone, through the real
// frame function: keys go in as SDL key-down events, the controller is SDL's
// virtual joystick, both read into the frame's input as the game reads them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/dispatch.h"
#include "app/frame_loop.h"
#include "app/navigation.h"
#include "core/solver.h"
#include "cursor_keys.h"
#include "frame_driver.h"
#include "platform/display.h"
#include "platform/nav_input.h"

using namespace zelvan::platform;
using namespace zelvan::app;

namespace {

// SDL's places of the keys.
constexpr int32_t kLeft = 80, kRight = 79, kUp = 82, kDown = 81, kTab = 43, kReturn = 40;

// A key going down, as the keyboard queues it.
void PushKeyDown(int32_t place, bool shift) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_Scancode(place);
    e.key.keysym.sym = SDL_GetKeyFromScancode(SDL_Scancode(place));
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    e.key.windowID = GameWindowSystemId();
    SDL_PushEvent(&e);
}

struct KeysPlayTest : ::testing::Test {
    Game game;
    FrameDriver frames;
    void SetUp() override {
        ASSERT_TRUE(InitVideoFacility());
        SetFrameCapEnabled(false);
        game.Settings.GameScreen = kWindowed;
        game.Layout = ComputeLayout(1280, 720);
        UpdatePlayLayout(game.Level, game.Layout);
        BuildAllPanels(game);
        // The pointer rests where no button is.
        frames.PointAt(2, 2);
        frames.Run(game);
        game.Loop.State = GameState::MainMenu;
        SetGameState(game, GameState::MainMenu);
        frames.Run(game);
    }
    void TearDown() override { SetFrameCapEnabled(true); }
    void Press(int32_t place, bool shift = false) {
        PushKeyDown(place, shift);
        frames.Run(game);
    }
    void Press(const cursor_keys::Key& key) {
        if (key.Pick) return Press(kReturn);
        switch (key.Move) {
            case FocusMove::Left:
                return Press(kLeft);
            case FocusMove::Right:
                return Press(kRight);
            case FocusMove::Up:
                return Press(kUp);
            case FocusMove::Down:
                return Press(kDown);
            case FocusMove::Next:
                return Press(kTab);
            case FocusMove::Previous:
                return Press(kTab, true);
        }
    }
    void WaitForLanding() {
        for (int i = 0; i < 60 && game.Level.Flight.Flying; ++i) frames.Run(game);
    }
    int32_t Hover(GameState s) { return ScreenButtons(game.Panels.Screens, s)->HoverIndex; }
};

}  // namespace

// From the main menu through the start menu into level 1, won with the board
// cursor alone, then on to level 2 from the finished panel: no pointer moves.
TEST_F(KeysPlayTest, ALevelWonByKeysAlone) {
    // The first key shows the focus on the first button; the next ones act.
    Press(kReturn);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_TRUE(game.Navigation.FocusShown);
    EXPECT_EQ(Hover(GameState::MainMenu), 1);
    Press(kReturn);
    ASSERT_EQ(game.Loop.State, GameState::StartMenu);
    // The new screen starts with its focus on its first button.
    EXPECT_EQ(Hover(GameState::StartMenu), 1);
    Press(kReturn);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    ASSERT_EQ(game.Level.CurrentLevel, 1);
    EXPECT_FALSE(game.Navigation.Cursor.Shown);

    std::vector<SolverMove> picks;
    ASSERT_TRUE(SolveLevel(*FindLevelRecord(1), picks));
    auto board = std::make_unique<Board>(game.Level.TheBoard);
    const std::vector<cursor_keys::Key> keys = cursor_keys::KeysToWin(*board, picks);
    ASSERT_FALSE(keys.empty());
    size_t pickNumber = 0;
    for (const cursor_keys::Key& key : keys) {
        ASSERT_EQ(game.Loop.State, GameState::Playing) << "pick " << pickNumber;
        Press(key);
        EXPECT_TRUE(game.Navigation.Cursor.Shown || game.Level.TheBoard.TileCount == 0);
        if (key.Pick) {
            ++pickNumber;
            EXPECT_EQ(game.Level.TheBoard.TileCount, int32_t(picks.size() - pickNumber));
            WaitForLanding();
        }
    }
    for (int i = 0; i < 5; ++i) frames.Run(game);
    ASSERT_EQ(game.Loop.State, GameState::LevelFinished);
    EXPECT_EQ(game.Progress.Levels[0], 2);
    EXPECT_EQ(Hover(GameState::LevelFinished), 1);
    Press(kReturn);
    EXPECT_EQ(game.Loop.State, GameState::Playing);
    EXPECT_EQ(game.Level.CurrentLevel, 2);
}

// The mouse takes over again: moving it hides the board cursor; a click acts
// on the button under the pointer, not on the one the keys left focused.
TEST_F(KeysPlayTest, ThePointerTakesOverFromTheKeys) {
    ButtonScreen& menu = *ScreenButtons(game.Panels.Screens, GameState::MainMenu);
    Press(kDown);
    Press(kDown);
    Press(kDown);
    EXPECT_EQ(menu.HoverIndex, 3);
    // A resting pointer leaves the focus where the keys put it.
    for (int i = 0; i < 3; ++i) frames.Run(game);
    EXPECT_EQ(menu.HoverIndex, 3);
    // Moved onto button 4, the hover follows it, and so does the ring.
    const ButtonRecord& credits = menu.Buttons[3];
    frames.PointAt((credits.Left + credits.Right) / 2, (credits.Top + credits.Bottom) / 2);
    frames.Run(game);
    EXPECT_EQ(menu.HoverIndex, 4);
    Press(kUp);
    EXPECT_EQ(menu.HoverIndex, 3);
    // A click without a move: the button under the pointer.
    frames.ClickRelease();
    frames.Run(game);
    EXPECT_EQ(game.Loop.State, GameState::CreditsScreen);
    EXPECT_FALSE(game.Navigation.FocusShown);

    // In play the cursor shows after a key and hides when the pointer moves.
    SetGameState(game, GameState::MainMenu);
    PlayContext play = PlayOf(game);
    PostRequest(game, StartLevelFromSlot(play, 1));
    ApplyRequests(game);
    frames.Run(game);
    Press(kRight);
    EXPECT_TRUE(game.Navigation.Cursor.Shown);
    frames.PointAt(10, 10);
    frames.Run(game);
    EXPECT_FALSE(game.Navigation.Cursor.Shown);
    // Keys on the board: the pause menu opened next starts with its focus shown.
    Press(kLeft);
    frames.Release(kKeyEscape);
    frames.Run(game);
    ASSERT_EQ(game.Loop.State, GameState::PauseMenu);
    EXPECT_EQ(Hover(GameState::PauseMenu), 1);
}

// The settings rows step both ways with left and right; up and down skip the
// window size outside window mode.
TEST_F(KeysPlayTest, SettingsRowsStepWithTheArrows) {
    Press(kDown);  // shows the focus on START
    Press(kDown);
    Press(kReturn);
    ASSERT_EQ(game.Loop.State, GameState::SettingsScreen);
    SettingsScreenData& s = game.SettingsScreen;
    EXPECT_EQ(s.HoverIndex, kSettingsLanguageRow);
    Press(kDown);
    EXPECT_EQ(s.HoverIndex, kSettingsMusicRow);
    const int32_t music = s.Pending.Music;
    Press(kRight);
    EXPECT_EQ(s.Pending.Music, 1 - music);
    Press(kLeft);
    EXPECT_EQ(s.Pending.Music, music);
    Press(kDown);
    Press(kDown);
    ASSERT_EQ(s.HoverIndex, kSettingsScreenModeRow);
    const int32_t mode = s.Pending.GameScreen;
    Press(kLeft);
    EXPECT_EQ(s.Pending.GameScreen, mode > 0 ? mode - 1 : 2);
    Press(kRight);
    EXPECT_EQ(s.Pending.GameScreen, mode);
    // Full screen: the window size row takes no focus.
    while (s.Pending.GameScreen != kFullScreen) Press(kRight);
    Press(kDown);
    ASSERT_EQ(s.HoverIndex, kSettingsMotionRow);
    const OnOff motion = s.Pending.ReducedMotion;
    Press(kLeft);
    EXPECT_EQ(s.Pending.ReducedMotion, Toggled(motion));
    Press(kRight);
    EXPECT_EQ(s.Pending.ReducedMotion, motion);
    Press(kDown);
    EXPECT_EQ(s.HoverIndex, kSettingsOk);
    Press(kRight);
    EXPECT_EQ(s.HoverIndex, kSettingsCancel);
    Press(kReturn);
    EXPECT_EQ(game.Loop.State, GameState::MainMenu);
    EXPECT_EQ(game.Settings.GameScreen, kWindowed);
}

namespace {

// A virtual game controller, plugged in while the game runs.
struct VirtualController {
    int device = -1;
    SDL_Joystick* joystick = nullptr;
    bool Attach() {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Zelvan test pad";
        device = SDL_JoystickAttachVirtualEx(&desc);
        if (device < 0) return false;
        joystick = SDL_JoystickOpen(device);
        return joystick != nullptr;
    }
    void Detach() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        device = -1;
    }
};

}  // namespace

// The controller alone: plugged in while the game runs, its D-pad and stick
// move the focus and the cursor, A chooses, B goes back, Start pauses; its
// first press hides the pointer, and unplugging it is harmless.
TEST_F(KeysPlayTest, AControllerPlaysAlone) {
    ASSERT_TRUE(InitControllerFacility());
    VirtualController pad;
    ASSERT_TRUE(pad.Attach()) << SDL_GetError();
    frames.Run(game);
    EXPECT_EQ(OpenControllerCount(), 1);
    const auto push = [&](SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad.joystick, b, 1);
        SDL_JoystickUpdate();
        frames.Run(game);
        SDL_JoystickSetVirtualButton(pad.joystick, b, 0);
        SDL_JoystickUpdate();
        frames.Run(game);
    };
    const auto stick = [&](SDL_GameControllerAxis axis, int16_t value) {
        SDL_JoystickSetVirtualAxis(pad.joystick, axis, value);
        SDL_JoystickUpdate();
        frames.Run(game);
        SDL_JoystickSetVirtualAxis(pad.joystick, axis, 0);
        SDL_JoystickUpdate();
        frames.Run(game);
    };
    push(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // shows the focus
    EXPECT_TRUE(game.Navigation.PointerHidden);
    EXPECT_EQ(Hover(GameState::MainMenu), 1);
    stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);
    EXPECT_EQ(Hover(GameState::MainMenu), 2);
    stick(SDL_CONTROLLER_AXIS_LEFTY, -30000);
    EXPECT_EQ(Hover(GameState::MainMenu), 1);
    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game.Loop.State, GameState::StartMenu);
    push(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(game.Loop.State, GameState::MainMenu);
    push(SDL_CONTROLLER_BUTTON_A);
    push(SDL_CONTROLLER_BUTTON_A);
    ASSERT_EQ(game.Loop.State, GameState::Playing);
    push(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    ASSERT_TRUE(game.Navigation.Cursor.Shown);
    const int32_t tiles = game.Level.TheBoard.TileCount;
    push(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(game.Level.TheBoard.TileCount, tiles - 1);
    push(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game.Loop.State, GameState::PauseMenu);
    push(SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(game.Loop.State, GameState::Playing);

    // Moving the mouse shows the pointer again.
    frames.PointAt(30, 30);
    frames.Run(game);
    EXPECT_FALSE(game.Navigation.PointerHidden);

    pad.Detach();
    frames.Run(game);
    EXPECT_EQ(OpenControllerCount(), 0);
    frames.Run(game);
    ShutdownControllerFacility();
}
