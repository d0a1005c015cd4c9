// Incoming blocks and their draws, the push request, settling and the board-wide operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "game/board/tests/BoardFakes.h"

using boardtest::BoardRig;

namespace {

using Rows = std::vector<std::string>;

// The board's draws are checked against a twin generator of the same seed: the twin makes the draws
// the rules name, in their order, and must then be where the board's generator is.
struct DrawCase {
    const char* name;
    // setUp runs on a fresh rig before the seed is set, so nothing it does can shift the draws
    // that are compared. It sets the fields its case depends on and leaves the rest at the rig's
    // defaults.
    std::function<void(Board&)> setUp;
    // Makes the expected draws on the twin; answers the code they give.
    std::function<int(util::Random&)> draws;
};

TEST(BoardNextBlock, drawsInTheOrderTheRulesGive) {
    const DrawCase cases[] = {
        {"aPlainColourIsOneDraw", [](Board& b) { b.colours = 3; },
         [](util::Random& t) { return t.getInt(2); }},
        {"difficultyTwoDrawsOneColourMoreAtMostSix",
         [](Board& b) {
             // The bound given to getInt is inclusive, so getInt(5) answers 0 to 5. Six colours
             // plus the extra one would need getInt(6); expecting 5 shows the cap. With three
             // colours the extra one does count, and the bound is 3.
             b.difficulty = 2;
             b.colours = 6;
         },
         [](util::Random& t) { return t.getInt(5); }},
        {"difficultyTwoWithThreeColours",
         [](Board& b) {
             b.difficulty = 2;
             b.colours = 3;
         },
         [](util::Random& t) { return t.getInt(3); }},
        {"aLongRunForcesASpecialOfLevelOne",
         [](Board& b) {
             b.level = 1;
             b.plainCount = 101;
             b.speed = 12;
         },
         [](util::Random& t) {
             // Both results are dropped, but the draws must still be made: the colour is drawn
             // before a special replaces it, and the twin has to advance by the same steps as the
             // board.
             t.getInt(3);
             t.getInt(280);
             return int(BLOCK_SUPER_BOMB);
         }},
        {"aLongRunAtLevelFiveMayScramble",
         [](Board& b) {
             b.level = 5;
             b.plainCount = 101;
             b.speed = 8;
         },
         [](util::Random& t) {
             // The colour is kept because a colour bomb's code is that colour plus
             // BLOCK_COLOUR_BOMB. The getInt(4) draw is made just when the scramble draw misses,
             // so a scramble block costs one draw less.
             const int colour = t.getInt(3);
             t.getInt(200);
             if (t.getInt(6) == 0) return int(BLOCK_SCRAMBLE);
             return t.getInt(4) != 0 ? colour + BLOCK_COLOUR_BOMB : int(BLOCK_SUPER_BOMB);
         }},
        {"theSliderNeverScrambles",
         [](Board& b) {
             // Level, run and speed equal those of the case before, so the mode alone explains the
             // absent getInt(6). The slider skips that draw altogether; making it and ignoring the
             // answer would shift the draws after it.
             b.gameMode = MODE_SLIDER;
             b.level = 5;
             b.plainCount = 101;
             b.speed = 8;
         },
         [](util::Random& t) {
             const int colour = t.getInt(3);
             t.getInt(200);
             return t.getInt(4) != 0 ? colour + BLOCK_COLOUR_BOMB : int(BLOCK_SUPER_BOMB);
         }},
        {"aHighLevelMayGiveAToughBlock",
         [](Board& b) {
             b.level = 20;
             // A run of 3 is too short for a special, so the colour is followed by the tough draw
             // alone.
             b.plainCount = 3;
         },
         [](util::Random& t) {
             const int colour = t.getInt(3);
             return t.getInt(90) == 0 ? int(BLOCK_TOUGH) : colour;
         }},
        {"aChallengeDrawsItsToughOddsFirst",
         [](Board& b) {
             b.questFlag = true;
             b.odds.tough = 50;
             b.plainCount = 3;
         },
         [](util::Random& t) {
             const int colour = t.getInt(3);
             return t.getInt(50) == 0 ? int(BLOCK_TOUGH) : colour;
         }},
        {"aChallengeRaisesSmallOddsToTheSuperBombsAndDrawsInOrder",
         [](Board& b) {
             b.questFlag = true;
             b.plainCount = 20;
             b.odds.superBomb = 8;
             // 5 is below the super bomb's 8, so the colour bomb is drawn with getInt(8). The
             // hourglass's 9 is above it and keeps its own bound.
             b.odds.colourBomb = 5;
             b.odds.hourglass = 9;
         },
         [](util::Random& t) {
             const int colour = t.getInt(3);
             // Here k is 12 / 12 + 1 = 2, so a draw succeeds on 0, 1 or 2, which is three of the
             // nine values getInt(8) can give. Each miss costs a draw before the next kind is
             // tried, so the order of the three lines is part of the rule.
             const int k = (20 - 8) / 12 + 1;
             if (t.getInt(8) <= k) return int(BLOCK_SUPER_BOMB);
             if (t.getInt(8) <= k) return colour + BLOCK_COLOUR_BOMB;
             if (t.getInt(9) <= k) return int(BLOCK_HOURGLASS);
             return colour;
         }},
        {"strategyCopiesTheEmptyCellLeftOfTheCursor",
         [](Board& b) {
             b.gameMode = MODE_STRATEGY;
             b.speed = 101;
             b.previewCursor = 2;
         },
         [](util::Random& t) {
             t.getInt(3);
             t.getInt(100);
             return int(BLOCK_EMPTY);
         }},
        {"strategyAtColumnZeroCopiesRowOne",
         [](Board& b) {
             b.gameMode = MODE_STRATEGY;
             b.speed = 101;
             // Column 0 has no left neighbour, so the block above the cursor is copied instead.
             // The 2 put there tells the copy apart from an empty cell.
             b.previewCursor = 0;
             b.blocks[0][1] = 2;
         },
         [](util::Random& t) {
             t.getInt(3);
             t.getInt(100);
             return 2;
         }},
    };
    for (const DrawCase& c : cases) {
        // Many seeds, so that a wrong bound of the same bit width also shows.
        for (long seed = 1; seed <= 60; ++seed) {
            // A call can change the board's run count and other state, so each seed starts from a
            // new rig.
            BoardRig rig;
            c.setUp(rig.board);
            rig.board.getRandom().seed(seed);
            util::Random twin(seed);
            const int expected = c.draws(twin);
            EXPECT_EQ(rig.board.getNextBlockType(), expected) << c.name << " seed " << seed;
            // Equal next values mean that both generators stand at the same place. This catches a
            // draw too many or too few even when the returned code happens to be right.
            EXPECT_EQ(rig.board.getRandom().getLong(), twin.getLong()) << c.name << " seed " << seed;
        }
    }
}

TEST(BoardNextBlock, aChallengesTwelveBlocksAfterASpecialArePlainOrTough) {
    BoardRig rig;
    Board& b = rig.board;
    b.questFlag = true;
    b.colours = 4;
    b.odds.superBomb = 2;
    b.odds.colourBomb = 3;
    b.odds.rowBlaster = 2;
    b.odds.tough = 15;
    b.getRandom().seed(9);
    // Starting high lets the first special come at any time, since no special precedes it.
    int sinceSpecial = 100, specials = 0, toughs = 0;
    for (int i = 0; i < 5000; ++i) {
        const int code = b.getNextBlockType();
        if (code == BLOCK_TOUGH) {
            ++toughs;
        } else if (!isColour(code)) {
            EXPECT_GE(sinceSpecial, 12) << "block " << i;
            sinceSpecial = 0;
            ++specials;
            // Skipping the increment keeps the special itself out of the count. Tough blocks do
            // reach the increment, so they count among the twelve.
            continue;
        }
        ++sinceSpecial;
    }
    // Without enough specials the distance check above would pass without having checked much.
    EXPECT_GT(specials, 100);
    EXPECT_GT(toughs, 100);
}

TEST(BoardNextBlock, difficultyTwoStillDrawsOnlyTheSixColours) {
    BoardRig rig;
    Board& b = rig.board;
    b.difficulty = 2;
    b.colours = 6;
    b.level = 1;
    b.getRandom().seed(3);
    int seen[kColourCount] = {};
    for (int i = 0; i < 3000; ++i) {
        // Left alone, the run of plain blocks would grow over the 3000 calls and bring specials,
        // which the colour check rejects.
        b.plainCount = 0;
        const int code = b.getNextBlockType();
        // This has to be an ASSERT: the code indexes seen on the next line, and one outside the
        // colours would write past the array.
        ASSERT_TRUE(isColour(code)) << code;
        ++seen[code];
    }
    for (int colour = 0; colour < kColourCount; ++colour) EXPECT_GT(seen[colour], 0) << colour;
}

TEST(BoardPreview, theLastLineIsAllLastLineBlocksAndDrawsNothing) {
    BoardRig rig;
    Board& b = rig.board;
    b.linesLeft = 1;
    b.getRandom().seed(5);
    util::Random twin(5);
    // addBlock answers true for a placed block and false once the row is done, so the loop needs
    // no body.
    while (b.addBlock()) {
    }
    EXPECT_EQ(rig.blocksText(1), Rows({"LLLLLLLLLLLL"}));
    EXPECT_EQ(rig.spritesText(1), Rows({"LLLLLLLLLLLL"}));
    EXPECT_EQ(b.getRandom().getLong(), twin.getLong());
    EXPECT_EQ(b.addedCount, 12);
}

TEST(BoardPreview, columnsUnderUnbreakablesGetNoBlock) {
    struct Case {
        const char* name;
        int mode, fillStep, cursor;
        const char* expected;
    } cases[] = {
        {"classic", MODE_CLASSIC, 0, 0, "...1.1111..."},
        {"strategyEvenColumns", MODE_STRATEGY, 1, 0, "......1.1..."},
        {"strategyOddColumns", MODE_STRATEGY, 1, 1, "...1.1.1...."},
        {"countdown", MODE_COUNTDOWN, 0, 0, "...1.1111..."},
        {"continuous", MODE_CONTINUOUS, 0, 0, "...1.1111..."},
    };
    for (const Case& c : cases) {
        BoardRig rig(c.mode);
        Board& b = rig.board;
        rig.load({"UUU.U....UUU", "............"});
        b.colours = 1;  // every block colour 0
        // With fillStep 1 the cursor passes over every other column. The columns free of
        // unbreakables are 3, 5, 6, 7 and 8, so starting at 0 fills 6 and 8, and starting at 1
        // fills 3, 5 and 7.
        b.fillStep = c.fillStep;
        b.previewCursor = c.cursor;
        int added = 0;
        while (b.addBlock()) ++added;
        std::string row = rig.blocksText(1)[0];
        std::replace(row.begin(), row.end(), '0', '1');
        EXPECT_EQ(row, c.expected) << c.name;
        // A blocked column does not use up a call: addBlock moves on to the next free one, so the
        // true answers equal the blocks placed.
        EXPECT_EQ(added, static_cast<int>(std::count(row.begin(), row.end(), '1'))) << c.name;
        EXPECT_TRUE(b.isPreviewComplete()) << c.name;
    }
}

TEST(BoardPush, aRequestIsHonouredOnlyInPlayAndWhenTheLineFits) {
    struct Case {
        const char* name;
        int mode, state, linesLeft;
        bool bonus;
        Rows board;
        bool pushed;
    } cases[] = {
        {"classicWithRoom", MODE_CLASSIC, STATE_PLAYING, 10, false, {"000000000000"}, true},
        {"levelStartToo", MODE_CLASSIC, STATE_LEVEL_START, 10, false, {"000000000000"}, true},
        {"gameOverRefuses", MODE_CLASSIC, 7, 10, false, {"000000000000"}, false},
        {"aBonusLevelRefuses", MODE_CLASSIC, STATE_PLAYING, 10, true, {"000000000000"}, false},
        {"noLinesLeftRefuses", MODE_CLASSIC, STATE_PLAYING, 0, false, {"000000000000"}, false},
        {"continuousCountsUp", MODE_CONTINUOUS, STATE_PLAYING, 0, false, {"000000000000"}, true},
        {"puzzlesNeverPush", MODE_PUZZLE, STATE_PLAYING, 10, false, {"000000000000"}, false},
        {"aTopBlockRefuses", MODE_CLASSIC, STATE_PLAYING, 10, false, Rows(15, "............"), false},
    };
    // Index 7 is aTopBlockRefuses, so a case added before it would need this index changed. Rows
    // are listed from the top down; one row in front of fifteen makes sixteen and puts the block
    // in row 15.
    cases[7].board.insert(cases[7].board.begin(), ".....1......");
    for (const Case& c : cases) {
        BoardRig rig(c.mode);
        Board& b = rig.board;
        rig.load(c.board);
        b.gameState = c.state;
        b.linesLeft = c.linesLeft;
        b.bonusLevel = c.bonus;
        b.pushRequest = 1;
        // An honoured request sets the timer to 1, so any other starting value shows whether a
        // refused one left it alone.
        b.incomingTimer = 7;
        b.advanceLine(0);
        // A full row 0 does not by itself make the preview complete: most refused cases load one
        // and still expect false.
        EXPECT_EQ(b.isPreviewComplete(), c.pushed) << c.name;
        EXPECT_EQ(b.incomingTimer, c.pushed ? 1 : 7) << c.name;
        // A request refused for its mode, state or lines stays pending, while one refused by a
        // block in the top row is dropped. The name goes through std::string because two char
        // pointers would be compared by address.
        EXPECT_EQ(b.pushRequest, c.name == std::string("aTopBlockRefuses") ? 0 : 1) << c.name;
    }
}

TEST(BoardPush, relapseFillsTheChosenSidesEmptyCellsUnlessAColumnIsFull) {
    BoardRig rig(MODE_RELAPSE);
    Board& b = rig.board;
    b.linesLeft = 10;
    Rows rows(16, "............");
    rows[15] = "12..........";
    rig.load(rows);
    b.advanceLine(0);
    EXPECT_EQ(rig.blocksText(1)[0].find('.'), std::string::npos);
    EXPECT_EQ(b.blocks[0][0], 1) << "occupied cells keep their block";
    // The count covers the blocks this push placed: twelve columns less the two already occupied.
    EXPECT_EQ(b.bottomCount, 10);
    EXPECT_TRUE(b.bottomLinePushed);
    // Argument 1 chooses the top side, which fills row 15 and gives its blocks kind 1.
    b.advanceLine(1);
    EXPECT_EQ(b.topCount, 12);
    for (int c = 0; c < Board::kColumns; ++c) EXPECT_EQ(b.kinds[c][15], 1);
    EXPECT_EQ(b.incomingTimer, 1);

    BoardRig full(MODE_RELAPSE);
    full.board.linesLeft = 10;
    Rows column(16, "............");
    // Indices 1 to 14 are rows 14 down to 1, so column 3 is full between the two preview rows. The
    // request is then cleared and row 0 stays empty.
    for (int i = 1; i <= 14; ++i) column[i] = "...1........";
    full.load(column);
    full.board.pushRequest = 1;
    full.board.advanceLine(0);
    EXPECT_EQ(full.board.pushRequest, 0);
    EXPECT_EQ(full.blocksText(1), Rows({"............"}));
}

TEST(BoardPush, strategyOwesAPushWhileTheTopRowsHaveRoom) {
    BoardRig rig(MODE_STRATEGY);
    Board& b = rig.board;
    b.linesLeft = 10;
    Rows rows(16, "............");
    rows[2] = "......1.....";  // row 13
    rig.load(rows);
    // Each call that finds the next row from the top empty adds one owed push. The third call
    // meets the block in row 13 and adds nothing.
    b.advanceLine(0);
    b.advanceLine(0);
    EXPECT_EQ(b.pendingPushes, 2) << "rows 15 and 14 are empty";
    b.advanceLine(0);
    EXPECT_EQ(b.pendingPushes, 2) << "row 13 is not";
    EXPECT_EQ(b.pushRequest, 0);
}

TEST(BoardSettling, aFloatingRunFallsOneRowPerStepAndColumnsCloseOnlyAfterwards) {
    BoardRig rig;
    Board& b = rig.board;
    rig.load({"...1........", "...1........", "............", "0.22........", "............"});
    b.gravityMoving = true;
    EXPECT_TRUE(b.updateMovement());
    EXPECT_EQ(rig.blocksText(5),
              Rows({"............", "...1........", "...1........", "0.22........", "............"}));
    // False has two meanings for a caller: the step must wait for sprites, as here, or nothing is
    // left to move, as at the end of this test.
    EXPECT_FALSE(b.updateMovement()) << "the moved sprites are still on their way";
    EXPECT_EQ(rig.view.blocks[3][2].frame, 1);
    EXPECT_EQ(rig.view.blocks[3][2].y, b.cellY(3)) << "it starts from the cell it left";
    EXPECT_FALSE(rig.view.blocks[3][4].visible);
    rig.settle();
    // Columns 0, 2 and 3 close up to 3, 4 and 5. The two 1s have landed on the 2 in column 3 by
    // then, so they travel to column 5 with it.
    EXPECT_EQ(rig.blocksText(4), Rows({".....1......", ".....1......", "...022......", "............"}));
    EXPECT_EQ(rig.spritesText(4), rig.blocksText(4));
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"p2", "p4"})) << "landed, then closed";
    EXPECT_FALSE(b.updateMovement()) << "settled";
    EXPECT_TRUE(b.noMoves);
}

