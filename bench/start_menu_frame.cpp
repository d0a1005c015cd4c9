// A frame of the start menu at rest, on the canvas loaded from the real container: the tick with
// every sprite of the game stepped and nothing to repaint.

#include <benchmark/benchmark.h>

#include "game/testing/CanvasHarness.h"

namespace {

void BM_StartMenuFrameAtRest(benchmark::State& state) {
    CanvasHarness game;
    if (!game.load()) {
        state.SkipWithError(game.problem().c_str());
        return;
    }
    // The templates leave the display list and the trophies hide within the first ticks.
    game.step(10);
    for (auto _ : state) game.step();
}
BENCHMARK(BM_StartMenuFrameAtRest)->Unit(benchmark::kMicrosecond);

}  // namespace
