// The frame function of each mode: pushes, overflow, the level's end, bonus levels, the countdown,
// the relapse preview rows, the slider rows, strategy lines and the hourglass pause.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/tests/BoardFakes.h"

using boardtest::BoardRig;

namespace {

using Rows = std::vector<std::string>;

// Puts top in row 15 and bottom in the lowest rows, with empty rows between. For a bottom of 2
// rows it makes 14 empty ones, turns the first into top and appends the 2, which gives 16. The
// bottom must have fewer than 16 rows, or there is no row left for top.
Rows withTop(const std::string& top, const Rows& bottom) {
    Rows rows(Board::kRows - bottom.size(), "............");
    rows[0] = top;
    rows.insert(rows.end(), bottom.begin(), bottom.end());
    return rows;
}

// A board whose preview row is complete and whose next frame pushes it.
void pushDue(BoardRig& rig, int linesLeft) {
    rig.board.linesLeft = rig.board.linesAtLastSpeedUp = linesLeft;
    // The cursor past the last column is what makes the preview complete. Row 0 itself may have
    // gaps, and several tests rely on that.
    rig.board.previewCursor = Board::kColumns;
    rig.board.incomingTimer = 1;
    // The timer restarts from this value after the push, or from half of it, 3, when no move is
    // left.
    rig.board.speed = 6;
}

TEST(BoardClassicFrame, aCompleteLinePushesEveryColumnThatGetsABlock) {
    BoardRig rig;
    Board& b = rig.board;
    // Column 9 of the preview row is empty, so the pushed line carries its gap up with it.
    rig.load({"1.2.........", "012301230.23"});
    pushDue(rig, 10);
    b.traditionFrame();
    EXPECT_EQ(rig.blocksText(3), Rows({"1.2.........", "012301230.23", "............"}));
    EXPECT_EQ(rig.spritesText(3), rig.blocksText(3));
    EXPECT_EQ(b.linesLeft, 9);
    EXPECT_EQ(rig.view.shownLinesLeft, 9);
    EXPECT_EQ(b.previewCursor, 0);
    // The two 2s that now touch in column 2 are too few for a move, so the timer restarts at 6 / 2
    // = 3.
    EXPECT_TRUE(b.noMoves);
    EXPECT_EQ(b.incomingTimer, 3) << "no move is left: half the speed";
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"p8"}));
    EXPECT_EQ(b.gameState, STATE_PLAYING);
}

TEST(BoardClassicFrame, aLineThatPushesATopBlockOutEndsTheGame) {
    BoardRig rig;
    Board& b = rig.board;
    // Column 3 has both the only block in the top row and the only gap in the preview, so the line
    // rises without pushing anything out.
    rig.load(withTop("...1........", {"............", "000.00000000"}));
    pushDue(rig, 10);
    b.traditionFrame();
    EXPECT_EQ(b.gameState, STATE_PLAYING) << "column 3 gets no block, so its top block stays";
    EXPECT_EQ(b.blocks[3][15], 1);

    BoardRig over;
    Rows rows = withTop("...1........", {"............", "000000000000"});
    rows[1] = "222222222222";  // row 14, pushed into the top row
    over.load(rows);
    pushDue(over, 10);
    over.board.traditionFrame();
    EXPECT_EQ(over.board.gameState, STATE_OVERFLOW);
    EXPECT_EQ(over.sounds.events, std::vector<std::string>({"p8", "p18"}));
    EXPECT_EQ(over.host.musicCalls, std::vector<bool>({false}));
    // The push brings the twelve 2s of row 14 into the top row, so there are 12 marks although
    // only column 3 held a top block before.
    EXPECT_EQ(over.board.CountRemovableBlocks(), 12) << "every occupied top cell is marked";
}

TEST(BoardClassicFrame, theLastLineIsNeverPushedAndEndsTheLevel) {
    BoardRig rig;
    Board& b = rig.board;
    b.level = 1;
    rig.load({"012301230123", "LLLLLLLLLLLL"});
    // With one line left, the due push ends the level and the grid stays as loaded.
    pushDue(rig, 1);
    b.traditionFrame();
    EXPECT_EQ(rig.blocksText(2), Rows({"012301230123", "LLLLLLLLLLLL"}));
    EXPECT_EQ(b.gameState, STATE_LEVEL_CLEAR_BONUS);
    EXPECT_EQ(b.level, 2) << "the next level is set up before the level ends";
    // The push sound p8 is still played, although no row moves.
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"p8", "s28", "p5"}))
        << "the pause meter is put away";
}

