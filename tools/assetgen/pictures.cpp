// Every picture of the archive: tiles from the Twemoji fruit, everything else
// drawn here with cairo.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>

#include "assetgen.h"

namespace {

// The 34 fruit and vegetables of the tiles, ordered so that look-alikes
// (red round fruit, green vegetables, brown roots) never sit next to each other.
// Three are made lighter or darker than their Twemoji colours. Of nearly one outline
// and lightness, the tangerine, the peach and the green apple (and the carrot, the
// cucumber and the peanuts) differed by hue alone, which players who cannot tell
// red from green, or blue from yellow, do not see.
struct TileFruit {
    const char* code;
    double lightness;  // change of CIE lightness (L*); 0 keeps the colours
};
const TileFruit kTileFruit[34] = {
    {"1f34e", 0},    // red apple
    {"1f34c", 0},    // banana
    {"1fad0", 0},    // blueberries
    {"1f955", 0},    // carrot
    {"1f966", 0},    // broccoli
    {"1f347", 0},    // grapes
    {"1f34b", 0},    // lemon
    {"1f353", 0},    // strawberry
    {"1f951", 0},    // avocado
    {"1f346", 0},    // aubergine
    {"1f34a", 0},    // tangerine
    {"1fad2", 0},    // olives
    {"1f352", 0},    // cherries
    {"1f33d", 0},    // corn
    {"1f9c4", 0},    // garlic
    {"1f95d", 0},    // kiwi
    {"1f336", 0},    // hot pepper
    {"1f34d", 0},    // pineapple
    {"1f34f", 12},   // green apple
    {"1f351", -10},  // peach
    {"1f344", 0},    // mushroom
    {"1f965", 0},    // coconut
    {"1f349", 0},    // watermelon
    {"1f954", 0},    // potato
    {"1f952", -10},  // cucumber
    {"1f360", 0},    // roasted sweet potato
    {"1f9c5", 0},    // onion
    {"1f96c", 0},    // leafy green
    {"1f95c", 0},    // peanuts
    {"1f350", 0},    // pear
    {"1fad8", 0},    // beans
    {"1fad1", 0},    // bell pepper
    {"1f330", 0},    // chestnut
    {"1fadb", 0},    // pea pod
};

constexpr Rgb kTextBack{49 / 255.0, 68 / 255.0, 121 / 255.0};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string EmojiSvg(const Sources& src, const char* code) {
    return ReadFile(src.twemoji_dir + "/" + code + ".svg");
}

double ToLinear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double ToEncoded(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

// CIELAB (D65 white) from linear sRGB and back.
struct Lab {
    double l, a, b;
};

double LabF(double t) {
    return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
}

double LabFInverse(double f) {
    return f > 6.0 / 29.0 ? f * f * f : 3.0 * (6.0 / 29.0) * (6.0 / 29.0) * (f - 4.0 / 29.0);
}

constexpr double kWhiteX = 0.95047, kWhiteZ = 1.08883;

Lab ToLab(const double rgb[3]) {
    const double x = 0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2];
    const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
    const double z = 0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2];
    const double fx = LabF(x / kWhiteX), fy = LabF(y), fz = LabF(z / kWhiteZ);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// False when the colour lies outside the sRGB gamut.
bool FromLab(Lab c, double rgb[3]) {
    const double fy = (c.l + 16.0) / 116.0;
    const double x = kWhiteX * LabFInverse(fy + c.a / 500.0);
    const double y = LabFInverse(fy);
    const double z = kWhiteZ * LabFInverse(fy - c.b / 200.0);
    rgb[0] = 3.2406 * x - 1.5372 * y - 0.4986 * z;
    rgb[1] = -0.9689 * x + 1.8758 * y + 0.0415 * z;
    rgb[2] = 0.0557 * x - 0.2040 * y + 1.0570 * z;
    constexpr double kSlack = 1e-4;
    return std::all_of(rgb, rgb + 3, [](double v) { return v >= -kSlack && v <= 1.0 + kSlack; });
}

// Moves the lightness of every pixel by change CIE L* units, keeping its hue and as
// much of its colourfulness as the sRGB gamut allows, so the fruit stays as vivid.
void ChangeLightness(cairo_surface_t* surface, double change) {
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0) continue;
            double c[3];
            for (int k = 0; k < 3; ++k)
                c[k] = ToLinear(std::min(1.0, double((p >> (16 - 8 * k)) & 255) / a));
            Lab lab = ToLab(c);
            lab.l = std::clamp(lab.l + change, 0.0, 100.0);
            // The most colourful in-gamut colour of that hue and lightness.
            double out[3];
            if (!FromLab(lab, out)) {
                double keep = 0.0, lost = 1.0;
                for (int step = 0; step < 20; ++step) {
                    const double mid = (keep + lost) / 2;
                    if (FromLab({lab.l, lab.a * mid, lab.b * mid}, out))
                        keep = mid;
                    else
                        lost = mid;
                }
                FromLab({lab.l, lab.a * keep, lab.b * keep}, out);
            }
            uint32_t pixel = a << 24;
            for (int k = 0; k < 3; ++k)
                pixel |= uint32_t(std::lround(ToEncoded(out[k]) * a)) << (16 - 8 * k);
            row[x] = pixel;
        }
    }
    cairo_surface_mark_dirty(surface);
}

// Fruit with a soft drop shadow, drawn into the square (x, y, size), its lightness
// moved by lightness L* units.
void DrawFruit(cairo_t* cr, const std::string& svg, double x, double y, double size,
               double shadow_dx, double shadow_dy, double shadow_alpha, double lightness = 0) {
    const int side = int(std::ceil(size)) + 4;
    Canvas fruit(side, side);
    DrawSvg(fruit.cr, svg, 2, 2, size);
    if (lightness != 0) ChangeLightness(fruit.surface, lightness);
    cairo_surface_flush(fruit.surface);
    cairo_save(cr);
    cairo_set_source_rgba(cr, 0.12, 0.08, 0.02, shadow_alpha);
    cairo_mask_surface(cr, fruit.surface, x - 2 + shadow_dx, y - 2 + shadow_dy);
    cairo_set_source_surface(cr, fruit.surface, x - 2, y - 2);
    cairo_paint(cr);
    cairo_restore(cr);
}

// ---------------------------------------------------------------- tiles

