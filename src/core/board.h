#pragma once
#include <array>
#include <cstdint>
#include <random>

#include "core/level_catalogue.h"

namespace zelvan::core {

// A tile picture as the core sees it: the number n of "tiles_nn.png" (1..34),
// 0 for none. The drawing code maps the number to the loaded picture.
using PictureRef = int32_t;
constexpr PictureRef NoPicture = 0;
constexpr int32_t KindPictureCount = 34;

// Entry k is the picture shown for tile kind k (1..33); entry 0 is never shown.
using KindPictureTable = std::array<PictureRef, KindPictureCount>;

// Puts all 34 tile pictures into a new random order, every order equally likely.
void ShuffleKindPictures(KindPictureTable& table, std::mt19937& rng);
// The same with the game's own generator, seeded once from std::random_device.
void ShuffleKindPictures(KindPictureTable& table);
// Seeds the game's own generator again: a recorded session's shuffles come
// out as they did when it was recorded.
void SeedGameRng(uint32_t seed);

// The pixel measures the board and the slot row need (filled from the layout).
struct BoardMetrics {
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    int32_t TileSize = 0;
    int32_t RowPitch = 0;   // TileSize * 224 / 256
    int32_t LayerLift = 0;  // TileSize - RowPitch
};

// Measures derived from a tile size alone, as the layout derives them.
BoardMetrics MakeBoardMetrics(int32_t screenWidth, int32_t screenHeight, int32_t tileSize);

struct BoardCell {
    PictureRef Picture = NoPicture;  // NoPicture when the cell is empty
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;   // Left + TileSize
    int32_t Bottom = 0;  // Top + RowPitch: the click area ends here
    int8_t Covered = 0;  // a tile of the layer directly above rests on this one
};

// The largest extent any level has, plus the spare column, row and two layers
// the covering rule reads beyond a level's extent.
constexpr int32_t BoardColumns = 14 + 2;
constexpr int32_t BoardRows = 6 + 2;
constexpr int32_t BoardLayers = 3 + 2;

struct Board {
    int8_t MaxColumn = 0;
    int8_t MaxRow = 0;
    int8_t MaxLayer = 0;
    int32_t BoardLeft = 0;
    int32_t BoardTop = 0;
    int32_t TileCount = 0;  // tiles still on the board
    BoardCell Cells[BoardLayers][BoardRows][BoardColumns] = {};

    BoardCell& Cell(int32_t column, int32_t row, int32_t layer) {
        return Cells[layer][row][column];
    }
    const BoardCell& Cell(int32_t column, int32_t row, int32_t layer) const {
        return Cells[layer][row][column];
    }
};

// Builds the board of a level: the header has been read, the cursor stands on
// the first cell. Places the tiles with their pictures from `kinds`, computes
// every cell rectangle of the extent and the covered flags.
void BuildBoard(Board& board, const BoardMetrics& metrics, const LevelHeader& header,
                RecordCursor& cells, const KindPictureTable& kinds);

// Recomputes every Covered flag from the tiles on the board.
void ComputeCovered(Board& board);

// Occupied and not covered.
bool IsFree(const Board& board, int32_t column, int32_t row, int32_t layer);

struct PickedTile {
    PictureRef Picture = NoPicture;
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Column = 0;
    int32_t Row = 0;
    int32_t Layer = 0;
};

// Takes the topmost free tile whose click area strictly contains (x, y) off
// the board; a covered tile under the point is passed over. Returns false and
// changes nothing when no free tile is hit. The caller hands the picked tile
// to the slot row (LaunchFlight).
bool PickAt(Board& board, int32_t x, int32_t y, PickedTile& picked);

// A point strictly inside the click area of a cell (its centre).
void CellClickPoint(const Board& board, int32_t column, int32_t row, int32_t layer, int32_t& x,
                    int32_t& y);

}  // namespace zelvan::core