TEST(BoardClassicFrame, theSkipFlagEndsTheLevelAtTheNextPush) {
    BoardRig rig;
    Board& b = rig.board;
    rig.load({"012301230123"});
    pushDue(rig, 10);
    // Ten lines are left, so the flag alone can be what ends the level.
    b.levelSkip = true;
    b.traditionFrame();
    EXPECT_EQ(b.gameState, STATE_LEVEL_CLEAR_BONUS);
    // The flag is used up by the level it ends, so it does not carry over into the next one.
    EXPECT_FALSE(b.levelSkip);
}

TEST(BoardClassicFrame, theTimerFillsThePreviewAndShortensWhenNoMoveIsLeft) {
    BoardRig rig;
    Board& b = rig.board;
    b.linesLeft = 10;
    b.speed = 6;
    b.incomingTimer = 3;
    b.noMoves = true;
    // The timer starts at 3, so the third frame is the first to bring in a block. Reloading it
    // gives 6 / 2 = 3, because noMoves is set.
    for (int frame = 0; frame < 3; ++frame) b.traditionFrame();
    EXPECT_EQ(b.previewCursor, 1) << "one block every time the timer runs out";
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"p9"}));
    EXPECT_EQ(b.incomingTimer, 3) << "half the speed without a move";
    EXPECT_GE(rig.host.hoverRefreshes, 3);
}

TEST(BoardClassicFrame, aHeldCoverPushesTheWholeLine) {
    BoardRig rig;
    Board& b = rig.board;
    b.linesLeft = 10;
    b.speed = 6;
    b.incomingTimer = 1;
    b.pushRequest = 1;
    b.traditionFrame();
    EXPECT_TRUE(b.isPreviewComplete());
    // One frame fills all twelve columns, where the timer running out alone adds a single block.
    EXPECT_EQ(b.addedCount, 12);
}

// The limit is 15 seconds, so 14999 and 15000 ms stand on either side of it. A board with just
// unbreakable blocks counts as cleared and gets the short wait; a board without a move gets the
// long wait of a time-out, even after 3 seconds.
TEST(BoardBonusLevel, aClearedBoardWaitsFortyFramesAndATimeOutOneHundredForty) {
    struct Case {
        const char* name;
        Rows board;
        unsigned long elapsed;
        // The frames to wait before the level ends; 0 marks the case in which play goes on, and
        // the checks below branch on it.
        int countdown;
        // Whether the banner and sound p3 are expected. They come with the long wait, whether time
        // or moves ran out.
        bool timeUp;
    } cases[] = {
        {"clearedInTime", {"............", "UU.........."}, 14999, 40, false},
        {"timedOut", {"............", "111220110220"}, 15000, 140, true},
        {"noMoveLeft", {"............", "012012012012"}, 3000, 140, true},
        {"playGoesOn", {"............", "111220110220"}, 3000, 0, false},
    };
    for (const Case& c : cases) {
        BoardRig rig;
        Board& b = rig.board;
        b.bonusLevel = true;
        b.level = 2;
        b.score = 10;
        rig.load(c.board);
        b.startLevelClock();
        // The clock moves on after startLevelClock, so elapsed is measured from the start of the
        // level.
        rig.clock.ms += c.elapsed;
        b.traditionFrame();
        const bool ended = c.countdown > 0;
        EXPECT_EQ(b.gameState, ended ? STATE_LEVEL_END_DELAY : STATE_PLAYING) << c.name;
        EXPECT_EQ(b.frameCountdown, c.countdown) << c.name;
        EXPECT_EQ(rig.view.banners.size(), c.timeUp ? 1u : 0u) << c.name;
        EXPECT_EQ(rig.sounds.count("p3"), c.timeUp ? 1 : 0) << c.name;
        // While play goes on the display shows the seconds left, 15 - 3 = 12 in the last case. An
        // ended level shows 0 whatever time was left.
        EXPECT_EQ(rig.view.shownLinesLeft, ended ? 0 : 15 - static_cast<int>(c.elapsed / 1000)) << c.name;
        if (ended) {
            EXPECT_FALSE(b.bonusLevel) << c.name << ": the next level is set up";
            EXPECT_EQ(b.level, 3) << c.name;
        }
    }
}

