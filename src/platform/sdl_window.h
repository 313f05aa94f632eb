#pragma once
// Inside platform/ only: what the input reader and the display share of SDL.
#include <SDL.h>

namespace zelvan::platform {

// The game window, nullptr while the display is closed.
SDL_Window* GameSdlWindow();
// Every event taken from the system passes here: an exposed window or lost
// render targets make the display draw its next frame whole.
void NoteSystemEvent(const SDL_Event& e);
// A press on a closed window must not fire on the next one.
void ForgetPointerPresses();

}  // namespace zelvan::platform
