#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "base/image.h"
#include "platform/display.h"
#include "ui/layout.h"

namespace zelvan::ui {
using namespace zelvan::platform;

// A backdrop: its tile picture drawn at (c * tile, r * tile) for the columns
// and rows BackdropTileCounts names, covering the screen.
void DrawBackdrop(const LayoutMetrics& layout, PictureHandle tile);

// ---------------------------------------------------------------------------
// Fruit drifting over the main menu's backdrop

// A box on the screen, in pixels.
struct DriftBox {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
};

// One fruit going back and forth along a short straight path, a whole pixel
// at a time, so a frame either shows it where it was or one pixel on.
struct DriftSprite {
    int32_t Kind = 0;           // index into kDriftKinds and GamePictures::DriftTiles
    int32_t Left = 0, Top = 0;  // at the start of its path
    int32_t Side = 0;
    int32_t Dx = 0, Dy = 0;  // eighths of a pixel per step; the larger of the two is 8
    int32_t Steps = 0;       // the path's length in steps
    int32_t Phase = 0;       // steps along the path at frame 0
    int32_t Offset = 0;      // frames its steps come after the first sprite's
};

struct DriftPoint {
    int32_t X = 0;
    int32_t Y = 0;
};

// The fruit drift this long after the main menu opens, then stand still: a
// menu left alone costs nothing to show.
inline constexpr int32_t kMenuDriftFrames = 20 * 60;
// The tiles (kind - 1) the drifting fruit show, and how faint they are, so
// they stay part of the backdrop.
inline constexpr std::array<int32_t, 6> kDriftKinds = {2, 5, 11, 14, 19, 24};
inline constexpr uint8_t kDriftOpacity = 150;

// The side of a drifting fruit: two thirds of a tile.
int32_t DriftSide(const LayoutMetrics& m);
// A drifting fruit's picture from its tile's: side x side, made faint, so it
// is drawn unscaled and at full opacity, the quickest way a picture is drawn.
Image DriftTileFrom(const Image& tile, int32_t side);

// Frames per one-pixel step: about the same speed across the screen at every
// size, and at least one frame for each fruit.
int32_t DriftStepFrames(const LayoutMetrics& m);

// Where the sprite's top-left corner is after this many frames of drift.
DriftPoint DriftSpriteAt(const DriftSprite& sprite, int64_t frame, int32_t stepFrames);

// The box the sprite covers anywhere along its path.
DriftBox DriftPathBox(const DriftSprite& sprite);

// The sprites of the main menu, in the margins of the screen: every one whose
// path comes near a box of keepOut (the panel, the name above it) or leaves
// the screen is left out, so no fruit ever passes behind a text.
std::vector<DriftSprite> PlaceMenuDrift(const LayoutMetrics& m,
                                        const std::vector<DriftBox>& keepOut);

// Whether two boxes share a pixel.
bool BoxesOverlap(const DriftBox& a, const DriftBox& b);

}  // namespace zelvan::ui
