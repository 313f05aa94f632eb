/*
 * Fits text to a width, draws it onto a copy of a design-size template, scales the result and
 * hands it to the display as a picture handle, 0 meaning no picture. Panels and captions follow
 * one path: take the template pixels, pick a size with FittingFont, render and blend the text, add
 * extras, then pass the canvas to FinishPicture. Sizes opened stay in the fonts' Smaller map, and
 * a decoded panel template may stay in the kit's cache. For like texts to share one size,
 * FamilyFont must run over them first and its answer go into the composing calls.
 */
#include "ui/compose.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display.h"

namespace zelvan::ui {
using namespace zelvan::platform;

TextRoom TitleRoom(int32_t templateWidth) {
    // The ribbon is 72 % of the template, at least 600 (nearly the whole width
    // of the small panels, so their titles need not shrink) and at most the
    // width less 40, a pill of radius 38: text keeps to its straight part.
    const int32_t ribbon = std::min(templateWidth - 40, std::max(600, templateWidth * 72 / 100));
    // The + 1 rounds an odd gap up. A template 1000 wide gets a ribbon of 720, left 140 and room
    // 178 to 822; one 640 wide gets the least ribbon, 600, left 20 and room 58 to 582.
    const int32_t left = (templateWidth - ribbon + 1) / 2;
    return {left + 38, templateWidth - left - 38};
}

TextRoom WellRoom(int32_t templateWidth) {
    return {40 + 28, templateWidth - 40 - 28};
}

namespace {

// Opens a size at most once per font. The result is stored even when it is 0, so a size that
// failed to open is not tried again, and callers must test for 0.
FontHandle SmallerFont(const GameFonts& fonts, FontHandle font, int32_t pixelHeight) {
    const auto key = std::make_pair(font, pixelHeight);
    auto it = fonts.Smaller.find(key);
    if (it == fonts.Smaller.end())
        it = fonts.Smaller.emplace(key, OpenFontResized(font, pixelHeight)).first;
    return it->second;
}

}  // namespace

FontHandle FittingFont(const GameFonts& fonts, FontHandle font, int32_t width,
                       const MeasureWith& measure) {
    const int32_t full = measure(font);
    const int32_t height = OpenedFontHeight(font);
    // Past this line full > width > 0 and height > 1, so the division below has a positive divisor
    // and the clamp a valid range.
    if (full <= width || height <= 1 || width <= 0) return font;
    const auto fits = [&](int32_t h) {
        const FontHandle f = SmallerFont(fonts, font, h);
        return f != 0 && measure(f) <= width;
    };
    // Widths grow about in proportion to the size: start from that guess,
    // then walk to the largest size that fits.
    int32_t h = std::clamp(int32_t(int64_t(height) * width / full), 1, height - 1);
    while (h > 1 && !fits(h)) --h;
    // Up to the font's own whole-pixel height: a font opened at a fraction of
    // a pixel may not fit where the whole size just below it does.
    while (h + 1 <= height && fits(h + 1)) ++h;
    // Usually a lookup, as the walks have opened this size already. Height 1 is the floor and is
    // taken without a measurement; if the size cannot be opened, the caller gets the font it
    // passed in, even though the text is too wide for it.
    const FontHandle fitted = SmallerFont(fonts, font, h);
    return fitted ? fitted : font;
}

FontHandle FittingFont(const GameFonts& fonts, FontHandle font, const std::string& text,
                       int32_t width) {
    return FittingFont(fonts, font, width,
                       [&text](FontHandle f) { return MeasureTextWidth(f, text); });
}

// Fits each member on its own, starting from font, and keeps the lowest result: fitted heights of
// 40, 33 and 36 give the font of height 33. With no members, or when they all fit as they are,
// font itself comes back.
FontHandle FamilyFont(const GameFonts& fonts, FontHandle font,
                      const std::vector<FamilyMember>& members) {
    FontHandle family = font;
    int32_t height = OpenedFontHeight(font);
    for (const FamilyMember& m : members) {
        const FontHandle fitted = FittingFont(fonts, font, m.Text, m.Width);
        const int32_t h = OpenedFontHeight(fitted);
        if (fitted && h < height) {
            family = fitted;
            height = h;
        }
    }
    return family;
}

void NoteDrawnText(const ComposeKit& kit, DrawnText drawn) {
    if (kit.Drawn) kit.Drawn->push_back(std::move(drawn));
}

void DrawFittedLine(const ComposeKit& kit, Image& canvas, FontHandle font, const std::string& text,
                    Colour colour, const Colour* background, int32_t y, TextRoom room) {
    const FontHandle fitted = FittingFont(kit.Looks.Fonts, font, text, room.Width());
    Image rendered;
    // A text that cannot be rendered is neither drawn nor noted, so kit.Drawn lists only what
    // reached a canvas.
    if (!RenderText(fitted, text, colour, background, canvas.width, rendered)) return;
    DrawTextCentredOnRow(canvas, rendered, y);
    // The same sum as in DrawTextCentredOnRow, halves truncated separately; the two must change
    // together or the noted box no longer matches the pixels.
    const int32_t left = canvas.width / 2 - rendered.width / 2;
    NoteDrawnText(kit,
                  {"line", text, canvas.width, room, left, left + rendered.width, font, fitted});
}

void DrawStepArrow(Image& canvas, int32_t tipX, int32_t centreY, int32_t width, int32_t height,
                   bool pointsRight, Colour colour) {
    // A positive width also keeps tip and base apart, which the division by tip - base relies on.
    if (width <= 0 || height <= 0) return;
    const double tip = tipX;
    const double base = pointsRight ? tipX - width : tipX + width;
    const double half = height / 2.0;
    const int32_t x0 = std::min(tipX, int32_t(base)), x1 = std::max(tipX, int32_t(base));
    const int32_t y0 = centreY - height / 2 - 1, y1 = centreY + height / 2 + 1;
    constexpr int32_t kSamples = 4;
    for (int32_t y = std::max(0, y0); y <= std::min(canvas.height - 1, y1); ++y) {
        for (int32_t x = std::max(0, x0); x <= std::min(canvas.width - 1, x1); ++x) {
            int32_t inside = 0;
            for (int32_t sy = 0; sy < kSamples; ++sy) {
                for (int32_t sx = 0; sx < kSamples; ++sx) {
                    // Samples sit at the middles of a 4 by 4 grid, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel, and the number that fall inside the triangle sets how
                    // strongly the pixel is covered.
                    const double px = x + (sx + 0.5) / kSamples;
                    const double py = y + (sy + 0.5) / kSamples;
                    // Distance from the base towards the tip, 0 to 1; the
                    // triangle narrows linearly to the tip.
                    const double along = (px - base) / (tip - base);
                    if (along < 0 || along > 1) continue;
                    // With height 20 the half height is 10 at the base, 5 midway and 0 at the tip.
                    if (std::abs(py - centreY) <= half * (1 - along)) ++inside;
                }
            }
            if (inside == 0) continue;
            uint8_t* p = canvas.Pixel(x, y);
            // Coverage scales the colour's own alpha: 8 of 16 samples inside at alpha 255 give
            // 127.
            const int32_t a = colour.a * inside / (kSamples * kSamples);
            p[0] = uint8_t((colour.r * a + p[0] * (255 - a)) / 255);
            p[1] = uint8_t((colour.g * a + p[1] * (255 - a)) / 255);
            p[2] = uint8_t((colour.b * a + p[2] * (255 - a)) / 255);
            p[3] = uint8_t(a + p[3] * (255 - a) / 255);
        }
    }
}

int32_t FinishPicture(const Image& canvas, int32_t width, int32_t height) {
    if (canvas.Empty() || width <= 0 || height <= 0) return 0;
    // A canvas already at its final size skips the resize. ComposePanel relies on this when it
    // passes pixels that were scaled before the shown text was drawn.
    if (canvas.width == width && canvas.height == height) {
        const int32_t picture = CreatePicture(canvas);
        if (picture) SetPictureDisplaySize(picture, width, height);
        return picture;
    }
    // Flat pictures (most) go into runs as they are resized, so the resized
    // picture is never held whole; the rest are kept as CreatePicture keeps them.
    PixelRuns runs;
    int32_t picture = 0;
    // The limit handed over is an eighth of the pixel count, 16000 for a picture of 800 by 160.
    // When the call reports failure, the runs are dropped and the canvas is resized again as a
    // whole.
    if (ResizeImageIntoRuns(canvas, width, height, size_t(width) * size_t(height) / 8, runs)) {
        picture = CreatePictureFromRuns(std::move(runs));
    } else {
        Image scaled;
        if (!ResizeImage(canvas, width, height, scaled)) return 0;
        picture = CreatePicture(scaled);
    }
    if (picture) SetPictureDisplaySize(picture, width, height);
    return picture;
}

namespace {}  // namespace

void DrawProgressBar(Image& canvas, ProgressBar bar) {
    if (bar.Of <= 0) return;
    const int32_t width = kProgressBarRight - kProgressBarLeft;
    // Clamped so that a count beyond Of cannot push the fill past the track. The inner width is
    // 394, so 3 of 8 fills 147 columns, rounded down.
    const int32_t done = std::clamp(bar.Done, 0, bar.Of);
    const int32_t filled = int32_t(int64_t(width) * done / bar.Of);
    // A dark track, and the part done in the rewards' gold.
    FillRect(canvas, kProgressBarLeft - 2, kProgressBarTop - 2, width + 4, kProgressBarHeight + 4,
             Colour{14, 30, 70, 255});
    // Laid after the track, which is 2 pixels larger on every side and so stays visible as a dark
    // edge around the fill.
    FillRect(canvas, kProgressBarLeft, kProgressBarTop, filled, kProgressBarHeight,
             kPalette.RewardColour);
}

namespace {

int32_t ComposeCaption(const ComposeKit& kit, const Image& buttonTemplate,
                       const std::string& caption, Colour colour, FontHandle family,
                       ProgressBar bar = {}) {
    if (buttonTemplate.Empty()) return 0;
    // Drawn on a copy, because the template belongs to the skin and serves other captions too.
    Image canvas = buttonTemplate;
    Image text;
    const FontHandle font = kit.Looks.Fonts.ButtonFont;
    // The family size is only a starting point: a caption outside the family that is still too
    // wide shrinks further on its own.
    const FontHandle fitted =
        FittingFont(kit.Looks.Fonts, family ? family : font, caption, kCaptionRoom.Width());
    // A missing caption, or one the font cannot render, leaves a plain button.
    if (RenderText(fitted, caption, colour, nullptr, canvas.width, text)) {
        DrawTextCentredAt(canvas, text, kCaptionCentreX, kCaptionCentreY);
        const int32_t left = kCaptionCentreX - text.width / 2;
        NoteDrawnText(kit, {"caption", caption, canvas.width, kCaptionRoom, left, left + text.width,
                            font, fitted});
    }
    // The bar must go on before scaling, since its rows and columns are design coordinates.
    DrawProgressBar(canvas, bar);
    return FinishPicture(canvas, kit.Layout.LongButtonWidth, kit.Layout.ButtonHeight);
}

}  // namespace

// Both pictures fit the same caption from the same font into the same room, so the letters keep
// their size and place when the highlight changes. Either handle can be 0 by itself if its picture
// could not be made.
CaptionPictures ComposeCaptionPair(const ComposeKit& kit, const std::string& caption,
                                   Colour hoverColour, FontHandle font) {
    return {ComposeCaption(kit, kit.Looks.Templates.ButtonLongBlue, caption, kPalette.CaptionColour,
                           font),
            ComposeCaption(kit, kit.Looks.Templates.ButtonLongPink, caption, hoverColour, font)};
}

CaptionPictures ComposeCaptionPairWithBar(const ComposeKit& kit, const std::string& caption,
                                          Colour hoverColour, FontHandle font, ProgressBar bar) {
    return {
        ComposeCaption(kit, kit.Looks.Templates.ButtonLongBlue, caption, kPalette.CaptionColour,
                       font, bar),
        ComposeCaption(kit, kit.Looks.Templates.ButtonLongPink, caption, hoverColour, font, bar)};
}

// Run this over the captions of a screen before composing any of them, and pass the result as font
// to ComposeCaptionPair or ComposeCaptionPairWithBar.
FontHandle CaptionFamilyFont(const ComposeKit& kit, const std::vector<std::string>& captions) {
    std::vector<FamilyMember> members;
    for (const std::string& c : captions) members.push_back({c, kCaptionRoom.Width()});
    return FamilyFont(kit.Looks.Fonts, kit.Looks.Fonts.ButtonFont, members);
}

// Builds a new string in one pass, so inserted digits are not scanned again. "A # of #" with 12
// becomes "A 12 of 12", and text without the sign comes back unchanged.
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
    // The new-game text is returned as it stands: a "#" in it is not replaced.
    if (level == 1) return newGameText;
    return WithNumber(levelText, level);
}