TEST(BoardCountdown, theDisplayCountsDownWithATickForEachOfTheLastTenSeconds) {
    BoardRig rig(MODE_COUNTDOWN);
    Board& b = rig.board;
    b.speed = 4;
    b.incomingTimer = 4;
    b.startLevelClock();
    std::vector<int> shown;
    // The frame at second 0 shows 120 and the one at second 120 shows 0, which makes 121 frames.
    // The loop allows one more, so that a level that ends too late fails the size check instead of
    // looping on.
    for (int second = 0; second <= 121 && b.gameState == STATE_PLAYING; ++second) {
        b.speedFrame();
        shown.push_back(rig.view.shownLinesLeft);
        rig.clock.ms += 1000;
    }
    // This must stop the test when it fails, since front and back need a list that is not empty.
    ASSERT_EQ(shown.size(), 121u);
    EXPECT_EQ(shown.front(), 120);
    EXPECT_EQ(shown.back(), 0);
    EXPECT_EQ(rig.sounds.count("p15"), 10);
    EXPECT_EQ(b.gameState, STATE_LEVEL_CLEAR_BONUS) << "time up after 120 seconds";
    EXPECT_EQ(rig.view.banners, std::vector<BoardView::Banner>({BoardView::BANNER_TIME_UP}));
}

TEST(BoardCountdown, anyBlockInTheTopRowStopsNewBlocksAndLateColoursRiseToFour) {
    BoardRig rig(MODE_COUNTDOWN);
    Board& b = rig.board;
    b.colours = 3;
    rig.load(withTop("U...........", {"............"}));
    b.startLevelClock();
    // The timer is due in this frame, so a cursor still at 0 shows that the top row held the block
    // back.
    b.incomingTimer = 1;
    b.speedFrame();
    EXPECT_EQ(b.previewCursor, 0);

    // Loading again clears the top row but leaves the level clock running, so the 80 seconds below
    // are counted from the start above.
    rig.load({"000000000000"});
    b.previewCursor = Board::kColumns;
    b.incomingTimer = 1;
    rig.clock.ms += 80000;
    b.speedFrame();
    EXPECT_EQ(b.blocks[0][1], 0) << "pushed";
    EXPECT_EQ(b.linesLeft, 1) << "lines counted up";
    EXPECT_EQ(b.colours, 4) << "40 seconds left";
}

// Each frame is one turn, and turns alternate between the bottom and the top preview. The top's
// turns pass unused until the first bottom line has 7 blocks; then both fill. The twelfth bottom
// block completes the line, the next turn pushes it, and from there the top keeps its turns
// although the new bottom line starts from nothing.
TEST(BoardRelapseFrame, thePreviewRowsFillAlternatelyOnceTheFirstBottomLineIsUnderWay) {
    BoardRig rig(MODE_RELAPSE);
    Board& b = rig.board;
    b.linesLeft = b.linesAtLastSpeedUp = 10;
    b.speed = 3;
    std::string fills;
    for (int frame = 0; frame < 36; ++frame) {
        const int bottom = b.bottomCount, top = b.topCount;
        // Makes the timer run out in every frame, so that 36 frames give 36 turns.
        b.incomingTimer = 1;
        b.relapseFrame();
        // 'B' or 'T' is a block added to that preview, 'P' a push, seen as a fall of the bottom
        // count, and '-' a turn in which neither count changed.
        fills += b.bottomCount > bottom ? 'B' : b.topCount > top ? 'T' : b.bottomCount < bottom ? 'P' : '-';
    }
    EXPECT_EQ(fills,
              "B-B-B-B-B-B-BTBTBTBTBTBP"
              "TBTBTBTBTBTB");
    EXPECT_EQ(b.linesLeft, 9);
    // The pushed line now lies in row 1 and belongs to the bottom stack, kind 2.
    for (int c = 0; c < Board::kColumns; ++c) EXPECT_EQ(b.kinds[c][1], 2);
}

TEST(BoardRelapseFrame, aBottomLineThatMeetsTheTopStackOverflows) {
    BoardRig rig(MODE_RELAPSE);
    Board& b = rig.board;
    Rows rows(16, "............");
    rows[14] = "11..........";  // row 1, bottom stack
    rows[15] = "222222222222";  // row 0, the complete bottom preview
    rows[13] = ".1..........";  // row 2, top stack
    rig.load(rows);
    // After load every cell is of kind 2. This makes the block in row 2 part of the top stack,
    // directly above the bottom block in row 1 of column 1, so that column has no room to rise.
    b.kinds[1][2] = 1;
    b.bottomCount = Board::kColumns;
    b.linesLeft = 10;
    b.incomingTimer = 1;
    b.relapseFrame();
    EXPECT_EQ(b.gameState, STATE_OVERFLOW);
    // Row 2 of column 1, where the two stacks meet, is marked; column 0 has nothing above row 1,
    // so its block rises into row 2.
    EXPECT_EQ(b.marks[1][2], 1) << "the cell the stack cannot enter";
    EXPECT_EQ(b.blocks[0][2], 1) << "the other columns moved up";
    EXPECT_EQ(b.previewCursor, 1);
}

