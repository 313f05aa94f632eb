#pragma once
#include "platform/display.h"
#include "ui/layout.h"

namespace zelvan::ui {
using namespace zelvan::platform;

// A backdrop: its tile picture drawn at (c * tile, r * tile) for the columns
// and rows BackdropTileCounts names, covering the screen.
void DrawBackdrop(const LayoutMetrics& layout, PictureHandle tile);

}  // namespace zelvan::ui
