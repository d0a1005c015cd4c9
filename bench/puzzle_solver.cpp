// The puzzle solver on the shipped puzzles: the whole search of the hardest one (the puzzle whose
// search meets the most boards), and one click with the settling after it, the step the search repeats.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <stdexcept>

#include "tools/puzzlesolver/PuzzleSource.h"

namespace {

using namespace puzzlesolver;
namespace fs = std::filesystem;

// Every shipped puzzle.
std::vector<StoredPuzzle> shippedPuzzles() {
    std::vector<StoredPuzzle> puzzles;
    for (const fs::directory_entry& entry :
         fs::directory_iterator(fs::path(QUENWICK_CONTENT_DIR) / "puzzles")) {
        PuzzleSource::Kind kind;
        if (!PuzzleSource::kindOf(entry.path(), kind)) continue;
        for (const StoredPuzzle& puzzle : PuzzleSource::read(entry.path()).puzzles) puzzles.push_back(puzzle);
    }
    return puzzles;
}

const StoredPuzzle& hardestPuzzle() {
    static const StoredPuzzle hardest = [] {
        StoredPuzzle best;
        long most = -1;
        for (const StoredPuzzle& puzzle : shippedPuzzles()) {
            const long boards = solvePuzzle(puzzle.cells).boards;
            if (boards > most) {
                most = boards;
                best = puzzle;
            }
        }
        if (most < 0) throw std::runtime_error("no shipped puzzle");
        return best;
    }();
    return hardest;
}

void BM_SolveHardestPuzzle(benchmark::State& state) {
    const StoredPuzzle& puzzle = hardestPuzzle();
    long boards = 0;
    for (auto _ : state) {
        const SolverResult result = solvePuzzle(puzzle.cells);
        boards = result.boards;
        benchmark::DoNotOptimize(result.clicks.data());
    }
    state.SetLabel(puzzle.name + ", par " + std::to_string(puzzle.par));
    state.counters["boards"] = static_cast<double>(boards);
    state.counters["boards/s"] =
        benchmark::Counter(static_cast<double>(boards), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SolveHardestPuzzle)->Unit(benchmark::kMillisecond);

// The first click of the hardest puzzle's solution from its start: the marking, the removal and the
// settling until the board is at rest.
void BM_ClickAndSettle(benchmark::State& state) {
    const StoredPuzzle& puzzle = hardestPuzzle();
    const PuzzlePlay::Grid start = PuzzlePlay::startGrid(puzzle.cells);
    PuzzlePlay play;
    for (auto _ : state) {
        play.setGrid(start);
        benchmark::DoNotOptimize(play.click(puzzle.solution.front().row, puzzle.solution.front().column));
    }
}
BENCHMARK(BM_ClickAndSettle);

}  // namespace
