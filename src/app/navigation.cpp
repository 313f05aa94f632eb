#include "app/navigation.h"

#include <array>
#include <span>

#include "app/dispatch.h"
#include "app/services.h"

namespace zelvan::app {

namespace {

bool IntroState(GameState s) {
    return s == GameState::StudioLogo || s == GameState::TitleIntro;
}

// The focus on the current panel screen: its buttons, the focused number and
// how to focus another one. Empty buttons for a state without a panel.
struct ScreenFocus {
    std::span<const ButtonRecord> Buttons;
    int32_t Current = 0;
    std::function<bool(int32_t)> Usable;
    std::function<void(int32_t)> Focus;
};

ScreenFocus FocusOf(Game& game, GameState s) {
    ScreenFocus f;
    if (s == GameState::SettingsScreen) {
        SettingsScreenData& screen = game.SettingsScreen;
        f.Buttons = screen.Buttons;
        f.Current = screen.HoverIndex;
        // Window sizes mean nothing outside the window mode: that row takes no hover.
        f.Usable = [&screen](int32_t k) {
            return k != kSettingsResolutionRow || screen.Pending.GameScreen == kWindowed;
        };
        f.Focus = [&game](int32_t k) {
            game.SettingsScreen.HoverIndex = k;
            SetSettingsHighlight(game.Resolutions, game.SettingsScreen, k);
        };
    } else if (ButtonScreen* screen = ScreenButtons(game.Panels.Screens, s)) {
        f.Buttons = screen->Buttons;
        f.Current = screen->HoverIndex;
        f.Focus = [screen](int32_t k) {
            screen->HoverIndex = k;
            SetHighlight(*screen, k);
        };
    }
    return f;
}

FocusMove MoveOf(NavAction a) {
    switch (a) {
        case NavAction::Up:
            return FocusMove::Up;
        case NavAction::Down:
            return FocusMove::Down;
        case NavAction::Left:
            return FocusMove::Left;
        case NavAction::Right:
            return FocusMove::Right;
        case NavAction::Previous:
            return FocusMove::Previous;
        default:
            return FocusMove::Next;
    }
}

bool IsMove(NavAction a) {
    return a == NavAction::Up || a == NavAction::Down || a == NavAction::Left ||
           a == NavAction::Right || a == NavAction::Next || a == NavAction::Previous;
}

// A screen entered while the keys hold the focus starts with its focus shown.
void FollowScreenChange(Game& game) {
    KeyNavigation& n = game.Navigation;
    const GameState s = game.Loop.State;
    if (n.FocusedState == s) return;
    n.FocusedState = s;
    if (!n.FocusShown) return;
    ScreenFocus f = FocusOf(game, s);
    if (!f.Buttons.empty() && f.Current == 0) f.Focus(StartingFocus(s, f.Buttons, f.Usable));
}

void PlayNavigation(Game& game, NavAction a) {
    // A player on keys here is one on the panels that follow too.
    game.Navigation.FocusShown = true;
    BoardCursor& cursor = game.Navigation.Cursor;
    const Board& board = game.Level.TheBoard;
    if (IsMove(a)) {
        MoveBoardCursor(board, cursor, MoveOf(a));
        return;
    }
    if (a != NavAction::Activate) return;
    if (!cursor.Shown || !CursorOnFreeTile(board, cursor)) {
        MoveBoardCursor(board, cursor, FocusMove::Next);
        return;
    }
    // The pick a click on the tile's middle makes, with all its rules; the picked
    // tile leaves the board at once.
    int32_t x = 0, y = 0;
    CellClickPoint(board, cursor.Column, cursor.Row, cursor.Layer, x, y);
    ClickForState(game, x, y);
    KeepCursorOnFreeTile(game.Level.TheBoard, cursor);
}

void PanelNavigation(Game& game, GameState s, NavAction a) {
    KeyNavigation& n = game.Navigation;
    ScreenFocus f = FocusOf(game, s);
    if (f.Buttons.empty()) return;
    const bool wasShown = n.FocusShown;
    n.FocusShown = true;
    n.FocusedState = s;
    // The first key shows where the focus is (the hovered button, or where the
    // screen starts) before it moves it.
    if (f.Current == 0 || (!wasShown && a != NavAction::Activate)) {
        f.Focus(f.Current != 0 ? f.Current : StartingFocus(s, f.Buttons, f.Usable));
        return;
    }
    if (a == NavAction::Activate) {
        HandlePanelClick(game, s);
        return;
    }
    // Left and right step the settings' option rows; OK and CANCEL take the
    // focus across.
    const bool settingsRow =
        s == GameState::SettingsScreen &&
        ((f.Current >= kSettingsLanguageRow && f.Current <= kSettingsResolutionRow) ||
         f.Current == kSettingsMotionRow);
    if (settingsRow && a == NavAction::Right) {
        HandlePanelClick(game, s);
        return;
    }
    if (settingsRow && a == NavAction::Left) {
        SettingsContext ctx = SettingsOf(game);
        if (StepSettingsRowBack(ctx)) {
            PlayClickSound(game);
            ComposeSettingsRows(PanelBuildOf(game).Kit, game.Resolutions, game.SettingsScreen);
        }
        return;
    }
    const int32_t k = MoveButtonFocus(f.Buttons, f.Current, MoveOf(a), f.Usable);
    if (k != f.Current && k > 0) f.Focus(k);
}

}  // namespace

bool PointerDecidesHover(Game& game, int32_t x, int32_t y) {
    KeyNavigation& n = game.Navigation;
    const bool moved = n.PointerKnown && (x != n.PointerX || y != n.PointerY);
    n.PointerKnown = true;
    n.PointerX = x;
    n.PointerY = y;
    if (moved) {
        n.Cursor.Shown = false;
        if (n.PointerHidden) {
            n.PointerHidden = false;
            // Full screen hides the system pointer and draws its own.
            if (game.Settings.GameScreen != kFullScreen) HidePointer(false);
        }
    }
    return !n.FocusShown || moved;
}

void PointerClicks(Game& game, int32_t x, int32_t y) {
    KeyNavigation& n = game.Navigation;
    n.Cursor.Shown = false;
    if (!n.FocusShown) return;
    n.FocusShown = false;
    UpdateHoverForState(game, x, y);
}

void ApplyNavigation(Game& game, const FrameInput& input) {
    KeyNavigation& n = game.Navigation;
    if (input.FromController && !n.PointerHidden) {
        n.PointerHidden = true;
        if (game.Settings.GameScreen != kFullScreen) HidePointer(true);
    }
    for (NavAction a : input.Navigation) {
        const GameState s = game.Loop.State;
        // Once the frame has asked to leave the screen (a click, Escape, an action
        // before this one), the rest of its actions are not the next screen's.
        if (IntroState(s) || game.Loop.QuitRequested || StateChangePending(game)) break;
        if (a == NavAction::Back ||
            (a == NavAction::Pause && (s == GameState::Playing || s == GameState::PauseMenu))) {
            EscapeForState(game);
        } else if (a == NavAction::Pause) {
            continue;
        } else if (s == GameState::Playing) {
            PlayNavigation(game, a);
        } else {
            PanelNavigation(game, s, a);
        }
    }
}

void FollowRequestsWithFocus(Game& game) {
    FollowScreenChange(game);
    if (game.Loop.State == GameState::Playing)
        KeepCursorOnFreeTile(game.Level.TheBoard, game.Navigation.Cursor);
}

void DrawNavigation(const Game& game) {
    const KeyNavigation& n = game.Navigation;
    const GameState s = game.Loop.State;
    const int32_t band = FocusRingBand(game.Layout);
    if (s == GameState::Playing) {
        if (n.Cursor.Shown && CursorOnFreeTile(game.Level.TheBoard, n.Cursor))
            DrawFocusRing(CursorRing(game.Level.TheBoard, n.Cursor, game.Layout.TileSize), band);
        return;
    }
    if (!n.FocusShown) return;
    std::span<const ButtonRecord> buttons;
    int32_t k = 0;
    if (s == GameState::SettingsScreen) {
        buttons = game.SettingsScreen.Buttons;
        k = game.SettingsScreen.HoverIndex;
    } else if (const ButtonScreen* screen = ScreenButtons(game.Panels.Screens, s)) {
        buttons = screen->Buttons;
        k = screen->HoverIndex;
    }
    if (k < 1 || size_t(k) > buttons.size()) return;
    const ButtonRecord& b = buttons[size_t(k - 1)];
    DrawFocusRing({b.Left, b.Top, b.Right, b.Bottom}, band);
}

}  // namespace zelvan::app