TEST(BoardRelapseFrame, theTopStackStopsAtRowOne) {
    BoardRig rig(MODE_RELAPSE);
    Board& b = rig.board;
    Rows rows(16, "333333333333");  // the whole column of top-stack blocks
    rows[15] = "............";
    rig.load(rows);
    for (int c = 0; c < Board::kColumns; ++c) {
        // Rows 1 to 15 belong to the top stack. Row 0 is left out, as it is the bottom preview's
        // row and the top stack must not enter it.
        for (int r = 1; r < Board::kRows; ++r) b.kinds[c][r] = 1;
    }
    b.blocks[5][1] = BLOCK_EMPTY;  // column 5 still has room
    b.topCount = Board::kColumns;
    b.linesLeft = 10;
    b.incomingTimer = 1;
    b.relapseFrame();
    // Eleven columns already reach row 1 and cannot come down, which ends the game, while column 5
    // still makes its move.
    EXPECT_EQ(b.gameState, STATE_OVERFLOW);
    EXPECT_EQ(b.blocks[5][1], 3) << "column 5 came down one row";
    for (int c = 0; c < Board::kColumns; ++c) EXPECT_EQ(b.blocks[c][0], BLOCK_EMPTY) << "never into row 0";
}

TEST(BoardSlider, aRowWrapsPastHalfABlockAndItsCodesRotate) {
    BoardRig rig(MODE_SLIDER);
    Board& b = rig.board;
    rig.load({"012345012345", "............"});
    b.rowDirection[1] = 0;
    // One more pixel to the left gives -16, past half of the 30 pixel block. The row then takes on
    // one block width, -16 + 30 = 14, and its codes move one column to the left to match.
    b.rowOffset[1] = -15;
    b.marks[0][1] = 1;
    for (int r = 2; r < Board::kRows; ++r) b.rowDirection[r] = 1;
    const int x0 = rig.view.blocks[0][1].x;
    b.UpdateNormalSliderGrid();
    EXPECT_EQ(b.rowOffset[1], 14);
    EXPECT_EQ(rig.blocksText(2)[0], "123450123450");
    EXPECT_EQ(rig.spritesText(2)[0], "123450123450");
    EXPECT_EQ(b.marks[11][1], 1) << "the mark goes with its block";
    // The block of column 0 leaves on the left and becomes column 11, so its sprite moves on by 12
    // * 30 = 360 pixels besides the 1 pixel slide.
    EXPECT_EQ(rig.view.blocks[11][1].x, x0 - 1 + 12 * BoardRig::kBlock) << "in one board width to the right";
    // The former column 1, now column 0, has moved by just the 1 pixel: it stood one block to the
    // right of x0.
    EXPECT_EQ(rig.view.blocks[0][1].x, x0 - 1 + BoardRig::kBlock);
    EXPECT_TRUE(b.gravityMoving);

    b.columnsShifting = true;
    b.UpdateNormalSliderGrid();
    EXPECT_EQ(b.rowOffset[1], 14) << "no sliding while columns close";
}

TEST(BoardSlider, aPushMovesEveryRowWithItsSlideAndAlignsTheNewRow) {
    BoardRig rig(MODE_SLIDER);
    Board& b = rig.board;
    rig.load({"111111111111", "000000000000"});
    b.rowDirection[0] = 1;
    b.rowDirection[1] = 0;
    b.rowOffset[1] = -6;
    // The offset was set after load had placed the sprites, so those of row 1 are shifted by hand
    // to agree with it.
    for (int c = 0; c < Board::kColumns; ++c) rig.view.blocks[c][1].x -= 6;
    rig.systemRandom.values = {0.7};  // x = 0.9: the new row keeps its neighbour's direction
    pushDue(rig, 10);
    b.columnsShifting = true;  // keep the rows still for the test
    b.sliderFrame();
    EXPECT_EQ(rig.blocksText(3), Rows({"111111111111", "000000000000", "............"}));
    // Direction and offset rise from row 1 to row 2 together with the blocks; otherwise the row
    // would jump sideways when pushed.
    EXPECT_EQ(b.rowDirection[2], 0);
    EXPECT_EQ(b.rowOffset[2], -6);
    EXPECT_EQ(rig.view.blocks[4][2].x, b.cellX(4, 2)) << "the row keeps its place";
    EXPECT_EQ(b.rowDirection[1], 1);
    EXPECT_EQ(b.rowDirection[0], 1) << "a new row takes its neighbour's direction";
    EXPECT_EQ(b.directionChance, 0.75);
    // A row shifted to the left leaves a gap at its right end, and the edge sprite fills it one
    // board width, 360 pixels, to the right of column 0.
    EXPECT_EQ(rig.view.edges[2].x, rig.view.blocks[0][2].x + 12 * BoardRig::kBlock) << "negative offset";
    EXPECT_EQ(rig.view.edges[2].frame, 1);
}

