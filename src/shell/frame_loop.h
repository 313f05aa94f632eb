#pragma once
#include "shell/game.h"

// One iteration of the frame loop. Tests call it directly to step frames
// without real time passing.
void RunFrame(Game& game);
// The loop driver: iterations until QuitRequested.
void RunFrameLoop(Game& game);

void SetGameState(Game& game, GameState state);
void TakeScreenshot(Game& game);
void ToggleMusicKey(Game& game);