// The outline shared by a tile, its overlay and the slot: 2 pixels of air on
// every side so neighbouring tiles read as separate pieces.
void TileSilhouette(cairo_t* cr) {
    RoundedRect(cr, 2, 2, 252, 252, 38);
}

// A tile in the 256-unit square at the origin of cr's current transform.
void DrawTile(cairo_t* cr, const std::string& svg, double lightness = 0) {
    // Side edge: the whole silhouette in the darker side colour; the face covers
    // all but its bottom 32 pixels.
    TileSilhouette(cr);
    SetVerticalGradient(cr, 200, Rgb8(226, 196, 150), 254, Rgb8(172, 134, 90));
    cairo_fill_preserve(cr);
    SetColour(cr, Rgb8(110, 80, 52));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A faint groove where the face meets the side.
    RoundedRect(cr, 4, 4, 248, 222, 36);
    SetColour(cr, Rgb8(140, 104, 66), 0.8);
    cairo_fill(cr);
    RoundedRect(cr, 4, 4, 248, 219, 36);
    SetVerticalGradient(cr, 4, Rgb8(255, 253, 246), 223, Rgb8(242, 231, 207));
    cairo_fill(cr);
    // Light catching the top rim of the face.
    RoundedRect(cr, 9, 8, 238, 208, 32);
    SetVerticalGradient(cr, 8, Rgb8(255, 255, 255), 120, Rgb8(255, 255, 255), 0.0);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 8, 0, 110);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, rim);
    cairo_pattern_destroy(rim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    DrawFruit(cr, svg, 128 - 86, 111 - 86, 172, 3, 6, 0.22, lightness);
}

Bytes MakeTile(const std::string& svg, double lightness) {
    Canvas c(256, 256);
    DrawTile(c.cr, svg, lightness);
    return EncodePng(c, PngMode::Alpha);
}

Bytes MakeOverlay() {
    Canvas c(256, 256);
    TileSilhouette(c.cr);
    cairo_set_source_rgba(c.cr, 0.08, 0.09, 0.2, 0.52);
    cairo_fill(c.cr);
    return EncodePng(c, PngMode::Alpha);
}

// An empty slot is a solid well sunk into the screen, darker than the game
// backdrop so the row reads as one strip of places; a faint outline of a tile
// face inside says what goes there.
Bytes MakeSlot() {
    Canvas c(256, 256);
    cairo_t* cr = c.cr;
    TileSilhouette(cr);
    SetColour(cr, Rgb8(14, 20, 44));
    cairo_fill(cr);
    RoundedRect(cr, 5, 5, 246, 246, 35);
    SetVerticalGradient(cr, 5, Rgb8(24, 34, 70), 251, Rgb8(36, 52, 100));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // Inner shadow along the top and left: the slot is sunk into the screen.
    for (int i = 0; i < 6; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 3 + i * 1.5, 6 + i * 3);
        RoundedRect(cr, 5, 5, 246, 246, 35);
        cairo_set_source_rgba(cr, 0.02, 0.03, 0.1, 0.16);
        cairo_set_line_width(cr, 16);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    // The place of a tile face.
    RoundedRect(cr, 30, 34, 196, 178, 26);
    SetColour(cr, Rgb8(120, 150, 220), 0.22);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // Light catching the lower rim.
    TileSilhouette(cr);
    cairo_pattern_t* lip = cairo_pattern_create_linear(0, 140, 0, 254);
    cairo_pattern_add_color_stop_rgba(lip, 0, 0.6, 0.7, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(lip, 1, 0.7, 0.8, 1, 0.8);
    cairo_set_source(cr, lip);
    cairo_pattern_destroy(lip);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    return EncodePng(c, PngMode::Alpha);
}

Bytes MakeStar() {
    Canvas c(128, 128);
    cairo_t* cr = c.cr;
    // Bright gold with a small white heart, so a fading star still reads as
    // gold on the dimmed game, not as pale dust.
    cairo_pattern_t* glow = cairo_pattern_create_radial(64, 64, 0, 64, 64, 62);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.4, 0.9);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, 1, 0.74, 0.1, 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.66, 0.0, 0.0);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    StarPath(cr, 64, 64, 4, 34, 9, M_PI / 4);
    cairo_set_source_rgba(cr, 1, 0.84, 0.2, 0.9);
    cairo_fill(cr);
    StarPath(cr, 64, 64, 4, 62, 11, 0);
    cairo_pattern_t* body = cairo_pattern_create_radial(64, 64, 0, 64, 64, 62);
    cairo_pattern_add_color_stop_rgb(body, 0, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgb(body, 0.18, 1, 0.9, 0.35);
    cairo_pattern_add_color_stop_rgb(body, 1, 1, 0.66, 0.0);
    cairo_set_source(cr, body);
    cairo_fill(cr);
    return EncodePng(c, PngMode::Alpha);
}

// ---------------------------------------------------------------- help pictures

// A tile of the given side at (x, y), optionally shaded as covered.
void PlaceTile(cairo_t* cr, const std::string& svg, double x, double y, double side, bool covered) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, side / 256, side / 256);
    DrawTile(cr, svg);
    if (covered) {
        TileSilhouette(cr);
        cairo_set_source_rgba(cr, 0.08, 0.09, 0.2, 0.52);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// A round badge with a tick (free) or a cross (covered).
void Badge(cairo_t* cr, double cx, double cy, double r, bool tick) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, Rgb8(255, 255, 255));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * M_PI);
    SetColour(cr, tick ? Rgb8(40, 160, 70) : Rgb8(200, 40, 60));
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.28);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColour(cr, Rgb8(255, 255, 255));
    if (tick) {
        cairo_move_to(cr, cx - r * 0.45, cy + r * 0.02);
        cairo_line_to(cr, cx - r * 0.1, cy + r * 0.38);
        cairo_line_to(cr, cx + r * 0.5, cy - r * 0.35);
    } else {
        cairo_move_to(cr, cx - r * 0.38, cy - r * 0.38);
        cairo_line_to(cr, cx + r * 0.38, cy + r * 0.38);
        cairo_move_to(cr, cx + r * 0.38, cy - r * 0.38);
        cairo_line_to(cr, cx - r * 0.38, cy + r * 0.38);
    }
    cairo_stroke(cr);
}

