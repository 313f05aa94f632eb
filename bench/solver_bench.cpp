// Solver speed over the built-in levels: one case per level and one for all 76.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#if ZELVAN_HAVE_SOLVER
#include "core/level_catalogue.h"
#include "core/solver.h"

namespace {

void BM_SolveLevel(benchmark::State& state) {
    const LevelRecord& record = *FindLevelRecord(int32_t(state.range(0)));
    int64_t nodes = 0;
    for (auto _ : state) {
        std::vector<SolverMove> moves;
        SolverStats stats;
        benchmark::DoNotOptimize(SolveLevel(record, moves, &stats));
        nodes = stats.Nodes;
    }
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_SolveLevel)->DenseRange(1, LevelCount)->Unit(benchmark::kMillisecond);

void BM_SolveAllLevels(benchmark::State& state) {
    int unsolved = 0;
    for (auto _ : state) {
        unsolved = 0;
        for (int32_t level = 1; level <= LevelCount; ++level) {
            std::vector<SolverMove> moves;
            if (!SolveLevel(*FindLevelRecord(level), moves)) ++unsolved;
        }
    }
    state.counters["unsolved"] = unsolved;
}
BENCHMARK(BM_SolveAllLevels)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
#else
int main() {
    std::puts("zelvan_bench: built without the level catalogue and solver; nothing to measure");
    return 0;
}
#endif
