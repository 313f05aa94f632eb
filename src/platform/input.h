#pragma once
// The frame's input from the system: events, keyboard and pointer, read once
// per frame into a FrameInput (platform/frame_input.h).
#include <cstdint>

#include "platform/frame_input.h"

namespace zelvan::platform {

// Takes every pending event and reads the keyboard, the pointer and the
// window: the input of one frame. In full screen the window's events other than
// a close are not kept.
FrameInput ReadFrameInput(bool fullScreen);
// The key a system key event means (platform/frame_input.h), -1 for none of
// them: place is the key's position (the USB usage number), symbol the
// character the keyboard layout gives it.
int32_t KeyOfSystemKey(int32_t place, int32_t symbol);
// Puts the pointer at a point of the window's client area.
void WarpPointer(int32_t x, int32_t y);
// The system's id of the game window, 0 without one: the window events a test
// queues name it.
uint32_t GameWindowSystemId();

}  // namespace zelvan::platform
