// Fonts and the text drawn with them.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <cstring>

#include "platform/display.h"
#include "platform/display_rooms.h"

namespace zelvan::platform {

struct FontSlot {
    TTF_Font* font = nullptr;
    std::vector<uint8_t> bytes;  // kept alive for fonts opened from memory
    int32_t pixelHeight = 0;
};

struct FontState {
    std::vector<FontSlot> fonts{FontSlot{}};  // index 0 unused
};

void RoomEnd::operator()(FontState* s) const {
    delete s;
}

namespace {

std::vector<FontSlot>& TheFonts() {
    return BoundPart(&PlatformRooms::Parts::fonts).fonts;
}

TTF_Font* FontOf(FontHandle h) {
    auto& f = TheFonts();
    if (h <= 0 || size_t(h) >= f.size()) return nullptr;
    return f[size_t(h)].font;
}

bool ToImage(SDL_Surface* surface, Image& out) {
    if (!surface) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(size_t(rgba->w) * size_t(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(&out.rgba[size_t(y) * size_t(rgba->w) * 4],
                    static_cast<uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                    size_t(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return true;
}
}  // namespace

namespace {
FontHandle AddFont(TTF_Font* font, std::vector<uint8_t> bytes, int32_t pixelHeight) {
    if (!font) return 0;
    auto& f = TheFonts();
    f.push_back(FontSlot{font, std::move(bytes), pixelHeight});
    return FontHandle(f.size() - 1);
}
}  // namespace

FontHandle OpenFontMemory(const std::vector<uint8_t>& bytes, int32_t pixelHeight) {
    if (!TTF_WasInit() || pixelHeight <= 0 || bytes.empty()) return 0;
    // SDL_ttf sizes at 72 DPI, so a point size equals the em height in pixels.
    // FreeType reads the font lazily: each font keeps its own copy of the bytes
    // (moved into its slot, which keeps the buffer where the reader points).
    std::vector<uint8_t> copy = bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(copy.data(), int(copy.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelHeight) : nullptr;
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    return AddFont(font, std::move(copy), pixelHeight);
}

FontHandle OpenFontMemoryScaled(const std::vector<uint8_t>& bytes, int32_t pixelHeight,
                                double scale) {
    if (!TTF_WasInit() || pixelHeight <= 0 || !(scale > 0) || bytes.empty()) return 0;
    // The em height is point size x DPI / 72; a small point size at a high DPI
    // gives it in fine steps, so a scaled font is the exact fraction of another.
    constexpr int kPoints = 4;
    const long dpi = std::lround(pixelHeight * scale * 72.0 / kPoints);
    if (dpi < 1) return 0;
    std::vector<uint8_t> copy = bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(copy.data(), int(copy.size()));
    TTF_Font* font = rw ? TTF_OpenFontDPIRW(rw, 1, kPoints, unsigned(dpi), unsigned(dpi)) : nullptr;
    // Glyphs placed at fractions of a pixel: small text keeps even spacing.
    if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT_SUBPIXEL);
    // Its height as the next whole size: no font of that size is smaller.
    return AddFont(font, std::move(copy), int32_t(std::ceil(pixelHeight * scale - 1e-9)));
}

FontHandle OpenFontResized(FontHandle font, int32_t pixelHeight) {
    auto& f = TheFonts();
    if (font <= 0 || size_t(font) >= f.size() || !f[size_t(font)].font) return 0;
    const std::vector<uint8_t> bytes = f[size_t(font)].bytes;  // the slot may move
    const int hinting = TTF_GetFontHinting(f[size_t(font)].font);
    const FontHandle resized = OpenFontMemory(bytes, pixelHeight);
    // A smaller size of a font drawn at its shown size keeps its glyphs at
    // fractions of a pixel too, or small letters would be spaced unevenly.
    if (resized) TTF_SetFontHinting(TheFonts()[size_t(resized)].font, hinting);
    return resized;
}

int32_t OpenedFontHeight(FontHandle font) {
    const auto& f = TheFonts();
    if (font <= 0 || size_t(font) >= f.size() || !f[size_t(font)].font) return 0;
    return f[size_t(font)].pixelHeight;
}

void CloseFont(FontHandle h) {
    auto& f = TheFonts();
    if (h <= 0 || size_t(h) >= f.size() || !f[size_t(h)].font) return;
    TTF_CloseFont(f[size_t(h)].font);
    f[size_t(h)] = FontSlot{};
}

void CloseAllFonts() {
    auto& f = TheFonts();
    for (size_t i = 1; i < f.size(); ++i)
        if (f[i].font) TTF_CloseFont(f[i].font);
    f.assign(1, FontSlot{});
}

namespace {

// The longest start of utf8 that the font draws within maxWidth pixels; "" when none.
std::string FittingStart(TTF_Font* font, const std::string& utf8, int32_t maxWidth) {
    int extent = 0, count = 0;
    if (maxWidth <= 0 || TTF_MeasureUTF8(font, utf8.c_str(), maxWidth, &extent, &count) != 0)
        return "";
    // count is in characters: find the byte after the last one that fits.
    size_t end = 0;
    for (int chars = 0; end < utf8.size() && chars < count; ++chars) {
        ++end;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    }
    return utf8.substr(0, end);
}

}  // namespace

bool RenderText(FontHandle font, const std::string& utf8, Colour colour, const Colour* background,
                int32_t maxWidth, Image& out) {
    TTF_Font* f = FontOf(font);
    if (!f || utf8.empty()) return false;
    const std::string text = FittingStart(f, utf8, maxWidth);
    if (text.empty()) return false;
    SDL_Color fg{colour.r, colour.g, colour.b, colour.a};
    SDL_Surface* s = nullptr;
    if (background) {
        SDL_Color bg{background->r, background->g, background->b, 255};
        s = TTF_RenderUTF8_Shaded(f, text.c_str(), fg, bg);
    } else {
        s = TTF_RenderUTF8_Blended(f, text.c_str(), fg);
    }
    bool ok = ToImage(s, out);
    if (s) SDL_FreeSurface(s);
    return ok;
}

int32_t MeasureTextWidth(FontHandle font, const std::string& utf8) {
    TTF_Font* f = FontOf(font);
    int w = 0, h = 0;
    if (!f || utf8.empty() || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

}  // namespace zelvan::platform