// The help screen's first picture: a tile resting on another, the upper one
// free (ticked), the lower one covered and shaded (crossed).
Bytes MakeHelpFree(const Sources& src) {
    Canvas c(400, 400);
    cairo_t* cr = c.cr;
    PlaceTile(cr, EmojiSvg(src, "1f34b"), 30, 150, 200, true);
    PlaceTile(cr, EmojiSvg(src, "1f353"), 150, 40, 200, false);
    Badge(cr, 64, 340, 40, false);
    Badge(cr, 330, 70, 40, true);
    return EncodePng(c, PngMode::Alpha);
}

// The second: three equal tiles side by side in the slot row, bursting.
Bytes MakeHelpTriple(const Sources& src) {
    Canvas c(400, 400);
    cairo_t* cr = c.cr;
    RoundedRect(cr, 10, 150, 380, 140, 30);
    SetColour(cr, Rgb8(14, 20, 44));
    cairo_fill(cr);
    RoundedRect(cr, 16, 156, 368, 128, 26);
    SetVerticalGradient(cr, 156, Rgb8(24, 34, 70), 284, Rgb8(36, 52, 100));
    cairo_fill(cr);
    const std::string apple = EmojiSvg(src, "1f34e");
    for (int i = 0; i < 3; ++i) PlaceTile(cr, apple, 24 + i * 120, 164, 112, false);
    const double sparkles[][3] = {{60, 120, 22},  {200, 96, 30},  {340, 120, 22},
                                  {110, 330, 18}, {290, 330, 18}, {200, 350, 14}};
    for (const auto& s : sparkles) {
        StarPath(cr, s[0], s[1], 4, s[2], s[2] * 0.25, 0);
        SetColour(cr, Rgb8(255, 214, 60));
        cairo_fill(cr);
    }
    return EncodePng(c, PngMode::Alpha);
}

// ---------------------------------------------------------------- panels

struct Box {
    double x, y, w, h;
};

const Rgb kBodyTop = Rgb8(86, 122, 210);
const Rgb kBodyBottom = Rgb8(60, 88, 170);
const Rgb kNavy = Rgb8(26, 36, 78);

// A recessed field in exactly the text background colour, so text drawn with
// that opaque background melts into it.
void DrawWell(cairo_t* cr, Box b, double radius) {
    RoundedRect(cr, b.x, b.y + 3, b.w, b.h, radius);
    SetColour(cr, Rgb8(140, 170, 240), 0.6);
    cairo_fill(cr);
    RoundedRect(cr, b.x, b.y, b.w, b.h, radius);
    SetColour(cr, kTextBack);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    SetColour(cr, Rgb8(30, 42, 80));
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
}

// The pink title ribbon, centred on row 42.
void DrawTitleBand(cairo_t* cr, double width) {
    const double w = std::min(width - 40, std::max(600.0, width * 0.72));
    const double x = (width - w) / 2;
    RoundedRect(cr, x, 4, w, 76, 38);
    SoftShadow(cr, 8, 0.25);
    RoundedRect(cr, x, 4, w, 76, 38);
    SetColour(cr, Rgb8(120, 14, 66));
    cairo_fill(cr);
    // Deep enough that the white title keeps 4.5:1 on every row its letters
    // reach (14 to 74); the shine is a thin line above them.
    RoundedRect(cr, x + 4, 8, w - 8, 68, 34);
    SetVerticalGradient(cr, 8, Rgb8(220, 40, 128), 76, Rgb8(184, 16, 96));
    cairo_fill(cr);
    RoundedRect(cr, x + 30, 9, w - 60, 4, 2);
    SetColour(cr, Rgb8(255, 255, 255), 0.45);
    cairo_fill(cr);
}

Bytes MakePanel(int w, int h, const std::vector<Box>& wells) {
    Canvas c(w, h);
    cairo_t* cr = c.cr;
    const Box body{10, 38, w - 20.0, h - 54.0};
    RoundedRect(cr, body.x, body.y + 6, body.w, body.h, 46);
    SoftShadow(cr, 9, 0.35);
    RoundedRect(cr, body.x, body.y, body.w, body.h, 46);
    SetColour(cr, kNavy);
    cairo_fill(cr);
    RoundedRect(cr, body.x + 5, body.y + 5, body.w - 10, body.h - 10, 41);
    SetVerticalGradient(cr, body.y, kBodyTop, body.y + body.h, kBodyBottom);
    cairo_fill(cr);
    RoundedRect(cr, body.x + 8, body.y + 8, body.w - 16, body.h - 16, 38);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, body.y, 0, body.y + body.h);
    cairo_pattern_add_color_stop_rgba(rim, 0, 0.75, 0.85, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(rim, 1, 0.75, 0.85, 1, 0.15);
    cairo_set_source(cr, rim);
    cairo_pattern_destroy(rim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    for (const Box& b : wells) DrawWell(cr, b, 28);
    DrawTitleBand(cr, w);
    return EncodePng(c, PngMode::Alpha);
}

// ---------------------------------------------------------------- buttons

// The face is light only above row 22, where no caption letter reaches; from
// there down it is deep enough for white captions at 4.5:1.
struct ButtonColours {
    Rgb face_top, face_mid, face_bottom, lip, edge;
};
const ButtonColours kBlue{Rgb8(96, 180, 255), Rgb8(42, 112, 220), Rgb8(26, 88, 194),
                          Rgb8(20, 70, 160), Rgb8(14, 50, 128)};
const ButtonColours kPink{Rgb8(255, 128, 190), Rgb8(214, 34, 120), Rgb8(186, 18, 98),
                          Rgb8(150, 14, 80), Rgb8(120, 10, 64)};

// A raised button body filling (0, 0, w, h): face on top, a 10-pixel lip below.
// Every colour is well away from black so the colour key never eats into it.
void DrawButtonBody(cairo_t* cr, double w, double h, double radius, const ButtonColours& k) {
    RoundedRect(cr, 1, 1, w - 2, h - 2, radius);
    SetColour(cr, k.edge);
    cairo_fill(cr);
    RoundedRect(cr, 4, 4, w - 8, h - 8, radius - 3);
    SetColour(cr, k.lip);
    cairo_fill(cr);
    RoundedRect(cr, 4, 4, w - 8, h - 18, radius - 3);
    cairo_pattern_t* face = cairo_pattern_create_linear(0, 4, 0, h - 14);
    const double mid = std::min(0.9, 18.0 / (h - 18));
    cairo_pattern_add_color_stop_rgb(face, 0, k.face_top.r, k.face_top.g, k.face_top.b);
    cairo_pattern_add_color_stop_rgb(face, mid, k.face_mid.r, k.face_mid.g, k.face_mid.b);
    cairo_pattern_add_color_stop_rgb(face, 1, k.face_bottom.r, k.face_bottom.g, k.face_bottom.b);
    cairo_set_source(cr, face);
    cairo_pattern_destroy(face);
    cairo_fill(cr);
    // The shine along the top edge, clear of the caption's rows.
    RoundedRect(cr, 16, 8, w - 32, 10, 5);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 8, 0, 18);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.1);
    cairo_set_source(cr, gloss);
    cairo_pattern_destroy(gloss);
    cairo_fill(cr);
}

