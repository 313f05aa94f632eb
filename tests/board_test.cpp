/*
 * Checks the tile board from level record to removed tile: a tile size becomes metrics, record
 * bytes pass through a cursor into a filled board, and mouse points become picked tiles. The
 * helpers read a header and then hand the same cursor to BuildBoard, so tests can start from
 * stored levels or from a small handwritten record. A successful pick changes the board it runs
 * on, so a test either builds a fresh board or relies on the order of its picks. Expected
 * positions are worked out for fixed window and tile sizes.
 */
#include "core/board.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace zelvan::core;

namespace {

// Size 64 divides without rounding: row pitch 64 * 224 / 256 = 56 and lift 64 - 56 = 8. The pixel
// positions clicked in the pick tests hold only for this window and tile size.
const BoardMetrics kMetrics64 = MakeBoardMetrics(1280, 720, 64);

// Entry k holds picture k + 1, as loaded before any shuffle.
KindPictureTable IdentityKinds() {
    KindPictureTable kinds;
    // A cell byte of k looks up entry k, so kind 1 shows picture 2 and kind 4 shows picture 5. The
    // shift by one exposes code that stores the kind itself, and 0 stays out of the table because
    // it stands for an empty cell.
    for (int32_t i = 0; i < KindPictureCount; ++i) kinds[i] = i + 1;
    return kinds;
}

Board BuildLevel(int32_t level, const BoardMetrics& m = kMetrics64,
                 const KindPictureTable& kinds = IdentityKinds()) {
    // The level must exist, because the lookup result is dereferenced directly. The header has to
    // be read before BuildBoard gets the cursor, since a record holds its header first and the
    // cells after it.
    RecordCursor cursor = OpenRecord(*FindLevelRecord(level));
    const LevelHeader header = ReadLevelHeader(cursor);
    Board board;
    BuildBoard(board, m, header, cursor, kinds);
    return board;
}

// 2 x 2 cells on three layers: a full bottom layer, one tile on layer 1 at
// (0, 0) and one on layer 2 at (0, 0).
Board BuildTower() {
    // A zero byte is an empty cell, so the layers hold 4 + 1 + 1 = 6 tiles, the TileCount the
    // tower checks expect.
    const int8_t bytes[] = {1, 1, 2, 2, 6, 3,  // header
                            1, 1, 1, 1,        // layer 0
                            2, 0, 0, 0,        // layer 1
                            2, 0, 0, 0};       // layer 2
    // The record points into a local array, so record and cursor must not outlive this call; only
    // the board is returned.
    LevelRecord record{bytes, static_cast<int32_t>(sizeof bytes)};
    RecordCursor cursor = OpenRecord(record);
    const LevelHeader header = ReadLevelHeader(cursor);
    Board board;
    BuildBoard(board, kMetrics64, header, cursor, IdentityKinds());
    return board;
}

// True only when the click takes exactly the named tile. If it takes another one the result is
// false, yet that tile is already off the board, so false does not prove an unchanged board.
bool PickCentre(Board& board, int32_t column, int32_t row, int32_t layer) {
    int32_t x = 0, y = 0;
    CellClickPoint(board, column, row, layer, x, y);
    PickedTile picked;
    return PickAt(board, x, y, picked) && picked.Column == column && picked.Row == row &&
           picked.Layer == layer;
}

}  // namespace

// The pitch is rounded down and the lift is what remains of the tile size. For 68, 68 * 224 / 256
// = 59.5 becomes 59 and the lift 68 - 59 = 9; an eighth of 68 rounded down by itself would give 8.
TEST(BoardMetrics, DerivedFromTileSize) {
    const BoardMetrics m = MakeBoardMetrics(1920, 1080, 128);
    EXPECT_EQ(m.RowPitch, 112);
    EXPECT_EQ(m.LayerLift, 16);
    EXPECT_EQ(kMetrics64.RowPitch, 56);
    EXPECT_EQ(kMetrics64.LayerLift, 8);
    const BoardMetrics small = MakeBoardMetrics(1024, 576, 68);
    EXPECT_EQ(small.RowPitch, 59);
    EXPECT_EQ(small.LayerLift, 9);
}

