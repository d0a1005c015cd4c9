// The board's rules per frame and per level on the full 12 x 16 board, headless: the hover marking
// that every pointer move and frame runs (HighlightBlocksAt, then the highlights), one settling step
// (gravity, or the closing of a column), and a whole level's new board, bonus boards included.
#include <benchmark/benchmark.h>

#include <cstring>

#include "game/board/tests/BoardFakes.h"

namespace {

using boardtest::BoardRig;

// A full board of random blocks of the given colours, from a fixed seed.
void fillBoard(BoardRig& rig, int colours) {
    util::Random random(12345);
    std::vector<std::string> rows;
    for (int r = 0; r < Board::kRows; ++r) {
        std::string row;
        for (int c = 0; c < Board::kColumns; ++c) row += static_cast<char>('0' + random.getInt(colours - 1));
        rows.push_back(row);
    }
    rig.load(rows);
}

// A full board under a pointer that moves to the next cell at each mark, over every cell but the
// preview row in turn.
struct HoverWalk {
    explicit HoverWalk(int colours) {
        fillBoard(rig, colours);
        rig.board.effectsSuppressed = true;
    }
    int markNextCell() {
        const int column = cell % Board::kColumns, row = 1 + cell / Board::kColumns % (Board::kRows - 1);
        ++cell;
        return rig.board.HighlightBlocksAt(rig.pixelX(column), rig.pixelY(row), -1);
    }
    BoardRig rig;
    int cell = 0;
};

// Hover marking over every cell of the board in turn; colours 1 makes the whole board one group.
void BM_HoverMarking(benchmark::State& state) {
    HoverWalk walk(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(walk.markNextCell());
        std::memset(walk.rig.board.marks, 0, sizeof walk.rig.board.marks);
    }
}
BENCHMARK(BM_HoverMarking)->Arg(4)->Arg(3)->Arg(1);

// The whole hover refresh: marking, then the marks into the 192 sprites' highlights.
void BM_HoverHighlight(benchmark::State& state) {
    HoverWalk walk(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        walk.markNextCell();
        walk.rig.board.HighlightBlocks();
    }
}
BENCHMARK(BM_HoverHighlight)->Arg(4)->Arg(1);

// One settling step: every column's run above a gap falls one row (arg 0), or a column closes
// toward the centre (arg 1).
void BM_SettlingStep(benchmark::State& state) {
    BoardRig rig;
    const bool closing = state.range(0) == 1;
    std::vector<std::string> rows(Board::kRows, "............");
    for (int r = 2; r <= 12; ++r) rows[Board::kRows - 1 - r] = closing ? "012301.30123" : "012301230123";
    rows[Board::kRows - 1 - 1] = closing ? "012301.30123" : "............";
    rig.load(rows);
    Board& b = rig.board;
    int snapshot[Board::kColumns][Board::kRows];
    std::memcpy(snapshot, b.blocks, sizeof snapshot);
    for (auto _ : state) {
        std::memcpy(b.blocks, snapshot, sizeof snapshot);
        b.gravityMoving = !closing;
        b.columnsShifting = closing;
        benchmark::DoNotOptimize(b.updateMovement());
        // The moved sprites arrive at once (192 stores, counted in the time).
        for (auto& column : rig.view.blocks) {
            for (boardtest::FakeSprite& s : column) s.moving = false;
        }
    }
}
BENCHMARK(BM_SettlingStep)->Arg(0)->Arg(1);

// A new level's board, the generator going on from level to level: the level's parameters and its sliding-in
// board (arg: the level just played; 2 and 8 lead to bonus levels of difficulty 1 and 2), and the bonus
// boards on their own.
void BM_LevelGeneration(benchmark::State& state) {
    BoardRig rig;
    Board& b = rig.board;
    b.getRandom().seed(1);
    for (auto _ : state) {
        b.level = static_cast<int>(state.range(0));
        b.score = 100;
        b.bonusLevel = false;
        b.SetLevelParameters();
        b.ResetGrid(true);
    }
}
BENCHMARK(BM_LevelGeneration)->Arg(0)->Arg(12)->Arg(2)->Arg(8);

void BM_BonusBoard(benchmark::State& state) {
    BoardRig rig;
    Board& b = rig.board;
    b.bonusLevel = true;
    b.getRandom().seed(1);
    for (auto _ : state) {
        b.ResetGridBonus(static_cast<int>(state.range(0)), true);
    }
}
BENCHMARK(BM_BonusBoard)->DenseRange(1, 12);

}  // namespace