// ComposeCaption and ComposePanel repeat this left edge when they note the drawn box, so a change
// in rounding must be made there as well.
void DrawTextCentredAt(Image& canvas, const Image& text, int32_t centreX, int32_t centreY) {
    BlitImage(text, canvas, centreX - text.width / 2, centreY - text.height / 2, BlitMode::Blend);
}

void DrawTextCentredOnRow(Image& canvas, const Image& text, int32_t y) {
    BlitImage(text, canvas, canvas.width / 2 - text.width / 2, y, BlitMode::Blend);
}

namespace {

// Blends letter onto canvas at (x, y) at every point of a ring of radius r.
void StampRing(Image& canvas, const Image& letter, int32_t x, int32_t y, int32_t r) {
    // Without a radius the ring shrinks to a single stamp.
    if (r <= 0) {
        BlitImage(letter, canvas, x, y, BlitMode::Blend);
        return;
    }
    // Rings of 16 points at the full, two-thirds and a third of the radius: a
    // filled disc around every pixel of the letter.
    constexpr int32_t kPoints = 16;
    // A radius of 6 gives rings of 6, 4 and 2. A radius of 1 gives 1, 0 and 0, and the empty rings
    // are skipped.
    for (const int32_t rr : {r, r * 2 / 3, r / 3}) {
        if (rr <= 0) continue;
        for (int32_t k = 0; k < kPoints; ++k) {
            const double a = 2 * std::numbers::pi * k / kPoints;
            BlitImage(letter, canvas, x + int32_t(std::lround(rr * std::cos(a))),
                      y + int32_t(std::lround(rr * std::sin(a))), BlitMode::Blend);
        }
    }
    // The last stamp, at the letter's own place, fills the centre the rings go around.
    BlitImage(letter, canvas, x, y, BlitMode::Blend);
}

}  // namespace

