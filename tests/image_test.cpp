/*
 * Checks PNG decoding, resizing, blitting, tiling and the studio logo on pictures made in memory,
 * so no asset files are needed. Pixels go through libpng's encoder and back through the decoder
 * under test, and the results are compared byte for byte. Small cases compare against values
 * worked out by hand. Large ones use the plain path, decode the whole picture and then resize or
 * build it, as the reference for the paths that decode in bands. Damaged or empty input must give
 * false and, where the result is inspected, an empty image.
 */
#include "base/image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

using namespace zelvan::base;

namespace {

// Encodes pixels (RGBA or RGB by channel count) as PNG bytes.
std::vector<uint8_t> EncodePng(int32_t w, int32_t h, const std::vector<uint8_t>& pixels,
                               int channels) {
    // libpng's simplified API needs the struct zeroed, its opaque pointer included, and the
    // version set before the first call.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(w);
    png.height = uint32_t(h);
    png.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    png_alloc_size_t size = 0;
    // The first call has no buffer and just reports the size needed; the second fills it. A row
    // stride of 0 means the rows are packed without gaps, so pixels must hold w * h * channels
    // bytes.
    EXPECT_TRUE(png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr));
    std::vector<uint8_t> out(size);
    EXPECT_TRUE(png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call sets size to the bytes really written, so the vector is cut to the exact
    // PNG. Tests that count back from the end rely on that.
    out.resize(size);
    return out;
}

// Copies all four channels, so one comparison covers the alpha as well and a failure prints the
// whole pixel.
std::vector<uint8_t> PixelOf(const Image& img, int32_t x, int32_t y) {
    const uint8_t* p = img.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// FillRect stores the colour with its alpha and does not blend it, so c may be translucent and
// still arrives unchanged.
Image Solid(int32_t w, int32_t h, Colour c) {
    Image img;
    MakeBlankImage(w, h, img);
    FillRect(img, 0, 0, w, h, c);
    return img;
}

using Px = std::vector<uint8_t>;

// Four pixels: opaque black, transparent dark red, half-transparent white,
// transparent black.
const std::vector<uint8_t> kFourPixels = {0,   0,   0,   255, 10, 0, 0, 0,
                                          255, 255, 255, 128, 0,  0, 0, 0};

}  // namespace

TEST(ImagePng, AlphaModeKeepsAlphaChannel) {
    std::vector<uint8_t> png = EncodePng(2, 2, kFourPixels, 4);
    Image img;
    ASSERT_TRUE(DecodePng(png.data(), png.size(), false, img));
    ASSERT_EQ(img.width, 2);
    ASSERT_EQ(img.height, 2);
    EXPECT_EQ(PixelOf(img, 0, 0), (Px{0, 0, 0, 255}));
    // The colour under zero alpha survives: the decoder neither premultiplies nor clears it.
    EXPECT_EQ(PixelOf(img, 1, 0), (Px{10, 0, 0, 0}));
    EXPECT_EQ(PixelOf(img, 0, 1), (Px{255, 255, 255, 128}));
    EXPECT_EQ(PixelOf(img, 1, 1), (Px{0, 0, 0, 0}));
}

// With the key on, alpha follows from the colour alone: 0 for pure black, 255 for the rest. That
// is why the first two pixels swap their transparency compared with the test above.
TEST(ImagePng, ColourKeyedIgnoresAlphaAndKeysBlack) {
    std::vector<uint8_t> png = EncodePng(2, 2, kFourPixels, 4);
    Image img;
    ASSERT_TRUE(DecodePng(png.data(), png.size(), true, img));
    EXPECT_EQ(PixelOf(img, 0, 0), (Px{0, 0, 0, 0}));     // opaque black -> transparent
    EXPECT_EQ(PixelOf(img, 1, 0), (Px{10, 0, 0, 255}));  // transparent colour -> opaque
    EXPECT_EQ(PixelOf(img, 0, 1), (Px{255, 255, 255, 255}));
    EXPECT_EQ(PixelOf(img, 1, 1), (Px{0, 0, 0, 0}));

    // A PNG without alpha: near-black stays, only pure black is keyed.
    std::vector<uint8_t> rgb = EncodePng(2, 1, {0, 0, 0, 1, 0, 0}, 3);
    ASSERT_TRUE(DecodePng(rgb.data(), rgb.size(), true, img));
    EXPECT_EQ(PixelOf(img, 0, 0), (Px{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(img, 1, 0), (Px{1, 0, 0, 255}));
    // Without the key a file that has no alpha channel decodes as fully opaque, black included.
    // The same img is reused, so each decode must replace the previous picture.
    ASSERT_TRUE(DecodePng(rgb.data(), rgb.size(), false, img));
    EXPECT_EQ(PixelOf(img, 0, 0), (Px{0, 0, 0, 255}));
}

TEST(ImagePng, DamagedDataRejected) {
    std::vector<uint8_t> pixels(16 * 16 * 4, 77);
    const std::vector<uint8_t> good = EncodePng(16, 16, pixels, 4);
    Image img;
    // The undamaged file has to decode first; otherwise the refusals below would prove nothing
    // about the damage.
    ASSERT_TRUE(DecodePng(good.data(), good.size(), false, img));

    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> corrupt = good;
    // Counted from the end: 12 bytes of IEND, then 4 of the IDAT checksum, so 20 back falls in the
    // last four bytes of the compressed data.
    corrupt[good.size() - 20] ^= 0x5a;  // inside IDAT: CRC mismatch
    std::vector<uint8_t> notPng(good.size(), 0x42);
    // An IHDR claiming a 100000-pixel width, with a valid CRC.
    std::vector<uint8_t> huge = good;
    // The width follows the 8-byte signature and the chunk's 4-byte length and 4-byte type, hence
    // offset 16. It is big-endian: 0x000186a0 is 100000.
    huge[16] = 0x00;
    huge[17] = 0x01;
    huge[18] = 0x86;
    huge[19] = 0xa0;
    // A chunk's CRC covers its type and data but not its length: 4 + 13 bytes from offset 12,
    // stored big-endian at 29. Without the new value the header would be refused for its checksum,
    // whatever its width.
    uint32_t crc = uint32_t(crc32(0, &huge[12], 17));
    huge[29] = uint8_t(crc >> 24);
    huge[30] = uint8_t(crc >> 16);
    huge[31] = uint8_t(crc >> 8);
    huge[32] = uint8_t(crc);

    const std::vector<uint8_t>* bad[] = {&truncated, &corrupt, &notPng, &huge};
    for (const std::vector<uint8_t>* b : bad) {
        // A stale width shows whether the failed decode really resets the image or just returns
        // false.
        img.width = 5;
        EXPECT_FALSE(DecodePng(b->data(), b->size(), false, img));
        EXPECT_TRUE(img.Empty());
    }
    EXPECT_FALSE(DecodePng(nullptr, 0, false, img));
    // Eight bytes hold the PNG signature and nothing after it.
    EXPECT_FALSE(DecodePng(good.data(), 8, true, img));
}

// Shrinking averages the source pixels each output pixel covers; growing interpolates between
// pixel centres.
TEST(ImageResize, AreaAverageDownAndBilinearUp) {
    Image grey;
    MakeBlankImage(4, 1, grey);
    const uint8_t values[4] = {0, 100, 200, 255};
    for (int32_t x = 0; x < 4; ++x)
        FillRect(grey, x, 0, 1, 1, {values[x], values[x], values[x], 255});
    Image half;
    ASSERT_TRUE(ResizeImage(grey, 2, 1, half));
    // Each output pixel covers two source pixels: (0 + 100) / 2 = 50, and (200 + 255) / 2 = 227.5,
    // which rounds up to 228.
    EXPECT_EQ(PixelOf(half, 0, 0), (Px{50, 50, 50, 255}));
    EXPECT_EQ(PixelOf(half, 1, 0), (Px{228, 228, 228, 255}));

    Image two;
    MakeBlankImage(2, 1, two);
    FillRect(two, 0, 0, 1, 1, {0, 0, 0, 255});
    FillRect(two, 1, 0, 1, 1, {200, 200, 200, 255});
    Image four;
    ASSERT_TRUE(ResizeImage(two, 4, 1, four));
    // The output centres fall at -0.25, 0.25, 0.75 and 1.25 in source pixels. The outer two are
    // held at the edge pixels, and the inner two give 200 * 0.25 = 50 and 200 * 0.75 = 150.
    const uint8_t up[4] = {0, 50, 150, 200};
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(four.Pixel(x, 0)[0], up[x]) << x;

    // Same size is an exact copy; resizing in place works.
    ASSERT_TRUE(ResizeImage(grey, 4, 1, grey));
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(grey.Pixel(x, 0)[0], values[x]);

    Image out;
    // An empty source or a zero target side is refused.
    EXPECT_FALSE(ResizeImage(Image{}, 2, 2, out));
    EXPECT_FALSE(ResizeImage(two, 0, 2, out));
}

TEST(ImageResize, TransparentNeighboursDoNotDarkenEdges) {
    // Opaque red next to transparent black, shrunk to one pixel: half
    // coverage of pure red, not a dark red.
    Image edge;
    MakeBlankImage(2, 2, edge);
    FillRect(edge, 0, 0, 1, 2, {255, 0, 0, 255});
    Image one;
    ASSERT_TRUE(ResizeImage(edge, 1, 1, one));
    // Alpha is the plain average, 255 / 2 = 127.5, rounded to 128. Colour is weighted by alpha, so
    // the clear pixels add nothing to it and red stays 255.
    EXPECT_EQ(PixelOf(one, 0, 0), (Px{255, 0, 0, 128}));

    Image grown;
    ASSERT_TRUE(ResizeImage(edge, 4, 2, grown));
    // Column 1 lies a quarter of the way from red to clear: 0.75 * 255 = 191.25, so alpha is 191
    // with the red undimmed. Column 3 lies beyond the last centre and is wholly clear.
    EXPECT_EQ(PixelOf(grown, 1, 0), (Px{255, 0, 0, 191}));
    EXPECT_EQ(PixelOf(grown, 3, 1), (Px{0, 0, 0, 0}));
}

namespace {

// Pixels that make every resampling path count: random colours under every
// alpha from clear to opaque, and pure black for the colour key.
std::vector<uint8_t> NoisyPixels(int32_t w, int32_t h, int channels) {
    // A linear congruential generator with a fixed seed gives the same bytes on every run, so a
    // failure can be repeated. Bits 16 to 23 are taken because the low bits of such a generator
    // repeat quickly. Seven shares no factor with 3 or 4, so the zeroed bytes move through every
    // channel, alpha included.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h) * size_t(channels));
    uint32_t state = 12345;
    for (size_t i = 0; i < pixels.size(); ++i) {
        state = state * 1103515245u + 12345u;
        pixels[i] = uint8_t(state >> 16);
        if (i % 7 == 0) pixels[i] = 0;
    }
    return pixels;
}

// A grey PNG: the row reader leaves it to the whole-picture decoder.
std::vector<uint8_t> GreyPng(int32_t w, int32_t h) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(w);
    png.height = uint32_t(h);
    // One byte per pixel, with neither colour nor alpha channels, to match the single channel
    // asked of NoisyPixels.
    png.format = PNG_FORMAT_GRAY;
    const std::vector<uint8_t> pixels = NoisyPixels(w, h, 1);
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<uint8_t> out(size);
    png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr);
    out.resize(size);
    return out;
}

}  // namespace

TEST(ImagePng, DecodedWhileResizedMatchesDecodeThenResize) {
    // Taller than the bands rows are decoded in, so bands meet inside taps.
    const std::vector<uint8_t> rgba = EncodePng(150, 301, NoisyPixels(150, 301, 4), 4);
    const std::vector<uint8_t> rgb = EncodePng(150, 301, NoisyPixels(150, 301, 3), 3);
    const std::vector<uint8_t> grey = GreyPng(150, 301);
    struct Case {
        const std::vector<uint8_t>* png;
        bool keyed;
        int32_t width, height;
    };
    // The sizes cover shrinking, an unchanged size, wider but shorter (300x70), a single pixel,
    // and growth to twice the height. RGB, RGBA and grey sources each appear with and without the
    // key.
    const Case cases[] = {
        {&rgba, false, 41, 97},  {&rgba, true, 41, 97},   {&rgba, false, 150, 301},
        {&rgba, false, 300, 70}, {&rgba, false, 1, 1},    {&rgb, false, 75, 150},
        {&rgb, true, 64, 64},    {&rgb, false, 151, 602}, {&grey, false, 40, 80},
        {&grey, true, 40, 80},
    };
    for (const Case& c : cases) {
        Image whole, expected, streamed;
        ASSERT_TRUE(DecodePng(c.png->data(), c.png->size(), c.keyed, whole));
        ASSERT_TRUE(ResizeImage(whole, c.width, c.height, expected));
        ASSERT_TRUE(
            DecodePngResized(c.png->data(), c.png->size(), c.keyed, c.width, c.height, streamed))
            << c.width << "x" << c.height;
        EXPECT_EQ(streamed.width, c.width);
        EXPECT_EQ(streamed.height, c.height);
        // Equality is exact, so both paths must agree in keying, weighting and rounding; a change
        // to the arithmetic of one has to be made in the other.
        EXPECT_TRUE(streamed.rgba == expected.rgba) << c.width << "x" << c.height << " " << c.keyed;
    }
}

TEST(ImagePng, BandsHandedOverTopToBottomMakeTheResizedPicture) {
    const std::vector<uint8_t> rgba = EncodePng(150, 301, NoisyPixels(150, 301, 4), 4);
    const std::vector<uint8_t> grey = GreyPng(150, 301);
    // What the sink keeps between calls: nextTop is the row the next band must start at, and
    // inOrder stays false once a band breaks the rule.
    struct Collected {
        Image picture;
        int32_t nextTop = 0;
        bool inOrder = true;
    };
    // The lambda captures nothing; its state comes in through context, which must point to a
    // Collected whose picture already has the target size.
    const RowSink collect = [](void* context, int32_t top, const Image& band) {
        auto& c = *static_cast<Collected*>(context);
        c.inOrder = c.inOrder && top == c.nextTop && band.width == c.picture.width;
        // A band reaching below the picture is dropped before the copy could write past its end.
        // nextTop then stays behind, so the final check on it fails.
        if (top + band.height > c.picture.height) return;
        // Rows are stored without gaps, so a band as wide as the picture goes in with one copy.
        std::copy(band.rgba.begin(), band.rgba.end(), c.picture.Pixel(0, top));
        c.nextTop = top + band.height;
    };
    struct Case {
        const std::vector<uint8_t>* png;
        int32_t width, height;
    };
    // Shrunk, grown past a band's worth of rows, and through the whole-picture path.
    const Case cases[] = {{&rgba, 41, 97}, {&rgba, 151, 602}, {&grey, 40, 80}};
    for (const Case& c : cases) {
        Image expected;
        ASSERT_TRUE(
            DecodePngResized(c.png->data(), c.png->size(), false, c.width, c.height, expected));
        Collected got;
        ASSERT_TRUE(MakeBlankImage(c.width, c.height, got.picture));
        ASSERT_TRUE(DecodePngResizedInBands(c.png->data(), c.png->size(), false, c.width, c.height,
                                            collect, &got));
        EXPECT_TRUE(got.inOrder);
        // Together with inOrder this shows that the bands covered each row once, down to the last.
        EXPECT_EQ(got.nextTop, c.height);
        EXPECT_TRUE(got.picture.rgba == expected.rgba) << c.width << "x" << c.height;
    }
    std::vector<uint8_t> truncated(rgba.begin(), rgba.begin() + long(rgba.size() / 2));
    Collected none;
    MakeBlankImage(41, 97, none.picture);
    // Just the result is checked here: the test leaves open what the sink received before the
    // failure.
    EXPECT_FALSE(
        DecodePngResizedInBands(truncated.data(), truncated.size(), false, 41, 97, collect, &none));
}

TEST(ImagePng, DamagedDataRejectedWhileResizedOrChecked) {
    const std::vector<uint8_t> good = EncodePng(90, 200, NoisyPixels(90, 200, 4), 4);
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() * 3 / 4));
    std::vector<uint8_t> corrupt = good;
    // Noise hardly compresses, so the image data makes up nearly the whole file and its middle
    // lies well inside it.
    corrupt[good.size() / 2] ^= 0x5a;  // inside IDAT: CRC mismatch
    const std::vector<uint8_t> notPng(good.size(), 0x42);

    int32_t w = 0, h = 0;
    ASSERT_TRUE(PngSize(good.data(), good.size(), w, h));
    EXPECT_EQ(w, 90);
    EXPECT_EQ(h, 200);
    EXPECT_TRUE(PngDecodes(good.data(), good.size()));
    // PngDecodes must also accept the grey format that the row reader does not take.
    const std::vector<uint8_t> grey = GreyPng(5, 5);
    EXPECT_TRUE(PngDecodes(grey.data(), grey.size()));

    const std::vector<uint8_t>* bad[] = {&truncated, &corrupt, &notPng};
    for (const std::vector<uint8_t>* b : bad) {
        Image img;
        img.width = 5;
        EXPECT_FALSE(DecodePngResized(b->data(), b->size(), false, 30, 40, img));
        EXPECT_TRUE(img.Empty());
        EXPECT_FALSE(PngDecodes(b->data(), b->size()));
    }
    EXPECT_FALSE(PngSize(notPng.data(), notPng.size(), w, h));
    // Twenty bytes end right after the width, at offsets 16 to 19; the height would need four
    // more.
    EXPECT_FALSE(PngSize(good.data(), 20, w, h));
    Image img;
    EXPECT_FALSE(DecodePngResized(good.data(), good.size(), false, 0, 40, img));
    EXPECT_FALSE(DecodePngResized(nullptr, 0, false, 30, 40, img));
}