Bytes MakeLongButton(const ButtonColours& k) {
    Canvas c(534, 124);
    DrawButtonBody(c.cr, 534, 124, 44, k);
    return EncodePng(c, PngMode::Keyed);
}

// Icons are white with a shadow in the button's lip colour, so they stay
// crisp at 32 pixels.
void IconShadowAndFill(cairo_t* cr, const ButtonColours& k) {
    cairo_save(cr);
    cairo_translate(cr, 0, 4);
    SetColour(cr, k.edge, 0.85);
    cairo_fill_preserve(cr);
    cairo_restore(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, -4);
    cairo_append_path(cr, path);
    cairo_restore(cr);
    cairo_path_destroy(path);
    SetColour(cr, Rgb8(255, 255, 255));
    cairo_fill(cr);
}

Bytes MakeDeleteButton(const ButtonColours& k) {
    Canvas c(124, 124);
    cairo_t* cr = c.cr;
    DrawButtonBody(cr, 124, 124, 30, k);
    // A waste bin: lid with handle, tapered body with three slots.
    cairo_save(cr);
    cairo_translate(cr, 0, 2);
    RoundedRect(cr, 53, 22, 18, 10, 4);
    RoundedRect(cr, 32, 29, 60, 10, 4);
    cairo_move_to(cr, 37, 44);
    cairo_line_to(cr, 87, 44);
    cairo_line_to(cr, 82, 92);
    cairo_arc(cr, 77, 92, 5, 0, M_PI / 2);
    cairo_line_to(cr, 47, 97);
    cairo_arc(cr, 47, 92, 5, M_PI / 2, M_PI);
    cairo_close_path(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    IconShadowAndFill(cr, k);
    for (int i = 0; i < 3; ++i) {
        const double x = 50 + i * 12;
        RoundedRect(cr, x - 1, 52, 7, 36, 3.5);
    }
    SetVerticalGradient(cr, 44, k.face_top, 92, k.face_bottom);
    cairo_fill(cr);
    cairo_restore(cr);
    return EncodePng(c, PngMode::Keyed);
}

Bytes MakeSmallButton(const ButtonColours& k) {
    Canvas c(124, 124);
    cairo_t* cr = c.cr;
    DrawButtonBody(cr, 124, 124, 30, k);
    // Pause symbol: two upright bars. The face ends 14 pixels above the bottom,
    // so the bars sit a little above the picture's centre.
    RoundedRect(cr, 38, 30, 18, 52, 6);
    RoundedRect(cr, 68, 30, 18, 52, 6);
    IconShadowAndFill(cr, k);
    return EncodePng(c, PngMode::Keyed);
}

// The strip spans the panel's whole width but its visible shape sits over the
// panel's text well (x 40 to 1606), so it never covers the panel's frame.
Bytes MakeSettingsRow() {
    Canvas c(1646, 124);
    cairo_t* cr = c.cr;
    RoundedRect(cr, 42, 2, 1562, 120, 40);
    SetColour(cr, Rgb8(24, 40, 96));
    cairo_fill(cr);
    RoundedRect(cr, 45, 5, 1556, 114, 37);
    SetVerticalGradient(cr, 5, Rgb8(124, 164, 244), 119, Rgb8(70, 104, 196));
    cairo_fill(cr);
    RoundedRect(cr, 52, 12, 1542, 100, 31);
    SetColour(cr, Rgb8(36, 52, 98));
    cairo_fill(cr);
    RoundedRect(cr, 54, 15, 1538, 95, 29);
    SetColour(cr, kTextBack);
    cairo_fill(cr);
    return EncodePng(c, PngMode::Keyed);
}

// ---------------------------------------------------------------- HUD

void DrawPill(cairo_t* cr) {
    RoundedRect(cr, 10, 26, 492, 208, 104);
    SoftShadow(cr, 8, 0.35);
    RoundedRect(cr, 10, 22, 492, 208, 104);
    SetColour(cr, kNavy);
    cairo_fill(cr);
    RoundedRect(cr, 15, 27, 482, 198, 99);
    SetVerticalGradient(cr, 27, kBodyTop, 225, kBodyBottom);
    cairo_fill(cr);
    RoundedRect(cr, 19, 31, 474, 190, 95);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 31, 0, 221);
    cairo_pattern_add_color_stop_rgba(rim, 0, 0.8, 0.88, 1, 0.85);
    cairo_pattern_add_color_stop_rgba(rim, 1, 0.8, 0.88, 1, 0.1);
    cairo_set_source(cr, rim);
    cairo_pattern_destroy(rim);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The field the badge number is written on, centred on (352, 128).
void DrawNumberField(cairo_t* cr) {
    DrawWell(cr, {352 - 116, 128 - 76, 232, 152}, 40);
}

// The level badge: a flight of steps with a flag on the top one, beside the
// number field, so it reads "level N" rather than a score.
Bytes MakeGuiLevel() {
    Canvas c(512, 256);
    cairo_t* cr = c.cr;
    DrawPill(cr);
    DrawNumberField(cr);
    auto steps = [cr](double dy) {
        cairo_move_to(cr, 58, 190 + dy);
        cairo_line_to(cr, 58, 160 + dy);
        cairo_line_to(cr, 100, 160 + dy);
        cairo_line_to(cr, 100, 128 + dy);
        cairo_line_to(cr, 142, 128 + dy);
        cairo_line_to(cr, 142, 96 + dy);
        cairo_line_to(cr, 190, 96 + dy);
        cairo_line_to(cr, 190, 190 + dy);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    steps(5);
    SetColour(cr, kNavy, 0.8);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    steps(0);
    SetColour(cr, kNavy);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    SetVerticalGradient(cr, 96, Rgb8(255, 255, 255), 190, Rgb8(204, 220, 255));
    cairo_fill(cr);
    // Flag on the top step.
    RoundedRect(cr, 163, 34, 8, 64, 3);
    SetColour(cr, kNavy);
    cairo_fill(cr);
    cairo_move_to(cr, 171, 36);
    cairo_curve_to(cr, 190, 30, 200, 46, 222, 40);
    cairo_line_to(cr, 214, 56);
    cairo_line_to(cr, 224, 72);
    cairo_curve_to(cr, 202, 78, 192, 62, 171, 68);
    cairo_close_path(cr);
    SetColour(cr, kNavy);
    cairo_set_line_width(cr, 8);
    cairo_stroke_preserve(cr);
    SetVerticalGradient(cr, 34, Rgb8(255, 128, 190), 76, Rgb8(233, 38, 130));
    cairo_fill(cr);
    return EncodePng(c, PngMode::Alpha);
}

Bytes MakeGuiTime() {
    Canvas c(512, 256);
    cairo_t* cr = c.cr;
    DrawPill(cr);
    DrawNumberField(cr);
    cairo_arc(cr, 128, 128, 70, 0, 2 * M_PI);
    SetColour(cr, kNavy);
    cairo_fill(cr);
    cairo_arc(cr, 128, 128, 62, 0, 2 * M_PI);
    SetVerticalGradient(cr, 66, Rgb8(255, 255, 255), 190, Rgb8(220, 232, 255));
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        const double r0 = i % 3 == 0 ? 42 : 48;
        cairo_move_to(cr, 128 + r0 * std::cos(a), 128 + r0 * std::sin(a));
        cairo_line_to(cr, 128 + 54 * std::cos(a), 128 + 54 * std::sin(a));
    }
    SetColour(cr, Rgb8(60, 80, 140));
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_move_to(cr, 128, 128);
    cairo_line_to(cr, 128, 84);
    cairo_move_to(cr, 128, 128);
    cairo_line_to(cr, 158, 142);
    SetColour(cr, Rgb8(233, 38, 130));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    cairo_arc(cr, 128, 128, 9, 0, 2 * M_PI);
    SetColour(cr, kNavy);
    cairo_fill(cr);
    return EncodePng(c, PngMode::Alpha);
}

// The menu bar: on the left an Esc keycap, the key that does what the button
// beside it does; on the right the socket of the menu button (the button is
// centred on (384, 128)).
Bytes MakeGuiMenu(const Sources& src) {
    Canvas c(512, 256);
    cairo_t* cr = c.cr;
    DrawPill(cr);
    RoundedRect(cr, 70, 78, 164, 112, 26);
    SetColour(cr, kNavy);
    cairo_fill(cr);
    RoundedRect(cr, 76, 82, 152, 98, 22);
    SetColour(cr, Rgb8(170, 188, 230));
    cairo_fill(cr);
    RoundedRect(cr, 82, 84, 140, 82, 18);
    SetVerticalGradient(cr, 84, Rgb8(255, 255, 255), 166, Rgb8(226, 234, 252));
    cairo_fill(cr);
    TextFont font(src.font_path);
    if (font.Ok()) {
        font.Use(cr, 52);
        const TextBox t = MeasureText(cr, "Esc");
        cairo_move_to(cr, 152 - t.width / 2 - t.x_bearing, 125 - t.height / 2 - t.y_bearing);
        cairo_text_path(cr, "Esc");
        SetColour(cr, kNavy);
        cairo_fill(cr);
    }
    DrawWell(cr, {384 - 76, 128 - 76, 152, 152}, 40);
    return EncodePng(c, PngMode::Alpha);
}

Bytes MakePointer() {
    Canvas c(64, 64);
    cairo_t* cr = c.cr;
    auto arrow = [cr]() {
        cairo_move_to(cr, 3, 2);
        cairo_line_to(cr, 3, 46);
        cairo_line_to(cr, 14, 36);
        cairo_line_to(cr, 23, 56);
        cairo_line_to(cr, 32, 52);
        cairo_line_to(cr, 23, 33);
        cairo_line_to(cr, 38, 33);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_save(cr);
    cairo_translate(cr, 3, 4);
    arrow();
    cairo_set_source_rgba(cr, 0, 0, 0.1, 0.3);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    arrow();
    SetColour(cr, kNavy);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke_preserve(cr);
    SetVerticalGradient(cr, 2, Rgb8(255, 255, 255), 56, Rgb8(255, 214, 232));
    cairo_fill(cr);
    return EncodePng(c, PngMode::Alpha);
}

Bytes MakeShadow() {
    Canvas c(8, 8);
    cairo_set_source_rgba(c.cr, 0, 0, 0, 150 / 255.0);
    cairo_paint(c.cr);
    return EncodePng(c, PngMode::Alpha);
}

// ---------------------------------------------------------------- title

void TitleText(cairo_t* cr, const TextFont& font, double size, double cx, double baseline,
               const std::string& text, const std::vector<std::pair<Rgb, Rgb>>& colours) {
    font.Use(cr, size);
    const TextBox whole = MeasureText(cr, text);
    double x = cx - whole.advance / 2;
    // The letters as separate paths, each with its own fruit colour.
    struct Glyph {
        std::string s;
        double x;
    };
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < text.size(); ++i) {
        std::string s(1, text[i]);
        glyphs.push_back({s, x});
        x += MeasureText(cr, s).advance;
    }
    auto path_all = [&]() {
        for (const Glyph& g : glyphs) {
            cairo_move_to(cr, g.x, baseline);
            cairo_text_path(cr, g.s.c_str());
        }
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Drop shadow, dark outer outline, white inner outline.
    cairo_save(cr);
    cairo_translate(cr, 0, 18);
    path_all();
    cairo_set_source_rgba(cr, 0.1, 0.02, 0.12, 0.35);
    cairo_set_line_width(cr, 64);
    cairo_stroke(cr);
    cairo_restore(cr);
    path_all();
    SetColour(cr, Rgb8(52, 22, 70));
    cairo_set_line_width(cr, 60);
    cairo_stroke(cr);
    path_all();
    SetColour(cr, Rgb8(255, 255, 255));
    cairo_set_line_width(cr, 30);
    cairo_stroke(cr);
    const double top = baseline + whole.y_bearing;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const auto& col = colours[i % colours.size()];
        cairo_move_to(cr, glyphs[i].x, baseline);
        cairo_text_path(cr, glyphs[i].s.c_str());
        SetVerticalGradient(cr, top, col.first, baseline, col.second);
        cairo_fill_preserve(cr);
        // Gloss over the upper part of each letter.
        cairo_save(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, glyphs[i].x - 20, top - 20, size, (baseline - top) * 0.45 + 20);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

Bytes MakeTitle(const Sources& src) {
    Canvas c(1920, 1274);
    cairo_t* cr = c.cr;
    TextFont font(src.font_path);
    if (!font.Ok()) return {};
    struct Placed {
        const char* code;
        double cx, cy, size, angle;
    };
    // Fruit behind the word first, then the word, then fruit in front.
    const Placed behind[] = {
        {"1f349", 960, 300, 380, -0.12},  // watermelon
        {"1f347", 420, 340, 300, -0.35},  // grapes
        {"1f34d", 1500, 310, 320, 0.3},   // pineapple
    };
    const Placed front[] = {
        {"1f353", 270, 930, 270, -0.25},    // strawberry
        {"1f34c", 720, 1060, 260, 0.2},     // banana
        {"1f352", 1200, 1070, 250, -0.15},  // cherries
        {"1f34b", 1650, 940, 270, 0.25},    // lemon
    };
    auto place = [&](const Placed& p) {
        cairo_save(cr);
        cairo_translate(cr, p.cx, p.cy);
        cairo_rotate(cr, p.angle);
        DrawFruit(cr, EmojiSvg(src, p.code), -p.size / 2, -p.size / 2, p.size, 8, 14, 0.3);
        cairo_restore(cr);
    };
    for (const Placed& p : behind) place(p);
    TitleText(cr, font, 400, 960, 820, "ZELVAN",
              {{Rgb8(255, 98, 110), Rgb8(214, 24, 60)},
               {Rgb8(255, 184, 70), Rgb8(240, 110, 10)},
               {Rgb8(255, 236, 90), Rgb8(244, 178, 0)},
               {Rgb8(150, 226, 80), Rgb8(54, 160, 40)},
               {Rgb8(110, 200, 255), Rgb8(30, 112, 220)},
               {Rgb8(206, 128, 255), Rgb8(132, 50, 196)}});
    for (const Placed& p : front) place(p);
    const double sparkles[][3] = {
        {640, 170, 46}, {1290, 150, 38}, {150, 620, 40}, {1790, 620, 44}, {960, 1190, 34}};
    for (const auto& s : sparkles) {
        StarPath(cr, s[0], s[1], 4, s[2], s[2] * 0.22, 0);
        SetColour(cr, Rgb8(255, 255, 255), 0.95);
        cairo_fill(cr);
    }
    return EncodePng(c, PngMode::Alpha);
}

// ---------------------------------------------------------------- studio logo

void DrawEmblem(cairo_t* cr, double cx, double cy, double r) {
    const Rgb gold = Rgb8(244, 190, 92);
    const Rgb cream = Rgb8(252, 244, 226);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColour(cr, gold);
    cairo_set_line_width(cr, r * 0.08);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.86, 0, 2 * M_PI);
    SetColour(cr, gold, 0.35);
    cairo_set_line_width(cr, r * 0.02);
    cairo_stroke(cr);
    // A hall: pediment, four columns and a stepped base, with a round window
    // in the gable.
    const double u = r / 100.0;
    SetColour(cr, cream);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - 56 * u, cy - 24 * u);
    cairo_line_to(cr, cx, cy - 56 * u);
    cairo_line_to(cr, cx + 56 * u, cy - 24 * u);
    cairo_close_path(cr);
    cairo_set_line_width(cr, 6 * u);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    RoundedRect(cr, cx - 58 * u, cy - 22 * u, 116 * u, 10 * u, 2 * u);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        const double x = cx - 42 * u + i * 28 * u;
        RoundedRect(cr, x - 7 * u, cy - 8 * u, 14 * u, 46 * u, 3 * u);
    }
    cairo_fill(cr);
    RoundedRect(cr, cx - 54 * u, cy + 40 * u, 108 * u, 8 * u, 2 * u);
    cairo_fill(cr);
    RoundedRect(cr, cx - 62 * u, cy + 50 * u, 124 * u, 8 * u, 2 * u);
    SetColour(cr, gold);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy - 36 * u, 7 * u, 0, 2 * M_PI);
    SetColour(cr, Rgb8(30, 40, 82));
    cairo_fill(cr);
}