TEST(BoardSettling, relapseStacksFallAndRiseAndCloseTowardTheCentre) {
    BoardRig rig(MODE_RELAPSE);
    Board& b = rig.board;
    Rows rows(16, "............");
    rows[3] = ".1..........";   // row 12, top stack
    rows[12] = "2...........";  // row 3, bottom stack
    rig.load(rows);
    // Kind 1 marks the top stack, which rises. The 1 goes from row 12 to 14 and the 2 falls from
    // row 3 to 1, each stopping next to a preview row; then both columns close to column 5.
    b.kinds[1][12] = 1;
    b.gravityMoving = true;
    rig.settle();
    EXPECT_EQ(b.blocks[5][14], 1);
    EXPECT_EQ(b.kinds[5][14], 1);
    EXPECT_EQ(b.blocks[5][1], 2);
    // Twelve columns of sixteen rows are 192 cells, less the two blocks, so nothing was copied or
    // lost on the way.
    EXPECT_EQ(b.countBlock(BLOCK_EMPTY), 190);
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"p4"})) << "relapse moves sound no landing";
}

TEST(BoardSettling, aSliderBlockFallsOntoTheCellsItStandsOver) {
    struct Case {
        int d;            // offset of row 2 minus offset of row 1
        int target;       // column it lands in, -1 for none
        int blockedCell;  // a column of row 1 that holds a block, -1 for none
    } cases[] = {
        {0, 5, -1},  {3, 5, -1},  {29, 6, -1}, {-30, 4, -1}, {5, 5, -1},   {5, -1, 6},
        {15, 6, -1}, {15, -1, 5}, {-5, 5, -1}, {-5, -1, 4},  {-15, 4, -1}, {-15, -1, 5},
    };
    // A large enough offset puts the block over two cells, and both must be empty. At 5 it stands
    // over columns 5 and 6 and lands in 5, but a block in 6 stops it; at 15 it lands in 6 unless 5
    // is taken. Negative offsets mirror this with column 4.
    for (const Case& c : cases) {
        BoardRig rig(MODE_SLIDER);
        Board& b = rig.board;
        Rows rows = {".....1......", "............", "000000000000"};
        if (c.blockedCell >= 0) rows[1][c.blockedCell] = 'U';
        b.rowOffset[2] = c.d;
        rig.load(rows);
        b.RelapseOneRow();
        for (int col = 0; col < Board::kColumns; ++col) {
            // A target of -1 equals no column, so this one comparison also checks that the block
            // did not land anywhere in row 1.
            EXPECT_EQ(b.blocks[col][1] == 1, col == c.target) << "d " << c.d << " column " << col;
        }
        EXPECT_EQ(b.gravityMoving, c.target >= 0) << "d " << c.d;
    }

    BoardRig wrap(MODE_SLIDER);
    wrap.board.rowOffset[2] = 15;
    wrap.load({"...........1", "............", "000000000000"});
    // The position is read before the step because the step moves the sprite to its new cell.
    // Shifting it by the board's twelve columns spares it a slide across the whole width.
    const int startX = wrap.view.blocks[11][2].x;
    wrap.board.RelapseOneRow();
    EXPECT_EQ(wrap.board.blocks[0][1], 1) << "the right end wraps to column 0";
    EXPECT_EQ(wrap.view.blocks[0][1].x, startX - 12 * BoardRig::kBlock) << "and comes in from the left";
    EXPECT_EQ(wrap.view.blocks[0][1].destinationX, wrap.board.cellX(0, 1));
}

