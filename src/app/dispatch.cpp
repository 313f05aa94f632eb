#include "app/dispatch.h"

#include "app/frame_loop.h"
#include "app/screens.h"
#include "app/services.h"

void DrawCurrentState(Game& game) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo) {
        DrawStudioLogo(game);
    } else if (s == GameState::TitleIntro) {
        DrawTitleIntro(game);
    } else if (IsFrontEndState(s)) {
        DrawPanelScreen(game, s);
    } else {
        DrawGamePicture(game);
        if (s != GameState::Playing) DrawPanelScreen(game, s);
    }
}

void StepCurrentState(Game& game) {
    if (game.Loop.State == GameState::Playing) StepFlight(game);
    if (game.Loop.State == GameState::LevelFinished) UpdateStarBurst(game);
}

void UpdateHoverForState(Game& game, int32_t x, int32_t y) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo || s == GameState::TitleIntro) return;
    if (s == GameState::Playing)
        UpdateMenuButtonHover(game, x, y);
    else
        UpdateHover(game, s, x, y);
}

void ClickForState(Game& game, int32_t x, int32_t y) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo || s == GameState::TitleIntro) return;
    if (s == GameState::Playing)
        ClickInPlaying(game, x, y);
    else
        HandleClick(game, s);
}

void EscapeForState(Game& game) {
    const GameState s = game.Loop.State;
    if (s == GameState::StudioLogo || s == GameState::TitleIntro) return;
    if (s == GameState::MainMenu) {
        game.Loop.QuitRequested = true;
        return;
    }
    EscapeOnScreen(game, s);
}

void RestartCurrentLevel(Game& game) {
    RestartLevelKey(game);
}

void SetGameState(Game& game, GameState state) {
    if (state != GameState::StudioLogo && state != GameState::TitleIntro &&
        state != GameState::Playing)
        ClearHover(game, state);
    game.Loop.State = state;
}
