#include "core/finale.h"

#include <algorithm>

namespace zelvan::core {

namespace {

// 24 directions round the circle, as sixteenths.
constexpr int32_t kDirections[24][2] = {
    {16, 0},   {15, 4},   {14, 8},  {11, 11}, {8, 14},  {4, 15},   {0, 16},   {-4, 15},
    {-8, 14},  {-11, 11}, {-14, 8}, {-15, 4}, {-16, 0}, {-15, -4}, {-14, -8}, {-11, -11},
    {-8, -14}, {-4, -15}, {0, -16}, {4, -15}, {8, -14}, {11, -11}, {14, -8},  {15, -4}};

// Fountain speeds in eighths of a star step, in turn, so the spiral arms
// spread into a cloud instead of a thin line.
constexpr int32_t kFountainSpeed[4] = {8, 6, 7, 5};

// Ring points as thousandths of the screen, all outside the panel.
constexpr int32_t kRingPoints[8][2] = {{160, 220}, {840, 250}, {120, 720}, {880, 690},
                                       {330, 110}, {680, 900}, {260, 880}, {730, 120}};

FinaleStar Born(int32_t centreX, int32_t centreY, int32_t size, const int32_t direction[2],
                int32_t speed, int32_t fade) {
    FinaleStar s;
    s.X = centreX - size / 2;
    s.Y = centreY - size / 2;
    s.DX = direction[0] * speed / 16;
    s.DY = direction[1] * speed / 16;
    s.Alpha = 255;
    s.Fade = fade;
    s.Size = size;
    return s;
}

}  // namespace

void ResetFinale(FinaleBurst& burst) {
    burst.Stars.clear();
    burst.Frame = 0;
}

void UpdateFinale(FinaleBurst& burst, const FinaleLayout& m) {
    auto& stars = burst.Stars;
    stars.erase(std::remove_if(stars.begin(), stars.end(),
                               [](const FinaleStar& s) { return s.Alpha <= 0; }),
                stars.end());
    for (FinaleStar& s : stars) {
        s.X += s.DX;
        s.Y += s.DY;
        s.Alpha = std::max(0, s.Alpha - s.Fade);
    }
    if (m.HudTop > 0)
        stars.erase(std::remove_if(stars.begin(), stars.end(),
                                   [&m](const FinaleStar& s) {
                                       return s.Y + s.Size > m.HudTop &&
                                              (s.X < m.BadgeRight || s.X + s.Size > m.MenuBarLeft);
                                   }),
                    stars.end());
    const int32_t frame = burst.Frame;
    // Two arms, opposite each other, turning by five directions a frame.
    const int32_t arm = (frame * 5) % 24;
    const int32_t speed = m.StarStep * kFountainSpeed[frame % 4] / 8;
    for (int32_t side = 0; side < 2; ++side)
        stars.push_back(Born(m.CentreX, m.CentreY, m.StarSize, kDirections[(arm + 12 * side) % 24],
                             speed, kFountainFade));
    if (frame % kRingEvery == 0) {
        const int32_t* point = kRingPoints[(frame / kRingEvery) % 8];
        const int32_t x = m.ScreenWidth * point[0] / 1000;
        const int32_t y = m.ScreenHeight * point[1] / 1000;
        const int32_t size = m.StarSize * 3 / 4;
        for (int32_t k = 0; k < kRingStars; ++k)
            stars.push_back(Born(x, y, size, kDirections[2 * k], m.StarStep / 2, kRingFade));
    }
    burst.Frame = frame + 1;
}

}  // namespace zelvan::core
