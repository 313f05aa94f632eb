/*
 * Checks the row of slots and the tile that flies into it, from the laid-out empty row to a won or
 * lost level. Most tests follow one path: PrepareSlotBar resets the row and the flight,
 * LaunchFlight aims a tile at the next slot, and UpdateFlight is called once per frame until it
 * reports a landing. The landing frame does all the judging: it stores the picture, looks for a
 * triple and sets the outcome. The row and the flight are separate objects passed together to each
 * call, so they must be prepared as a pair. The later tests feed the same path with tiles picked
 * from a real level board.
 */
#include "core/slot_bar.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zelvan::core;

namespace {

// With four slots on this board the row starts at x = 640 - 4 * 64 / 2 = 512 and lies at y = 592,
// the target used by the flight tests below.
const BoardMetrics kMetrics64 = MakeBoardMetrics(1280, 720, 64);

// Flies a tile from (x, y) to the next slot and lands it; returns the landing frame's events.
FlightEvents FlyAndLand(SlotBar& bar, FlyingTile& flight, PictureRef picture, int32_t tilesLeft,
                        int32_t x = 100, int32_t y = 100) {
    LaunchFlight(bar, flight, picture, x, y);
    // A flight is FlightFrames moving updates plus one landing update, so the loop must see no
    // landing and the call after it must see one.
    for (int32_t i = 0; i < FlightFrames; ++i) {
        const FlightEvents moved = UpdateFlight(bar, flight, tilesLeft);
        EXPECT_FALSE(moved.Landed);
    }
    const FlightEvents landed = UpdateFlight(bar, flight, tilesLeft);
    EXPECT_TRUE(landed.Landed);
    return landed;
}

// Reads only the slots below NextSlot, so a picture left behind further right would not show up
// here; the triple test checks those slots itself.
std::vector<PictureRef> RowOf(const SlotBar& bar) {
    std::vector<PictureRef> row;
    for (int32_t i = 0; i < bar.NextSlot; ++i) row.push_back(bar.Slots[i].Picture);
    return row;
}

// Builds the starting row by real landings rather than by writing slots. The given row must
// therefore not complete a triple or fill the last slot, or the checks in the constructor fail.
// The 50 tiles left keep the empty-board loss out of the way.
struct RowFixture {
    SlotBar bar;
    FlyingTile flight;
    // A row of the given pictures with a level of `triples` triples.
    RowFixture(std::vector<PictureRef> row, int8_t lastSlotIndex = 9, int8_t triples = 5) {
        PrepareSlotBar(bar, flight, kMetrics64, lastSlotIndex, triples);
        for (PictureRef p : row) {
            const FlightEvents e = FlyAndLand(bar, flight, p, 50);
            EXPECT_FALSE(e.TripleRemoved);
            EXPECT_EQ(e.Outcome, LevelOutcome::None);
        }
    }
};

const PictureRef A = 5, B = 9;

}  // namespace

TEST(SlotBar, PrepareLaysOutAnEmptyCentredRow) {
    struct Case {
        int32_t screenWidth, screenHeight, tileSize;
        int8_t lastSlotIndex;
        int32_t firstLeft, top;
    };
    // The top is the screen height less two tile sizes, for example 720 - 2 * 64 = 592 and 576 - 2
    // * 68 = 440.
    const Case cases[] = {
        {1280, 720, 64, 3, 512, 592},    // 640 - 256 / 2
        {1024, 576, 68, 2, 410, 440},    // 512 - 204 / 2
        {1024, 576, 68, 4, 342, 440},    // 512 - 340 / 2
        {1920, 1080, 128, 9, 320, 824},  // 960 - 1280 / 2
    };
    for (const Case& c : cases) {
        SlotBar bar;
        FlyingTile flight;
        // Start with a flight that looks half done, so the checks below prove that preparing
        // resets it.
        flight.Flying = 1;
        flight.FramesLeft = 3;
        PrepareSlotBar(bar, flight, MakeBoardMetrics(c.screenWidth, c.screenHeight, c.tileSize),
                       c.lastSlotIndex, 7);
        EXPECT_EQ(bar.LastSlotIndex, c.lastSlotIndex);
        EXPECT_EQ(bar.NextSlot, 0);
        EXPECT_EQ(bar.TripleCount, 7);
        for (int32_t i = 0; i <= c.lastSlotIndex; ++i) {
            EXPECT_EQ(bar.Slots[i].Left, c.firstLeft + i * c.tileSize);
            EXPECT_EQ(bar.Slots[i].Top, c.top);
            EXPECT_EQ(bar.Slots[i].Picture, NoPicture);
        }
        EXPECT_EQ(flight.Flying, 0);
        EXPECT_EQ(flight.Picture, NoPicture);
        EXPECT_EQ(flight.X, 0);
        EXPECT_EQ(flight.StepX, 0);
        EXPECT_EQ(flight.FramesLeft, FlightFrames);
    }
}

