// Turns a screenshot the game saved with F2 (an uncompressed 24- or 32-bit BMP)
// into an RGB PNG, for the package's screenshots; or lays several of them out
// as one contact sheet, each shrunk to a thumbnail, for looking at them side
// by side.
//
//   zelvan_bmp2png IN.bmp OUT.png
//   zelvan_bmp2png sheet OUT.png COLUMNS THUMB_WIDTH IN.bmp...
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Little-endian, put together byte by byte so the result does not depend on the host's byte order.
// There is no bounds check: the caller must know that at + 1 lies inside b.
uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}

// Expects rgb to hold w * h * 3 bytes, top row first and without row padding.
bool WritePng(const char* path, int w, int h, const std::vector<uint8_t>& rgb) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in any png_ call below
    // ends up in this branch, which frees the structs and closes the file. A failed create call
    // lands here too.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) png_write_row(png, const_cast<png_bytep>(&rgb[size_t(y) * w * 3]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a full disk may show only here.
    return std::fclose(f) == 0;
}

// Three bytes per pixel, top row first, no padding: pixel (x, y) starts at (y * w + x) * 3.
struct Picture {
    int32_t w = 0, h = 0;
    std::vector<uint8_t> rgb;
};

// Leaves out untouched until every check has passed; each failure prints its own message.
bool ReadBmp(const char* path, Picture& out) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which covers every fixed
    // offset read below.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        std::fprintf(stderr, "%s: not a BMP file\n", path);
        return false;
    }
    const uint32_t offset = Get32(b, 10);
    const int32_t w = int32_t(Get32(b, 18));
    const int32_t rawH = int32_t(Get32(b, 22));
    const uint32_t bpp = Get16(b, 28), compression = Get32(b, 30);
    const int32_t h = rawH < 0 ? -rawH : rawH;
    // BI_BITFIELDS (3) with 32 bits is the usual BGRA layout too.
    if (w <= 0 || h <= 0 || w > 32768 || h > 32768 || (bpp != 24 && bpp != 32) ||
        (compression != 0 && !(compression == 3 && bpp == 32))) {
        std::fprintf(stderr, "%s: only uncompressed 24- and 32-bit BMP files are read\n", path);
        return false;
    }
    const size_t step = bpp / 8;
    // BMP rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes, and (15
    // + 3) & ~3 gives 16.
    const size_t rowBytes = (size_t(w) * step + 3) & ~size_t(3);
    // The copy loop indexes b unchecked and relies on this test.
    if (offset + rowBytes * h > b.size()) {
        std::fprintf(stderr, "%s: the pixel data is cut short\n", path);
        return false;
    }
    out.w = w;
    out.h = h;
    out.rgb.assign(size_t(w) * h * 3, 0);
    for (int32_t y = 0; y < h; ++y) {
        // Rows are stored bottom first unless the height is negative.
        const int32_t from = rawH < 0 ? y : h - 1 - y;
        const uint8_t* src = &b[offset + rowBytes * from];
        uint8_t* dst = &out.rgb[size_t(y) * w * 3];
        for (int32_t x = 0; x < w; ++x, src += step, dst += 3) {
            // BMP stores blue, green, red; the fourth byte of a 32-bit pixel is dropped.
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    return true;
}

// Each picture shrunk to thumbWidth (an average over the source pixels each
// thumbnail pixel covers), in rows of `columns`, on a grey ground.
int Sheet(const char* out, int columns, int thumbWidth, const std::vector<const char*>& inputs) {
    // The result is the process's exit code. std::atoi gives 0 for text that is no number, so that
    // ends here as well.
    if (columns <= 0 || thumbWidth <= 0 || inputs.empty()) return 2;
    std::vector<Picture> thumbs;
    int thumbHeight = 0;
    for (const char* path : inputs) {
        Picture p;
        if (!ReadBmp(path, p)) return 1;
        Picture t;
        t.w = thumbWidth;
        // Keeps the proportions, rounding down: 1920x1080 at width 320 gives 180. A very flat
        // picture still gets one row.
        t.h = std::max(1, int(int64_t(p.h) * thumbWidth / p.w));
        t.rgb.assign(size_t(t.w) * t.h * 3, 0);
        for (int y = 0; y < t.h; ++y)
            for (int x = 0; x < t.w; ++x) {
                // Neighbouring spans meet without gaps: 10 source columns on 4 thumbnail columns
                // give 0-2, 2-5, 5-7 and 7-10, ends excluded. When the thumbnail is wider than the
                // source a span could be empty, so it is widened to one pixel, which also keeps n
                // below from being zero.
                const int x0 = int(int64_t(x) * p.w / t.w),
                          x1 = std::max(x0 + 1, int(int64_t(x + 1) * p.w / t.w));
                const int y0 = int(int64_t(y) * p.h / t.h),
                          y1 = std::max(y0 + 1, int(int64_t(y + 1) * p.h / t.h));
                uint64_t sum[3] = {0, 0, 0};
                for (int sy = y0; sy < y1; ++sy)
                    for (int sx = x0; sx < x1; ++sx)
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p.rgb[(size_t(sy) * p.w + sx) * 3 + c];
                const uint64_t n = uint64_t(x1 - x0) * uint64_t(y1 - y0);
                for (int c = 0; c < 3; ++c)
                    t.rgb[(size_t(y) * t.w + x) * 3 + c] = uint8_t(sum[c] / n);
            }
        // The tallest thumbnail sets the height of every grid row.
        thumbHeight = std::max(thumbHeight, t.h);
        thumbs.push_back(std::move(t));
    }
    constexpr int kGap = 8;
    const int n = int(thumbs.size());
    // Rows round up: 5 pictures in 3 columns need (5 + 2) / 3 = 2.
    const int cols = std::min(columns, n), rows = (n + cols - 1) / cols;
    // One gap before the first cell and one after each: 3 columns of 320 give 8 + 3 * 328 = 992.
    const int w = kGap + cols * (thumbWidth + kGap), h = kGap + rows * (thumbHeight + kGap);
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 64);
    for (int i = 0; i < n; ++i) {
        const Picture& t = thumbs[size_t(i)];
        // Cells fill left to right, then down, in input order; a shorter thumbnail sits at the top
        // of its cell.
        const int left = kGap + (i % cols) * (thumbWidth + kGap);
        const int top = kGap + (i / cols) * (thumbHeight + kGap);
        for (int y = 0; y < t.h; ++y)
            std::copy_n(&t.rgb[size_t(y) * t.w * 3], size_t(t.w) * 3,
                        &rgb[(size_t(top + y) * w + left) * 3]);
    }
    if (!WritePng(out, w, h, rgb)) {
        std::fprintf(stderr, "%s: cannot write the PNG file\n", out);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Six arguments mean at least one input picture.
    if (argc >= 6 && std::string(argv[1]) == "sheet")
        return Sheet(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                     std::vector<const char*>(argv + 5, argv + argc));
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: zelvan_bmp2png IN.bmp OUT.png\n"
                     "       zelvan_bmp2png sheet OUT.png COLUMNS THUMB_WIDTH IN.bmp...\n");
        return 2;
    }
    Picture p;
    if (!ReadBmp(argv[1], p)) return 1;
    if (!WritePng(argv[2], p.w, p.h, p.rgb)) {
        std::fprintf(stderr, "%s: cannot write the PNG file\n", argv[2]);
        return 1;
    }
    return 0;
}
