#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/colour.h"

namespace zelvan::base {

// A picture in main memory: 8-bit RGBA, rows top to bottom, no padding.
// Composition (panels, captions, backdrops) happens on these; the display
// layer turns a finished Image into a picture on the screen.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* Pixel(int32_t x, int32_t y) {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
    const uint8_t* Pixel(int32_t x, int32_t y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

// Largest picture the decoder accepts; far above any asset, small enough that a
// damaged header cannot make us allocate gigabytes.
inline constexpr int32_t kMaxImageSide = 16384;
inline constexpr int64_t kMaxImagePixels = int64_t(1) << 25;

// Decodes PNG bytes into 8-bit RGBA. With colourKeyed false the PNG's own alpha
// is kept; with colourKeyed true its alpha is ignored, pure black (0, 0, 0)
// becomes fully transparent and every other pixel fully opaque. Damaged or
// oversized data give false and leave out empty.
bool DecodePng(const uint8_t* data, size_t size, bool colourKeyed, Image& out);

// The same picture as DecodePng followed by ResizeImage to width x height,
// without holding the decoded picture: rows are resampled as they are decoded.
bool DecodePngResized(const uint8_t* data, size_t size, bool colourKeyed, int32_t width,
                      int32_t height, Image& out);

// Whether DecodePng would decode the data, found without holding the picture.
bool PngDecodes(const uint8_t* data, size_t size);

// DecodePngResized handing the result over in bands of whole rows, top to
// bottom: sink(top, band) for each. The whole result is never held at once
// where the data can be read row by row.
using RowSink = void (*)(void* context, int32_t top, const Image& band);
bool DecodePngResizedInBands(const uint8_t* data, size_t size, bool colourKeyed, int32_t width,
                             int32_t height, RowSink sink, void* context);

// A picture kept as runs of equal pixels: (count, pixel) pairs, row after row, a run
// going on across rows; a pixel is its four RGBA bytes read as one uint32_t. Pictures of
// flat colour take a small part of their pixels' size this way.
struct PixelRuns {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> runs;

    bool Empty() const { return width <= 0 || height <= 0 || runs.empty(); }
};

// Appends rows of runs.width pixels (4 bytes each, rows pitch bytes apart) to runs.
// False, with runs left part way, once that would take more than maxPairs pairs.
bool AppendRuns(PixelRuns& runs, const uint8_t* pixels, int32_t rows, int32_t pitch,
                size_t maxPairs);

// DecodePng handing the picture over in bands of whole rows, top to bottom, as
// DecodePngResizedInBands does.
bool DecodePngInBands(const uint8_t* data, size_t size, bool colourKeyed, RowSink sink,
                      void* context);

// The pixel size a PNG's header gives; false when the data do not start as a
// PNG or the size is out of range.
bool PngSize(const uint8_t* data, size_t size, int32_t& width, int32_t& height);

// A zero-filled (transparent black) image; false for a size out of range.
bool MakeBlankImage(int32_t width, int32_t height, Image& out);

// Smooth resize: area averaging along an axis that shrinks, bilinear along one
// that grows, both on premultiplied alpha so transparent edges do not darken.
// out may be src itself.
bool ResizeImage(const Image& src, int32_t width, int32_t height, Image& out);

// ResizeImage's picture straight into runs (AppendRuns with maxPairs), a band of
// rows at a time, so the resized picture is never held whole. False, with out
// empty, where the runs would take more pairs.
bool ResizeImageIntoRuns(const Image& src, int32_t width, int32_t height, size_t maxPairs,
                         PixelRuns& out);

enum class BlitMode {
    Opaque,  // copy the pixels, alpha included
    Blend,   // source-over by the source's alpha
};

// Draws src into dst with its top-left corner at (x, y), clipped to dst.
void BlitImage(const Image& src, Image& dst, int32_t x, int32_t y, BlitMode mode);

// Sets every pixel of the rectangle (clipped to the image) to colour.
void FillRect(Image& image, int32_t x, int32_t y, int32_t width, int32_t height, Colour colour);

struct TileCounts {
    int32_t Columns = 0;
    int32_t Rows = 0;
};

// Backdrop tiles are drawn at (c * tile, r * tile) for c = 0 .. width / tile + 1
// and r = 0 .. height / tile + 1, both inclusive; the last ones may be clipped.
TileCounts BackdropTileCounts(int32_t width, int32_t height, int32_t tileSize);

// A width x height image covered with copies of tile laid out as above.
bool MakeTiledImage(const Image& tile, int32_t width, int32_t height, Image& out);

// The studio logo is fitted to the screen width; its height follows the image's
// proportions (single-precision, rounded), leaving a band below or running off
// the bottom.
struct StudioLogoFit {
    int32_t Width = 0;
    int32_t Height = 0;
    bool Resize = false;        // the image width differs from the screen width
    int32_t RowsOffScreen = 0;  // rows below the bottom edge of the screen
};

StudioLogoFit FitStudioLogo(int32_t imageWidth, int32_t imageHeight, int32_t screenWidth,
                            int32_t screenHeight);

// The decoded logo resized as FitStudioLogo says, or handed on as it is when it
// is already the screen width.
bool BuildStudioLogo(Image logo, int32_t screenWidth, int32_t screenHeight, Image& out);

// The logo BuildStudioLogo makes from the PNG data, decoded and fitted in bands
// straight into runs: the fitted picture is never held whole. False where the
// data cannot be decoded.
bool DecodeStudioLogoRuns(const uint8_t* data, size_t size, int32_t screenWidth,
                          int32_t screenHeight, PixelRuns& out);

}  // namespace zelvan::base
