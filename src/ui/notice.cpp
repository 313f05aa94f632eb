/*
 * Shows one message for a set number of frames. PostNotice stores only text and time; the first
 * DrawNotice renders the picture, later calls reuse it, and the last counted frame frees it. Each
 * DrawNotice call is one frame, so it should run once per frame.
 */
#include "ui/notice.h"

#include <algorithm>

#include "ui/palette.h"

namespace zelvan::ui {
using namespace zelvan::base;

void PostNotice(ScreenNotice& notice, const std::string& text, int32_t frames) {
    // Must come before the reset below, which wipes the handle.
    if (notice.Picture != 0) FreePicture(notice.Picture);
    notice = ScreenNotice{};
    notice.Text = text;
    notice.FramesLeft = frames;
}

void DrawNotice(ScreenNotice& notice, const GameFonts& fonts, const LayoutMetrics& layout) {
    if (notice.FramesLeft <= 0) return;
    if (notice.Picture == 0 && !notice.Text.empty()) {
        Image text;
        if (RenderText(fonts.BodyFont, notice.Text, kPalette.BodyTextColour,
                       &kPalette.TextBackColour, text)) {
            // A line of small print at the foot of the screen, shrunk to fit its width.
            const int64_t maxWidth = int64_t(layout.ScreenWidth) * 9 / 10;
            int64_t height = std::max(1, layout.ScreenHeight / 24);
            // Width follows the text's proportions at the chosen height; if too wide, height is
            // recomputed from the limit instead.
            int64_t width = int64_t(text.width) * height / std::max(1, text.height);
            if (width > maxWidth) {
                width = maxWidth;
                height = int64_t(text.height) * width / std::max(1, text.width);
            }
            notice.Picture = CreatePicture(text);
            notice.Width = int32_t(std::max<int64_t>(1, width));
            notice.Height = int32_t(std::max<int64_t>(1, height));
            SetPictureDisplaySize(notice.Picture, notice.Width, notice.Height);
        }
    }
    if (notice.Picture != 0) {
        DrawPictureBlended(notice.Picture, (layout.ScreenWidth - notice.Width) / 2,
                           layout.ScreenHeight - notice.Height - layout.ScreenHeight / 20);
    }
    notice.FramesLeft -= 1;
    if (notice.FramesLeft == 0 && notice.Picture != 0) {
        FreePicture(notice.Picture);
        notice.Picture = 0;
    }
}

void ForgetNoticePicture(ScreenNotice& notice) {
    // Clears the handle without freeing it; text and time remain, so the next draw renders the
    // picture again.
    notice.Picture = 0;
}

}  // namespace zelvan::ui
