#pragma once
#include <cstdint>
#include <vector>

#include "core/level_catalogue.h"

namespace zelvan::core {

// Finds an order of picks that wins a level under the game's rules: only free
// tiles can be picked, each goes onto the end of the slot row, three equal
// tiles at the end of the row vanish, a row filled without a triple or an
// empty board with tiles left in the row loses.

struct SolverMove {
    int8_t Column = 0;
    int8_t Row = 0;
    int8_t Layer = 0;
};

struct SolverStats {
    int64_t Nodes = 0;       // states expanded, by the depth-first search and the beams
    bool Exhausted = false;  // the search ran out of its node budget
};

// Default budget: generous for every built-in level, small enough to end quickly on a
// hopeless record.
constexpr int64_t SolverNodeBudget = 5'000'000;

// True and the winning picks in order when the level can be won; false when it
// cannot (or the budget ran out: see stats).
bool SolveLevel(const LevelRecord& record, std::vector<SolverMove>& moves,
                SolverStats* stats = nullptr, int64_t nodeBudget = SolverNodeBudget);

}  // namespace zelvan::core
