#include "ui/notice.h"

#include "ui/palette.h"

namespace zelvan::ui {
using namespace zelvan::base;

void PostNotice(ScreenNotice& notice, const std::string& text, int32_t frames) {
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
            notice.Picture = CreatePicture(text);
            notice.Width = text.width;
            notice.Height = text.height;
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
    notice.Picture = 0;
}

}  // namespace zelvan::ui
