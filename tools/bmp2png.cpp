// Turns a screenshot the game saved with F2 (an uncompressed 24- or 32-bit BMP)
// into an RGB PNG, for the package's screenshots.
//
//   zelvan_bmp2png IN.bmp OUT.png
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

uint32_t Get16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return Get16(b, at) | Get16(b, at + 2) << 16;
}

bool WritePng(const char* path, int w, int h, const std::vector<uint8_t>& rgb) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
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
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zelvan_bmp2png IN.bmp OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') {
        std::fprintf(stderr, "%s: not a BMP file\n", argv[1]);
        return 1;
    }
    const uint32_t offset = Get32(b, 10);
    const int32_t w = int32_t(Get32(b, 18));
    const int32_t rawH = int32_t(Get32(b, 22));
    const uint32_t bpp = Get16(b, 28), compression = Get32(b, 30);
    const int32_t h = rawH < 0 ? -rawH : rawH;
    // BI_BITFIELDS (3) with 32 bits is the usual BGRA layout too.
    if (w <= 0 || h <= 0 || (bpp != 24 && bpp != 32) ||
        (compression != 0 && !(compression == 3 && bpp == 32))) {
        std::fprintf(stderr, "%s: only uncompressed 24- and 32-bit BMP files are read\n", argv[1]);
        return 1;
    }
    const size_t step = bpp / 8;
    const size_t rowBytes = (size_t(w) * step + 3) & ~size_t(3);
    if (offset + rowBytes * h > b.size()) {
        std::fprintf(stderr, "%s: the pixel data is cut short\n", argv[1]);
        return 1;
    }
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int32_t y = 0; y < h; ++y) {
        // Rows are stored bottom first unless the height is negative.
        const int32_t from = rawH < 0 ? y : h - 1 - y;
        const uint8_t* src = &b[offset + rowBytes * from];
        uint8_t* dst = &rgb[size_t(y) * w * 3];
        for (int32_t x = 0; x < w; ++x, src += step, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
    }
    if (!WritePng(argv[2], w, h, rgb)) {
        std::fprintf(stderr, "%s: cannot write the PNG file\n", argv[2]);
        return 1;
    }
    return 0;
}