// Left is the board's left + column * tile size + layer * half a tile. Top is the board's top +
// row * pitch + layer * (half a tile - lift). Level 20, cell (1, 1, 2): 342 + 68 + 68 = 478 and
// 102 + 59 + 50 = 211.
TEST(Board, CellRectangles) {
    struct Case {
        int32_t level, tileSize, screenWidth, screenHeight;
        int32_t column, row, layer;
        int32_t left, top;
    };
    const Case cases[] = {
        // Level 5 at tile size 64: origin (544, 240).
        {5, 64, 1280, 720, 0, 0, 0, 544, 240},
        {5, 64, 1280, 720, 2, 1, 0, 672, 296},
        {5, 64, 1280, 720, 0, 0, 1, 576, 264},  // 32 right, 24 down
        {5, 64, 1280, 720, 2, 1, 1, 704, 320},  // empty cells get rectangles too
        // Level 1 at tile size 68: (1024 - 204) / 2 = 410; (576 - 136) / 2 - 118 / 2 = 161.
        {1, 68, 1024, 576, 0, 0, 0, 410, 161},
        {1, 68, 1024, 576, 2, 1, 0, 546, 220},
        // Level 2: the row term 177 / 2 truncates to 88.
        {2, 68, 1024, 576, 0, 0, 0, 410, 132},
        // Level 20, layer 2 at tile size 68: + 2 * 34 right, + 2 * (34 - 9) down.
        {20, 68, 1024, 576, 1, 1, 2, 342 + 68 + 68, 102 + 59 + 50},
    };
    for (const Case& c : cases) {
        const Board board =
            BuildLevel(c.level, MakeBoardMetrics(c.screenWidth, c.screenHeight, c.tileSize));
        const BoardCell& cell = board.Cell(c.column, c.row, c.layer);
        SCOPED_TRACE(testing::Message() << "level " << c.level << " cell " << c.column << ","
                                        << c.row << "," << c.layer);
        EXPECT_EQ(cell.Left, c.left);
        EXPECT_EQ(cell.Top, c.top);
        EXPECT_EQ(cell.Right, c.left + c.tileSize);
        // The multiplication has to come first, as 224 / 256 is 0 in whole numbers. The height
        // equals the row pitch, so rows of one layer touch without overlapping.
        EXPECT_EQ(cell.Bottom, c.top + c.tileSize * 224 / 256);
    }
    const Board level20 = BuildLevel(20, MakeBoardMetrics(1024, 576, 68));
    EXPECT_EQ(level20.BoardLeft, 342);  // (1024 - 340) / 2
    // The 220 is (576 - 2 * 68) / 2, and 236 is four rows of 59.
    EXPECT_EQ(level20.BoardTop, 102);   // 220 - 236 / 2
}

TEST(Board, BuildPlacesKindPicturesAndTileCount) {
    KindPictureTable kinds = IdentityKinds();
    // With the table reversed, a board that stored raw kinds or k + 1 would fail: kind 1 must now
    // show 33 and kind 2 must show 32.
    std::reverse(kinds.begin(), kinds.end());  // kind k shows picture 34 - k
    const Board board = BuildLevel(1, kMetrics64, kinds);
    EXPECT_EQ(board.TileCount, 6);
    // Level 1: a b a / b b a.
    const int32_t expected[2][3] = {{33, 32, 33}, {32, 32, 33}};
    for (int32_t r = 0; r < 2; ++r) {
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(board.Cell(c, r, 0).Picture, expected[r][c]);
    }
    const Board holes = BuildLevel(4);
    // Empty cells keep their place in the grid but are left out of TileCount.
    EXPECT_EQ(holes.Cell(0, 1, 0).Picture, NoPicture);
    EXPECT_EQ(holes.Cell(1, 1, 0).Picture, 5);  // kind 4
    EXPECT_EQ(holes.Cell(3, 0, 0).Picture, NoPicture);
    EXPECT_EQ(holes.TileCount, 12);
}

// A single layer has nothing above it, so Covered is 0 even for holes. IsFree must still refuse a
// hole, which a test of Covered alone would not do.
TEST(Board, FlatLevelsAreFreeEverywhere) {
    for (int32_t level = 1; level <= 4; ++level) {
        const Board board = BuildLevel(level);
        // MaxRow and MaxColumn are the last used indices, not counts, hence the <=.
        for (int32_t r = 0; r <= board.MaxRow; ++r) {
            for (int32_t c = 0; c <= board.MaxColumn; ++c) {
                const BoardCell& cell = board.Cell(c, r, 0);
                EXPECT_EQ(cell.Covered, 0);
                EXPECT_EQ(IsFree(board, c, r, 0), cell.Picture != NoPicture);
            }
        }
    }
}

