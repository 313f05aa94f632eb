#pragma once
#include <cstdint>

#include "core/board.h"

namespace zelvan::core {

constexpr int32_t MaxSlots = 10;
constexpr int32_t FlightFrames = 10;
// With motion reduced a tile is in the air only this long.
constexpr int32_t ShortFlightFrames = 3;

struct SlotRecord {
    PictureRef Picture = NoPicture;
    int32_t Left = 0;
    int32_t Top = 0;
};

struct SlotBar {
    SlotRecord Slots[MaxSlots] = {};
    int8_t LastSlotIndex = 0;  // the row has LastSlotIndex + 1 slots
    int8_t NextSlot = 0;       // where the next tile goes; the number of tiles in the row
    int8_t TripleCount = 0;    // triples still to be removed
};

struct FlyingTile {
    int8_t Flying = 0;
    PictureRef Picture = NoPicture;
    int32_t X = 0;
    int32_t Y = 0;
    int32_t StepX = 0;
    int32_t StepY = 0;
    int32_t FramesLeft = FlightFrames;
};

// An empty row of lastSlotIndex + 1 slots (lastSlotIndex 2..9) centred at the
// bottom of the screen, and no tile in flight.
void PrepareSlotBar(SlotBar& bar, FlyingTile& flight, const BoardMetrics& metrics,
                    int8_t lastSlotIndex, int8_t tripleCount);

// Sends a tile from its board position (x, y) towards slot NextSlot. Only while
// no tile is flying.
void LaunchFlight(const SlotBar& bar, FlyingTile& flight, PictureRef picture, int32_t x, int32_t y);

// PickAt on the board, and the picked tile launched; false when nothing was picked.
bool PickAndLaunch(Board& board, const SlotBar& bar, FlyingTile& flight, int32_t x, int32_t y,
                   PickedTile* picked = nullptr);

enum class LevelOutcome : int32_t { None = 0, Won = 1, Lost = 2 };

// Why a level was lost: the tile that landed filled the row's last slot, or it
// was the board's last tile and the row holds no triple.
enum class LossReason : int32_t { None = 0, RowFull = 1, NoTripleLeft = 2 };

// What one frame of flight did, for the level flow to act on: the triple
// sound first when TripleRemoved, then the outcome.
struct FlightEvents {
    bool Landed = false;
    bool TripleRemoved = false;
    LevelOutcome Outcome = LevelOutcome::None;
    LossReason Loss = LossReason::None;  // with Outcome Lost
};

// One frame of flight: a move while moves are left, else the landing with the
// triple test on the last three slots and the outcome. boardTileCount is the
// number of tiles still on the board. Does nothing unless a tile is flying.
FlightEvents UpdateFlight(SlotBar& bar, FlyingTile& flight, int32_t boardTileCount);

}  // namespace zelvan::core
