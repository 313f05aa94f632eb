#pragma once
#include <cstddef>
#include <cstdint>

#include "base/image.h"

namespace zelvan::base {

// A pointer shape read from a Windows cursor file.
struct CursorImage {
    Image Picture;
    int32_t HotSpotX = 0;
    int32_t HotSpotY = 0;
};

// Largest cursor side a cursor file can describe.
inline constexpr int32_t kMaxCursorSide = 256;

// Reads a static cursor (.cur, or an .ico, whose hot spot is its corner) with
// a PNG or BMP image, or the first frame of an animated cursor (RIFF "ACON").
// Of several sizes the one nearest 32 pixels is taken. Damaged or unsupported
// data give false; nothing is read outside data[0, size).
bool ReadCursorFile(const uint8_t* data, size_t size, CursorImage& out);

}  // namespace zelvan::base