TEST(BoardSettling, onlyOccupiedPlayableCellsWaitForTheirSprites) {
    BoardRig rig;
    Board& b = rig.board;
    b.blocks[0][15] = 1;
    rig.view.blocks[0][15].setDestination(0, 0, 5);  // the top row is not waited for
    rig.view.blocks[3][5].setDestination(0, 0, 5);   // nor an empty cell's sprite
    EXPECT_TRUE(b.AllBlocksHaveReachedDestination());
    // Row 14 is the highest row that is waited for, and an occupied cell there with a moving
    // sprite is enough to hold things up.
    b.blocks[2][14] = 1;
    rig.view.blocks[2][14].moving = true;
    EXPECT_FALSE(b.AllBlocksHaveReachedDestination());
}

TEST(BoardScramble, swapsOnlyBreakableUnmarkedBlocksAndSendsThemHome) {
    BoardRig rig;
    Board& b = rig.board;
    const Rows rows = {"0U1.2...3...", "12C3.40U5S01", "0T2113205T34", "452301U23012", "000000000000"};
    rig.load(rows);
    b.marks[2][3] = 1;  // the pressed scramble block
    b.getRandom().seed(11);
    b.ScrambleBoard();
    const Rows after = rig.blocksText(5);
    // The fixed seed makes the outcome repeatable, so this cannot fail by a shuffle that happens
    // to restore the board.
    EXPECT_NE(after, rows);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < Board::kColumns; ++c) {
            const char before = rows[4 - r][c];
            if (before == '.' || before == 'U' || (c == 2 && r == 3)) {
                EXPECT_EQ(after[4 - r][c], before) << c << "," << r;
            }
            const boardtest::FakeSprite& s = rig.view.blocks[c][r];
            EXPECT_EQ(s.frame, b.blocks[c][r]);
            // A block that was not swapped has no journey to check; the frame check above covers
            // its sprite as well.
            if (s.moving) {
                EXPECT_EQ(s.destinationX, b.cellX(c, r));
                EXPECT_EQ(s.destinationY, b.cellY(r));
                EXPECT_EQ(s.steps, 10);
            }
        }
    }
    std::string all, allAfter;
    for (const auto& row : rows) all += row;
    for (const auto& row : after) allAfter += row;
    // Sorting drops the positions, so equal strings mean that no block was lost, doubled or
    // changed by the swaps.
    std::sort(all.begin(), all.end());
    std::sort(allAfter.begin(), allAfter.end());
    EXPECT_EQ(all, allAfter) << "the same blocks";
}