TEST(ImageBlit, BlendCopyAndClip) {
    Image dst = Solid(4, 4, {0, 0, 0, 255});
    Image src = Solid(2, 2, {255, 255, 255, 128});
    BlitImage(src, dst, 1, 1, BlitMode::Blend);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128, and the opaque target stays
    // opaque. The source covers columns and rows 1 to 2, so the corners checked next are
    // untouched.
    EXPECT_EQ(PixelOf(dst, 1, 1), (Px{128, 128, 128, 255}));
    EXPECT_EQ(PixelOf(dst, 0, 0), (Px{0, 0, 0, 255}));
    EXPECT_EQ(PixelOf(dst, 3, 3), (Px{0, 0, 0, 255}));

    // Over a transparent picture the source comes out unchanged.
    Image clear;
    MakeBlankImage(2, 2, clear);
    BlitImage(src, clear, 0, 0, BlitMode::Blend);
    // A clear target has no colour to mix in; blending its black would have darkened the white.
    EXPECT_EQ(PixelOf(clear, 1, 1), (Px{255, 255, 255, 128}));

    // Opaque copy replaces alpha too; clipped on every side.
    BlitImage(src, dst, -1, -1, BlitMode::Opaque);
    // At -1, -1 just the source's last pixel lands, on the target's first; at 3, 3 it is the first
    // pixel on the last.
    EXPECT_EQ(PixelOf(dst, 0, 0), (Px{255, 255, 255, 128}));
    EXPECT_EQ(PixelOf(dst, 1, 0), (Px{0, 0, 0, 255}));  // outside src
    BlitImage(src, dst, 3, 3, BlitMode::Opaque);
    EXPECT_EQ(PixelOf(dst, 3, 3), (Px{255, 255, 255, 128}));
    BlitImage(src, dst, 4, 0, BlitMode::Opaque);
    // Adding the picture's width to INT32_MAX would overflow, so clipping has to cope with
    // positions at the ends of the range. Nothing may be drawn.
    BlitImage(src, dst, INT32_MAX, INT32_MIN, BlitMode::Blend);

    // The rectangle is clipped to the four columns, and alpha 4 is stored as given. The row above
    // must keep its old alpha.
    FillRect(dst, -5, 2, 100, 1, {1, 2, 3, 4});
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelOf(dst, x, 2), (Px{1, 2, 3, 4}));
    EXPECT_EQ(PixelOf(dst, 0, 1)[3], 255);
}