void SpacedText(cairo_t* cr, const std::string& text, double cx, double baseline, double spacing) {
    double total = 0;
    for (char ch : text) total += MeasureText(cr, std::string(1, ch)).advance + spacing;
    total -= spacing;
    double x = cx - total / 2;
    for (char ch : text) {
        std::string s(1, ch);
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, s.c_str());
        x += MeasureText(cr, s).advance + spacing;
    }
}

// The card laid out at w x h and drawn into a picture of shown_w x shown_h.
Bytes MakeLogo(const Sources& src, int w, int h, int shown_w, int shown_h) {
    Canvas c(shown_w, shown_h);
    cairo_t* cr = c.cr;
    cairo_scale(cr, double(shown_w) / w, double(shown_h) / h);
    // Unhinted lettering, placed as laid out: the 1920-wide card is then the
    // 3840-wide one at half the size.
    cairo_font_options_t* unhinted = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(unhinted, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(unhinted, CAIRO_HINT_STYLE_NONE);
    cairo_set_font_options(cr, unhinted);
    cairo_font_options_destroy(unhinted);
    TextFont font(src.font_path);
    SetVerticalGradient(cr, 0, Rgb8(30, 38, 78), h, Rgb8(12, 16, 38));
    cairo_paint(cr);
    // Wide cards set the name beside the emblem and may use more of their height.
    const bool wide = w >= h * 2.2;
    const double unit = wide ? h / 1500.0 : std::min(h / 2160.0, 1.2);
    const Rgb cream = Rgb8(252, 244, 226);
    const Rgb gold = Rgb8(244, 190, 92);
    if (wide) {
        const double r = 300 * unit;
        font.Use(cr, 300 * unit);
        double name_w = 0;
        for (char ch : std::string("ORVENHALL"))
            name_w += MeasureText(cr, std::string(1, ch)).advance + 24 * unit;
        const double total = 2 * r + 140 * unit + name_w;
        const double x0 = (w - total) / 2;
        DrawEmblem(cr, x0 + r, h / 2.0, r);
        const double tx = x0 + 2 * r + 140 * unit + name_w / 2;
        SpacedText(cr, "ORVENHALL", tx, h / 2.0 + 30 * unit, 24 * unit);
        SetColour(cr, cream);
        cairo_fill(cr);
        font.Use(cr, 80 * unit);
        SpacedText(cr, "GAME STUDIO", tx, h / 2.0 + 200 * unit, 30 * unit);
        SetColour(cr, gold);
        cairo_fill(cr);
    } else {
        const double cy = h / 2.0 - 260 * unit;
        DrawEmblem(cr, w / 2.0, cy, 330 * unit);
        font.Use(cr, 300 * unit);
        SpacedText(cr, "ORVENHALL", w / 2.0, cy + 330 * unit + 360 * unit, 24 * unit);
        SetColour(cr, cream);
        cairo_fill(cr);
        font.Use(cr, 80 * unit);
        SpacedText(cr, "GAME STUDIO", w / 2.0, cy + 330 * unit + 540 * unit, 30 * unit);
        SetColour(cr, gold);
        cairo_fill(cr);
    }
    return EncodePng(c, PngMode::Opaque);
}

// ---------------------------------------------------------------- backdrops

struct MelonColours {
    Rgb rind_dark, rind_light, pith, flesh, seed;
};
const MelonColours kMelon{Rgb8(38, 122, 52), Rgb8(142, 208, 96), Rgb8(236, 248, 210),
                          Rgb8(242, 64, 84), Rgb8(52, 26, 30)};

void Seed(cairo_t* cr, double x, double y, double angle, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, s * 0.55, s);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// A wedge: apex up at the origin, rind along the arc below.
void DrawWedge(cairo_t* cr, double r, const MelonColours& k) {
    const double half = 0.62;
    auto sector = [&](double rr) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, rr, M_PI / 2 - half, M_PI / 2 + half);
        cairo_close_path(cr);
    };
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    sector(r);
    SetColour(cr, k.rind_dark);
    cairo_set_line_width(cr, r * 0.06);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    sector(r * 0.9);
    SetColour(cr, k.rind_light);
    cairo_fill(cr);
    sector(r * 0.84);
    SetColour(cr, k.pith);
    cairo_fill(cr);
    sector(r * 0.79);
    SetColour(cr, k.flesh);
    cairo_fill(cr);
    const double seeds[][2] = {{0.38, -0.18}, {0.38, 0.18}, {0.58, -0.3},
                               {0.58, 0.0},   {0.58, 0.3},  {0.2, 0.0}};
    for (const auto& s : seeds) {
        const double a = M_PI / 2 + s[1];
        Seed(cr, r * s[0] * std::cos(a), r * s[0] * std::sin(a), s[1], r * 0.045);
    }
    SetColour(cr, k.seed);
    cairo_fill(cr);
}

