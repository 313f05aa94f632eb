#pragma once
// Inside the platform layer only: the event reader hands every event here.
#include <SDL.h>

namespace zelvan::platform {

// Notes key downs, controller buttons and stick moves, and controllers
// plugged in or out.
void RecordNavEvent(const SDL_Event& event);

}  // namespace zelvan::platform
