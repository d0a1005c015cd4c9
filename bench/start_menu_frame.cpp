// A frame of the start menu at rest, on the canvas loaded from the real container: the tick with
// every sprite of the game stepped and nothing to repaint. At rest the render thread wakes once a tick
// after the rest of the process has run, so the cold variant evicts the caches between ticks.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "game/testing/CanvasHarness.h"

namespace {

bool loadAtRest(CanvasHarness& game, benchmark::State& state) {
    if (!game.load()) {
        state.SkipWithError(game.problem().c_str());
        return false;
    }
    // The templates leave the display list and the trophies hide within the first ticks.
    game.step(10);
    return true;
}

void BM_StartMenuFrameAtRest(benchmark::State& state) {
    CanvasHarness game;
    if (!loadAtRest(game, state)) return;
    for (auto _ : state) game.step();
}
BENCHMARK(BM_StartMenuFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_StartMenuFrameAtRestColdCaches(benchmark::State& state) {
    CanvasHarness game;
    if (!loadAtRest(game, state)) return;
    // Larger than the last-level cache, written so that no line of the canvas stays behind.
    std::vector<unsigned char> evict(std::size_t{64} << 20);
    unsigned char value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++value;
        for (std::size_t i = 0; i < evict.size(); i += 64) evict[i] = value;
        benchmark::DoNotOptimize(evict.data());
        state.ResumeTiming();
        game.step();
    }
}
// A fixed count: the untimed eviction costs far more than the tick and would set the run's length.
BENCHMARK(BM_StartMenuFrameAtRestColdCaches)->Unit(benchmark::kMicrosecond)->Iterations(400);

}  // namespace
