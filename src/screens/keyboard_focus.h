#pragma once
// Playing without a mouse: which button of a screen the keys or a controller
// start on and where they move, and the cursor over the board's free tiles.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/board.h"
#include "screens/screen.h"
#include "ui/buttons.h"
#include "ui/focus.h"

namespace zelvan::screens {
using namespace zelvan::core;
using namespace zelvan::ui;

// The button a screen's focus starts on when the keys enter it: the first in
// reading order, but "cancel" where the first would delete a progress slot.
int32_t StartingFocus(GameState screen, std::span<const ButtonRecord> buttons,
                      const std::function<bool(int32_t)>& usable = nullptr);

// The board cursor: a free tile, shown from the first navigation key until
// the mouse moves.
struct BoardCursor {
    bool Shown = false;
    int32_t Column = 0, Row = 0, Layer = 0;
};

struct TileAt {
    int32_t Column = 0, Row = 0, Layer = 0;
};

// Every free tile of the board and its click area, in the board's order.
void FreeTilePlaces(const Board& board, std::vector<TileAt>& tiles,
                    std::vector<FocusPlace>& places);

// Whether the cursor stands on a free tile.
bool CursorOnFreeTile(const Board& board, const BoardCursor& cursor);

// An arrow for the board: a hidden cursor shows on the first free tile in
// reading order and does not move yet; a shown one goes to the nearest free
// tile that way, across layers. False when no tile is free (the cursor hides).
bool MoveBoardCursor(const Board& board, BoardCursor& cursor, FocusMove move);

// After a pick or a new board: a cursor whose tile is gone or covered moves to
// the free tile nearest its old place; it hides when none is free.
void KeepCursorOnFreeTile(const Board& board, BoardCursor& cursor);

// The rectangle the cursor's ring goes round: the whole tile picture.
FocusPlace CursorRing(const Board& board, const BoardCursor& cursor, int32_t tileSize);

}  // namespace zelvan::screens

namespace zelvan::screens {

// What the keys and controllers have shown for the whole run.
struct KeyNavigation {
    // Keys or a controller moved the focus: the ring shows, and the hover
    // follows the pointer only when it moves, so a resting pointer does not
    // take the focus back.
    bool FocusShown = false;
    bool PointerKnown = false;
    int32_t PointerX = 0, PointerY = 0;
    // A controller press hid the pointer; moving the mouse shows it again.
    bool PointerHidden = false;
    // The screen the focus was last given a start on.
    GameState FocusedState = GameState::StudioLogo;
    BoardCursor Cursor;
};

}  // namespace zelvan::screens
