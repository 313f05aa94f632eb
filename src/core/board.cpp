/*
 * Turns a level's cell bytes into a stack of tile rectangles, decides which tiles lie free and
 * takes clicked ones off. BuildBoard needs a cursor whose header has already been read; it fills
 * the cells and ends by computing the covered flags. PickAt searches from the top layer down and
 * recomputes those flags after a removal, because IsFree and the next pick rely on them. The
 * shuffle without a generator argument and SeedGameRng share one generator.
 */
#include "core/board.h"

#include <algorithm>

namespace zelvan::core {

namespace {

// Created on the first call and kept until the program ends, so a seed set by SeedGameRng governs
// the shuffles that follow it.
std::mt19937& GameRng() {
    static std::mt19937 rng{std::random_device{}()};
    return rng;
}

// Marks the occupied cells of `below` that a tile of layer below + 1 rests on.
void CoverFromAbove(Board& board, int32_t below) {
    for (int32_t r = 0; r <= board.MaxRow; ++r) {
        for (int32_t c = 0; c <= board.MaxColumn; ++c) {
            if (board.Cell(c, r, below + 1).Picture == NoPicture) continue;
            for (int32_t dr = 0; dr <= 1; ++dr) {
                for (int32_t dc = 0; dc <= 1; ++dc) {
                    // Layers are shifted by half a tile, so a tile at column 3, row 2 rests on
                    // columns 3 and 4 of rows 2 and 3. At the last column or row this reaches one
                    // cell past the extent, into the spare cells.
                    BoardCell& under = board.Cell(c + dc, r + dr, below);
                    if (under.Picture != NoPicture) under.Covered = 1;
                }
            }
        }
    }
}

}  // namespace

void SeedGameRng(uint32_t seed) {
    GameRng().seed(seed);
}

void ShuffleKindPictures(KindPictureTable& table, std::mt19937& rng) {
    for (int32_t i = 0; i < KindPictureCount; ++i) table[i] = i + 1;
    std::shuffle(table.begin(), table.end(), rng);
}

void ShuffleKindPictures(KindPictureTable& table) {
    ShuffleKindPictures(table, GameRng());
}

BoardMetrics MakeBoardMetrics(int32_t screenWidth, int32_t screenHeight, int32_t tileSize) {
    BoardMetrics m;
    m.ScreenWidth = screenWidth;
    m.ScreenHeight = screenHeight;
    m.TileSize = tileSize;
    // A tile size of 64 gives a pitch of 56 and a lift of 8.
    m.RowPitch = tileSize * 224 / 256;
    m.LayerLift = tileSize - m.RowPitch;
    return m;
}

void BuildBoard(Board& board, const BoardMetrics& m, const LevelHeader& header, RecordCursor& cells,
                const KindPictureTable& kinds) {
    // Also empties cells outside the new extent, which the covering rule still reads.
    board = Board{};
    board.MaxColumn = header.MaxColumn;
    board.MaxRow = header.MaxRow;
    board.MaxLayer = header.MaxLayer;
    board.BoardLeft = (m.ScreenWidth - m.TileSize * (header.MaxColumn + 1)) / 2;
    board.BoardTop = (m.ScreenHeight - 2 * m.TileSize) / 2 - (m.RowPitch * (header.MaxRow + 1)) / 2;
    for (int32_t l = 0; l <= header.MaxLayer; ++l) {
        for (int32_t r = 0; r <= header.MaxRow; ++r) {
            for (int32_t c = 0; c <= header.MaxColumn; ++c) {
                const int8_t v = ReadRecordByte(cells);
                BoardCell& cell = board.Cell(c, r, l);
                // A byte outside 1..33 leaves the cell empty, so kinds[0] is not used here.
                cell.Picture = (v > 0 && v < KindPictureCount) ? kinds[v] : NoPicture;
                cell.Left = board.BoardLeft + m.TileSize * c + (m.TileSize / 2) * l;
                // With a tile size of 64, each layer moves 32 right and 32 - 8 = 24 down.
                cell.Top = board.BoardTop + m.RowPitch * r + (m.TileSize / 2) * l - m.LayerLift * l;
                cell.Right = cell.Left + m.TileSize;
                cell.Bottom = cell.Top + m.RowPitch;
            }
        }
    }
    board.TileCount = header.TileCount;
    ComputeCovered(board);
}

void ComputeCovered(Board& board) {
    for (int32_t l = 0; l <= 1; ++l) {
        for (int32_t r = 0; r <= board.MaxRow; ++r) {
            for (int32_t c = 0; c <= board.MaxColumn; ++c) board.Cell(c, r, l).Covered = 0;
        }
    }
    // Catalogue levels end at layer 2 at the latest, so that layer needs no pass and keeps the 0
    // from BuildBoard.
    CoverFromAbove(board, 0);
    CoverFromAbove(board, 1);
}

bool IsFree(const Board& board, int32_t column, int32_t row, int32_t layer) {
    if (column < 0 || column >= BoardColumns || row < 0 || row >= BoardRows || layer < 0 ||
        layer >= BoardLayers) {
        return false;
    }
    const BoardCell& cell = board.Cell(column, row, layer);
    return cell.Picture != NoPicture && cell.Covered == 0;
}

bool PickAt(Board& board, int32_t x, int32_t y, PickedTile& picked) {
    for (int32_t l = board.MaxLayer; l >= 0; --l) {
        for (int32_t c = 0; c <= board.MaxColumn; ++c) {
            for (int32_t r = 0; r <= board.MaxRow; ++r) {
                BoardCell& cell = board.Cell(c, r, l);
                if (cell.Picture == NoPicture) continue;
                if (!(cell.Left < x && x < cell.Right && cell.Top < y && y < cell.Bottom)) {
                    continue;
                }
                if (cell.Covered) continue;
                // Copied before the next line empties the cell, or the picture would be lost.
                picked = PickedTile{cell.Picture, cell.Left, cell.Top, c, r, l};
                cell.Picture = NoPicture;
                board.TileCount -= 1;
                ComputeCovered(board);
                return true;
            }
        }
    }
    return false;
}

void CellClickPoint(const Board& board, int32_t column, int32_t row, int32_t layer, int32_t& x,
                    int32_t& y) {
    const BoardCell& cell = board.Cell(column, row, layer);
    x = (cell.Left + cell.Right) / 2;
    y = (cell.Top + cell.Bottom) / 2;
}

}  // namespace zelvan::core
