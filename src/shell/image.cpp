/*
 * Decodes PNG data into straight-alpha RGBA pictures and builds new ones from them by scaling,
 * blitting, filling and tiling. Sizes pass through SizeAllowed before pixel memory is allocated,
 * and drawing is clipped to the target, so callers may give positions outside it. ResizeImage
 * works on premultiplied floats and converts back at the end. MakeTiledImage and BuildStudioLogo
 * combine the smaller steps: a blank picture, opaque blits into it, then a move into the caller's
 * image.
 */
#include "shell/image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Each side is limited before the product is formed, and 64-bit parameters take libpng's unsigned
// sizes as well as int32_t without wrapping.
bool SizeAllowed(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// One output sample of a 1-D resampling: a run of source samples and weights.
struct Taps {
    int32_t First = 0;
    // Weights[k] applies to source sample First + k; the weights of one output sample sum to about
    // 1, so a flat area keeps its value.
    std::vector<float> Weights;
};

// Shrinking 5 samples to 2 gives scale 2.5: output 0 covers 0 to 2.5 and weighs samples 0, 1, 2 by
// 0.4, 0.4, 0.2. Both lengths must be positive, which ResizeImage checks first.
std::vector<Taps> MakeTaps(int32_t srcLen, int32_t dstLen) {
    std::vector<Taps> taps(static_cast<size_t>(dstLen));
    const double scale = double(srcLen) / double(dstLen);
    for (int32_t i = 0; i < dstLen; ++i) {
        Taps& t = taps[size_t(i)];
        if (dstLen < srcLen) {
            // Shrinking: every output sample is the average of the source
            // interval it covers, partial samples weighted by their share.
            const double a = i * scale;
            const double b = std::min(double(srcLen), (i + 1) * scale);
            const int32_t first = int32_t(std::floor(a));
            // A b that falls exactly on a sample boundary excludes the sample starting there; the
            // cap at srcLen - 1 keeps indices inside the source.
            const int32_t last = std::min(srcLen - 1, int32_t(std::ceil(b)) - 1);
            t.First = first;
            for (int32_t j = first; j <= last; ++j) {
                const double overlap = std::min(b, double(j + 1)) - std::max(a, double(j));
                t.Weights.push_back(float(std::max(0.0, overlap) / scale));
            }
        } else {
            // Growing (or same size): bilinear between pixel centres.
            double x = (i + 0.5) * scale - 0.5;
            // Growing 2 to 4 puts the centres at -0.25, 0.25, 0.75 and 1.25; the clamp pins the
            // outer two to 0 and 1, so edge pixels repeat instead of reading outside.
            x = std::clamp(x, 0.0, double(srcLen - 1));
            const int32_t j0 = int32_t(std::floor(x));
            const float f = float(x - j0);
            t.First = j0;
            t.Weights.push_back(1.0f - f);
            if (j0 + 1 < srcLen && f > 0.0f) t.Weights.push_back(f);
        }
    }
    return taps;
}

uint8_t ToByte(float v) {
    return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, bool colourKeyed, Image& out) {
    // Clearing first means each failure return leaves the caller with an empty picture, not the
    // previous one.
    out = Image{};
    if (data == nullptr || size == 0) return false;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        png_image_free(&png);
        return false;
    }
    // The size is known from the header alone, so an oversized picture is refused before its pixel
    // buffer is allocated.
    if (!SizeAllowed(png.width, png.height)) {
        png_image_free(&png);
        return false;
    }
    // 8-bit sRGB RGBA output from the simplified API is not premultiplied, so
    // the stored colour of transparent pixels survives for the colour key.
    png.format = PNG_FORMAT_RGBA;
    Image img;
    img.width = int32_t(png.width);
    img.height = int32_t(png.height);
    img.rgba.assign(PNG_IMAGE_SIZE(png), 0);
    if (!png_image_finish_read(&png, nullptr, img.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return false;
    }
    png_image_free(&png);
    if (colourKeyed) {
        for (size_t i = 0; i < img.rgba.size(); i += 4) {
            uint8_t* p = &img.rgba[i];
            const bool black = p[0] == 0 && p[1] == 0 && p[2] == 0;
            // The key replaces the file's own alpha: exact black becomes fully transparent and any
            // other colour fully opaque, so (1, 0, 0) shows solid.
            p[3] = black ? 0 : 255;
        }
    }
    out = std::move(img);
    return true;
}

bool MakeBlankImage(int32_t width, int32_t height, Image& out) {
    if (!SizeAllowed(width, height)) return false;
    out.width = width;
    out.height = height;
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    return true;
}

bool ResizeImage(const Image& src, int32_t width, int32_t height, Image& out) {
    if (src.Empty() || src.rgba.size() != size_t(src.width) * size_t(src.height) * 4 ||
        !SizeAllowed(width, height))
        return false;
    const int32_t sw = src.width, sh = src.height;

    // Premultiply so a transparent neighbour contributes no colour.
    std::vector<float> pre(size_t(sw) * size_t(sh) * 4);
    for (size_t i = 0; i < pre.size(); i += 4) {
        const float a = src.rgba[i + 3];
        pre[i + 0] = src.rgba[i + 0] * a / 255.0f;
        pre[i + 1] = src.rgba[i + 1] * a / 255.0f;
        pre[i + 2] = src.rgba[i + 2] * a / 255.0f;
        pre[i + 3] = a;
    }

    // Two 1-D passes do the work of one 2-D filter: each row is first brought to the new width at
    // the old height, then the second pass mixes whole rows.
    const std::vector<Taps> across = MakeTaps(sw, width);
    std::vector<float> rows(size_t(width) * size_t(sh) * 4, 0.0f);
    for (int32_t y = 0; y < sh; ++y) {
        const float* in = &pre[size_t(y) * size_t(sw) * 4];
        float* o = &rows[size_t(y) * size_t(width) * 4];
        for (int32_t x = 0; x < width; ++x) {
            const Taps& t = across[size_t(x)];
            for (size_t k = 0; k < t.Weights.size(); ++k) {
                const float* p = &in[(size_t(t.First) + k) * 4];
                const float w = t.Weights[k];
                for (int c = 0; c < 4; ++c) o[size_t(x) * 4 + size_t(c)] += p[c] * w;
            }
        }
    }

    const std::vector<Taps> down = MakeTaps(sh, height);
    Image result;
    result.width = width;
    result.height = height;
    result.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    std::vector<float> acc(size_t(width) * 4);
    for (int32_t y = 0; y < height; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        const Taps& t = down[size_t(y)];
        for (size_t k = 0; k < t.Weights.size(); ++k) {
            const float* in = &rows[(size_t(t.First) + k) * size_t(width) * 4];
            const float w = t.Weights[k];
            for (size_t i = 0; i < acc.size(); ++i) acc[i] += in[i] * w;
        }
        uint8_t* o = result.Pixel(0, y);
        for (int32_t x = 0; x < width; ++x) {
            const float* p = &acc[size_t(x) * 4];
            const float a = p[3];
            const uint8_t alpha = ToByte(a);
            uint8_t* q = &o[size_t(x) * 4];
            // An alpha that rounds to 0 gets zero colour, which also keeps the division below away
            // from a zero or tiny a: past here a is at least about 0.5.
            if (alpha == 0) {
                q[0] = q[1] = q[2] = q[3] = 0;
                continue;
            }
            for (int c = 0; c < 3; ++c) q[c] = ToByte(p[c] * 255.0f / a);
            q[3] = alpha;
        }
    }
    // Moving last lets out be the same object as src, and a failed call leaves it untouched.
    out = std::move(result);
    return true;
}

void BlitImage(const Image& src, Image& dst, int32_t x, int32_t y, BlitMode mode) {
    if (src.Empty() || dst.Empty()) return;
    // Clip in 64 bits so positions far off the picture cannot overflow.
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(dst.width, int64_t(x) + src.width);
    const int64_t y1 = std::min<int64_t>(dst.height, int64_t(y) + src.height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t dy = y0; dy < y1; ++dy) {
        // Clipping moves the source start too: x = -3 gives x0 = 0 and starts at source column 3.
        const uint8_t* s = src.Pixel(int32_t(x0 - x), int32_t(dy - y));
        uint8_t* d = dst.Pixel(int32_t(x0), int32_t(dy));
        const size_t count = size_t(x1 - x0);
        if (mode == BlitMode::Opaque) {
            std::memcpy(d, s, count * 4);
            continue;
        }
        for (size_t i = 0; i < count; ++i, s += 4, d += 4) {
            const uint32_t sa = s[3];
            if (sa == 0) continue;
            if (sa == 255) {
                std::memcpy(d, s, 4);
                continue;
            }
            // Source-over on straight alpha, weights scaled by 255.
            const uint32_t ws = sa * 255;
            const uint32_t wd = uint32_t(d[3]) * (255 - sa);
            // At sa = 128 over an opaque pixel, ws is 32640 and wd 32385, total 65025; white over
            // black gives 128 and alpha stays 255. sa is at least 1 here, so total is never 0, and
            // the sums fit 32 bits.
            const uint32_t total = ws + wd;
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((s[c] * ws + d[c] * wd + total / 2) / total);
            d[3] = uint8_t((total + 127) / 255);
        }
    }
}

// Overwrites the clipped area, alpha included, with no blending.
void FillRect(Image& image, int32_t x, int32_t y, int32_t width, int32_t height, Colour colour) {
    if (image.Empty() || width <= 0 || height <= 0) return;
    const int64_t x0 = std::max<int64_t>(0, x), y0 = std::max<int64_t>(0, y);
    const int64_t x1 = std::min<int64_t>(image.width, int64_t(x) + width);
    const int64_t y1 = std::min<int64_t>(image.height, int64_t(y) + height);
    for (int64_t py = y0; py < y1; ++py) {
        for (int64_t px = x0; px < x1; ++px) {
            uint8_t* p = image.Pixel(int32_t(px), int32_t(py));
            p[0] = colour.r;
            p[1] = colour.g;
            p[2] = colour.b;
            p[3] = colour.a;
        }
    }
}

TileCounts BackdropTileCounts(int32_t width, int32_t height, int32_t tileSize) {
    if (tileSize <= 0 || width < 0 || height < 0) return {};
    // One extra tile covers the remainder of the division and one more is spare: width 100 with
    // tiles of 32 gives 3 + 2 = 5 columns.
    return {width / tileSize + 2, height / tileSize + 2};
}

bool MakeTiledImage(const Image& tile, int32_t width, int32_t height, Image& out) {
    if (tile.Empty()) return false;
    Image result;
    if (!MakeBlankImage(width, height, result)) return false;
    const int32_t columns = BackdropTileCounts(width, height, tile.width).Columns;
    const int32_t rows = BackdropTileCounts(width, height, tile.height).Rows;
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
            BlitImage(tile, result, c * tile.width, r * tile.height, BlitMode::Opaque);
    out = std::move(result);
    return true;
}

StudioLogoFit FitStudioLogo(int32_t imageWidth, int32_t imageHeight, int32_t screenWidth,
                            int32_t screenHeight) {
    StudioLogoFit fit;
    fit.Width = screenWidth;
    fit.Height = imageHeight;
    // A logo already as wide as the screen keeps its own size; otherwise the height follows the
    // proportions: 800 x 600 on a 1024-wide screen becomes 1024 x 768, and a screen 700 high
    // leaves 68 rows off it.
    fit.Resize = imageWidth != screenWidth;
    if (fit.Resize && imageWidth > 0) {
        const float h = float(imageHeight) / float(imageWidth) * float(screenWidth);
        fit.Height = int32_t(std::lround(h));
    }
    fit.RowsOffScreen = std::max(0, fit.Height - screenHeight);
    return fit;
}

bool BuildStudioLogo(const Image& logo, int32_t screenWidth, int32_t screenHeight, Image& out) {
    if (logo.Empty()) return false;
    const StudioLogoFit fit = FitStudioLogo(logo.width, logo.height, screenWidth, screenHeight);
    Image scaled;
    // Points at either logo or scaled, so scaled has to live until the blit below is done.
    const Image* source = &logo;
    if (fit.Resize) {
        if (!ResizeImage(logo, fit.Width, fit.Height, scaled)) return false;
        source = &scaled;
    }
    Image result;
    if (!MakeBlankImage(fit.Width, source->height, result)) return false;
    BlitImage(*source, result, 0, 0, BlitMode::Opaque);
    out = std::move(result);
    return true;
}
