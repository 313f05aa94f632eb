#include "base/bmp.h"

#include <gtest/gtest.h>

using namespace zelvan::base;

TEST(Bmp, HeaderAndPaddedBottomUpRows) {
    Image img;
    img.width = 2;
    img.height = 2;
    // top row: red, green; bottom row: blue, white
    img.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<uint8_t> b = EncodeBmp(img);
    ASSERT_EQ(b.size(), 54u + 2 * 8);  // rows padded from 6 to 8 bytes
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(b[2], 70);   // file size
    EXPECT_EQ(b[10], 54);  // pixel data offset
    EXPECT_EQ(b[18], 2);   // width
    EXPECT_EQ(b[22], 2);   // height, positive: bottom-up
    EXPECT_EQ(b[28], 24);  // bits per pixel
    // First stored row is the bottom one: blue then white, in BGR order.
    const std::vector<uint8_t> bottom = {255, 0, 0, 255, 255, 255, 0, 0};
    const std::vector<uint8_t> top = {0, 0, 255, 0, 255, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 62), bottom);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 62, b.end()), top);
}

TEST(Bmp, ScreenshotNameHasTwoDigitFieldsAndFourDigitYear) {
    EXPECT_EQ(ScreenshotFileName(2026, 3, 7, 9, 5, 1), "Zelvan 07-03-2026 09-05-01.bmp");
    EXPECT_EQ(ScreenshotFileName(2026, 12, 31, 23, 59, 59), "Zelvan 31-12-2026 23-59-59.bmp");
}
