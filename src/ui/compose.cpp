#include "ui/compose.h"

#include "platform/display.h"

namespace zelvan::ui {
using namespace zelvan::platform;

int32_t FinishPicture(const Image& canvas, int32_t width, int32_t height) {
    if (canvas.Empty() || width <= 0 || height <= 0) return 0;
    if (canvas.width == width && canvas.height == height) {
        const int32_t picture = CreatePicture(canvas);
        if (picture) SetPictureDisplaySize(picture, width, height);
        return picture;
    }
    Image scaled;
    if (!ResizeImage(canvas, width, height, scaled)) return 0;
    const int32_t picture = CreatePicture(scaled);
    if (picture) SetPictureDisplaySize(picture, width, height);
    return picture;
}

namespace {

int32_t ComposeCaption(const ComposeKit& kit, const Image& buttonTemplate,
                       const std::string& caption, Colour colour) {
    if (buttonTemplate.Empty()) return 0;
    Image canvas = buttonTemplate;
    Image text;
    // A missing caption, or one the font cannot render, leaves a plain button.
    if (RenderText(kit.Looks.Fonts.ButtonFont, caption, colour, nullptr, text))
        DrawTextCentredAt(canvas, text, kCaptionCentreX, kCaptionCentreY);
    return FinishPicture(canvas, kit.Layout.LongButtonWidth, kit.Layout.ButtonHeight);
}

}  // namespace

CaptionPictures ComposeCaptionPair(const ComposeKit& kit, const std::string& caption,
                                   Colour hoverColour) {
    return {
        ComposeCaption(kit, kit.Looks.Templates.ButtonLongBlue, caption, kPalette.CaptionColour),
        ComposeCaption(kit, kit.Looks.Templates.ButtonLongPink, caption, hoverColour)};
}

std::string WithNumber(const std::string& text, int32_t number) {
    const std::string digits = std::to_string(number);
    std::string out;
    for (char c : text) {
        if (c == '#')
            out += digits;
        else
            out += c;
    }
    return out;
}

std::string SlotCaption(int32_t level, const std::string& newGameText,
                        const std::string& levelText) {
    if (level == 1) return newGameText;
    return WithNumber(levelText, level);
}

void DrawTextCentredAt(Image& canvas, const Image& text, int32_t centreX, int32_t centreY) {
    BlitImage(text, canvas, centreX - text.width / 2, centreY - text.height / 2, BlitMode::Blend);
}

void DrawTextCentredOnRow(Image& canvas, const Image& text, int32_t y) {
    BlitImage(text, canvas, canvas.width / 2 - text.width / 2, y, BlitMode::Blend);
}

Image PanelTemplatePixels(const ComposeKit& kit, const TemplatePng& panelTemplate) {
    TemplateCache* cache = kit.Cache;
    if (!cache) return DecodedTemplate(panelTemplate);
    if (cache->Key != &panelTemplate) {
        cache->Pixels = DecodedTemplate(panelTemplate);
        cache->Key = &panelTemplate;
    }
    return cache->Pixels;
}

int32_t ComposePanel(const ComposeKit& kit, const TemplatePng& panelTemplate,
                     const std::string& title, const ExtraText& extra, PixelSize size,
                     const ShownText& shown) {
    Image canvas = PanelTemplatePixels(kit, panelTemplate);
    if (canvas.Empty()) return 0;
    Image text;
    if (RenderText(kit.Looks.Fonts.TitleFont, title, kPalette.PanelTitleColour, nullptr, text))
        DrawTextCentredAt(canvas, text, canvas.width / 2, kTitleCentreY);
    if (extra) extra(canvas);
    if (!shown) return FinishPicture(canvas, size.Width, size.Height);
    if (size.Width <= 0 || size.Height <= 0) return 0;
    Image scaled;
    if (!ResizeImage(canvas, size.Width, size.Height, scaled)) return 0;
    shown(scaled, ShownScale{canvas.width, canvas.height, size.Width, size.Height});
    return FinishPicture(scaled, size.Width, size.Height);
}

}  // namespace zelvan::ui