TEST(ImageBackdrop, TileCountsAndLayout) {
    // The counts are the whole tiles that fit plus two: 1920 / 512 gives 3 + 2 columns, 1080 / 512
    // gives 2 + 2 rows.
    TileCounts fullHd = BackdropTileCounts(1920, 1080, 512);
    EXPECT_EQ(fullHd.Columns, 5);  // 0..4, the last wholly outside
    EXPECT_EQ(fullHd.Rows, 4);     // 0..3
    TileCounts exact = BackdropTileCounts(2048, 1024, 512);
    // An exact fit still gets the two extra: 2048 / 512 = 4, so columns 4 and 5 start at 2048 and
    // 2560, both off the screen.
    EXPECT_EQ(exact.Columns, 6);
    EXPECT_EQ(exact.Rows, 4);
    // A zero tile size gives no tiles instead of a division by zero.
    EXPECT_EQ(BackdropTileCounts(100, 100, 0).Columns, 0);

    Image tile;
    MakeBlankImage(3, 3, tile);
    FillRect(tile, 0, 0, 3, 3, {10, 20, 30, 255});
    FillRect(tile, 0, 0, 1, 1, {200, 0, 0, 255});
    Image backdrop;
    // Neither 7 nor 5 is a multiple of 3, so the last column and row of tiles are cut. The marked
    // corner shows where each tile starts: x at 0, 3 and 6, y at 0 and 3.
    ASSERT_TRUE(MakeTiledImage(tile, 7, 5, backdrop));
    EXPECT_EQ(backdrop.width, 7);
    EXPECT_EQ(backdrop.height, 5);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            const bool corner = x % 3 == 0 && y % 3 == 0;
            EXPECT_EQ(backdrop.Pixel(x, y)[0], corner ? 200 : 10) << x << "," << y;
            EXPECT_EQ(backdrop.Pixel(x, y)[3], 255);
        }
}

