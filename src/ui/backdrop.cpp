#include "ui/backdrop.h"

#include <algorithm>

namespace zelvan::ui {

void DrawBackdrop(const LayoutMetrics& layout, PictureHandle tile) {
    const int32_t size = layout.BackdropTileSize;
    const TileCounts n = BackdropTileCounts(layout.ScreenWidth, layout.ScreenHeight, size);
    for (int32_t r = 0; r < n.Rows; ++r)
        for (int32_t c = 0; c < n.Columns; ++c) DrawPictureOpaque(tile, c * size, r * size);
}

namespace {

// Where each fruit starts, in thousandths of the screen's width and height,
// which way it goes and how far along its path it is at first. Three on each
// side of the menu, going different ways so they never move as one.
struct DriftSeed {
    int32_t Kind;
    int32_t X, Y;
    int32_t Dx, Dy;
    int32_t Phase;  // in eighths of the path
};

constexpr DriftSeed kDriftSeeds[] = {
    {0, 70, 350, 8, 3, 1},   {1, 200, 590, -3, 8, 6}, {2, 80, 840, 8, -4, 3},
    {3, 900, 340, -8, 4, 5}, {4, 790, 600, 4, 8, 2},  {5, 880, 850, -8, -3, 7},
};

}  // namespace

int32_t DriftSide(const LayoutMetrics& m) {
    return std::max(1, m.TileSize) * 2 / 3;
}

Image DriftTileFrom(const Image& tile, int32_t side) {
    Image out;
    if (tile.Empty() || side <= 0 || !ResizeImage(tile, side, side, out)) return {};
    for (size_t i = 3; i < out.rgba.size(); i += 4)
        out.rgba[i] = uint8_t(out.rgba[i] * kDriftOpacity / 255);
    return out;
}

int32_t DriftStepFrames(const LayoutMetrics& m) {
    // Ten frames a pixel at 1920 wide: six pixels a second. Never fewer frames
    // than fruit, so no two fruit step in the same frame: the box redrawn is
    // one fruit's, not the span between two.
    return std::clamp(10 * 1920 / std::max(1, m.ScreenWidth), int32_t(std::size(kDriftSeeds)), 20);
}

DriftPoint DriftSpriteAt(const DriftSprite& s, int64_t frame, int32_t stepFrames) {
    if (s.Steps <= 0 || stepFrames <= 0 || frame < 0) return {s.Left, s.Top};
    // There and back: 0 .. Steps .. 0.
    const int64_t round = 2 * int64_t(s.Steps);
    const int64_t n = (s.Phase + (frame + s.Offset) / stepFrames) % round;
    const int32_t along = int32_t(n <= s.Steps ? n : round - n);
    return {s.Left + along * s.Dx / 8, s.Top + along * s.Dy / 8};
}

DriftBox DriftPathBox(const DriftSprite& s) {
    const int32_t endX = s.Left + s.Steps * s.Dx / 8, endY = s.Top + s.Steps * s.Dy / 8;
    const int32_t left = std::min(s.Left, endX), top = std::min(s.Top, endY);
    return {left, top, std::max(s.Left, endX) - left + s.Side,
            std::max(s.Top, endY) - top + s.Side};
}

bool BoxesOverlap(const DriftBox& a, const DriftBox& b) {
    return a.Left < b.Left + b.Width && b.Left < a.Left + a.Width && a.Top < b.Top + b.Height &&
           b.Top < a.Top + a.Height;
}

std::vector<DriftSprite> PlaceMenuDrift(const LayoutMetrics& m,
                                        const std::vector<DriftBox>& keepOut) {
    std::vector<DriftSprite> sprites;
    const int32_t tile = std::max(1, m.TileSize);
    const int32_t side = DriftSide(m);
    const int32_t steps = tile;  // the path is about a tile and a half long on a diagonal
    const int32_t margin = tile / 4;
    if (side < 8) return sprites;
    const int32_t stepFrames = DriftStepFrames(m);
    int32_t placed = 0;
    for (const DriftSeed& seed : kDriftSeeds) {
        DriftSprite s;
        s.Kind = seed.Kind;
        s.Side = side;
        s.Dx = seed.Dx;
        s.Dy = seed.Dy;
        s.Steps = steps;
        s.Phase = steps * seed.Phase / 8;
        // The path's middle at the seed's place.
        s.Left = m.ScreenWidth * seed.X / 1000 - side / 2 - steps * seed.Dx / 16;
        s.Top = m.ScreenHeight * seed.Y / 1000 - side / 2 - steps * seed.Dy / 16;
        const DriftBox path = DriftPathBox(s);
        if (path.Left < 0 || path.Top < 0 || path.Left + path.Width > m.ScreenWidth ||
            path.Top + path.Height > m.ScreenHeight)
            continue;
        bool clear = true;
        for (const DriftBox& k : keepOut) {
            const DriftBox grown{k.Left - margin, k.Top - margin, k.Width + 2 * margin,
                                 k.Height + 2 * margin};
            clear = clear && !BoxesOverlap(path, grown);
        }
        if (!clear) continue;
        // Steps spread over the frames, each fruit in a frame of its own.
        s.Offset = stepFrames * placed / int32_t(std::size(kDriftSeeds));
        sprites.push_back(s);
        ++placed;
    }
    return sprites;
}

}  // namespace zelvan::ui
