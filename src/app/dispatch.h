#pragma once
// What the frame loop calls for the current GameState: drawing, hover,
// clicks, Escape and the per-frame steps, routed to the screen that owns it.
#include <cstdint>

#include "app/game.h"

void DrawCurrentState(Game& game);
void StepCurrentState(Game& game);  // flight in Playing, star burst in LevelFinished
void UpdateHoverForState(Game& game, int32_t x, int32_t y);
void ClickForState(Game& game, int32_t x, int32_t y);
void EscapeForState(Game& game);
void RestartCurrentLevel(Game& game);

// Music of the current state group: the menu music in the front end, the
// level track in play.
void PauseStateMusic(Game& game);
void ResumeStateMusic(Game& game);
