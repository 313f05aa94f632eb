#pragma once
// The keys that win a level with the board cursor alone: for every pick of a
// winning order, the navigation moves from where the cursor stands to the
// tile, found breadth-first over the cursor's own rules, then a press of
// Enter. Used by the frame-loop test and by zelvan_solve for the window run.
#include <map>
#include <queue>
#include <tuple>
#include <vector>

#include "core/board.h"
#include "core/solver.h"
#include "screens/keyboard_focus.h"

namespace cursor_keys {
using namespace zelvan::core;
using namespace zelvan::screens;
using zelvan::ui::FocusMove;

// One key: a move of the cursor, or Enter (Pick).
struct Key {
    bool Pick = false;
    FocusMove Move = FocusMove::Next;
};

inline std::tuple<int32_t, int32_t, int32_t> At(const BoardCursor& c) {
    return {c.Column, c.Row, c.Layer};
}

// The moves keys have; a controller has only the four directions.
inline const std::vector<FocusMove> kKeyMoves = {FocusMove::Left, FocusMove::Right,
                                                 FocusMove::Up,   FocusMove::Down,
                                                 FocusMove::Next, FocusMove::Previous};
inline const std::vector<FocusMove> kPadMoves = {FocusMove::Left, FocusMove::Right, FocusMove::Up,
                                                 FocusMove::Down};

// The shortest moves from cursor (shown) to the free tile target; false when
// none reaches it.
inline bool MovesTo(const Board& board, const BoardCursor& from, const SolverMove& target,
                    std::vector<FocusMove>& moves, const std::vector<FocusMove>& allowed) {
    const std::tuple<int32_t, int32_t, int32_t> goal{target.Column, target.Row, target.Layer};
    std::map<std::tuple<int32_t, int32_t, int32_t>, std::pair<BoardCursor, FocusMove>> came;
    std::queue<BoardCursor> open;
    open.push(from);
    came[At(from)] = {from, FocusMove::Next};
    while (!open.empty()) {
        const BoardCursor here = open.front();
        open.pop();
        if (At(here) == goal) {
            moves.clear();
            for (BoardCursor c = here; At(c) != At(from); c = came[At(c)].first)
                moves.insert(moves.begin(), came[At(c)].second);
            return true;
        }
        for (FocusMove m : allowed) {
            BoardCursor next = here;
            MoveBoardCursor(board, next, m);
            if (came.count(At(next))) continue;
            came[At(next)] = {here, m};
            open.push(next);
        }
    }
    return false;
}

// The keys for the winning picks on board (taken apart on the way); the first
// key only shows the cursor. Empty when a pick cannot be reached.
inline std::vector<Key> KeysToWin(Board& board, const std::vector<SolverMove>& picks,
                                  const std::vector<FocusMove>& allowed = kKeyMoves) {
    std::vector<Key> keys{{false, allowed.front()}};
    BoardCursor cursor;
    MoveBoardCursor(board, cursor, allowed.front());
    for (const SolverMove& pick : picks) {
        std::vector<FocusMove> moves;
        if (!MovesTo(board, cursor, pick, moves, allowed)) return {};
        for (FocusMove m : moves) {
            keys.push_back({false, m});
            MoveBoardCursor(board, cursor, m);
        }
        keys.push_back({true, FocusMove::Next});
        int32_t x = 0, y = 0;
        CellClickPoint(board, pick.Column, pick.Row, pick.Layer, x, y);
        PickedTile tile;
        if (!PickAt(board, x, y, tile)) return {};
        KeepCursorOnFreeTile(board, cursor);
    }
    return keys;
}

}  // namespace cursor_keys
