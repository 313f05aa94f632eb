#include "core/solver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/board.h"
#include "core/slot_bar.h"

using namespace zelvan::core;

namespace {

// Plays the moves through the game's own board and slot row, clicking each
// cell at its click point; returns how the level ended.
LevelOutcome Replay(const LevelRecord& record, const std::vector<SolverMove>& moves,
                    const BoardMetrics& metrics, std::string& problem) {
    KindPictureTable kinds;
    std::mt19937 rng(99);
    ShuffleKindPictures(kinds, rng);
    RecordCursor cursor = OpenRecord(record);
    const LevelHeader header = ReadLevelHeader(cursor);
    SlotBar bar;
    FlyingTile flight;
    PrepareSlotBar(bar, flight, metrics, header.LastSlotIndex, header.TripleCount);
    Board board;
    BuildBoard(board, metrics, header, cursor, kinds);
    for (size_t i = 0; i < moves.size(); ++i) {
        const SolverMove& m = moves[i];
        int32_t x = 0, y = 0;
        CellClickPoint(board, m.Column, m.Row, m.Layer, x, y);
        PickedTile picked;
        if (!PickAndLaunch(board, bar, flight, x, y, &picked) || picked.Column != m.Column ||
            picked.Row != m.Row || picked.Layer != m.Layer) {
            problem = "move " + std::to_string(i) + " did not pick its cell";
            return LevelOutcome::None;
        }
        FlightEvents e;
        while (!(e = UpdateFlight(bar, flight, board.TileCount)).Landed) {
        }
        if (e.Outcome != LevelOutcome::None) {
            if (i + 1 != moves.size()) problem = "ended at move " + std::to_string(i);
            return e.Outcome;
        }
    }
    problem = "moves ran out before the level ended";
    return LevelOutcome::None;
}

}  // namespace

TEST(Solver, EveryLevelCanBeWonWithItsSlots) {
    const BoardMetrics metrics[] = {MakeBoardMetrics(1920, 1080, 128),
                                    MakeBoardMetrics(1024, 576, 68)};
    for (int32_t n = 1; n <= LevelCount; ++n) {
        const LevelRecord& record = *FindLevelRecord(n);
        std::vector<SolverMove> moves;
        SolverStats stats;
        if (!SolveLevel(record, moves, &stats)) {
            ADD_FAILURE() << "level " << n << ": no win found ("
                          << (stats.Exhausted ? "node budget ran out" : "searched to the end")
                          << ", " << stats.Nodes << " nodes)";
            continue;
        }
        EXPECT_EQ(static_cast<int32_t>(moves.size()), record.Bytes[4]) << "level " << n;
        for (const BoardMetrics& m : metrics) {
            std::string problem;
            EXPECT_EQ(Replay(record, moves, m, problem), LevelOutcome::Won)
                << "level " << n << " at tile size " << m.TileSize << ": " << problem;
        }
    }
}

TEST(Solver, KnowsAPileThatNeedsFourSlots) {
    // a a b under b b a: the lone a on top has to wait in the row while the
    // two b on top and the b they free make a triple.
    int8_t bytes[] = {2, 0, 1, 2, 6, 3,  // header; LastSlotIndex patched below
                      1, 1, 2,           // layer 0
                      2, 2, 1};          // layer 1
    LevelRecord record{bytes, static_cast<int32_t>(sizeof bytes)};
    std::vector<SolverMove> moves;
    SolverStats stats;
    ASSERT_TRUE(SolveLevel(record, moves, &stats));
    ASSERT_EQ(moves.size(), 6u);
    std::string problem;
    EXPECT_EQ(Replay(record, moves, MakeBoardMetrics(1280, 720, 64), problem), LevelOutcome::Won)
        << problem;

    bytes[5] = 2;
    EXPECT_FALSE(SolveLevel(record, moves, &stats));
    EXPECT_FALSE(stats.Exhausted);
    EXPECT_TRUE(moves.empty());
}

TEST(Solver, RejectsRecordsThatCannotBeWon) {
    // Triple count not matching the tiles.
    const int8_t bytes[] = {2, 0, 0, 1, 3, 3, 1, 1, 2};
    std::vector<SolverMove> moves;
    EXPECT_FALSE(SolveLevel(LevelRecord{bytes, 9}, moves));
}
