#pragma once
// The operations of the screens the frame loop dispatches to.
#include <cstdint>

#include "app/game.h"

// A backdrop: its tile picture drawn at (c * tile, r * tile) for the columns
// and rows BackdropTileCounts names, covering the screen.
void DrawBackdrop(const Game& game, PictureHandle tile);

// Panels and buttons (front end and in-game panels).
void DrawPanelScreen(Game& game, GameState screen);
void UpdateHover(Game& game, GameState screen, int32_t x, int32_t y);
void HandleClick(Game& game, GameState screen);
// Escape on a front-end or in-game panel screen.
void EscapeOnScreen(Game& game, GameState screen);
// Clears the hover of a screen and shows its buttons normal.
void ClearHover(Game& game, GameState screen);

// Level flow, called by the panels.
// The start-menu slot button of slot 1..4: the slot becomes the current one.
void StartLevelFromSlot(Game& game, int32_t slot);
// A button (1-based) of PauseMenu, InGameQuitConfirm, LevelFinished,
// AllCompleted or GameOver, after the click sound.
void InGamePanelAction(Game& game, GameState screen, int32_t button);
void InGameEscape(Game& game, GameState screen);
// The star burst over the frozen game picture, under the LevelFinished panel.
void DrawStarBurst(Game& game);

// The settings screen keeps its own rows, hover and panel.
void BuildSettingsPanel(Game& game);
void OpenSettingsScreen(Game& game);  // copies the settings and enters the screen
void DrawSettingsScreen(Game& game);
void UpdateSettingsHover(Game& game, int32_t x, int32_t y);
int32_t SettingsHoverIndex(Game& game);
void SettingsClick(Game& game);        // after the click sound
void LeaveSettingsScreen(Game& game);  // cancel and Escape

// Play.
void StartLevelFromSlot(Game& game, int32_t slot);
void InGamePanelAction(Game& game, GameState screen, int32_t button);
void InGameEscape(Game& game, GameState screen);
void DrawGamePicture(Game& game);
void DrawStarBurst(Game& game);
void BuildLevelBadge(Game& game, int32_t level);
// The layout measures play uses, after every layout computation.
void UpdatePlayLayout(Game& game);
// The start-menu button of a slot shows its new level (front end).
void RebuildSlotButton(Game& game, int32_t slot, int32_t level);
void ClickInPlaying(Game& game, int32_t x, int32_t y);
void UpdateMenuButtonHover(Game& game, int32_t x, int32_t y);
void StepFlight(Game& game);
void UpdateStarBurst(Game& game);
void RestartLevelKey(Game& game);
