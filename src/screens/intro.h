#pragma once
// The studio logo (101 frames) and the title that waits 201 frames, then
// fades out while it grows.
#include <cstdint>

#include "screens/screen.h"
#include "ui/layout.h"
#include "ui/skin.h"

namespace zelvan::screens {
using namespace zelvan::ui;

struct IntroContext {
    int32_t& FrameCounter;
    int32_t& TitleAlpha;
    LayoutMetrics& Layout;  // the title's growing geometry
    GamePictures& Pictures;
};

void DrawStudioLogo(const GamePictures& pictures);
// The title screen in two halves: the backdrop, then the title over it, so the
// caller can make the title's picture between them where it is still to be made.
void DrawTitleBackdrop(const IntroContext& ctx);
void DrawTitlePicture(const IntroContext& ctx);
// One frame of the logo or the title; both free their picture when done.
ScreenRequest StepIntro(IntroContext& ctx, GameState state);

}  // namespace zelvan::screens