// Renders each letter three times, measures the whole word, then lays the letters down in three
// passes over one canvas. An empty word, no inks, or one letter that fails to render gives an
// empty image rather than a partial word.
Image ComposeWordmark(FontHandle font, const std::string& word, const std::vector<Colour>& inks,
                      Colour rim, Colour shadow) {
    Image canvas;
    if (word.empty() || inks.empty()) return canvas;
    struct Letter {
        Image Ink, Rim, Shadow;
    };
    std::vector<Letter> letters;
    int32_t height = 0, width = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        // Letters are taken byte by byte, so the word must consist of single-byte characters.
        const std::string one(1, word[i]);
        Letter l;
        if (!RenderText(font, one, inks[i % inks.size()], nullptr, 4096, l.Ink) ||
            !RenderText(font, one, rim, nullptr, 4096, l.Rim) ||
            !RenderText(font, one, shadow, nullptr, 4096, l.Shadow))
            return Image{};
        height = std::max(height, l.Ink.height);
        width += l.Ink.width;
        letters.push_back(std::move(l));
    }
    // These scale with the tallest letter: a height of 84 gives a ring of 6, a lift of 7 and a
    // bounce of 4. The floor of 1 keeps them present in tiny fonts.
    const int32_t ring = std::max(1, height / 14), lift = std::max(1, height / 12);
    const int32_t bounce = std::max(1, height / 20);
    const int32_t overlap = ring;  // the rims of neighbours run together
    const int32_t margin = ring + 1;
    // Room for the outermost stamps: three letters 50 wide and 84 high with ring 6 need 150 - 12 +
    // 14 = 152 by 84 + 14 + 7 + 4 = 109. Any change to ring, lift or bounce has to show up in this
    // sum.
    if (!MakeBlankImage(width - overlap * int32_t(letters.size() - 1) + 2 * margin,
                        height + 2 * margin + lift + bounce, canvas))
        return Image{};
    // Shadows, then rims, then inks, so no letter's rim covers its neighbour's ink.
    for (int pass = 0; pass < 3; ++pass) {
        // Restarts in each pass with the same steps, so a letter's shadow, rim and ink line up.
        int32_t x = margin;
        for (size_t i = 0; i < letters.size(); ++i) {
            const Letter& l = letters[i];
            const int32_t y = margin + (i % 2 == 0 ? bounce : 0);
            if (pass == 0) StampRing(canvas, l.Shadow, x, y + lift, ring);
            if (pass == 1) StampRing(canvas, l.Rim, x, y, ring);
            if (pass == 2) BlitImage(l.Ink, canvas, x, y, BlitMode::Blend);
            x += l.Ink.width - overlap;
        }
    }
    return canvas;
}

