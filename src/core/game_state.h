#pragma once
#include <cstdint>

namespace zelvan::core {

// The screen state that drives the frame loop. Values 2..8 are the front end,
// 9..14 the game states.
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

}  // namespace zelvan::core
