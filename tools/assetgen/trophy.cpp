// The trophy of the all-completed screen: the Twemoji trophy on a burst of
// golden rays, with a few of the tiles' fruit at its foot and sparkles around
// it, in the look of the tiles (Twemoji with a soft drop shadow).
#include <cmath>
#include <fstream>
#include <sstream>

#include "assetgen.h"

namespace {

constexpr int kSide = 512;

std::string ReadSvg(const Sources& src, const char* code) {
    std::ifstream in(src.twemoji_dir + "/" + code + ".svg", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// An emoji in the square (x, y, size) turned by angle around its centre, with
// the soft shadow the tiles give their fruit.
bool DrawEmoji(cairo_t* cr, const std::string& svg, double x, double y, double size, double angle) {
    const int side = int(std::ceil(size)) + 4;
    Canvas art(side, side);
    if (svg.empty() || !DrawSvg(art.cr, svg, 2, 2, size)) return false;
    cairo_surface_flush(art.surface);
    cairo_save(cr);
    cairo_translate(cr, x + size / 2, y + size / 2);
    cairo_rotate(cr, angle);
    cairo_translate(cr, -side / 2.0, -side / 2.0);
    cairo_set_source_rgba(cr, 0.12, 0.08, 0.02, 0.35);
    cairo_mask_surface(cr, art.surface, size * 0.03, size * 0.05);
    cairo_set_source_surface(cr, art.surface, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

// Rays fanning out from the centre, brightest near it and gone at the rim.
void DrawRays(cairo_t* cr, double cx, double cy, double radius, int count) {
    cairo_save(cr);
    cairo_new_path(cr);
    for (int i = 0; i < count; ++i) {
        const double a0 = 2 * M_PI * i / count;
        const double a1 = a0 + M_PI / count;
        cairo_move_to(cr, cx, cy);
        cairo_arc(cr, cx, cy, radius, a0, a1);
        cairo_close_path(cr);
    }
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, radius * 0.15, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.93, 0.55, 0.75);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.82, 0.3, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void DrawGlow(cairo_t* cr, double cx, double cy, double radius) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.98, 0.8, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 0.88, 0.45, 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.8, 0.3, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A four-pointed sparkle like the stars of the burst.
void DrawSparkle(cairo_t* cr, double cx, double cy, double r) {
    StarPath(cr, cx, cy, 4, r, r * 0.2, 0);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(p, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(p, 0.35, 1, 0.95, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 0.76, 0.16);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

}  // namespace

Bytes MakeTrophy(const Sources& src) {
    Canvas c(kSide, kSide);
    cairo_t* cr = c.cr;
    const double cx = kSide / 2.0, cy = kSide * 0.46;
    DrawRays(cr, cx, cy, kSide * 0.5, 18);
    DrawGlow(cr, cx, cy, kSide * 0.36);
    // Fruit behind the cup's foot, leaning out to both sides.
    const struct {
        const char* code;
        double x, y, size, angle;
    } behind[] = {
        {"1f347", 78, 300, 124, -0.35},  // grapes
        {"1f34a", 318, 306, 118, 0.3},   // tangerine
    };
    for (const auto& f : behind)
        if (!DrawEmoji(cr, ReadSvg(src, f.code), f.x, f.y, f.size, f.angle)) return {};
    if (!DrawEmoji(cr, ReadSvg(src, "1f3c6"), cx - 168, 44, 336, 0)) return {};  // trophy
    const struct {
        const char* code;
        double x, y, size, angle;
    } front[] = {
        {"1f353", 118, 362, 112, -0.2},  // strawberry
        {"1f352", 286, 360, 116, 0.18},  // cherries
        {"1f34e", 200, 384, 112, 0.0},   // red apple
    };
    for (const auto& f : front)
        if (!DrawEmoji(cr, ReadSvg(src, f.code), f.x, f.y, f.size, f.angle)) return {};
    const struct {
        double x, y, r;
    } sparkles[] = {{70, 92, 30}, {446, 120, 26}, {420, 40, 16}, {106, 206, 14}, {460, 262, 18}};
    for (const auto& s : sparkles) DrawSparkle(cr, s.x, s.y, s.r);
    return EncodePng(c, PngMode::Alpha);
}

void AddTrophyJobs(const Sources& src, std::vector<Job>& jobs) {
    jobs.push_back([&src]() {
        return std::vector<Entry>{{"trophy.png", MakeTrophy(src), kPictureLimit}};
    });
}
