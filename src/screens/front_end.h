#pragma once
// What the buttons and the Escape key of the front-end screens do.
#include <cstdint>

#include "app/game.h"

// The action of a front-end screen's button (1-based), run after the click sound.
void FrontEndAction(Game& game, GameState screen, int32_t button);
// Escape on a front-end screen, per screen; never plays the click sound.
void FrontEndEscape(Game& game, GameState screen);
