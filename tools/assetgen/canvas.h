#pragma once
// Drawing and encoding helpers shared by the picture makers.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct Rgb {
    double r, g, b;
};

inline Rgb Rgb8(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}
Rgb Mix(Rgb a, Rgb b, double t);
Rgb Shade(Rgb c, double factor);  // < 1 darkens, > 1 lightens towards white

// An ARGB32 cairo surface with its context; freed on destruction.
struct Canvas {
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width;
    int height;
    cairo_surface_t* surface;
    cairo_t* cr;
};

// How a canvas becomes PNG bytes.
enum class PngMode {
    Alpha,   // RGBA with the canvas' own transparency
    Opaque,  // RGB, alpha dropped (the canvas must be fully covered)
    Keyed,   // RGB; pixels under half coverage become pure black, all others keep
             // their own un-blended colour and are never pure black
};
Bytes EncodePng(Canvas& canvas, PngMode mode);

// Path helpers.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
// Vertical linear gradient from top colour at y0 to bottom colour at y1.
void SetVerticalGradient(cairo_t* cr, double y0, Rgb top, double y1, Rgb bottom,
                         double alpha = 1.0);
// A star with n points centred at (cx, cy).
void StarPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner,
              double rotation);
// A soft shadow of the current path: several widening strokes of low alpha.
void SoftShadow(cairo_t* cr, double spread, double alpha);

// Text in Titan One through FreeType. Draws a text path (cairo_text_path) with
// the given pixel size; returns the advance width. Thread-safe (own library per call).
struct TextFont {
    explicit TextFont(const std::string& ttf_path);
    ~TextFont();
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;
    bool Ok() const { return face != nullptr; }
    void Use(cairo_t* cr, double size) const;

    void* library = nullptr;  // FT_Library
    void* ft_face = nullptr;  // FT_Face
    cairo_font_face_t* face = nullptr;
};

// Extents of a text at the current font of cr.
struct TextBox {
    double x_bearing, y_bearing, width, height, advance;
};
TextBox MeasureText(cairo_t* cr, const std::string& text);

// An SVG document drawn into the square (x, y, size, size).
bool DrawSvg(cairo_t* cr, const std::string& svg_data, double x, double y, double size);
