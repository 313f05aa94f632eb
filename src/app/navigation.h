#pragma once
// Keys and controllers driving the screens: the focus on panel buttons, the
// settings rows stepped by arrows, the board cursor, and the pointer giving
// way to them and taking over again.
#include <cstdint>

#include "app/game.h"
#include "platform/frame_input.h"
#include "platform/nav_input.h"

namespace zelvan::app {
using namespace zelvan::platform;

// Every frame with the pointer's place, before the hover update: a moved
// pointer hides the board cursor and shows the system pointer again. True
// when the hover update is to run: always while the keys have not taken the
// focus, otherwise only when the pointer has moved.
bool PointerDecidesHover(Game& game, int32_t x, int32_t y);

// A mouse click is the mouse player's: the button under the pointer, not the
// one the keys left the focus on, is the one clicked, and the ring hides.
void PointerClicks(Game& game, int32_t x, int32_t y);

// The frame's navigation actions, in order, on the screen they were meant for: the
// actions after one that asked to leave it go unused.
void ApplyNavigation(Game& game, const FrameInput& input);
// After the frame's requests are carried out: a screen entered while the keys hold
// the focus shows it from its first frame, and the board cursor stays on a free tile.
void FollowRequestsWithFocus(Game& game);

// The focus ring round the focused button, or the board cursor in play.
void DrawNavigation(const Game& game);

}  // namespace zelvan::app
