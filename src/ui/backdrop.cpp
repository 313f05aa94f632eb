#include "ui/backdrop.h"

namespace zelvan::ui {

void DrawBackdrop(const LayoutMetrics& layout, PictureHandle tile) {
    const int32_t size = layout.BackdropTileSize;
    const TileCounts n = BackdropTileCounts(layout.ScreenWidth, layout.ScreenHeight, size);
    for (int32_t r = 0; r < n.Rows; ++r)
        for (int32_t c = 0; c < n.Columns; ++c) DrawPictureOpaque(tile, c * size, r * size);
}

}  // namespace zelvan::ui
