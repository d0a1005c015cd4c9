// The automatic player at a classic game of the real canvas, frame by frame: what it reads from the
// rendered screen is the board the rules hold, its presses clear groups, and pushing lines ends the
// game; and how long it plays the real program.

#include <gtest/gtest.h>

#include "engine/DialogSprite.h"
#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/testing/AutoPlayer.h"
#include "game/testing/BoardPlayer.h"
#include "game/testing/BoardReader.h"
#include "game/testing/CanvasHarness.h"
#include "game/testing/GameLayout.h"
#include "game/testing/GameSession.h"
#include "game/testing/GameUnderXvfb.h"
#include "game/testing/tests/ScreenCut.h"
#include "toolkit/Image.h"

namespace {

constexpr int kGameOver = 7;

// A break or a burst still over some cell: the bursts of a cleared board fly for longer than the usual
// few frames.
bool effectsShowing(const BoardMirror& mirror) {
    for (int row = 0; row < mirror.rows; ++row)
        for (int column = 0; column < mirror.columns; ++column) {
            BlockPopSprite* pop = mirror.popAt(row, column);
            if (pop && pop->visible() &&
                (pop->getBurst()->visible() || (pop->getStrip() && pop->getStrip()->visible())))
                return true;
        }
    return false;
}

TEST(AutoPlayer, ReadsAClassicGameAsTheRulesHoldItClearsGroupsAndPushesToTheEnd) {
    GameLayout layout;
    ASSERT_TRUE(layout.load()) << layout.problem();
    CanvasHarness& game = layout.harness();
    Tumbelo4Canvas& canvas = game.canvas();
    Board& board = canvas.board;
    canvas.setProfileName(lang::String("Tester"));
    board.gameMode = MODE_CLASSIC;
    board.questFlag = false;
    canvas.startGame(1, 1, 0);
    canvas.boardFrame->show(true);
    canvas.startMenu->show(false);
    for (const char* name : {"profileinputprompt", "blackdrop"}) canvas.getSpriteBase(name)->show(false);
    for (int i = 0; i < 500 && board.gameState != STATE_PLAYING; ++i) game.step();
    ASSERT_EQ(board.gameState, STATE_PLAYING);

    BoardReader reader(layout);
    const util::RectangleNM cover = layout.where("bcover");
    ASSERT_GT(cover.width, 0);
    int groups = 0;
    for (int turn = 0; turn < 300 && board.gameState != kGameOver; ++turn) {
        // Settled, and the pops of the last press gone.
        for (int i = 0; i < 200 && !board.isSettled(); ++i) game.step();
        game.step(15);
        for (int i = 0; i < 200 && effectsShowing(canvas.boardMirror); ++i) game.step();
        if (board.gameState != STATE_PLAYING) continue;
        lang::Ref<window::Image> screen = game.render();
        const BoardReader::Board seen = reader.read(cut(*screen, reader.area()));
        ASSERT_EQ(seen.cells.size(), size_t(Board::kColumns * Board::kRows));
        // The preview row (row 0) lies under the push cover.
        int wrong = 0;
        for (int c = 0; c < Board::kColumns; ++c)
            for (int r = 1; r < Board::kRows; ++r)
                wrong += seen.at(c, r) != BoardReader::codeShown(board.blocks[c][r]);
        ASSERT_EQ(wrong, 0) << "cells read wrong at turn " << turn;
        // A score first, then lines pushed until the board overflows.
        const std::optional<BoardPlayer::Press> press =
            groups < 10 ? BoardPlayer::choose(seen) : std::nullopt;
        if (press) {
            const int before = board.score;
            game.press(reader.cellX(press->column), reader.cellY(press->row));
            EXPECT_GT(board.score, before)
                << "the press at column " << press->column << " row " << press->row;
            ++groups;
        } else {
            game.press(cover.x + cover.width / 2, cover.y + cover.height / 2);
        }
    }
    EXPECT_EQ(groups, 10);
    for (int i = 0; i < 500 && board.gameState != kGameOver; ++i) game.step();
    EXPECT_EQ(board.gameState, kGameOver);
}

// With no game on the server every move finds no board at once: the budget is all that ends the play.
TEST(AutoPlayer, PlaysUntilDoneOrItsBudgetScaledAsTheWaitsAreIsSpent) {
    GameUnderXvfb x;
    ASSERT_TRUE(x.serverUp());
    GameLayout layout;
    ASSERT_TRUE(layout.load()) << layout.problem();
    GameSession session(x, layout);
    AutoPlayer automatic(session);
    int asked = 0;
    int moves = 0;
    const auto style = [&] {
        ++moves;
        return AutoPlayer::kPushOnly;
    };
    EXPECT_FALSE(automatic.playUntil([&] { return ++asked > 100; }, style, 3));
    EXPECT_EQ(moves, 3 * GameSession::timeScale);
    EXPECT_EQ(asked, moves + 1);
    moves = asked = 0;
    EXPECT_TRUE(automatic.playUntil([&] { return ++asked > 2; }, style, 3));
    EXPECT_EQ(moves, 2);
}

}  // namespace