TEST(BoardSlider, directionsAreDrawnFromTheSystemGenerator) {
    BoardRig rig(MODE_SLIDER);
    Board& b = rig.board;
    // x is the fraction of value * 1234567: 0 for 0, about 0.9 for 0.7 (864196.9), about 0.3 for 0.9,
    // and 0.5 for the 0.5 that follows.
    rig.systemRandom.values = {0.0, 0.7, 0.0, 0.9};
    b.RandomizeSliderDirections();
    const int expected[Board::kRows] = {1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    for (int r = 0; r < Board::kRows; ++r) EXPECT_EQ(b.rowDirection[r], expected[r]) << "row " << r;
    // The list runs out before the last row, and the 0.5 used from then on does not advance next.
    EXPECT_EQ(rig.systemRandom.next, 4u);
    EXPECT_EQ(b.directionChance, 0.5) << "the last row changed direction";
}

TEST(BoardStrategyFrame, theFirstRemovalFillsThePreviewAndTheNextPushesIt) {
    BoardRig rig(MODE_STRATEGY);
    Board& b = rig.board;
    b.linesLeft = b.linesAtLastSpeedUp = 20;
    b.fillStep = 1;
    rig.load({"012301230123", "............"});
    b.pendingPushes = 1;
    b.strategyFrame();
    // Looks at the first two columns: column 0 holds a colour and column 1 is the first that does
    // not.
    EXPECT_EQ(rig.blocksText(2)[1].find_first_not_of("0123"), 1u) << "every second column, from 0";
    EXPECT_EQ(b.previewCursor, 1) << "the next line takes the odd columns";
    EXPECT_EQ(b.pendingPushes, 0);
    b.strategyFrame();
    // The first removal filled the empty preview without using up a line, and a frame with no push
    // pending changes nothing.
    EXPECT_EQ(b.linesLeft, 20) << "nothing owed";
    b.pendingPushes = 1;
    b.strategyFrame();
    // Now that a preview is waiting, the pending push sends it up and counts one line.
    EXPECT_EQ(b.linesLeft, 19);
    EXPECT_EQ(b.incomingTimer, 8);
    EXPECT_EQ(b.pendingPushes, 0);
    const std::string preview = rig.blocksText(1)[0];
    // The new preview takes the columns that the previous one left out, so two lines together
    // cover all twelve.
    for (int c = 0; c < Board::kColumns; ++c) EXPECT_EQ(preview[c] != '.', c % 2 == 1) << c;
    EXPECT_EQ(rig.sounds.count("p8"), 1);
}

// As in the other modes a held push cover goes on pushing until it is let go, and stops when the
// board has no room for another line rather than overflowing it.
TEST(BoardStrategyFrame, aHeldCoverKeepsPushingUntilReleasedOrTheBoardIsFull) {
    BoardRig rig(MODE_STRATEGY);
    Board& b = rig.board;
    // Forty lines are more than sixteen rows can take, so the board fills up before the lines run
    // out.
    b.linesLeft = b.linesAtLastSpeedUp = 40;
    b.fillStep = 1;
    rig.load({"012301230123", "............"});
    const auto holdFor = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            b.strategyFrame();
            // Lets the board come to rest after each frame, so that the next push meets a settled
            // board.
            rig.settle();
        }
    };
    b.pushRequest = 1;
    b.advanceLine(0);
    holdFor(40);
    // At eight frames a push, 40 frames leave time for about five; asking for three allows for a
    // slower start.
    EXPECT_GE(40 - b.linesLeft, 3) << "a push about every eight frames while held";
    EXPECT_EQ(b.gameState, STATE_PLAYING);

    b.pushRequest = 0;  // let go
    const int lines = b.linesLeft;
    holdFor(40);
    // Without the request the same number of frames pushes nothing, so the lines are unchanged.
    EXPECT_EQ(b.linesLeft, lines);

    b.pushRequest = 1;
    b.advanceLine(0);
    holdFor(400);
    EXPECT_EQ(b.gameState, STATE_PLAYING) << "a held cover never overflows the board";
    EXPECT_EQ(b.pushRequest, 0) << "a full top row ends the held push";
    bool topTaken = false;
    for (int c = 0; c < Board::kColumns; ++c) topTaken |= b.blocks[c][Board::kRows - 1] != BLOCK_EMPTY;
    EXPECT_TRUE(topTaken);
}