void DrawRound(cairo_t* cr, double r, const MelonColours& k, bool half) {
    auto disc = [&](double rr) {
        if (half) {
            cairo_move_to(cr, rr, 0);
            cairo_arc(cr, 0, 0, rr, 0, M_PI);
            cairo_close_path(cr);
        } else {
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, rr, 0, 2 * M_PI);
        }
    };
    disc(r);
    SetColour(cr, k.rind_dark);
    cairo_fill(cr);
    disc(r * 0.92);
    SetColour(cr, k.rind_light);
    cairo_fill(cr);
    disc(r * 0.86);
    SetColour(cr, k.pith);
    cairo_fill(cr);
    disc(r * 0.81);
    SetColour(cr, k.flesh);
    cairo_fill(cr);
    const int n = half ? 5 : 9;
    for (int i = 0; i < n; ++i) {
        const double a = half ? (i + 0.5) * M_PI / n : i * 2 * M_PI / n;
        Seed(cr, r * 0.52 * std::cos(a), r * 0.52 * std::sin(a), a + M_PI / 2, r * 0.05);
    }
    SetColour(cr, k.seed);
    cairo_fill(cr);
}

// A backdrop stays behind the board and the panels: the slices are drawn in
// tones of the ground colour only, small and far apart, on a ground whose
// brightness drifts gently. Everything wraps, so the tile repeats without a seam.
struct BackdropStyle {
    Rgb ground;
    double light, dark;  // slice tones: ground lightened and darkened by these
    double drift;        // brightness swing of the ground, as a fraction
    uint32_t seed;
};

