// The screen flow's heavier steps on the canvas loaded from the real container: the durable save of
// the profile's record (each return from a challenge writes it), entering an area map (the map built
// from its files and its console skin loaded), and a frame of the rewards screen's coin count-up.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/testing/CanvasHarness.h"

namespace {

void BM_ProfileSavedToDisk(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tumbelo-bench-profile-" + std::to_string(::getpid()));
    {
        CanvasHarness game(CanvasHarness::kContainer, folder.string());
        if (!game.load()) {
            state.SkipWithError(game.problem().c_str());
            return;
        }
        game.canvas().setProfileName("Bench");
        for (auto _ : state) {
            game.canvas().getUserData()->coins += 1;
            game.canvas().WriteProfileData();
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ProfileSavedToDisk)->Unit(benchmark::kMicrosecond);

void BM_EnterAreaMap(benchmark::State& state) {
    CanvasHarness game;
    if (!game.load()) {
        state.SkipWithError(game.problem().c_str());
        return;
    }
    Tumbelo4Canvas& canvas = game.canvas();
    const char* const area = state.range(0) == 1 ? "1" : "10";
    for (auto _ : state) {
        canvas.areaName = area;
        canvas.switchState(3);
        game.step();
    }
}
BENCHMARK(BM_EnterAreaMap)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_RewardsCountUpFrame(benchmark::State& state) {
    CanvasHarness game;
    if (!game.load()) {
        state.SkipWithError(game.problem().c_str());
        return;
    }
    Tumbelo4Canvas& canvas = game.canvas();
    canvas.ShowCoinWinAnim(1000000);
    for (auto _ : state) {
        game.step();
        // The step the count-up takes every fifth frame.
        if (canvas.frameNumber % 5 == 0) canvas.ShowNextCoinWinBling();
    }
}
BENCHMARK(BM_RewardsCountUpFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
