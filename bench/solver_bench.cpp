// Time to find a winning pick order, per level and for the whole catalogue.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/level_catalogue.h"
#include "core/solver.h"

using namespace zelvan::core;

namespace {

// The level number comes from the benchmark's range argument, and the lookup is dereferenced
// unchecked, so the registered range has to stay within the catalogue's numbers.
void BM_SolveLevel(benchmark::State& state) {
    const LevelRecord& record = *FindLevelRecord(static_cast<int32_t>(state.range(0)));
    std::vector<SolverMove> moves;
    SolverStats stats;
    for (auto _ : state) {
        const bool won = SolveLevel(record, moves, &stats);
        benchmark::DoNotOptimize(won);
    }
    state.counters["nodes"] = static_cast<double>(stats.Nodes);
    // Whether the level was won is taken from the move list left by the last iteration, not from
    // the returned flag.
    state.counters["won"] = moves.empty() ? 0 : 1;
}
BENCHMARK(BM_SolveLevel)->DenseRange(1, LevelCount)->Unit(benchmark::kMillisecond);

void BM_SolveAllLevels(benchmark::State& state) {
    std::vector<SolverMove> moves;
    for (auto _ : state) {
        int64_t nodes = 0;
        int32_t won = 0;
        for (int32_t n = 1; n <= LevelCount; ++n) {
            SolverStats stats;
            // The flag adds as 0 or 1, and each level gets fresh stats, so nodes is a plain sum
            // over the levels.
            won += SolveLevel(*FindLevelRecord(n), moves, &stats);
            nodes += stats.Nodes;
        }
        state.counters["nodes"] = static_cast<double>(nodes);
        state.counters["levels_won"] = won;
    }
}
BENCHMARK(BM_SolveAllLevels)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
