#pragma once
// A one-line message shown over every screen for a few seconds.
#include <cstdint>
#include <string>

#include "platform/display.h"
#include "ui/layout.h"
#include "ui/skin.h"

namespace zelvan::ui {
using namespace zelvan::platform;

inline constexpr int32_t kNoticeFrames = 5 * 60;

struct ScreenNotice {
    std::string Text;
    int32_t FramesLeft = 0;
    PictureHandle Picture = 0;  // rendered on first draw; 0 again after the display closes
    int32_t Width = 0;
    int32_t Height = 0;
};

// Replaces any notice being shown.
void PostNotice(ScreenNotice& notice, const std::string& text, int32_t frames = kNoticeFrames);

// Draws the notice centred near the bottom of the screen and counts one frame off it.
void DrawNotice(ScreenNotice& notice, const GameFonts& fonts, const LayoutMetrics& layout);

// The display closed and took the picture with it.
void ForgetNoticePicture(ScreenNotice& notice);

}  // namespace zelvan::ui