TEST(BoardHourglass, holdsTheLinesBackForItsFramesThenRunsOut) {
    BoardRig rig;
    Board& b = rig.board;
    b.linesLeft = 10;
    b.speed = 2;
    b.incomingTimer = 1;
    b.StartHourglassPowerup();
    int frames = 0;
    // The bound of 500 frames ends the loop if the pause never runs out; the count below then
    // fails.
    while (b.hourglassActive && frames < 500) {
        b.traditionFrame();
        ++frames;
    }
    EXPECT_EQ(frames, 151);
    EXPECT_EQ(b.previewCursor, 0) << "no block came in";
    EXPECT_EQ(rig.sounds.events.back(), "s28");
    EXPECT_FALSE(rig.view.pauseMeterShown);
    // Within two frames of the pause's end a block comes in, so the line timer was held back and
    // not stopped for good.
    b.traditionFrame();
    b.traditionFrame();
    EXPECT_EQ(b.previewCursor, 1);
}

TEST(BoardContinuous, everyFiftyLinesRaiseTheLevelAndSpeedNeverFallsBelowOne) {
    BoardRig rig(MODE_CONTINUOUS);
    Board& b = rig.board;
    b.level = 1;
    b.speed = 2;
    b.colours = 3;
    struct Step {
        int linesBefore, level, speed, colours;
    } steps[] = {{49, 2, 1, 3}, {99, 3, 1, 3}, {120, 3, 1, 3}, {299, 4, 1, 4}, {1499, 5, 1, 5}};
    for (const Step& s : steps) {
        // Starts each step from the same single row, so that the pushes do not pile up to an
        // overflow.
        rig.load({"012301230123"});
        b.linesLeft = s.linesBefore;
        b.previewCursor = Board::kColumns;
        b.incomingTimer = 1;
        b.continuousFrame();
        EXPECT_EQ(b.linesLeft, s.linesBefore + 1);
        EXPECT_EQ(b.level, s.level) << s.linesBefore;
        EXPECT_EQ(b.speed, s.speed) << s.linesBefore;
        EXPECT_EQ(b.colours, s.colours) << s.linesBefore;
        EXPECT_EQ(rig.view.shownLinesLeft, s.linesBefore + 1);
    }
    EXPECT_EQ(rig.view.shownLevel, 5);
    // One sound for each of the four level changes; the step from 120 to 121 lines adds none.
    EXPECT_EQ(rig.sounds.count("p5"), 4);

    // The preview is complete and column 0 already has a block in the top row, so this push has
    // nowhere to put it.
    rig.load(withTop("1...........", {"012301230123"}));
    b.previewCursor = Board::kColumns;
    b.incomingTimer = 1;
    b.continuousFrame();
    EXPECT_EQ(b.gameState, STATE_OVERFLOW);
}

TEST(BoardFrames, doNothingOutsidePlay) {
    for (int mode :
         {MODE_CLASSIC, MODE_RELAPSE, MODE_STRATEGY, MODE_SLIDER, MODE_CONTINUOUS, MODE_COUNTDOWN}) {
        BoardRig rig(mode);
        Board& b = rig.board;
        b.gameState = STATE_LEVEL_START;
        // A due timer and a pending push give the functions something to act on, so an unchanged
        // timer, no sounds and no hover refresh show that the state held them back.
        b.incomingTimer = 1;
        b.pendingPushes = 1;
        b.traditionFrame();
        b.relapseFrame();
        b.strategyFrame();
        b.sliderFrame();
        b.continuousFrame();
        b.speedFrame();
        EXPECT_EQ(b.incomingTimer, 1) << mode;
        EXPECT_TRUE(rig.sounds.events.empty()) << mode;
        EXPECT_EQ(rig.host.hoverRefreshes, 0) << mode;
    }
}

}  // namespace