TEST(SlotBar, FlightTakesTenTruncatedMovesAndLandsInTheNextFrame) {
    SlotBar bar;
    FlyingTile flight;
    PrepareSlotBar(bar, flight, kMetrics64, 3, 2);
    // Slot 0 is at (512, 592); start 95 to its right and 203 above.
    LaunchFlight(bar, flight, A, 607, 389);
    EXPECT_EQ(flight.Flying, 1);
    // -95 / 10 truncates towards zero to -9, where rounding down would give -10. The y step is 203
    // / 10 = 20.
    EXPECT_EQ(flight.StepX, -9);
    EXPECT_EQ(flight.StepY, 20);
    EXPECT_EQ(flight.X, 607);  // drawn once where it was before the first move
    for (int32_t i = 1; i <= FlightFrames; ++i) {
        const FlightEvents e = UpdateFlight(bar, flight, 5);
        EXPECT_FALSE(e.Landed);
        EXPECT_EQ(flight.X, 607 - 9 * i);
        EXPECT_EQ(flight.Y, 389 + 20 * i);
        EXPECT_EQ(flight.FramesLeft, FlightFrames - i);
        // The slot stays empty during the whole flight; the picture is written only on landing.
        EXPECT_EQ(bar.Slots[0].Picture, NoPicture);
    }
    EXPECT_EQ(flight.X, 517);  // 5 pixels short
    EXPECT_EQ(flight.Y, 589);  // 3 pixels short
    const FlightEvents e = UpdateFlight(bar, flight, 5);
    EXPECT_TRUE(e.Landed);
    EXPECT_EQ(flight.Flying, 0);
    // Landing refills the frame count, so the next launch starts with a full flight.
    EXPECT_EQ(flight.FramesLeft, FlightFrames);
    EXPECT_EQ(bar.Slots[0].Picture, A);
    EXPECT_EQ(bar.NextSlot, 1);
    // Nothing flies now: further frames do nothing.
    EXPECT_FALSE(UpdateFlight(bar, flight, 5).Landed);
    EXPECT_EQ(bar.NextSlot, 1);
}

TEST(SlotBar, FlightAimsAtTheNextSlot) {
    RowFixture f({A, B});
    LaunchFlight(f.bar, f.flight, A, 0, 0);
    // Ten slots start at 640 - 320 = 320, so slot 2 is at 448 and the step from x = 0 is 44.
    EXPECT_EQ(f.flight.StepX, (f.bar.Slots[2].Left - 0) / 10);
    EXPECT_EQ(f.flight.StepY, (f.bar.Slots[2].Top - 0) / 10);
}

TEST(SlotBar, TripleOnlyFromTheLastThreeSlots) {
    struct Case {
        std::vector<PictureRef> row;
        PictureRef landing;
        bool triple;
        std::vector<PictureRef> after;
    };
    // Three equal pictures in the row are not enough. A, A, B plus A ends in A, B, A and stays,
    // while A, B, B plus B ends in three equal ones and leaves only A.
    const Case cases[] = {
        {{A, B, B}, B, true, {A}}, {{A, A, B}, A, false, {A, A, B, A}},
        {{B, B}, B, true, {}},     {{A}, A, false, {A, A}},
        {{B, A, A}, A, true, {B}}, {{A, B, A}, A, false, {A, B, A, A}},
    };
    for (const Case& c : cases) {
        RowFixture f(c.row);
        const FlightEvents e = FlyAndLand(f.bar, f.flight, c.landing, 20);
        EXPECT_EQ(e.TripleRemoved, c.triple);
        EXPECT_EQ(e.Outcome, LevelOutcome::None);
        EXPECT_EQ(RowOf(f.bar), c.after);
        // The fixture starts with 5 triples, and each removal takes one off.
        EXPECT_EQ(f.bar.TripleCount, c.triple ? 4 : 5);
        for (int32_t i = f.bar.NextSlot; i < MaxSlots; ++i) {
            EXPECT_EQ(f.bar.Slots[i].Picture, NoPicture) << i;
        }
    }
    // The next tile goes where the first of the vanished three lay.
    RowFixture f({A, B, B});
    FlyAndLand(f.bar, f.flight, B, 20);
    EXPECT_EQ(f.bar.NextSlot, 1);
    LaunchFlight(f.bar, f.flight, A, 0, 0);
    EXPECT_EQ(f.flight.StepX, f.bar.Slots[1].Left / 10);
}

