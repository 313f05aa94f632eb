#pragma once
// A level from its start to its outcome. The rules take verbs (what the
// player does in play and on the in-game panels) and answer with events (what
// happened); music and effects go through an AudioBackend. Which screen shows
// an event and which pictures it changes is decided above, after the step,
// so all of it runs in tests without a display.
#include <array>
#include <cstdint>
#include <vector>

#include "core/board.h"
#include "core/finale.h"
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

// What a level-flow operation reports, in the order it happened.
enum class LevelEventKind : int32_t {
    LevelShown,    // the HUD names Level (the badge)
    LevelStarted,  // play begins at the board's start
    TileLaunched,  // a tile left the board for the row
    TileLanded,
    Triple,        // three equal tiles left the row
    LevelWon,      // Slot continues at Level, the one after the level won
    LevelLost,     // LevelFlow::LastLoss says why
    AllCompleted,  // the all-completed screen
    SlotReset,     // Slot starts a new game again (Level 1)
    Paused,        // play stops under the pause menu; a flight freezes
    Resumed,       // play goes on where it stopped
    QuitAsked,     // the question whether to leave the level
    LeftLevel,     // back to the front end: the attempt is over
};

struct LevelEvent {
    LevelEventKind Kind = LevelEventKind::LevelShown;
    int32_t Slot = 0;
    int32_t Level = 0;
};

using LevelEvents = std::vector<LevelEvent>;

// What the player does to a level: in play, on the in-game panels, by key.
enum class LevelVerb : int32_t {
    Pause,           // Escape in play (the menu button is ClickInPlaying's)
    Resume,          // back to play; a frozen flight goes on
    Restart,         // the level again, its music going on
    AskToQuit,       // the pause menu's quit: ask first
    KeepPlaying,     // the question answered no: the pause menu again
    QuitToMenu,      // answered yes: the attempt is lost, the menu music starts
    Next,            // after a win: the next level, or all completed after the last
    LeaveWonLevel,   // after a win: the main menu, or all completed after the last
    Retry,           // after a loss: the level again from its track's beginning
    LeaveLostLevel,  // after a loss: the main menu
    LeaveCompleted,  // all completed: the slot starts a new game, the main menu
};

// Everything a level-flow operation may read or change besides the flow
// itself; Events collects what the operations did.
struct LevelContext {
    const GameSettings& Settings;
    ProgressSlots& Progress;
    AudioBackend& Audio;
    LevelEvents Events;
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
// A click in play: the menu button pauses, a free tile under the point is picked.
void ClickInPlaying(LevelFlow& flow, LevelContext& ctx, int32_t x, int32_t y);
void UpdateMenuButtonHover(LevelFlow& flow, int32_t x, int32_t y);
// One frame of the flying tile; the outcome of a landing is carried out.
void StepFlight(LevelFlow& flow, LevelContext& ctx);
void WinLevel(LevelFlow& flow, LevelContext& ctx);
void LoseLevel(LevelFlow& flow, LevelContext& ctx);
void UpdateStarBurst(LevelFlow& flow);
// What the player did on an in-game panel or by key.
void ApplyLevelVerb(LevelFlow& flow, LevelContext& ctx, LevelVerb verb);

}  // namespace zelvan::core
