#pragma once
// Moving and choosing without a mouse: the navigation keys and the buttons,
// D-pad and left stick of game controllers, turned into the frame's actions
// (FrameInput::Navigation). Controllers come and go while the game runs.
#include <cstdint>

#include "platform/frame_input.h"

namespace zelvan::platform {

// The game-controller facility, with the controllers already plugged in.
// False when the system has none; the game then runs on mouse and keys.
bool InitControllerFacility();
void ShutdownControllerFacility();
int32_t OpenControllerCount();

// Tests of the real program: with ZELVAN_TEST_CONTROLLER naming a file, each
// whole line appended to it works a virtual controller, once a frame: "attach",
// "detach", "press BUTTON" (a, b, start, up, down, left, right; up again two
// frames later), "stick x|y VALUE" (the left stick, -32768 to 32767).
void StepTestController();

// The system pointer hidden (a controller is in use) or shown again.
void HidePointer(bool hidden);

// Key and controller codes the mapping reads (SDL's numbering), for tests.
// -1 where nothing is mapped; a key's auto-repeat moves but never activates.
int32_t NavActionOfKey(int32_t scancode, bool shift, bool repeat);
int32_t NavActionOfControllerButton(int32_t button);

// The left stick's direction on one axis: a push past the threshold gives
// one move, and it must come back near the middle before it gives another.
struct StickAxis {
    int8_t Pushed = 0;  // -1, 0, 1
};
// -1, 0 or 1: a new push that way.
int32_t StepStickAxis(StickAxis& axis, int32_t value);

}  // namespace zelvan::platform
