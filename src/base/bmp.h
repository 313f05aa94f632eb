#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/image.h"

namespace zelvan::base {

// A 24-bit uncompressed BMP file of the image (alpha dropped), bottom-up rows.
std::vector<uint8_t> EncodeBmp(const Image& image);
// "Zelvan dd-mm-yyyy hh-ii-ss.bmp" for the given local time fields.
std::string ScreenshotFileName(int year, int month, int day, int hour, int minute, int second);

}  // namespace zelvan::base
