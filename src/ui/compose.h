#pragma once
// Composing panel and caption pictures: text drawn onto a design-size copy of
// a template, then scaled to its on-screen size and handed to the display.
#include <cstdint>
#include <functional>
#include <string>

#include "base/image.h"
#include "ui/layout.h"
#include "ui/palette.h"
#include "ui/shown_text.h"
#include "ui/skin.h"

namespace zelvan::ui {
using namespace zelvan::base;

// Design geometry of the caption buttons and panel titles.
inline constexpr int32_t kCaptionCentreX = 267;
inline constexpr int32_t kCaptionCentreY = 58;
inline constexpr int32_t kTitleCentreY = 42;

struct CaptionPictures {
    int32_t Normal = 0;
    int32_t Highlight = 0;
};

// The template decoded last while all panels are built; panels on one
// template are built one after another, so each is decoded once per build.
struct TemplateCache {
    const TemplatePng* Key = nullptr;
    Image Pixels;
};

// What composing reads: the looks, the layout and, while every panel is
// built, the template cache (nullptr otherwise).
struct ComposeKit {
    const Skin& Looks;
    const LayoutMetrics& Layout;
    TemplateCache* Cache = nullptr;
};

// text with every "#" replaced by number in decimal.
std::string WithNumber(const std::string& text, int32_t number);

// The caption of a start-menu slot button: newGameText for level 1, otherwise
// levelText with every "#" replaced by the level in decimal.
std::string SlotCaption(int32_t level, const std::string& newGameText,
                        const std::string& levelText);

// Scales a composed design-size picture to its on-screen size and makes it a
// picture with that display size; 0 when there is nothing to show.
int32_t FinishPicture(const Image& canvas, int32_t width, int32_t height);
// The normal and highlighted pictures of a long caption button.
CaptionPictures ComposeCaptionPair(const ComposeKit& kit, const std::string& caption,
                                   Colour hoverColour);
// Draws text onto canvas with its centre at (centreX, centreY): the top-left
// corner is (centreX - width / 2, centreY - height / 2), halves truncated.
void DrawTextCentredAt(Image& canvas, const Image& text, int32_t centreX, int32_t centreY);
// Horizontally centred on the canvas, top edge at y.
void DrawTextCentredOnRow(Image& canvas, const Image& text, int32_t y);

// The pixels of a panel template, through the kit's cache when it has one.
Image PanelTemplatePixels(const ComposeKit& kit, const TemplatePng& panelTemplate);

// A panel picture of the given on-screen size: the template with its title
// centred at the top and whatever extra draws onto the design-size canvas;
// then, once the picture is scaled, whatever shown draws at the shown size.
using ExtraText = std::function<void(Image& canvas)>;
using ShownText = std::function<void(Image& canvas, const ShownScale& scale)>;
int32_t ComposePanel(const ComposeKit& kit, const TemplatePng& panelTemplate,
                     const std::string& title, const ExtraText& extra, PixelSize size,
                     const ShownText& shown = nullptr);

}  // namespace zelvan::ui