Image ComposeSoftShadow(int32_t width, int32_t height, int32_t radius, int32_t spread,
                        uint8_t alpha) {
    Image img;
    if (width <= 0 || height <= 0 || spread < 0 ||
        !MakeBlankImage(width + 2 * spread, height + 2 * spread, img))
        return img;
    // Also keeps the clamps below valid, as their lower bound may not exceed width - radius or
    // height - radius.
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x) {
            // Distance from the rounded rectangle, 0 inside it.
            const double px = x + 0.5 - spread, py = y + 0.5 - spread;
            // The nearest point of the rectangle shrunk by radius. Distance to that point less the
            // radius is the distance to the rounded outline, along edges and around corners alike.
            const double cx = std::clamp(px, double(radius), double(width - radius));
            const double cy = std::clamp(py, double(radius), double(height - radius));
            const double d = std::max(0.0, std::hypot(px - cx, py - cy) - radius);
            // Without spread there is nothing to fade over, and dividing by it must be avoided: a
            // pixel is then either in or out.
            const double t = spread > 0 ? std::clamp(1.0 - d / spread, 0.0, 1.0) : (d > 0 ? 0 : 1);
            uint8_t* p = img.Pixel(x, y);
            p[0] = p[1] = p[2] = 0;
            // The factor t * t * (3 - 2 * t) eases both ends of the fade. With alpha 120 and
            // spread 10, a pixel 5 outside has t 0.5 and gets 60.
            p[3] = uint8_t(std::lround(alpha * t * t * (3 - 2 * t)));
        }
    return img;
}

