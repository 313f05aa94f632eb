#pragma once
// The states of the frame loop, and what a screen's action asks of the
// dispatcher. Screens never switch the state themselves: they return a
// request and the dispatcher carries it out.
#include <cstdint>
#include <optional>

#include "core/level_flow.h"
#include "core/ports.h"

namespace zelvan::screens {
using namespace zelvan::core;

// The screen state that drives the frame loop; the rules never see it. Values 2..8 are the front
// end, 9..14 the game states.
enum class GameState : int32_t {
    StudioLogo = 0,
    TitleIntro = 1,
    MainMenu = 2,
    StartMenu = 3,
    DeleteConfirm = 4,
    HelpScreen = 5,
    CreditsScreen = 6,
    SettingsScreen = 7,
    QuitConfirm = 8,
    Playing = 9,
    PauseMenu = 10,
    InGameQuitConfirm = 11,
    LevelFinished = 12,
    AllCompleted = 13,
    GameOver = 14,
};

inline bool IsFrontEndState(GameState s) {
    return s >= GameState::MainMenu && s <= GameState::QuitConfirm;
}
inline bool IsGameState(GameState s) {
    return s >= GameState::Playing;
}

struct ScreenRequest {
    std::optional<GameState> Next;  // enter this state (its screen is entered fresh)
    bool Quit = false;              // the normal quit path
    int32_t StartSlot = 0;          // 1..4: start the level of this progress slot
    // A verb of the level flow (an in-game panel's button, Escape, F5); play carries it
    // out, and the screen its events lead to is asked for then.
    std::optional<LevelVerb> Verb;
    bool Reopen = false;  // close and reopen the display in this mode and size
    ScreenMode ReopenMode = kFullScreen;
    int32_t ReopenResolution = 0;  // stored; a window opens at the largest that fits
    bool RebuildPanels = false;    // compose every panel again (a new language)
    // Written at once, so a crash loses nothing: the progress slots changed,
    // the settings changed.
    bool SaveProgress = false;
    bool SavePreferences = false;
};

inline ScreenRequest EnterRequest(GameState next) {
    ScreenRequest r;
    r.Next = next;
    return r;
}

}  // namespace zelvan::screens
