/*
 * Pairs a cursor's picture with its hotspot, filled from bytes in memory.
 */
#pragma once
#include <cstddef>
#include <cstdint>

#include "shell/image.h"

struct CursorImage {
    Image Picture;
    int32_t HotX = 0;
    int32_t HotY = 0;
};
bool ReadCursorFile(const uint8_t* data, size_t size, CursorImage& out);
