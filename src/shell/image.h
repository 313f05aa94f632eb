#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A picture in main memory: 8-bit RGBA, rows top to bottom, no padding.
// Composition (panels, captions, backdrops) happens on these; the display
// layer turns a finished Image into a picture on the screen.
struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes

    bool Empty() const { return width <= 0 || height <= 0; }
    uint8_t* Pixel(int32_t x, int32_t y) { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    const uint8_t* Pixel(int32_t x, int32_t y) const {
        return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
};

bool DecodePng(const uint8_t* data, size_t size, bool colourKeyed, Image& out);
Image ResizeImage(const Image& source, int32_t width, int32_t height);
Image TileBackdrop(const Image& tile, int32_t width, int32_t height);