// The width alone decides the scale, and the height follows from the logo's proportions; the
// screen's height matters just for RowsOffScreen.
TEST(ImageStudioLogo, FitToScreenWidth) {
    StudioLogoFit down = FitStudioLogo(3840, 2160, 1920, 1080);
    EXPECT_TRUE(down.Resize);
    EXPECT_EQ(down.Width, 1920);
    EXPECT_EQ(down.Height, 1080);
    EXPECT_EQ(down.RowsOffScreen, 0);

    StudioLogoFit tall = FitStudioLogo(3840, 2160, 3840, 1600);
    EXPECT_FALSE(tall.Resize);
    EXPECT_EQ(tall.Height, 2160);
    // The logo is already as wide as the screen and keeps its size, so 2160 - 1600 = 560 rows do
    // not fit.
    EXPECT_EQ(tall.RowsOffScreen, 560);

    // 16:9 on 1366 wide: 0.5625 * 1366 = 768.375, rounded.
    EXPECT_EQ(FitStudioLogo(3840, 2160, 1366, 768).Height, 768);
    // 21:9 logo on a 16:9 screen leaves a band below.
    StudioLogoFit band = FitStudioLogo(2560, 1080, 1920, 1080);
    // 1080 * 1920 / 2560 = 810. The 270 free rows do not make RowsOffScreen negative; it stays 0.
    EXPECT_EQ(band.Height, 810);
    EXPECT_EQ(band.RowsOffScreen, 0);

    Image logo = Solid(8, 4, {9, 9, 9, 255});
    Image built;
    ASSERT_TRUE(BuildStudioLogo(logo, 4, 4, built));
    EXPECT_EQ(built.width, 4);
    // The built picture has the logo's fitted height, 4 * 4 / 8 = 2, and is not padded to the
    // screen's 4 rows.
    EXPECT_EQ(built.height, 2);
    EXPECT_EQ(PixelOf(built, 3, 1), (Px{9, 9, 9, 255}));
    ASSERT_TRUE(BuildStudioLogo(logo, 8, 2, built));
    // Nor is it cropped: all 4 rows stay although the screen shows 2.
    EXPECT_EQ(built.height, 4);
}

