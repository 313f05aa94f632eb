/*
 * An 8-bit RGBA colour that defaults to opaque black.
 */
#pragma once
#include <cstdint>

namespace zelvan::base {

struct Colour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

}  // namespace zelvan::base