void FillRoundedRect(Image& image, int32_t x, int32_t y, int32_t width, int32_t height,
                     int32_t radius, Colour colour) {
    if (image.Empty() || width <= 0 || height <= 0) return;
    radius = std::clamp(radius, 0, std::min(width, height) / 2);
    const int32_t x0 = std::max(0, x), y0 = std::max(0, y);
    // Added in 64 bits, so a large x plus width cannot overflow before being cut to the image.
    const int32_t x1 = int32_t(std::min<int64_t>(image.width, int64_t(x) + width));
    const int32_t y1 = int32_t(std::min<int64_t>(image.height, int64_t(y) + height));
    for (int32_t py = y0; py < y1; ++py)
        for (int32_t px = x0; px < x1; ++px) {
            // Coverage from the distance to the rounded outline, one pixel of ramp.
            const double fx = px + 0.5 - x, fy = py + 0.5 - y;
            const double cx = std::clamp(fx, double(radius), double(width - radius));
            const double cy = std::clamp(fy, double(radius), double(height - radius));
            // Unlike in ComposeSoftShadow the distance stays signed, negative inside, because the
            // ramp straddles the outline: at radius 10, a pixel centre 9.7 from the corner's
            // centre has d -0.3 and cover 0.8, and one 10.5 away has none.
            const double d = std::hypot(fx - cx, fy - cy) - radius;
            const double cover = std::clamp(0.5 - d, 0.0, 1.0);
            if (cover <= 0) continue;
            // Source over, on straight (not premultiplied) alpha.
            uint8_t* p = image.Pixel(px, py);
            const double sa = cover * colour.a / 255.0, da = p[3] / 255.0;
            const double oa = sa + da * (1 - sa);
            // A fully transparent colour over a transparent pixel leaves no alpha to divide by.
            if (oa <= 0) continue;
            const uint8_t src[3] = {colour.r, colour.g, colour.b};
            for (int i = 0; i < 3; ++i)
                p[i] = uint8_t(std::lround((src[i] * sa + p[i] * da * (1 - sa)) / oa));
            p[3] = uint8_t(std::lround(oa * 255));
        }
}

