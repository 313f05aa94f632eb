#pragma once
// Inside the platform layer only: the frame's event reader hands every event here.
#include <SDL.h>

#include "platform/frame_input.h"

namespace zelvan::platform {

// Key downs, controller buttons and stick moves go into the frame's
// navigation; controllers plugged in or out are opened or closed.
void TakeNavEvent(const SDL_Event& event, FrameInput& in);

}  // namespace zelvan::platform
