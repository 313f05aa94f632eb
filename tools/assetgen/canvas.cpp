/*
 * Drawing helpers over cairo, and the step that turns a finished drawing into PNG bytes. A canvas
 * owns a surface and its context; the path, colour, text and SVG functions act on whatever context
 * they are given, and EncodePng reads the pixels back at the end. Path functions only add to the
 * current path, so the caller sets a source and fills or strokes afterwards.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <librsvg/rsvg.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Shade(Rgb c, double f) {
    if (f <= 1.0) return {c.r * f, c.g * f, c.b * f};
    return Mix(c, {1, 1, 1}, std::min(1.0, f - 1.0));
}

// A new image surface starts fully transparent, so whatever is not drawn keeps alpha 0.
Canvas::Canvas(int w, int h) : width(w), height(h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

namespace {

// libpng hands over the output in pieces; the io pointer is the Bytes given to png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flush, but a null callback would make libpng use its stdio one, which takes the
// io pointer for a FILE*.
void FlushNothing(png_structp) {}

}  // namespace

Bytes EncodePng(Canvas& canvas, PngMode mode) {
    cairo_surface_flush(canvas.surface);
    const int w = canvas.width;
    const int h = canvas.height;
    const int stride = cairo_image_surface_get_stride(canvas.surface);
    const uint8_t* src = cairo_image_surface_get_data(canvas.surface);
    const int channels = mode == PngMode::Alpha ? 4 : 3;
    std::vector<uint8_t> rows(size_t(w) * h * channels);
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which may exceed w * 4. Pixels are native-endian 32-bit
        // words, so the shifts below hold on either byte order.
        const uint32_t* in = reinterpret_cast<const uint32_t*>(src + size_t(y) * stride);
        uint8_t* out = &rows[size_t(y) * w * channels];
        for (int x = 0; x < w; ++x) {
            const uint32_t p = in[x];
            const int a = int(p >> 24);
            int r = int((p >> 16) & 255), g = int((p >> 8) & 255), b = int(p & 255);
            // cairo stores colour multiplied by alpha, PNG wants it plain. Half of alpha is added
            // to round: r = 64 at a = 128 gives (16320 + 64) / 128 = 128.
            if (a > 0 && a < 255) {  // un-premultiply
                r = std::min(255, (r * 255 + a / 2) / a);
                g = std::min(255, (g * 255 + a / 2) / a);
                b = std::min(255, (b * 255 + a / 2) / a);
            }
            if (mode == PngMode::Keyed) {
                // Keyed pictures have no alpha channel: pure black marks the holes, so coverage is
                // cut at half.
                if (a < 128) {
                    r = g = b = 0;
                } else if (r == 0 && g == 0 && b == 0) {
                    r = g = b = 1;  // black would turn into a hole once keyed
                }
            } else if (a == 0) {
                r = g = b = 0;  // keeps fully transparent areas uniform for the compressor
            }
            out[0] = uint8_t(r);
            out[1] = uint8_t(g);
            out[2] = uint8_t(b);
            if (channels == 4) out[3] = uint8_t(a);
            out += channels;
        }
    }
    Bytes result;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, which yields an empty result instead of a
    // partial file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &result, AppendBytes, FlushNothing);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, w, h, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, &rows[size_t(y) * w * channels]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return result;
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Larger radii would make the corner arcs overlap: a 10 x 40 box with r = 8 gets r = 5.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // arcs themselves are joined by straight lines.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void SetColour(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void SetVerticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom, double alpha) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, alpha);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, alpha);
    cairo_set_source(cr, p);
    // The context holds its own reference to the pattern, so ours can go.
    cairo_pattern_destroy(p);
}

void StarPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner,
              double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, M_PI / points apart: 36 degrees for five points. With y
        // growing downwards, -M_PI / 2 puts the first tip at the top.
        const double a = rotation - M_PI / 2 + i * M_PI / points;
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// Uses up the current path, so the caller must build the shape again before drawing it on top.
void SoftShadow(cairo_t* cr, double spread, double alpha) {
    cairo_save(cr);
    cairo_path_t* path = cairo_copy_path(cr);
    const int steps = 8;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Each layer reaches spread * i / steps beyond the edge, so fewer overlap further out. With
    // spread 8, a point 3 outside a straight edge is covered by layers 3 to 8, six in all.
    for (int i = steps; i >= 1; --i) {
        cairo_new_path(cr);
        // cairo_fill clears the path, so each round starts again from the copy.
        cairo_append_path(cr, path);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / steps);
        cairo_set_line_width(cr, spread * 2.0 * i / steps);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

// On failure it stops early and face is not set; the destructor releases just what was obtained.
TextFont::TextFont(const std::string& ttf_path) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) return;
    library = lib;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, ttf_path.c_str(), 0, &f) != 0) return;
    ft_face = f;
    face = cairo_ft_font_face_create_for_ft_face(f, 0);
}

// Reverse order of creation: the cairo face uses the FreeType face, which belongs to the library.
TextFont::~TextFont() {
    if (face) cairo_font_face_destroy(face);
    if (ft_face) FT_Done_Face(static_cast<FT_Face>(ft_face));
    if (library) FT_Done_FreeType(static_cast<FT_Library>(library));
}

void TextFont::Use(cairo_t* cr, double size) const {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
}

// Measures with the font and size set on the context, so call Use first. The box covers the ink;
// the advance also counts spaces.
TextBox MeasureText(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    return {e.x_bearing, e.y_bearing, e.width, e.height, e.x_advance};
}

// The picture is fitted into a square of the given size at x, y. False means the data could not be
// parsed or rendered.
bool DrawSvg(cairo_t* cr, const std::string& svg_data, double x, double y, double size) {
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg_data.data()),
                                                   svg_data.size(), &error);
    if (!handle) {
        if (error) g_error_free(error);
        return false;
    }
    RsvgRectangle viewport{x, y, size, size};
    const bool ok = rsvg_handle_render_document(handle, cr, &viewport, &error);
    if (error) g_error_free(error);
    g_object_unref(handle);
    return ok;
}
