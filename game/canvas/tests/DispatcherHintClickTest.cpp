// The puzzle hint's automatic click, as the dispatcher carries it out on a laid-out board of the real
// canvas: what it removes and plays by the block it lands on, and that it is dropped outside play.

#include "game/canvas/BlockSprite.h"
#include "game/canvas/tests/PlayFixture.h"

namespace {

class DispatcherHintClick : public PlayTest {
protected:
    // The hint's click on the cell, as its notice delivers it: the cell's block sprite as sender.
    void hintClick(int column, int row) {
        canvas().handleAction(canvas().boardMirror.blockAt(row, column),
                              lang::String("ClickOnBlockLocation"));
    }
};

TEST_F(DispatcherHintClick, TheClickRemovesWhatAPressWouldButCountsAndScoresNothing) {
    struct Case {
        const char* row1;
        int removed;  // blocks gone from the board
        int sound;    // -1: none
    };
    const Case cases[] = {
        {"0001........", 3, SOUND_REMOVAL},  // a group of three
        {"0011........", 0, -1},             // a group of two: nothing but the board settles
        {"H00.........", 0, -1},             // the hourglass: nothing at all
        {"G00.........", 0, -1},             // a gravity bomb outside relapse is an ordinary block
        {"R1111.......", 5, SOUND_EXPLOSION},
        {"S00.........", -1, SOUND_SCRAMBLE},  // a scramble shuffles what it does not take
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row1);
        startPlaying(MODE_CLASSIC);
        layBoard({c.row1, "222222222222"});
        const int before = blocksOnBoard();
        const int scoreBefore = board().score;
        game->clearSounds();
        hintClick(0, 1);
        if (c.removed >= 0) {
            EXPECT_EQ(before - blocksOnBoard(), c.removed);
        }
        if (c.sound >= 0) {
            EXPECT_TRUE(played(c.sound));
        } else {
            EXPECT_TRUE(game->sounds().empty());
        }
        EXPECT_EQ(board().score, scoreBefore) << "a hint scores nothing";
        EXPECT_EQ(board().stats.presses, 0) << "nor counts as a press";
        EXPECT_FALSE(board().hourglassActive);
        EXPECT_EQ(board().gravityMoving, c.row1[0] != 'H') << "what a click leaves settles";
    }
}

TEST_F(DispatcherHintClick, AClickOutsidePlayIsDropped) {
    startPlaying(MODE_CLASSIC);
    layBoard({"000.........", "222222222222"});
    const int before = blocksOnBoard();
    board().gameState = 14;
    hintClick(0, 1);
    EXPECT_EQ(blocksOnBoard(), before);
    EXPECT_FALSE(board().gravityMoving);
}

}  // namespace
