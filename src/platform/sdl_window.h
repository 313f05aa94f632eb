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

// A window's size in the points it is placed and pointed in and in the pixels it
// is drawn in: the same but on a scaled Wayland output. Never 0.
struct WindowScale {
    int pointWidth = 1, pointHeight = 1, pixelWidth = 1, pixelHeight = 1;
};

inline WindowScale WindowScaleOf(SDL_Window* window) {
    WindowScale w;
    if (!window) return w;
    int pw = 0, ph = 0, lw = 0, lh = 0;
    SDL_GetWindowSize(window, &lw, &lh);
    SDL_GetWindowSizeInPixels(window, &pw, &ph);
    if (lw > 0 && lh > 0 && pw > 0 && ph > 0) w = {lw, lh, pw, ph};
    return w;
}

}  // namespace zelvan::platform