// Index 3 means four slots, so after a row of three the next landing takes the last one. The
// triple is tested before the full row, and a removal frees the slots again.
TEST(SlotBar, FullRowLosesUnlessTheLastTileMakesATriple) {
    {
        RowFixture f({A, B, B}, 3);
        const FlightEvents e = FlyAndLand(f.bar, f.flight, A, 20);
        EXPECT_FALSE(e.TripleRemoved);
        EXPECT_EQ(e.Outcome, LevelOutcome::Lost);
        EXPECT_EQ(e.Loss, LossReason::RowFull);
        EXPECT_EQ(f.bar.Slots[3].Picture, A);  // the row stays as it was
    }
    {
        RowFixture f({A, B, B}, 3);
        const FlightEvents e = FlyAndLand(f.bar, f.flight, B, 20);
        EXPECT_TRUE(e.TripleRemoved);
        EXPECT_EQ(e.Outcome, LevelOutcome::None);
        EXPECT_EQ(e.Loss, LossReason::None);
        EXPECT_EQ(RowOf(f.bar), std::vector<PictureRef>{A});
    }
    {
        // The triple test comes first even with the board empty.
        RowFixture f({A, B, B}, 3, 2);
        // Two triples were to be made, so one is still open after this removal and the level is
        // not won, even with no tiles left.
        const FlightEvents e = FlyAndLand(f.bar, f.flight, B, 0);
        EXPECT_TRUE(e.TripleRemoved);
        EXPECT_EQ(e.Outcome, LevelOutcome::None);
    }
}

TEST(SlotBar, EmptyBoardLosesWithSlotsLeft) {
    RowFixture f({A, B}, 9);
    // Three of ten slots are used, so only the zero tiles left can cause this loss.
    const FlightEvents e = FlyAndLand(f.bar, f.flight, A, 0);
    EXPECT_FALSE(e.TripleRemoved);
    EXPECT_EQ(e.Outcome, LevelOutcome::Lost);
    EXPECT_EQ(e.Loss, LossReason::NoTripleLeft);
    EXPECT_EQ(f.bar.Slots[2].Picture, A);
}

// Removing the only triple brings TripleCount to 0, and the win is reported by the same update
// that lands the tile.
TEST(SlotBar, LastTripleWinsInTheLandingFrame) {
    RowFixture f({A, A}, 3, 1);
    const FlightEvents e = FlyAndLand(f.bar, f.flight, A, 0);
    EXPECT_TRUE(e.TripleRemoved);
    EXPECT_EQ(e.Outcome, LevelOutcome::Won);
    EXPECT_EQ(f.bar.TripleCount, 0);
    EXPECT_EQ(f.bar.NextSlot, 0);
    EXPECT_TRUE(RowOf(f.bar).empty());
    EXPECT_EQ(f.bar.Slots[2].Picture, NoPicture);
}

TEST(SlotBar, RestartDiscardsATileInFlight) {
    SlotBar bar;
    FlyingTile flight;
    PrepareSlotBar(bar, flight, kMetrics64, 3, 2);
    LaunchFlight(bar, flight, A, 607, 389);
    // Four moves leave 6 frames on the count; if preparing kept it, the next flight would land
    // after 6 moves instead of 10.
    for (int32_t i = 0; i < 4; ++i) UpdateFlight(bar, flight, 5);
    PrepareSlotBar(bar, flight, kMetrics64, 3, 2);
    EXPECT_EQ(flight.Flying, 0);
    EXPECT_FALSE(UpdateFlight(bar, flight, 5).Landed);
    LaunchFlight(bar, flight, B, 607, 389);
    int32_t frames = 0;
    while (!UpdateFlight(bar, flight, 5).Landed) ++frames;
    EXPECT_EQ(frames, FlightFrames);
    EXPECT_EQ(bar.Slots[0].Picture, B);
}

