#pragma once
// The run's panel data: every screen's button list and hover, and the
// pictures the panels own. Kept free of the Game record so it can live in it.
#include <array>
#include <cstdint>
#include <vector>

#include "ui/buttons.h"

struct CaptionPictures {
    int32_t Normal = 0;
    int32_t Highlight = 0;
};

inline constexpr int32_t kGameStateCount = 15;

struct PanelState {
    PanelScreens Screens;
    // Pictures composed for each screen (panel and caption pairs), by GameState
    // value; freed when that screen is built again. The in-game quit screen
    // shares the quit screen's pictures and owns none.
    std::array<std::vector<int32_t>, kGameStateCount> Owned;
    // The start-menu slot buttons, re-rendered on their own when a level changes.
    std::array<CaptionPictures, 4> SlotPictures;
};
