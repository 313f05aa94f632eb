#pragma once
// What a screen's action asks of the dispatcher. Screens never switch the
// state themselves: they return one of these and the dispatcher carries it out.
#include <cstdint>
#include <optional>

#include "core/game_state.h"
#include "core/ports.h"

namespace zelvan::screens {
using namespace zelvan::core;

struct ScreenRequest {
    std::optional<GameState> Next;  // enter this state (its screen is entered fresh)
    bool Quit = false;              // the normal quit path
    int32_t StartSlot = 0;          // 1..4: start the level of this progress slot
    bool Reopen = false;            // close and reopen the display in this mode and size
    ScreenMode ReopenMode = kFullScreen;
    int32_t ReopenResolution = 0;  // stored; a window opens at the largest that fits
    bool RebuildPanels = false;    // compose every panel again (a new language)
    // Written at once, so a crash loses nothing: the progress slots changed,
    // the settings changed.
    bool SaveProgress = false;
    bool SavePreferences = false;
};

inline ScreenRequest EnterRequest(GameState next) {
    ScreenRequest r;
    r.Next = next;
    return r;
}

}  // namespace zelvan::screens
