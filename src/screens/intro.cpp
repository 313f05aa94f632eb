/*
 * Draws the studio logo and the title screen, and advances them one frame per call. StepIntro
 * counts the logo's frames, frees its picture and requests the title; there the same counter times
 * a wait, and TitleAlpha then drives the fade. The draw functions only read the alpha and the
 * geometry that StepIntro leaves in the context.
 */
#include "screens/intro.h"

#include <algorithm>

#include "platform/display.h"
#include "ui/backdrop.h"

namespace zelvan::screens {
using namespace zelvan::platform;
using namespace zelvan::ui;

void DrawStudioLogo(const GamePictures& pictures) {
    if (PictureExists(pictures.StudioLogoPicture))
        DrawPictureOpaque(pictures.StudioLogoPicture, 0, 0);
    else
        ClearScreen(Colour{255, 255, 255, 255});
}

void DrawTitleBackdrop(const IntroContext& ctx) {
    if (PictureExists(ctx.Pictures.FrontBackdrop))
        DrawBackdrop(ctx.Layout, ctx.Pictures.FrontBackdrop);
    else
        ClearScreen(Colour{233, 38, 130, 255});
}

void DrawTitlePicture(const IntroContext& ctx) {
    const LayoutMetrics& m = ctx.Layout;
    // A title that could not be decoded is not drawn: nothing stands in for it.
    const uint8_t alpha = uint8_t(std::clamp(ctx.TitleAlpha, 0, 255));
    DrawPictureStretched(ctx.Pictures.Title, m.TitleX, m.TitleY, m.TitleWidth, m.TitleHeight,
                         alpha);
}

ScreenRequest StepIntro(IntroContext& ctx, GameState state) {
    if (state == GameState::StudioLogo) {
        ctx.FrameCounter += 1;
        if (ctx.FrameCounter > 100) {
            FreePicture(ctx.Pictures.StudioLogoPicture);
            ctx.Pictures.StudioLogoPicture = 0;
            // The title's wait uses this same counter and expects it to start at 0.
            ctx.FrameCounter = 0;
            return EnterRequest(GameState::TitleIntro);
        }
    } else if (state == GameState::TitleIntro) {
        if (ctx.TitleAlpha == 255) {
            ctx.FrameCounter += 1;
            if (ctx.FrameCounter > 200) {
                ctx.FrameCounter = 0;
                // Leaving 255 is what ends the wait. From 250, steps of 5 land exactly on 0 after
                // 50 frames, which the equality test below needs.
                ctx.TitleAlpha = 250;
            }
        } else {
            ctx.TitleAlpha -= 5;
            if (ctx.TitleAlpha == 0) {
                FreePicture(ctx.Pictures.Title);
                ctx.Pictures.Title = 0;
                return EnterRequest(GameState::MainMenu);
            }
            LayoutMetrics& m = ctx.Layout;
            m.TitleWidth += m.TitleGrowth;
            // Derived from the new width each time, so rounding does not add up over the frames: a
            // width of 960 gives 637.
            m.TitleHeight = m.TitleWidth * 1274 / 1920;
            m.TitleX = m.ScreenWidth / 2 - m.TitleWidth / 2;
            m.TitleY = m.ScreenHeight / 2 - m.TitleHeight / 2;
        }
    }
    return {};
}

}  // namespace zelvan::screens
