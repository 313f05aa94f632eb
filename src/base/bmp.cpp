/*
 * Serialises an RGBA image into a BMP file held in memory and formats screenshot names. The
 * encoder appends header fields and pixels strictly in file order, so the order of the Put calls
 * is the file layout.
 */
#include "base/bmp.h"

#include <cstdio>

namespace zelvan::base {

namespace {
// Low byte first, as BMP stores its numbers.
void Put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
}  // namespace

std::vector<uint8_t> EncodeBmp(const Image& image) {
    std::vector<uint8_t> b;
    if (image.Empty()) return b;
    const uint32_t w = uint32_t(image.width), h = uint32_t(image.height);
    // Rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const uint32_t rowBytes = (w * 3 + 3) & ~3u;
    const uint32_t dataSize = rowBytes * h;
    b.reserve(54 + dataSize);
    b.push_back('B');
    b.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, so it is also the pixel offset
    // written below.
    Put32(b, 54 + dataSize);
    Put32(b, 0);
    Put32(b, 54);
    Put32(b, 40);  // BITMAPINFOHEADER
    Put32(b, w);
    // A positive height declares bottom-up rows, which the loop below must match.
    Put32(b, h);
    Put16(b, 1);
    Put16(b, 24);
    Put32(b, 0);
    Put32(b, dataSize);
    Put32(b, 2835);  // 72 DPI
    Put32(b, 2835);
    Put32(b, 0);
    Put32(b, 0);
    for (int32_t y = image.height - 1; y >= 0; --y) {
        for (int32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = image.Pixel(x, y);
            b.push_back(p[2]);
            b.push_back(p[1]);
            b.push_back(p[0]);
        }
        for (uint32_t pad = w * 3; pad < rowBytes; ++pad) b.push_back(0);
    }
    return b;
}

std::string ScreenshotFileName(int year, int month, int day, int hour, int minute, int second) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "Zelvan %02d-%02d-%04d %02d-%02d-%02d.bmp", day, month, year,
                  hour, minute, second);
    return buf;
}

}  // namespace zelvan::base