TEST(Board, LevelFiveCoveringAndFreeing) {
    Board board = BuildLevel(5);
    // The layer-1 tile spans 576..640 x 264..320, so it overlaps columns 0 and 1 in rows 0 and 1.
    // Column 2 starts at 672 and stays free.
    EXPECT_EQ(board.Cell(0, 0, 0).Covered, 1);
    EXPECT_EQ(board.Cell(1, 0, 0).Covered, 1);
    EXPECT_EQ(board.Cell(0, 1, 0).Covered, 1);
    EXPECT_EQ(board.Cell(1, 1, 0).Covered, 1);
    EXPECT_TRUE(IsFree(board, 2, 0, 0));
    EXPECT_TRUE(IsFree(board, 0, 0, 1));
    EXPECT_EQ(board.Cell(2, 1, 0).Covered, 0);  // empty cells are never covered

    // A covered tile's own area: nothing happens.
    PickedTile picked;
    EXPECT_FALSE(PickAt(board, 550, 290, picked));  // inside (0,0,0) only
    EXPECT_EQ(board.TileCount, 6);

    ASSERT_TRUE(PickCentre(board, 0, 0, 1));
    EXPECT_EQ(board.TileCount, 5);
    EXPECT_EQ(board.Cell(0, 0, 1).Picture, NoPicture);
    // One pick must release all four cells beneath it, with no rebuild in between.
    for (int32_t c = 0; c <= 1; ++c) {
        for (int32_t r = 0; r <= 1; ++r) EXPECT_TRUE(IsFree(board, c, r, 0)) << c << "," << r;
    }
    EXPECT_TRUE(PickCentre(board, 0, 0, 0));
}

TEST(Board, PickReportsThePictureAndPosition) {
    Board board = BuildLevel(5);
    PickedTile picked;
    ASSERT_TRUE(PickAt(board, 600, 300, picked));  // (0,0,1) spans 576..640 x 264..320
    EXPECT_EQ(picked.Picture, 2);                  // kind 1
    EXPECT_EQ(picked.Left, 576);
    EXPECT_EQ(picked.Top, 264);
    EXPECT_EQ(picked.Layer, 1);
    // Rectangles do not move when a tile goes.
    EXPECT_EQ(board.Cell(0, 0, 1).Left, 576);
    EXPECT_EQ(board.Cell(0, 0, 1).Top, 264);
}

// A hit needs left < x < right and top < y < bottom. So x = 608, the right edge of column 0 and
// the left edge of column 1, belongs to neither, while 607 and 609 hit.
TEST(Board, ClicksOnEdgesHitNothing) {
    // Level 1 at 64: columns 544..608..672..736, rows 240..296..352.
    struct Case {
        int32_t x, y;
        bool hit;
        int32_t column, row;
    };
    const Case cases[] = {
        {608, 260, false, 0, 0}, {607, 260, true, 0, 0},  {609, 260, true, 1, 0},
        {580, 296, false, 0, 0}, {580, 295, true, 0, 0},  {580, 297, true, 0, 1},
        {544, 260, false, 0, 0}, {545, 260, true, 0, 0},  {736, 260, false, 0, 0},
        {580, 240, false, 0, 0}, {580, 352, false, 0, 0}, {580, 351, true, 0, 1},
    };
    for (const Case& c : cases) {
        // A hit removes a tile, so each case gets its own board; on a shared one the counts would
        // depend on earlier cases.
        Board board = BuildLevel(1);
        PickedTile picked;
        const bool hit = PickAt(board, c.x, c.y, picked);
        EXPECT_EQ(hit, c.hit) << c.x << "," << c.y;
        if (hit && c.hit) {
            EXPECT_EQ(picked.Column, c.column) << c.x << "," << c.y;
            EXPECT_EQ(picked.Row, c.row) << c.x << "," << c.y;
            EXPECT_EQ(board.TileCount, 5);
        } else {
            EXPECT_EQ(board.TileCount, 6);
        }
    }
}

// The same point is clicked twice on purpose: the first click takes the upper tile, and that
// removal is what frees the tile for the second.
TEST(Board, UpperLayerWinsWhereClickAreasOverlap) {
    // Level 5: (620, 280) lies in (0,0,1) and in (1,0,0) beneath it.
    Board board = BuildLevel(5);
    PickedTile picked;
    ASSERT_TRUE(PickAt(board, 620, 280, picked));
    EXPECT_EQ(picked.Layer, 1);
    // Now the layer-0 tile under the same point is free and goes next.
    ASSERT_TRUE(PickAt(board, 620, 280, picked));
    EXPECT_EQ(picked.Layer, 0);
    EXPECT_EQ(picked.Column, 1);

    // Tower: (BoardLeft + 40, BoardTop + 30) lies in the covered layer-1 tile
    // and the layer-0 tile it covers, not in the layer-2 tile.
    Board tower = BuildTower();
    EXPECT_EQ(tower.Cell(0, 0, 1).Covered, 1);
    EXPECT_EQ(tower.Cell(0, 0, 0).Covered, 1);
    EXPECT_EQ(tower.Cell(1, 1, 0).Covered, 1);
    // Measured from the board's origin, the layer-1 tile spans 32..96 x 24..80 and the layer-2
    // tile starts at (64, 48), so (40, 30) misses the top tile.
    const int32_t x = tower.BoardLeft + 40, y = tower.BoardTop + 30;
    EXPECT_FALSE(PickAt(tower, x, y, picked));
    EXPECT_EQ(tower.TileCount, 6);
    // Only the layer directly above counts: the layer-2 tile does not cover layer 0,
    // and taking it frees the layer-1 tile at once.
    ASSERT_TRUE(PickCentre(tower, 0, 0, 2));
    EXPECT_TRUE(IsFree(tower, 0, 0, 1));
    EXPECT_TRUE(PickAt(tower, x, y, picked));
    EXPECT_EQ(picked.Layer, 1);
    EXPECT_TRUE(IsFree(tower, 0, 0, 0));
    EXPECT_TRUE(IsFree(tower, 1, 1, 0));
}

