// A typical frame of a game in play on the canvas loaded from the real container: the frame tick (the
// level flow, the classic mode's frame with blocks coming in and settling, the floating bonus numbers
// rising, the engine's step of every sprite) and the repaint of what it changed, with the pointer
// hovering over a group. The player removes a group every 15 frames, so blocks are always falling
// and a bonus number is always in the air; the game starts again when it ends.

#include <benchmark/benchmark.h>

#include "engine/DialogSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/testing/CanvasHarness.h"

namespace {

class PlayScene {
public:
    bool load() {
        if (!game.load()) return false;
        restart();
        return true;
    }
    void restart() {
        Tumbelo4Canvas& canvas = game.canvas();
        canvas.board.gameMode = MODE_CLASSIC;
        canvas.board.questFlag = false;
        canvas.board.getRandom().seed(3);
        canvas.startGame(3, 1, 0);
        canvas.boardFrame->show(true);
        canvas.startMenu->show(false);
        while (canvas.board.gameState != STATE_PLAYING) game.step();
        game.repaint();
    }
    // One frame: every 15th removes the first group of three found, the pointer hovers a cell.
    void frame(int n) {
        Board& b = game.canvas().board;
        if (b.gameState != STATE_PLAYING && b.gameState != STATE_LEVEL_CLEAR_BONUS &&
            b.gameState != STATE_LEVEL_END_DELAY && b.gameState != STATE_LEVEL_START) {
            restart();
        }
        const int size = b.getBlockSize();
        const auto x = [&](int c) { return b.getLeftEdge() + c * size + size / 2; };
        const auto y = [&](int r) { return b.getBottomEdge() - 2 - r * size - size / 2; };
        if (n % 15 == 0) {
            for (int r = 1; r < 8; ++r) {
                for (int c = 0; c + 2 < Board::kColumns; ++c) {
                    const int code = b.blocks[c][r];
                    if (isColour(code) && b.blocks[c + 1][r] == code && b.blocks[c + 2][r] == code) {
                        game.press(x(c), y(r));
                        r = 8;
                        break;
                    }
                }
            }
        }
        game.move(x(n % Board::kColumns), y(1 + n % 5));
        game.step();
        game.repaint();
    }

    CanvasHarness game;
};

void BM_PlayFrame(benchmark::State& state) {
    PlayScene scene;
    if (!scene.load()) {
        state.SkipWithError(scene.game.problem().c_str());
        return;
    }
    int n = 0;
    for (auto _ : state) scene.frame(++n);
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
