#pragma once
// The studio logo (101 frames) and the title that waits 201 frames, then
// fades out while it grows.
#include <cstdint>
#include <functional>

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
    // Makes the title's picture where it is still to be made.
    std::function<void()> MakeTitle;
};

void DrawStudioLogo(const GamePictures& pictures);
void DrawTitleIntro(const IntroContext& ctx);
// One frame of the logo or the title; both free their picture when done.
ScreenRequest StepIntro(IntroContext& ctx, GameState state);

}  // namespace zelvan::screens