// Without a cache every call decodes. With one, a template is recognised by its address, so it
// must stay where it is, unchanged, while the cache is in use.
Image PanelTemplatePixels(const ComposeKit& kit, const TemplatePng& panelTemplate) {
    TemplateCache* cache = kit.Cache;
    if (!cache) return DecodedTemplate(panelTemplate);
    if (cache->Key != &panelTemplate) {
        // The template before is let go first, not while this one is decoded.
        cache->Pixels = Image{};
        // Cleared together with the pixels, so that a template too large to keep leaves the cache
        // empty instead of paired with the wrong key.
        cache->Key = nullptr;
        Image pixels = DecodedTemplate(panelTemplate);
        // A large template and its copy would be the largest blocks the build
        // holds at once: it is decoded again for each panel instead.
        if (pixels.rgba.size() > kLargestCachedTemplateBytes) return pixels;
        cache->Pixels = std::move(pixels);
        cache->Key = &panelTemplate;
    }
    // Returned by value: ComposePanel draws on what it gets, and the cached pixels must stay free
    // of titles for the next panel.
    return cache->Pixels;
}

// Works in two stages: title and extra go onto the design-size canvas, shown onto the scaled one.
// A title that fails to render is left out and the panel is still made.
int32_t ComposePanel(const ComposeKit& kit, const TemplatePng& panelTemplate,
                     const std::string& title, const ExtraText& extra, PixelSize size,
                     const ShownText& shown) {
    Image canvas = PanelTemplatePixels(kit, panelTemplate);
    if (canvas.Empty()) return 0;
    Image text;
    const FontHandle font = kit.Looks.Fonts.TitleFont;
    const TextRoom room = TitleRoom(canvas.width);
    const FontHandle fitted =
        FittingFont(kit.Looks.Fonts, kit.TitleFont ? kit.TitleFont : font, title, room.Width());
    if (RenderText(fitted, title, kPalette.PanelTitleColour, nullptr, canvas.width, text)) {
        DrawTextCentredAt(canvas, text, canvas.width / 2, kTitleCentreY);
        const int32_t left = canvas.width / 2 - text.width / 2;
        NoteDrawnText(kit,
                      {"title", title, canvas.width, room, left, left + text.width, font, fitted});
    }
    if (extra) extra(canvas);
    // Without shown, FinishPicture can do the scaling itself and may avoid holding the whole
    // scaled picture.
    if (!shown) return FinishPicture(canvas, size.Width, size.Height);
    if (size.Width <= 0 || size.Height <= 0) return 0;
    const ShownScale scale{canvas.width, canvas.height, size.Width, size.Height};
    Image scaled;
    // Drawn at its own size (the largest screens): no copy of the whole panel.
    if (canvas.width == size.Width && canvas.height == size.Height)
        scaled = std::move(canvas);
    else if (!ResizeImage(canvas, size.Width, size.Height, scaled))
        return 0;
    // Comes after the resize, so what it draws is not resampled; the scale carries both sizes for
    // converting design coordinates.
    shown(scaled, scale);
    return FinishPicture(scaled, size.Width, size.Height);
}

}  // namespace zelvan::ui
