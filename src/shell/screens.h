#pragma once
// The operations of the screens the frame loop dispatches to.
#include <cstdint>

#include "shell/game.h"

// Panels and buttons (front end and in-game panels).
void DrawPanelScreen(Game& game, GameState screen);
void UpdateHover(Game& game, GameState screen, int32_t x, int32_t y);
void HandleClick(Game& game, GameState screen);
// Escape on a front-end or in-game panel screen.
void EscapeOnScreen(Game& game, GameState screen);
// Clears the hover of a screen and shows its buttons normal.
void ClearHover(Game& game, GameState screen);

// Play.
void DrawGamePicture(Game& game);
void ClickInPlaying(Game& game, int32_t x, int32_t y);
void UpdateMenuButtonHover(Game& game, int32_t x, int32_t y);
void StepFlight(Game& game);
void UpdateStarBurst(Game& game);
void RestartLevelKey(Game& game);
