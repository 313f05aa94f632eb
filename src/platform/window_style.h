#pragma once
#include <cstdint>

namespace zelvan::platform {

// How the game window is shown: over the whole screen, as a window with a caption, or as
// a window without one.
enum class WindowStyle : int32_t { FullScreen, Captioned, Borderless };

}  // namespace zelvan::platform
