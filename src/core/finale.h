#pragma once
// The celebration of the all-completed screen: a star burst longer and denser
// than the one of a won level. A fountain of stars streams from the centre of
// the screen in a turning double spiral, and every few frames a ring of
// smaller stars bursts at one of eight points around the panel. Everything is
// counted in frames; nothing is random, so the same frame always looks the same.
#include <cstdint>
#include <vector>

namespace zelvan::core {

struct FinaleStar {
    int32_t X = 0, Y = 0;    // top-left corner of the star picture
    int32_t DX = 0, DY = 0;  // pixels per frame
    int32_t Alpha = 255;     // opacity, down to 0
    int32_t Fade = 0;        // opacity lost per frame
    int32_t Size = 0;        // side of the star picture as drawn
};

// Screen measures of the finale, from the layout.
struct FinaleLayout {
    int32_t ScreenWidth = 0, ScreenHeight = 0;
    int32_t CentreX = 0, CentreY = 0;
    int32_t StarSize = 0;  // TileSize / 2, the star of the won-level burst
    int32_t StarStep = 0;  // TileSize / 8
    // The HUD's corners, which no star may cover: the level badge left of
    // BadgeRight and the menu bar right of MenuBarLeft, both below HudTop
    // (0: no HUD to keep clear).
    int32_t HudTop = 0, BadgeRight = 0, MenuBarLeft = 0;
};

struct FinaleBurst {
    std::vector<FinaleStar> Stars;  // in the order they were born
    int32_t Frame = 0;              // updates since the screen was entered
};

// Fountain: two stars every frame, fading by 3 (85 moves each).
inline constexpr int32_t kFountainFade = 3;
// Rings: one every 20 frames, 12 stars fading by 6 (42 moves each).
inline constexpr int32_t kRingEvery = 20;
inline constexpr int32_t kRingStars = 12;
inline constexpr int32_t kRingFade = 6;

// Empties the burst; the next update is its first frame.
void ResetFinale(FinaleBurst& burst);
// One frame: stars that reached opacity 0 are removed, the others move and
// fade (a star that reaches a HUD corner is gone), then the frame's new stars
// are born.
void UpdateFinale(FinaleBurst& burst, const FinaleLayout& layout);

}  // namespace zelvan::core