namespace {

// The pixels of runs, row after row.
std::vector<uint8_t> Unrun(const PixelRuns& runs) {
    // The list alternates a repeat count with a pixel, so {3, P, 2, Q} unfolds to PPPQQ. The
    // pixel's four bytes lie in the word in memory order, and memcpy takes them out the same way
    // whatever the machine's byte order.
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < runs.runs.size(); i += 2)
        for (uint32_t n = 0; n < runs.runs[i]; ++n) {
            uint8_t p[4];
            std::memcpy(p, &runs.runs[i + 1], 4);
            out.insert(out.end(), p, p + 4);
        }
    return out;
}

}  // namespace

// Decoded in bands straight into runs, the logo has the pixels BuildStudioLogo
// gives the whole decoded picture: resized while decoded, or kept as it is.
TEST(ImageStudioLogo, RunsAreTheBuiltLogo) {
    constexpr int32_t kW = 240, kH = 135;
    std::vector<uint8_t> pixels(size_t(kW) * kH * 3);
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            // The mark leaves out pixels where x * y is a multiple of 7, so its rows break into
            // short runs. Outside it the colour depends on y alone, which makes one run per row.
            uint8_t* p = &pixels[(size_t(y) * kW + size_t(x)) * 3];
            // Flat rows of a gradient with a mark in the middle, as the card is.
            const bool mark = x > 90 && x < 150 && y > 40 && y < 90 && (x * y) % 7 != 0;
            p[0] = mark ? uint8_t(x) : uint8_t(30 - y / 8);
            p[1] = mark ? uint8_t(y * 2) : uint8_t(38 - y / 6);
            p[2] = mark ? 200 : uint8_t(78 - y / 4);
        }
    const std::vector<uint8_t> png = EncodePng(kW, kH, pixels, 3);
    Image decoded;
    ASSERT_TRUE(DecodePng(png.data(), png.size(), false, decoded));
    struct Case {
        int32_t ScreenWidth, ScreenHeight;
    };
    // In turn: kept as it is, halved, shrunk to 96x54 on a screen with rows to spare, and grown.
    for (const Case c : {Case{240, 135}, Case{120, 68}, Case{96, 80}, Case{400, 225}}) {
        SCOPED_TRACE(c.ScreenWidth);
        Image built;
        ASSERT_TRUE(BuildStudioLogo(decoded, c.ScreenWidth, c.ScreenHeight, built));
        PixelRuns runs;
        ASSERT_TRUE(
            DecodeStudioLogoRuns(png.data(), png.size(), c.ScreenWidth, c.ScreenHeight, runs));
        EXPECT_EQ(runs.width, built.width);
        EXPECT_EQ(runs.height, built.height);
        EXPECT_TRUE(Unrun(runs) == built.rgba);
        // A run takes 8 bytes and a plain pixel 4, so runs of single pixels would double the size;
        // the list is smaller only if neighbours are really merged.
        EXPECT_LT(runs.runs.size() * 4, built.rgba.size()) << "flat rows take one run each";
    }
    PixelRuns none;
    const std::vector<uint8_t> cut(png.begin(), png.begin() + long(png.size() / 2));
    EXPECT_FALSE(DecodeStudioLogoRuns(cut.data(), cut.size(), 120, 68, none));
    // Runs gathered before the data broke off must not be left behind as a partial logo.
    EXPECT_TRUE(none.Empty());
}