MelonColours ToneOnTone(const BackdropStyle& k) {
    const Rgb g = k.ground;
    return {Shade(g, 1.0 - k.dark), Shade(g, 1.0 + k.light * 0.6), Shade(g, 1.0 + k.light),
            Shade(g, 1.0 + k.light * 0.45), Shade(g, 1.0 - k.dark * 1.3)};
}

Bytes MakeBackdrop(const BackdropStyle& k) {
    const int size = 1024;
    Canvas c(size, size);
    cairo_t* cr = c.cr;
    SetColour(cr, k.ground);
    cairo_paint(cr);
    // Slices scattered on the torus, well apart.
    Random rng(k.seed);
    struct Slice {
        double x, y, r, angle;
        int kind;
    };
    std::vector<Slice> slices;
    for (int attempt = 0; attempt < 8000 && slices.size() < 12; ++attempt) {
        Slice s{rng.Range(0, size), rng.Range(0, size), rng.Range(40, 54), rng.Range(-0.9, 0.9),
                int(slices.size() % 3)};
        bool clear = true;
        for (const Slice& o : slices) {
            double dx = std::fabs(s.x - o.x), dy = std::fabs(s.y - o.y);
            dx = std::min(dx, size - dx);
            dy = std::min(dy, size - dy);
            if (std::hypot(dx, dy) < (s.r + o.r) * 2.3) clear = false;
        }
        if (clear) slices.push_back(s);
    }
    const MelonColours tones = ToneOnTone(k);
    for (const Slice& s : slices)
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                cairo_save(cr);
                cairo_translate(cr, s.x + ox * size, s.y + oy * size);
                cairo_rotate(cr, s.angle);
                if (s.kind == 0) {
                    cairo_translate(cr, 0, -s.r * 0.5);
                    DrawWedge(cr, s.r, tones);
                } else {
                    DrawRound(cr, s.kind == 1 ? s.r * 0.8 : s.r, tones, s.kind == 2);
                }
                cairo_restore(cr);
            }
    // The drift: one wrapped diagonal wave per tile, soft light bands.
    cairo_surface_flush(c.surface);
    uint8_t* data = cairo_image_surface_get_data(c.surface);
    const int stride = cairo_image_surface_get_stride(c.surface);
    const double tau = 2 * M_PI / size;
    for (int y = 0; y < size; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
        for (int x = 0; x < size; ++x) {
            const double f = 1.0 + k.drift * std::sin(tau * (x + y));
            const uint32_t p = row[x];
            auto ch = [&](int shift) {
                const double v = double((p >> shift) & 255) * f;
                return uint32_t(std::clamp(int(std::lround(v)), 0, 255)) << shift;
            };
            row[x] = 0xFF000000u | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(c.surface);
    return EncodePng(c, PngMode::Opaque);
}

Entry Pic(const std::string& name, Bytes data, uint64_t limit = kPictureLimit) {
    return {name, std::move(data), limit};
}

}  // namespace