TEST(Board, AMissOrACoveredClickChangesNothing) {
    Board board = BuildLevel(5);
    const Board before = board;
    PickedTile picked;
    EXPECT_FALSE(PickAt(board, 0, 0, picked));
    EXPECT_FALSE(PickAt(board, 560, 250, picked));  // covered (0,0,0)
    EXPECT_FALSE(PickAt(board, 700, 330, picked));  // the empty cell (2,1,0)
    EXPECT_EQ(board.TileCount, before.TileCount);
    // The whole fixed-size grid is compared, not just the part the level uses, so a stray change
    // outside it would show too.
    for (int32_t l = 0; l < BoardLayers; ++l) {
        for (int32_t r = 0; r < BoardRows; ++r) {
            for (int32_t c = 0; c < BoardColumns; ++c) {
                EXPECT_EQ(board.Cell(c, r, l).Picture, before.Cell(c, r, l).Picture);
                EXPECT_EQ(board.Cell(c, r, l).Covered, before.Cell(c, r, l).Covered);
            }
        }
    }
}

TEST(Board, RebuildKeepsNothingOfTheLastBoard) {
    // Level 76 fills more columns, rows and layers than level 1, so any tile left behind would
    // push the count over the whole grid above 6.
    Board board = BuildLevel(76);
    RecordCursor cursor = OpenRecord(*FindLevelRecord(1));
    const LevelHeader header = ReadLevelHeader(cursor);
    BuildBoard(board, kMetrics64, header, cursor, IdentityKinds());
    int32_t tiles = 0;
    for (int32_t l = 0; l < BoardLayers; ++l) {
        for (int32_t r = 0; r < BoardRows; ++r) {
            for (int32_t c = 0; c < BoardColumns; ++c) tiles += board.Cell(c, r, l).Picture != 0;
        }
    }
    EXPECT_EQ(tiles, 6);
    EXPECT_EQ(board.TileCount, 6);
}

TEST(KindPictures, ShuffleIsAPermutationThatChangesPerStart) {
    std::mt19937 rng(7);
    KindPictureTable first, second;
    ShuffleKindPictures(first, rng);
    ShuffleKindPictures(second, rng);
    for (const KindPictureTable* t : {&first, &second}) {
        // Sorting a copy keeps the tables' own order for the checks below. A sorted run of 1 to
        // KindPictureCount proves that no picture is missing or doubled.
        std::vector<PictureRef> sorted(t->begin(), t->end());
        std::sort(sorted.begin(), sorted.end());
        for (int32_t i = 0; i < KindPictureCount; ++i) EXPECT_EQ(sorted[i], i + 1);
    }
    EXPECT_NE(first, second);

    // A fixed seed gives a fixed table.
    std::mt19937 again(7);
    KindPictureTable replay;
    ShuffleKindPictures(replay, again);
    EXPECT_EQ(replay, first);

    // Same layout, other pictures; entry 0 never appears on the board.
    const Board a = BuildLevel(76, kMetrics64, first);
    const Board b = BuildLevel(76, kMetrics64, second);
    bool differs = false;
    for (int32_t l = 0; l <= 2; ++l) {
        for (int32_t r = 0; r <= 5; ++r) {
            for (int32_t c = 0; c <= 10; ++c) {
                EXPECT_EQ(a.Cell(c, r, l).Picture == 0, b.Cell(c, r, l).Picture == 0);
                // Entry 0 belongs to the empty kind, so its picture must not show up. Empty cells
                // hold 0, which is in neither table, so they pass as well.
                EXPECT_NE(a.Cell(c, r, l).Picture, first[0]);
                // One differing cell is enough, since two shuffles may give some kind the same
                // picture.
                differs |= a.Cell(c, r, l).Picture != b.Cell(c, r, l).Picture;
            }
        }
    }
    EXPECT_TRUE(differs);

    // The game's own generator also yields permutations.
    KindPictureTable live;
    // No generator is passed, so the order cannot be predicted and only the permutation is
    // checked.
    ShuffleKindPictures(live);
    std::vector<PictureRef> sorted(live.begin(), live.end());
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < KindPictureCount; ++i) EXPECT_EQ(sorted[i], i + 1);
}
