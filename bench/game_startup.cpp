// The game as a whole process on an X server of its own: from the start of the program to the first
// frame of the start menu on the screen, and the resident memory of the running game there.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "game/testing/CanvasHarness.h"
#include "game/testing/GameUnderXvfb.h"

namespace {

// The start menu's title as the canvas draws it.
std::vector<uint32_t> startMenuTitle(const util::RectangleNM& area) {
    CanvasHarness menu;
    if (!menu.load()) return {};
    menu.step();
    lang::Ref<window::Image> screen = menu.render();
    std::vector<uint32_t> out;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            out.push_back(0xFF000000u | screen->getImageBuffer()[y * 800 + x]);
    return out;
}

void BM_StartUpToTheStartMenu(benchmark::State& state) {
    GameUnderXvfb x;
    const util::RectangleNM title(100, 10, 600, 100);
    const std::vector<uint32_t> expected = startMenuTitle(title);
    if (!x.serverUp() || expected.empty()) {
        state.SkipWithError("no X server or no container");
        return;
    }
    long resident = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!x.launch() || !x.waitUntil([&] { return x.difference(title, expected) < 2; }, 20000)) {
            state.SkipWithError("the start menu never showed");
            break;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        resident = x.residentKilobytes();
        x.typeCtrlQ();
        x.waitForExit(15000);
    }
    state.counters["resident_MB"] = double(resident) / 1024;
}
BENCHMARK(BM_StartUpToTheStartMenu)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
