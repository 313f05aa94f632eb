/*
 * Keeps the row of slots and the one tile flying towards it. PrepareSlotBar lays out an empty row,
 * PickAndLaunch takes a tile off the board and aims it at NextSlot, and repeated UpdateFlight
 * calls move it, land it and decide whether the level is won or lost.
 */
#include "core/slot_bar.h"

#include <cassert>

namespace zelvan::core {

void PrepareSlotBar(SlotBar& bar, FlyingTile& flight, const BoardMetrics& m, int8_t lastSlotIndex,
                    int8_t tripleCount) {
    assert(lastSlotIndex >= 0 && lastSlotIndex < MaxSlots);
    bar = SlotBar{};
    bar.LastSlotIndex = lastSlotIndex;
    bar.NextSlot = 0;
    bar.TripleCount = tripleCount;
    // Centres the row: width 1280, tile size 80 and last index 6 give 640 - 280 = 360, so the
    // slots start at 360, 440 and so on up to 840.
    const int32_t rowLeft = m.ScreenWidth / 2 - (m.TileSize * (lastSlotIndex + 1)) / 2;
    for (int32_t i = 0; i <= lastSlotIndex; ++i) {
        bar.Slots[i].Left = rowLeft + i * m.TileSize;
        bar.Slots[i].Top = m.ScreenHeight - 2 * m.TileSize;
    }
    flight = FlyingTile{};
    flight.FramesLeft = FlightFrames;
}

void LaunchFlight(const SlotBar& bar, FlyingTile& flight, PictureRef picture, int32_t x,
                  int32_t y) {
    const SlotRecord& target = bar.Slots[bar.NextSlot];
    flight.Picture = picture;
    flight.X = x;
    flight.Y = y;
    // FramesLeft must not be 0 here. The division drops the remainder: 100 pixels in 15 frames
    // gives steps of 6, ending 10 short, but the landed picture takes the slot's own position.
    flight.StepX = (target.Left - x) / flight.FramesLeft;
    flight.StepY = (target.Top - y) / flight.FramesLeft;
    flight.Flying = 1;
}

bool PickAndLaunch(Board& board, const SlotBar& bar, FlyingTile& flight, int32_t x, int32_t y,
                   PickedTile* picked) {
    PickedTile tile;
    if (!PickAt(board, x, y, tile)) return false;
    LaunchFlight(bar, flight, tile.Picture, tile.Left, tile.Top);
    if (picked != nullptr) *picked = tile;
    return true;
}

FlightEvents UpdateFlight(SlotBar& bar, FlyingTile& flight, int32_t boardTileCount) {
    FlightEvents events;
    if (!flight.Flying) return events;
    // With N frames left, N calls move the tile and the next one lands it.
    if (flight.FramesLeft > 0) {
        flight.X += flight.StepX;
        flight.Y += flight.StepY;
        flight.FramesLeft -= 1;
        return events;
    }
    events.Landed = true;
    const int32_t n = bar.NextSlot;
    bar.Slots[n].Picture = flight.Picture;
    flight.FramesLeft = FlightFrames;
    flight.Flying = 0;
    // Only the last three slots are compared. This comes before the full-row test, so a triple
    // completed in the last slot saves the level.
    if (n >= 2 && bar.Slots[n].Picture == bar.Slots[n - 1].Picture &&
        bar.Slots[n].Picture == bar.Slots[n - 2].Picture) {
        events.TripleRemoved = true;
        bar.Slots[n].Picture = NoPicture;
        bar.Slots[n - 1].Picture = NoPicture;
        bar.Slots[n - 2].Picture = NoPicture;
        // A landing in slot 4 that clears slots 2 to 4 makes 2 the next free slot.
        bar.NextSlot = static_cast<int8_t>(n - 2);
        bar.TripleCount -= 1;
        if (bar.TripleCount == 0) events.Outcome = LevelOutcome::Won;
        return events;
    }
    if (n == bar.LastSlotIndex) {
        events.Outcome = LevelOutcome::Lost;
        events.Loss = LossReason::RowFull;
    } else if (boardTileCount == 0) {
        events.Outcome = LevelOutcome::Lost;
        events.Loss = LossReason::NoTripleLeft;
    } else {
        bar.NextSlot = static_cast<int8_t>(n + 1);
    }
    return events;
}

}  // namespace zelvan::core
