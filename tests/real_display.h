#pragma once
// Opens the real display for a game whose directories and settings are set, as
// start-up does: the window of its chosen size, the layout and every picture.
#include "app/assets.h"
#include "app/display_modes.h"
#include "platform/display.h"

inline bool OpenGameDisplayAsAtStartUp(zelvan::app::Game& game) {
    using namespace zelvan::app;
    LoadResolutionTable(game);
    game.Desktop = zelvan::platform::QueryDesktop();
    UseChosenResolution(game);
    RegisterFont(game);
    if (!OpenDisplay(game)) return false;
    ComputeLayoutForDisplay(game, true);
    LoadPictures(game);
    return true;
}