namespace {

// Sets up level 4 from its stored record. The header must be read first, because it sizes the row
// and is needed, with the same cursor, to build the board. Each kind entry gets its own picture
// number, so different entries can't form a triple.
struct LevelFourFixture {
    Board board;
    SlotBar bar;
    FlyingTile flight;
    LevelFourFixture() {
        KindPictureTable kinds;
        for (int32_t i = 0; i < KindPictureCount; ++i) kinds[i] = 100 + i;
        RecordCursor cursor = OpenRecord(*FindLevelRecord(4));
        const LevelHeader h = ReadLevelHeader(cursor);
        PrepareSlotBar(bar, flight, kMetrics64, h.LastSlotIndex, h.TripleCount);
        BuildBoard(board, kMetrics64, h, cursor, kinds);
    }
    // Clicks a cell and runs the flight until it lands. The picked tile has already left the
    // board, so TileCount counts only the others and is 0 while the last tile flies.
    FlightEvents Pick(int32_t column, int32_t row) {
        int32_t x = 0, y = 0;
        CellClickPoint(board, column, row, 0, x, y);
        EXPECT_TRUE(PickAndLaunch(board, bar, flight, x, y)) << column << "," << row;
        FlightEvents e;
        while (!(e = UpdateFlight(bar, flight, board.TileCount)).Landed) {
        }
        return e;
    }
};

}  // namespace

TEST(SlotBar, LevelFourWinsByWholeTriples) {
    // acb. / .dca / bad. / .cdb: kind a at (0,0) (3,1) (1,2), and so on.
    LevelFourFixture f;
    ASSERT_EQ(f.bar.LastSlotIndex, 2);
    const int32_t cells[12][2] = {{0, 0}, {3, 1}, {1, 2},   // a
                                  {2, 0}, {0, 2}, {3, 3},   // b
                                  {1, 0}, {2, 1}, {1, 3},   // c
                                  {1, 1}, {2, 2}, {2, 3}};  // d
    // The row has only three slots, so each group of three must vanish as its third tile lands.
    // NextSlot runs 1, 2, 0 and the twelfth tile wins.
    for (int32_t i = 0; i < 12; ++i) {
        const FlightEvents e = f.Pick(cells[i][0], cells[i][1]);
        EXPECT_EQ(e.TripleRemoved, i % 3 == 2) << i;
        EXPECT_EQ(e.Outcome, i == 11 ? LevelOutcome::Won : LevelOutcome::None) << i;
        EXPECT_EQ(f.bar.NextSlot, (i + 1) % 3) << i;
    }
    EXPECT_EQ(f.board.TileCount, 0);
}

TEST(SlotBar, LevelFourLosesOnABreak) {
    LevelFourFixture f;
    EXPECT_EQ(f.Pick(0, 0).Outcome, LevelOutcome::None);  // a
    EXPECT_EQ(f.Pick(2, 0).Outcome, LevelOutcome::None);  // b
    // a, b, a fills all three slots without a triple while nine tiles remain on the board, so the
    // reason is the full row.
    const FlightEvents e = f.Pick(3, 1);                  // a into the last slot
    EXPECT_FALSE(e.TripleRemoved);
    EXPECT_EQ(e.Outcome, LevelOutcome::Lost);
    EXPECT_EQ(e.Loss, LossReason::RowFull);
}

TEST(SlotBar, PickAndLaunchSendsThePickedTile) {
    LevelFourFixture f;
    int32_t x = 0, y = 0;
    CellClickPoint(f.board, 0, 0, 0, x, y);
    PickedTile picked;
    ASSERT_TRUE(PickAndLaunch(f.board, f.bar, f.flight, x, y, &picked));
    EXPECT_EQ(f.flight.Flying, 1);
    EXPECT_EQ(f.flight.Picture, picked.Picture);
    EXPECT_EQ(f.flight.X, picked.Left);
    EXPECT_EQ(f.flight.Y, picked.Top);
    // The tile leaves the board at launch, not on landing: 12 becomes 11 while it is still in the
    // air.
    EXPECT_EQ(f.board.TileCount, 11);
    // A miss launches nothing.
    FlyingTile idle;
    EXPECT_FALSE(PickAndLaunch(f.board, f.bar, idle, 0, 0));
    EXPECT_EQ(idle.Flying, 0);
}