void AddPictureJobs(const Sources& src, std::vector<Job>& jobs) {
    for (int i = 0; i < 34; ++i)
        jobs.push_back([&src, i]() {
            char name[32];
            std::snprintf(name, sizeof name, "tiles_%02d.png", i + 1);
            const TileFruit& fruit = kTileFruit[i];
            return std::vector<Entry>{
                Pic(name, MakeTile(EmojiSvg(src, fruit.code), fruit.lightness))};
        });
    jobs.push_back([]() {
        return std::vector<Entry>{Pic("overlay.png", MakeOverlay()), Pic("slot.png", MakeSlot()),
                                  Pic("star.png", MakeStar())};
    });
    jobs.push_back([&src]() {
        return std::vector<Entry>{Pic("help_free.png", MakeHelpFree(src)),
                                  Pic("help_triple.png", MakeHelpTriple(src))};
    });
    // The first level's pointing hand, the Twemoji hand pointing down: large
    // enough to be only shrunk to three quarters of the largest tile.
    jobs.push_back([&src]() {
        Canvas c(256, 256);
        DrawFruit(c.cr, EmojiSvg(src, "1f447"), 16, 8, 224, 6, 12, 0.3);
        return std::vector<Entry>{Pic("hand.png", EncodePng(c, PngMode::Alpha))};
    });
    jobs.push_back([]() {
        return std::vector<Entry>{
            Pic("main_menu.png", MakePanel(658, 1054, {{34, 100, 590, 922}})),
            Pic("start_menu.png", MakePanel(822, 1054, {{34, 100, 754, 922}})),
            Pic("quit.png", MakePanel(658, 494, {{34, 100, 590, 364}})),
            Pic("ingame_menu.png", MakePanel(658, 682, {{34, 110, 590, 540}}))};
    });
    jobs.push_back([]() {
        return std::vector<Entry>{
            Pic("settings.png", MakePanel(1646, 1116, {{40, 112, 1566, 776}})),
            Pic("credits.png", MakePanel(988, 1240, {{40, 112, 908, 900}}))};
    });
    jobs.push_back([&src]() {
        return std::vector<Entry>{Pic("button_long_blue.png", MakeLongButton(kBlue)),
                                  Pic("button_long_pink.png", MakeLongButton(kPink)),
                                  Pic("button_delete_blue.png", MakeDeleteButton(kBlue)),
                                  Pic("button_delete_pink.png", MakeDeleteButton(kPink)),
                                  Pic("button_small_off.png", MakeSmallButton(kBlue)),
                                  Pic("button_small_on.png", MakeSmallButton(kPink)),
                                  Pic("settings_template.png", MakeSettingsRow()),
                                  Pic("gui_menu.png", MakeGuiMenu(src)),
                                  Pic("gui_level.png", MakeGuiLevel()),
                                  Pic("gui_time.png", MakeGuiTime()),
                                  Pic("pointer.png", MakePointer()),
                                  Pic("shadow.png", MakeShadow())};
    });
    jobs.push_back(
        [&src]() { return std::vector<Entry>{Pic("title.png", MakeTitle(src), kTitleLimit)}; });
    const struct {
        const char* name;
        int num, den;
    } logos[] = {{"ovh_3x2.png", 3, 2},   {"ovh_4x3.png", 4, 3},     {"ovh_5x4.png", 5, 4},
                 {"ovh_16x9.png", 16, 9}, {"ovh_16x10.png", 16, 10}, {"ovh_17x9.png", 17, 9},
                 {"ovh_21x9.png", 21, 9}, {"ovh_32x9.png", 32, 9}};
    for (const auto& l : logos) {
        const std::string name = l.name;
        const int h = (3840 * l.den + l.num / 2) / l.num;
        jobs.push_back([&src, name, h]() {
            return std::vector<Entry>{Pic(name, MakeLogo(src, 3840, h, 3840, h), kLogoLimit)};
        });
        // The same card 1920 wide, for screens no wider: the height the game
        // gives the 3840-wide card when it fits it to 1920.
        const std::string smaller = name.substr(0, name.size() - 4) + "_1920.png";
        const int small_h = int(std::lround(float(h) / 3840.0f * 1920.0f));
        jobs.push_back([&src, smaller, h, small_h]() {
            return std::vector<Entry>{
                Pic(smaller, MakeLogo(src, 3840, h, 1920, small_h), kLogoLimit)};
        });
    }
    jobs.push_back([]() {
        return std::vector<Entry>{Pic("watermelon_pink_tile.png",
                                      MakeBackdrop({Rgb8(246, 196, 214), 0.1, 0.06, 0.014, 11}))};
    });
    jobs.push_back([]() {
        return std::vector<Entry>{Pic("watermelon_blue_tile.png",
                                      MakeBackdrop({Rgb8(46, 66, 118), 0.09, 0.1, 0.024, 23}))};
    });
}
