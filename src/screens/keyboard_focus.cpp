/*
 * Picks the button a screen's focus starts on and moves a cursor over the board's free tiles.
 * Board moves go through FreeTilePlaces, which rebuilds two parallel lists; the geometry helpers
 * choose an index among the places, and that index selects the tile copied into the cursor. The
 * cursor holds only cell coordinates, so it can go stale when the board changes, which
 * KeepCursorOnFreeTile puts right.
 */
#include "screens/keyboard_focus.h"

#include <algorithm>

namespace zelvan::screens {

int32_t StartingFocus(GameState screen, std::span<const ButtonRecord> buttons,
                      const std::function<bool(int32_t)>& usable) {
    // Two presses of Enter must not empty a slot.
    if (screen == GameState::DeleteConfirm && buttons.size() >= 2) return 2;
    const std::vector<int32_t> order = ButtonReadingOrder(buttons, usable);
    // Buttons are numbered from 1, so 0 means that none can take the focus.
    return order.empty() ? 0 : order.front();
}

void FreeTilePlaces(const Board& board, std::vector<TileAt>& tiles,
                    std::vector<FocusPlace>& places) {
    tiles.clear();
    places.clear();
    for (int32_t l = 0; l <= board.MaxLayer; ++l)
        for (int32_t r = 0; r <= board.MaxRow; ++r)
            for (int32_t c = 0; c <= board.MaxColumn; ++c) {
                if (!IsFree(board, c, r, l)) continue;
                const BoardCell& cell = board.Cell(c, r, l);
                // Both lists grow together, so index i names the same tile in each.
                tiles.push_back({c, r, l});
                places.push_back({cell.Left, cell.Top, cell.Right, cell.Bottom});
            }
}

namespace {

bool InExtent(const Board& board, const BoardCursor& cursor) {
    return cursor.Column >= 0 && cursor.Column <= board.MaxColumn && cursor.Row >= 0 &&
           cursor.Row <= board.MaxRow && cursor.Layer >= 0 && cursor.Layer <= board.MaxLayer;
}

void Place(BoardCursor& cursor, const TileAt& tile) {
    cursor.Column = tile.Column;
    cursor.Row = tile.Row;
    cursor.Layer = tile.Layer;
}

// The free tile nearest the centre of the cursor's cell, or the first in
// reading order for a cursor outside the board.
int32_t NearestFree(const Board& board, const BoardCursor& cursor,
                    const std::vector<FocusPlace>& places) {
    if (!InExtent(board, cursor)) {
        const std::vector<int32_t> order = ReadingOrder(places);
        // -1 means there is no free tile at all; both callers rule that out before they index with
        // the result.
        return order.empty() ? -1 : order.front();
    }
    int32_t x = 0, y = 0;
    CellClickPoint(board, cursor.Column, cursor.Row, cursor.Layer, x, y);
    return NearestPlace(places, x, y);
}

}  // namespace

bool CursorOnFreeTile(const Board& board, const BoardCursor& cursor) {
    // The extent test comes first, so IsFree is not asked about a cell outside the board.
    return InExtent(board, cursor) && IsFree(board, cursor.Column, cursor.Row, cursor.Layer);
}

bool MoveBoardCursor(const Board& board, BoardCursor& cursor, FocusMove move) {
    std::vector<TileAt> tiles;
    std::vector<FocusPlace> places;
    FreeTilePlaces(board, tiles, places);
    if (tiles.empty()) {
        cursor.Shown = false;
        return false;
    }
    if (!cursor.Shown) {
        cursor.Shown = true;
        const std::vector<int32_t> order = ReadingOrder(places);
        Place(cursor, tiles[size_t(order.front())]);
        return true;
    }
    int32_t from = -1;
    for (size_t i = 0; i < tiles.size(); ++i)
        if (tiles[i].Column == cursor.Column && tiles[i].Row == cursor.Row &&
            tiles[i].Layer == cursor.Layer)
            from = int32_t(i);
    // The cursor's tile is no longer free: this key press only brings the cursor back to a free
    // tile, and its direction is ignored.
    if (from < 0) {
        Place(cursor, tiles[size_t(NearestFree(board, cursor, places))]);
        return true;
    }
    Place(cursor, tiles[size_t(MoveFocusAmong(places, from, move))]);
    return true;
}

void KeepCursorOnFreeTile(const Board& board, BoardCursor& cursor) {
    // A hidden cursor is left alone, since the next key press places it afresh.
    if (!cursor.Shown || CursorOnFreeTile(board, cursor)) return;
    std::vector<TileAt> tiles;
    std::vector<FocusPlace> places;
    FreeTilePlaces(board, tiles, places);
    if (tiles.empty()) {
        cursor.Shown = false;
        return;
    }
    Place(cursor, tiles[size_t(NearestFree(board, cursor, places))]);
}

FocusPlace CursorRing(const Board& board, const BoardCursor& cursor, int32_t tileSize) {
    if (!InExtent(board, cursor)) return {};
    const BoardCell& cell = board.Cell(cursor.Column, cursor.Row, cursor.Layer);
    // The bottom comes from the tile size, because the cell's own Bottom bounds the click area,
    // not the picture.
    return {cell.Left, cell.Top, cell.Right, cell.Top + tileSize};
}

}  // namespace zelvan::screens