TEST(BoardGravityBomb, turnsTheInnerRowsAndRunsOneGravityStep) {
    BoardRig rig(MODE_RELAPSE);
    Board& b = rig.board;
    rig.load({"............", "1...........", "............", "000000000000"});
    b.kinds[0][0] = 2;
    EXPECT_TRUE(b.GravityBombDestroy(2));
    for (int r = 1; r <= 14; ++r) EXPECT_EQ(b.kinds[5][r], 1);
    EXPECT_EQ(b.kinds[5][0], 2) << "the preview rows keep their kind";
    EXPECT_EQ(b.kinds[5][15], 2);
    // The step belongs to the same call: the block was loaded in row 2 and is in row 3 when the
    // call returns.
    EXPECT_EQ(b.blocks[0][3], 1) << "the block now rises";
    EXPECT_TRUE(b.gravityMoving);
}

TEST(BoardSprites, slideOutPauseStopAndHide) {
    BoardRig rig(MODE_SLIDER);
    Board& b = rig.board;
    rig.load({"............", "111.........", "000000000000"});
    rig.view.blocks[7][2].visible = true;  // a visible sprite of an empty cell
    rig.view.edges[1].visible = true;
    b.getRandom().seed(2);
    b.RelapseAllBlocks(true);
    // A reference, so the checks further down read the sprite's current state and not a copy from
    // this moment.
    const boardtest::FakeSprite& down = rig.view.blocks[1][1];
    EXPECT_EQ(down.destinationY, (16 - 1 + 1) * BoardRig::kBlock + b.getBottomEdge());
    EXPECT_GE(down.steps, 20);
    EXPECT_LE(down.steps, 60);
    EXPECT_EQ(rig.view.blocks[1][0].steps, down.steps) << "one duration per column";
    // A visible sprite over an empty cell leaves by the opposite end from the blocks, to a
    // position of minus four blocks.
    EXPECT_EQ(rig.view.blocks[7][2].destinationY, (-2 - 2) * BoardRig::kBlock);
    EXPECT_FALSE(rig.view.blocks[5][5].moving) << "hidden sprites stay";

    b.pauseAllBlocks(true);
    EXPECT_TRUE(rig.view.blocks[4][9].paused);
    EXPECT_TRUE(rig.view.edges[3].paused);
    EXPECT_TRUE(rig.view.notificationsPaused);
    b.pauseAllBlocks(false);
    rig.view.stepSprites();
    // One step of at least 20 leaves the sprite short of its goal, so equal values show that
    // stopping pulled the destination back to where the sprite is.
    b.stopAllBlocks();
    EXPECT_EQ(down.destinationY, down.y);
    b.HideAllBlocks();
    EXPECT_FALSE(rig.view.blocks[1][1].visible);
    EXPECT_FALSE(rig.view.edges[1].visible);
}

}  // namespace
