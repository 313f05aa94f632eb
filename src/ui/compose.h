#pragma once
// Composing panel and caption pictures: text drawn onto a design-size copy of
// a template, then scaled to its on-screen size and handed to the display.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

// The run of a design-size picture that text may cover, Left to Right: the
// straight part of a ribbon, button face or text well, clear of its rounded
// ends, so no text touches them.
struct TextRoom {
    int32_t Left = 0;
    int32_t Right = 0;
    int32_t Width() const { return Right - Left; }
};

// The long button's face is a pill with ends of radius 44.
inline constexpr TextRoom kCaptionRoom{45, 489};
// The title ribbon of a panel template of this width.
TextRoom TitleRoom(int32_t templateWidth);
// The text well of the credits and large panels (x 40 to width - 40, corner
// radius 28).
TextRoom WellRoom(int32_t templateWidth);

// One text as it was drawn onto a design-size picture: the box it covers and
// the room it had to stay in, with the font its role asks for and the one it
// was drawn with. Composing notes these only when asked to, for checks that
// every text fits.
struct DrawnText {
    std::string What;  // "title", "caption", "row label", "row value", "line"
    std::string Text;
    int32_t CanvasWidth = 0;
    TextRoom Room;
    int32_t Left = 0;
    int32_t Right = 0;
    FontHandle Font = 0;
    FontHandle DrawnWith = 0;
};

struct CaptionPictures {
    int32_t Normal = 0;
    int32_t Highlight = 0;
};

// The template decoded last while all panels are built; panels on one
// template are built one after another, so each is decoded once per build.
// Templates larger than this are decoded for each panel instead.
inline constexpr size_t kLargestCachedTemplateBytes = 4u << 20;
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
    std::vector<DrawnText>* Drawn = nullptr;  // where to note every drawn text, if anywhere
    // The size every panel title shares in this language (0: each title its own).
    FontHandle TitleFont = 0;
};

// The font to draw with so that what measure measures is at most width: font
// itself where that already holds, otherwise the largest smaller size of its
// face that fits (kept in fonts.Smaller for the next text).
using MeasureWith = std::function<int32_t(FontHandle font)>;
FontHandle FittingFont(const GameFonts& fonts, FontHandle font, int32_t width,
                       const MeasureWith& measure);
// The same for one line of text.
FontHandle FittingFont(const GameFonts& fonts, FontHandle font, const std::string& text,
                       int32_t width);

// Like texts (the titles of all panels, the captions of one screen) share one
// size: the largest size of font at which every one of them fits its width.
struct FamilyMember {
    std::string Text;
    int32_t Width = 0;
};
FontHandle FamilyFont(const GameFonts& fonts, FontHandle font,
                      const std::vector<FamilyMember>& members);

// Notes a drawn text in kit.Drawn, when the kit has one.
void NoteDrawnText(const ComposeKit& kit, DrawnText drawn);

// Draws text centred on the canvas with its top edge at y, in font or, where
// it would not fit room, in the largest smaller size that does.
void DrawFittedLine(const ComposeKit& kit, Image& canvas, FontHandle font, const std::string& text,
                    Colour colour, const Colour* background, int32_t y, TextRoom room);

// A small filled triangle pointing left or right, its tip at (tipX, centreY),
// width wide and height high, edges smoothed.
void DrawStepArrow(Image& canvas, int32_t tipX, int32_t centreY, int32_t width, int32_t height,
                   bool pointsRight, Colour colour);
// text with every "#" replaced by number in decimal.
std::string WithNumber(const std::string& text, int32_t number);

// The caption of a start-menu slot button: newGameText for level 1, otherwise
// levelText with every "#" replaced by the level in decimal.
std::string SlotCaption(int32_t level, const std::string& newGameText,
                        const std::string& levelText);

// Scales a composed design-size picture to its on-screen size and makes it a
// picture with that display size; 0 when there is nothing to show.
int32_t FinishPicture(const Image& canvas, int32_t width, int32_t height);
// The normal and highlighted pictures of a long caption button, drawn in font
// (the caption's family size; 0 for the button font) or, where the caption
// would not fit even so, the largest smaller size that does.
CaptionPictures ComposeCaptionPair(const ComposeKit& kit, const std::string& caption,
                                   Colour hoverColour, FontHandle font = 0);
// How far a progress slot has come, drawn as a thin bar along the foot of its
// button's face, under the caption's letters: Done of Of levels.
struct ProgressBar {
    int32_t Done = 0;
    int32_t Of = 0;  // 0: no bar
};
// The design rows and columns of the bar on the long button.
inline constexpr int32_t kProgressBarLeft = 70, kProgressBarRight = 464;
inline constexpr int32_t kProgressBarTop = 101, kProgressBarHeight = 6;
// Draws the bar onto a design-size long button.
void DrawProgressBar(Image& canvas, ProgressBar bar);
// A caption pair with the bar (see ComposeCaptionPair).
CaptionPictures ComposeCaptionPairWithBar(const ComposeKit& kit, const std::string& caption,
                                          Colour hoverColour, FontHandle font, ProgressBar bar);
// The family size of these captions on the long button.
FontHandle CaptionFamilyFont(const ComposeKit& kit, const std::vector<std::string>& captions);
// Draws text onto canvas with its centre at (centreX, centreY): the top-left
// corner is (centreX - width / 2, centreY - height / 2), halves truncated.
void DrawTextCentredAt(Image& canvas, const Image& text, int32_t centreX, int32_t centreY);
// Horizontally centred on the canvas, top edge at y.
void DrawTextCentredOnRow(Image& canvas, const Image& text, int32_t y);

// The game's name as a word of coloured letters, one ink per letter (the
// inks repeat), each ringed in rim and lifted off a shadow in shadow, the
// letters stepping up and down a little. Drawn in font at its own size.
Image ComposeWordmark(FontHandle font, const std::string& word, const std::vector<Colour>& inks,
                      Colour rim, Colour shadow);
// A soft shadow of a rounded rectangle width x height with corner radius,
// fading out over spread pixels on every side (the picture is larger by
// spread on each side), at most alpha opaque.
Image ComposeSoftShadow(int32_t width, int32_t height, int32_t radius, int32_t spread,
                        uint8_t alpha);

// A rounded rectangle of colour laid over what image holds, its corners of
// radius smoothed; outside it the image is left as it was.
void FillRoundedRect(Image& image, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t radius, Colour colour);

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
