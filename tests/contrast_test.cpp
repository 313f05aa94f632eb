// Every text stands out from what lies behind it by at least 4.5:1 (WCAG AA):
// the palette's inks on the boxes they are drawn on, and the white captions
// and titles on the faces of the real button and ribbon pictures, taken pixel
// by pixel over the rows the real font's letters cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "real_display.h"
#include "ui/compose.h"
#include "ui/palette.h"

using namespace zelvan::base;
using namespace zelvan::platform;
using namespace zelvan::ui;

namespace {

TEST(Contrast, RatioOfKnownPairs) {
    const struct {
        Colour A, B;
        double Ratio;
    } cases[] = {
        {{255, 255, 255, 255}, {0, 0, 0, 255}, 21.0},
        {{0, 0, 0, 255}, {255, 255, 255, 255}, 21.0},
        {{118, 118, 118, 255}, {255, 255, 255, 255}, 4.54},  // the usual AA grey on white
        {{233, 38, 130, 255}, {49, 68, 121, 255}, 2.27},     // the old help highlight
        {{49, 68, 121, 255}, {49, 68, 121, 255}, 1.0},
    };
    for (const auto& c : cases) EXPECT_NEAR(ContrastRatio(c.A, c.B), c.Ratio, 0.01);
}

TEST(Contrast, EveryPaletteInkOnTheTextBox) {
    // Each ink with the box it is read on: help, credits, settings rows, the
    // badge, the notices and the lines over the panels' text wells (whose
    // colour is the text box's).
    const Palette& p = kPalette;
    const struct {
        const char* Name;
        Colour Ink;
    } inks[] = {
        {"body", p.BodyTextColour},
        {"highlight", p.HighlightTextColour},
        {"dim", p.DimTextColour},
        {"badge", p.BadgeNumberColour},
        {"title", p.PanelTitleColour},
        {"credit heading", p.CreditHeadingColour},
        {"credit role", p.CreditRoleColour},
        {"credit legal", p.CreditLegalColour},
        {"reward", p.RewardColour},
        {"reason", p.ReasonColour},
    };
    for (const auto& ink : inks)
        EXPECT_GE(ContrastRatio(ink.Ink, p.TextBackColour), kLeastTextContrast) << ink.Name;
    // Dimmed still reads as dimmed.
    EXPECT_LT(ContrastRatio(p.DimTextColour, p.TextBackColour),
              ContrastRatio(p.BodyTextColour, p.TextBackColour) * 0.7);
}

// The rows of a text box the letters of font cover: from the top of the
// accented capitals to the bottom of the descenders, relative to the box top.
struct Rows {
    int32_t Top = 0, Bottom = 0, BoxHeight = 0;
};
Rows LetterRows(FontHandle font) {
    Image text;
    Rows rows;
    if (!RenderText(font, "\xC3\x89Hgjy", {255, 255, 255, 255}, nullptr, 2000, text)) return rows;
    rows.BoxHeight = text.height;
    rows.Top = text.height;
    for (int32_t y = 0; y < text.height; ++y)
        for (int32_t x = 0; x < text.width; ++x)
            if (text.Pixel(x, y)[3] >= 128) {
                rows.Top = std::min(rows.Top, y);
                rows.Bottom = std::max(rows.Bottom, y + 1);
            }
    return rows;
}

// The least contrast of ink against any visible pixel of picture inside the
// room's columns and the letter rows of a text centred on row centreY.
double LeastContrast(const Image& picture, Colour ink, TextRoom room, int32_t centreY,
                     const Rows& rows) {
    double least = 21.0;
    const int32_t top = centreY - rows.BoxHeight / 2;
    for (int32_t y = top + rows.Top; y < top + rows.Bottom; ++y)
        for (int32_t x = room.Left; x < room.Right; ++x) {
            if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
            const uint8_t* px = picture.Pixel(x, y);
            if (px[3] < 128) continue;
            least = std::min(least, ContrastRatio(ink, {px[0], px[1], px[2], 255}));
        }
    return least;
}

struct SkinContrast : RealGameTest {};

TEST_F(SkinContrast, CaptionsAndTitlesOnTheirFaces) {
    ASSERT_TRUE(OpenGameDisplayAsAtStartUp(game));
    const GameTemplates& t = game.Looks.Templates;
    const GameFonts& f = game.Looks.Fonts;
    const Rows caption = LetterRows(f.ButtonFont), title = LetterRows(f.TitleFont),
               row = LetterRows(f.RowFont);
    ASSERT_GT(caption.Bottom, caption.Top);
    ASSERT_GT(title.Bottom, title.Top);
    const Image quit = DecodedTemplate(t.Quit), large = DecodedTemplate(t.Settings),
                credits = DecodedTemplate(t.Credits), main = DecodedTemplate(t.MainMenu),
                start = DecodedTemplate(t.StartMenu), pause = DecodedTemplate(t.IngameMenu);
    const struct {
        const char* Name;
        const Image& Picture;
        Colour Ink;
        TextRoom Room;
        int32_t CentreY;
        const Rows& Letters;
    } cases[] = {
        {"blue button", t.ButtonLongBlue, kPalette.CaptionColour, kCaptionRoom, kCaptionCentreY,
         caption},
        {"pink button", t.ButtonLongPink, kPalette.CaptionHoverColour, kCaptionRoom,
         kCaptionCentreY, caption},
        {"slot caption on pink", t.ButtonLongPink, kPalette.CaptionColour, kCaptionRoom,
         kCaptionCentreY, caption},
        {"small panel ribbon", quit, kPalette.PanelTitleColour, TitleRoom(quit.width),
         kTitleCentreY, title},
        {"large panel ribbon", large, kPalette.PanelTitleColour, TitleRoom(large.width),
         kTitleCentreY, title},
        {"credits ribbon", credits, kPalette.PanelTitleColour, TitleRoom(credits.width),
         kTitleCentreY, title},
        {"main menu ribbon", main, kPalette.PanelTitleColour, TitleRoom(main.width), kTitleCentreY,
         title},
        {"start menu ribbon", start, kPalette.PanelTitleColour, TitleRoom(start.width),
         kTitleCentreY, title},
        {"pause ribbon", pause, kPalette.PanelTitleColour, TitleRoom(pause.width), kTitleCentreY,
         title},
        {"settings row", t.SettingsRow, kPalette.BodyTextColour, {70, 1576}, 62, row},
        {"settings row hovered", t.SettingsRow, kPalette.HighlightTextColour, {70, 1576}, 62, row},
        {"settings row dimmed", t.SettingsRow, kPalette.DimTextColour, {70, 1576}, 62, row},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(c.Picture.Empty()) << c.Name;
        EXPECT_GE(LeastContrast(c.Picture, c.Ink, c.Room, c.CentreY, c.Letters), kLeastTextContrast)
            << c.Name;
    }
}

}  // namespace
