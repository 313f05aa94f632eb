#pragma once
// A level from its start to its outcome, and the actions of the in-game
// panels. Music and effects go through an AudioBackend; what the rest of the
// game must do (enter a screen, rebuild a slot button or the badge) goes
// through LevelFlowHooks, so all of it runs in tests without a display.
#include <array>
#include <cstdint>
#include <vector>

#include "core/board.h"
#include "core/finale.h"
#include "core/game_state.h"
#include "core/ports.h"
#include "core/slot_bar.h"

namespace zelvan::core {

struct StarPair {
    int32_t X1 = 0, Y1 = 0;  // the star drifting left
    int32_t X2 = 0, Y2 = 0;  // the star drifting right
    int32_t DX = 0, DY = 0;
    int32_t Alpha = 255;
};

struct StarStepPair {
    int32_t Dx = 0;
    int32_t Dy = 0;
};

// The measures of the layout that play needs.
struct PlayLayout {
    BoardMetrics Board;
    int32_t MenuButtonLeft = 0, MenuButtonTop = 0, MenuButtonRight = 0, MenuButtonBottom = 0;
    int32_t ScreenCentreX = 0, ScreenCentreY = 0, StarHalf = 0;
    std::array<StarStepPair, 6> StarDrift{};
    FinaleLayout Finale;
};

struct LevelFlow {
    int32_t CurrentLevel = 1;
    int32_t LevelTrack = 1;
    int32_t CurrentSlot = 1;  // the progress slot chosen in the start menu, 1..4
    Board TheBoard;
    SlotBar Slots;
    FlyingTile Flight;
    KindPictureTable KindPictures{};
    bool MenuButtonHighlighted = false;
    std::vector<StarPair> StarBurst;
    int8_t SpawnDelay = 0;
    int8_t StarIndex = 0;
    FinaleBurst Finale;  // the all-completed screen's celebration
    PlayLayout Layout;
    LossReason LastLoss = LossReason::None;  // why the level on the game-over panel was lost
    // A new player's first level: until the first pick a hand points at a
    // free tile (HintColumn, HintRow, HintLayer), bobbing by HintFrame.
    bool PickHint = false;
    int32_t HintColumn = 0, HintRow = 0, HintLayer = 0;
    int32_t HintFrame = 0;
};

// Everything a level-flow operation may read or change besides the flow itself.
struct LevelContext {
    GameState& State;
    const GameSettings& Settings;
    ProgressSlots& Progress;
    AudioBackend& Audio;
    LevelFlowHooks& Hooks;
};

enum class MusicStep {
    FromMenuMusic,  // stop the menu music, start the level track
    StartTrack,     // start the level track from its beginning
    Unchanged,      // the running track goes on
};

// A slot holding this has won every level (closed on the last level's
// finished panel): choosing it shows the all-completed panel.
inline constexpr int32_t AllLevelsDone = LevelCount + 1;

// The level a progress slot continues at. Anything else a damaged file gave
// starts a new game at level 1.
int32_t LevelForSlot(int32_t storedLevel);
// The level a slot's button names: the stored one from 0 to AllLevelsDone, the
// level it really starts for anything a damaged file gave.
int32_t ShownSlotLevel(int32_t storedLevel);

void StartLevel(LevelFlow& flow, LevelContext& ctx, int32_t level, MusicStep step);
void StartLevelFromSlot(LevelFlow& flow, LevelContext& ctx, int32_t slot);
void ClickInPlaying(LevelFlow& flow, LevelContext& ctx, int32_t x, int32_t y);
void UpdateMenuButtonHover(LevelFlow& flow, int32_t x, int32_t y);
// One frame of the flying tile; the outcome of a landing is carried out.
void StepFlight(LevelFlow& flow, LevelContext& ctx);
void WinLevel(LevelFlow& flow, LevelContext& ctx);
void LoseLevel(LevelFlow& flow, LevelContext& ctx);
void UpdateStarBurst(LevelFlow& flow);
// A button (1-based) of an in-game panel, and Escape on an in-game screen.
void InGamePanelAction(LevelFlow& flow, LevelContext& ctx, GameState screen, int32_t button);
void InGameEscape(LevelFlow& flow, LevelContext& ctx, GameState screen);

}  // namespace zelvan::core
