// Scoring, the score count-up, the level table and challenge goals, new boards and bonus boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "game/board/tests/BoardFakes.h"

using boardtest::BoardRig;

namespace {

using Rows = std::vector<std::string>;

// Each test sets a Board's fields directly, runs one step and checks both the board and what its
// fake view and host recorded. BoardRig builds the board in a given game mode, so a test that
// needs another mode or a fresh state makes a new rig. The score tests call the scoring methods on
// their own. The level tests set the level just finished and let SetLevelParameters choose what
// follows. The grid tests set the level's parameters by hand and call ResetGrid, which hands bonus
// levels and generated puzzles to the bonus board builder. Random boards are held to limits, not
// compared cell by cell.
TEST(BoardScore, aRemovalScoresItsSizeAndBigGroupsTheirBonus) {
    struct Case {
        const char* name;
        int mode;
        bool quest;
        int colours, level, n;
        // False stands for a press on a special block: the same 15 cells that earn 231 * 6 with it
        // true score a plain 231.
        bool bonusAllowed;
        // Points added, bonus included. Without a bonus they fit n * n + n - 9, so ten cells give
        // 100 + 10 - 9 = 101; two cells would come to -3 by that sum and score 1 instead.
        int score;
        bool bonus;
    } cases[] = {
        {"twoCellsScoreOne", MODE_CLASSIC, false, 4, 1, 2, true, 1, false},
        {"threeScoreThree", MODE_CLASSIC, false, 4, 1, 3, true, 3, false},
        {"tenAtFourColoursIsNoBonus", MODE_CLASSIC, false, 4, 1, 10, true, 101, false},
        {"fourteenAtThreeColoursIsNoBonus", MODE_CLASSIC, false, 3, 1, 14, true, 201, false},
        {"fifteenAtThreeColoursInLevelOne", MODE_CLASSIC, false, 3, 1, 15, true, 231 * 6, true},
        {"twelveAtFourColoursInLevelOne", MODE_CLASSIC, false, 4, 1, 12, true, 147 * 6 * 6, true},
        {"tenAtFiveColoursInLevelThree", MODE_RELAPSE, false, 5, 3, 10, true, 101 * 8 * 12, true},
        {"aSpecialPressHasNoBonus", MODE_CLASSIC, false, 3, 1, 15, false, 231, false},
        {"aChallengeAtThreeColours", MODE_CLASSIC, true, 3, 7, 15, true, 231 * 10, true},
        {"aChallengeAtFourColours", MODE_SLIDER, true, 4, 7, 12, true, 147 * 40, true},
        {"countdownAtFiveColours", MODE_COUNTDOWN, false, 5, 1, 10, true, 101 * 80, true},
        {"aPuzzle", MODE_PUZZLE, false, 3, 9, 15, true, 231 * 5, true},
        {"aGeneratedPuzzleChallenge", MODE_GENERATED_PUZZLE, true, 3, 9, 15, true, 231 * 5, true},
    };
    // The rows expect a bonus for 15 cells at three colours but not for 14, for 12 at four but not
    // for 10, and for 10 at five. In free play it multiplies the plain score by level + 5, then by
    // 6 at four colours or 12 at five: ten cells in level 3 earn 101 * (3 + 5) * 12 = 9696.
    // Challenges, countdown and puzzles leave the level out: the challenge rows at level 7
    // multiply by 10 at three colours and 40 at four.
    for (const Case& c : cases) {
        BoardRig rig(c.mode);
        Board& b = rig.board;
        b.questFlag = c.quest;
        b.colours = c.colours;
        b.level = c.level;
        // Starting above zero shows that the points are added to the score and do not replace it.
        b.score = 1000;
        EXPECT_EQ(b.AdjustScore(c.n, c.bonusAllowed, 300, 200), c.bonus) << c.name;
        EXPECT_EQ(b.score, 1000 + c.score) << c.name;
        EXPECT_EQ(rig.view.bonusShown.size(), c.bonus ? 1u : 0u) << c.name;
        // Slot 0 of a new fake view reads 0, so this also catches a number set when no bonus was
        // earned.
        EXPECT_EQ(rig.view.bonusValues[0], c.bonus ? c.score : 0) << c.name;
    }
}

// A long game's score stops at the top of int: it never wraps negative, and neither does the
// floating number of a bonus too big for int.
TEST(BoardScore, aLongGamesScoreStopsAtTheTopOfInt) {
    BoardRig rig;
    Board& b = rig.board;
    b.colours = 5;
    // The huge level serves the last bonus only: 37047 * 100005 * 12 is about 4.4e10, some twenty
    // times INT_MAX, so the product itself must be formed in more than 32 bits before it is
    // capped.
    b.level = 100000;
    b.score = INT_MAX - 10;
    b.AdjustScore(3, false, 300, 200);
    EXPECT_EQ(b.score, INT_MAX - 7);
    b.AdjustScore(4, false, 300, 200);  // 11 more
    EXPECT_EQ(b.score, INT_MAX);
    // The score already stands at INT_MAX here, so this checks that adding to a full score leaves
    // it unchanged.
    b.AdjustScore(192, true, 300, 200);
    EXPECT_EQ(b.score, INT_MAX);
    EXPECT_EQ(rig.view.bonusValues[0], INT_MAX) << "192 * 192 + 183 times 100005 times 12";
    b.score = 5;
    // The cast stands before the multiplication so that the product is formed in 64 bits; INT_MAX
    // * 3 in int would overflow in the test itself.
    b.addToScore(int64_t(INT_MAX) * 3);
    EXPECT_EQ(b.score, INT_MAX);
}

// Five number slots are used in turn, so the sixth bonus goes back to slot 0. The y is passed on
// as given. The x is kept 5 pixels inside the board and then moved 3 to the left: 300 becomes 297,
// and left - 50 becomes left + 5 - 3 = left + 2.
TEST(BoardScore, floatingBonusesTakeTurnsAndStayOnTheBoard) {
    BoardRig rig;
    Board& b = rig.board;
    const int right = b.getRightEdge(), left = b.getLeftEdge();
    b.showBonus(1386, 300, 200);
    b.showBonus(1386, right - 10, 100);  // 40 pixels wide: pulled in from the right edge
    b.showBonus(5, left - 50, 90);       // left of the board
    b.showBonus(5, 300, 80);
    b.showBonus(5, 300, 70);
    b.showBonus(77, 400, 60);
    const std::vector<std::tuple<int, int, int>> expected = {{0, 297, 200},     {1, right - 40 - 5 - 3, 100},
                                                             {2, left + 2, 90}, {3, 297, 80},
                                                             {4, 297, 70},      {0, 397, 60}};
    ASSERT_EQ(rig.view.bonusShown.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rig.view.bonusShown[i].index, std::get<0>(expected[i])) << i;
        EXPECT_EQ(rig.view.bonusShown[i].x, std::get<1>(expected[i])) << i;
        EXPECT_EQ(rig.view.bonusShown[i].y, std::get<2>(expected[i])) << i;
    }
    // Slot 0 held 1386 from the first call; the sixth call has overwritten it.
    EXPECT_EQ(rig.view.bonusValues[0], 77);
}

// UpdateScore moves the shown score towards the real one while its step grows: the totals 1, 3, 6,
// 10, 15 and 22 come from steps of 1, 2, 3, 4, 5 and 7. That is how 1000 points are caught up in
// fewer than 40 frames. The last step has to be cut short, or the shown score would run past 1000.
TEST(BoardScore, theShownScoreCountsUpByAGrowingStepAndLandsExactly) {
    BoardRig rig;
    Board& b = rig.board;
    b.score = 1000;
    // The limit of 200 frames lets a count-up that stalls fail the checks below instead of looping
    // for ever.
    for (int frame = 0; frame < 200 && rig.view.shownScore < b.score; ++frame) b.UpdateScore();
    const std::vector<int>& steps = rig.view.scoreSteps;
    ASSERT_GE(steps.size(), 6u);
    EXPECT_EQ(std::vector<int>(steps.begin(), steps.begin() + 6), std::vector<int>({1, 3, 6, 10, 15, 22}));
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    EXPECT_EQ(steps.back(), 1000);
    EXPECT_LT(steps.size(), 40u);
    // One more frame with nothing left to count. It adds no entry to steps but still looks for
    // faded numbers, which is the + 1 below, and afterwards scoreStep is back at 1 for the next
    // points.
    b.UpdateScore();
    EXPECT_EQ(b.scoreStep, 1) << "caught up";
    EXPECT_EQ(rig.view.fadedChecks, static_cast<int>(steps.size()) + 1)
        << "faded numbers are hidden every frame";
}

// The state before SetLevelParameters, then what it must leave behind. In these rows levelAfter
// equals level exactly when a bonus level starts, because a bonus level keeps the number of the
// level it follows.
struct LevelCase {
    const char* name;
    int mode, level, score;
    // True when the level just ended was itself the bonus level. The level number is the same in
    // both cases, so this flag is what keeps a second bonus from following the first.
    bool bonusBefore;
    int levelAfter;
    bool bonusAfter;
    // A bonus level has 0 lines and 16 start rows, the full height of the board.
    int lines, speed, colours, startRows, fillStep;
    bool music;
};

// A bonus level needs a score above zero, a mode that has bonus levels and one of certain finished
// levels: here 2, 4, 10, 14 and 16, and 8 in relapse. Classic level 2 with 10 points stays at 2
// and turns bonusLevel on; from that state the next call goes on to level 3 with 30 lines. With no
// points level 2 leads straight to 3, and strategy goes to 3 even with points.
TEST(BoardLevels, freePlayFollowsTheLevelTableWithBonusLevelsBetween) {
    const LevelCase cases[] = {
        {"levelOne", MODE_CLASSIC, 0, 0, false, 1, false, 25, 12, 3, 5, 0, true},
        {"levelFour", MODE_CLASSIC, 3, 0, false, 4, false, 30, 9, 4, 6, 0, true},
        {"levelEleven", MODE_CLASSIC, 10, 0, false, 11, false, 100, 4, 4, 8, 0, true},
        {"levelThirteen", MODE_CLASSIC, 12, 0, false, 13, false, 150, 4, 5, 8, 0, true},
        {"levelTwenty", MODE_CLASSIC, 19, 0, false, 20, false, 500, 4, 5, 8, 0, true},
        {"strategyDoublesItsLines", MODE_STRATEGY, 0, 0, false, 1, false, 50, 12, 3, 5, 1, true},
        {"aBonusAfterLevelTwo", MODE_CLASSIC, 2, 10, false, 2, true, 0, 10, 3, 16, 0, true},
        {"noBonusWithScoreZero", MODE_CLASSIC, 2, 0, false, 3, false, 30, 8, 3, 7, 0, true},
        {"anOrdinaryLevelEndCallsNoMusic", MODE_CLASSIC, 3, 10, false, 4, false, 30, 9, 4, 6, 0, false},
        {"relapseBonusAfterLevelEight", MODE_RELAPSE, 8, 10, false, 8, true, 0, 6, 4, 16, 0, true},
        {"bonusAfterLevelFour", MODE_CLASSIC, 4, 1, false, 4, true, 0, 9, 4, 16, 0, true},
        {"bonusAfterLevelTen", MODE_CLASSIC, 10, 1, false, 10, true, 0, 5, 4, 16, 0, true},
        {"bonusAfterLevelFourteen", MODE_CLASSIC, 14, 1, false, 14, true, 0, 4, 5, 16, 0, true},
        {"bonusAfterLevelSixteen", MODE_CLASSIC, 16, 1, false, 16, true, 0, 4, 5, 16, 0, true},
        {"noBonusAfterLevelSix", MODE_CLASSIC, 6, 1, false, 7, false, 50, 6, 4, 8, 0, false},
        {"noBonusInStrategy", MODE_STRATEGY, 2, 10, false, 3, false, 60, 8, 3, 7, 1, true},
        {"theLevelAfterABonusIsTheNext", MODE_CLASSIC, 2, 10, true, 3, false, 30, 8, 3, 7, 0, true},
    };
    for (const LevelCase& c : cases) {
        BoardRig rig(c.mode);
        Board& b = rig.board;
        b.level = c.level;
        b.score = c.score;
        b.bonusLevel = c.bonusBefore;
        // A bonus level keeps the speed and colours of the level it follows.
        b.speed = c.levelAfter == c.level ? c.speed : 10;
        b.colours = c.levelAfter == c.level ? c.colours : 3;
        b.startRows = 6;
        // Leftovers of the level before. The mark and the shown line count must both be cleared,
        // or the new grid would start with a cell already marked for removal.
        b.marks[3][3] = 1;
        rig.view.shownLinesLeft = 9;
        b.SetLevelParameters();
        EXPECT_EQ(b.level, c.levelAfter) << c.name;
        EXPECT_EQ(b.bonusLevel, c.bonusAfter) << c.name;
        EXPECT_EQ(b.linesLeft, c.lines) << c.name;
        EXPECT_EQ(b.speed, c.speed) << c.name;
        EXPECT_EQ(b.colours, c.colours) << c.name;
        EXPECT_EQ(b.startRows, c.startRows) << c.name;
        EXPECT_EQ(b.fillStep, c.fillStep) << c.name;
        // When the host is called at all, false comes before true. The calls come at score zero
        // and after the levels that can lead to a bonus, even in strategy, where none follows;
        // going from 3 to 4 or from 6 to 7 with points makes no call.
        EXPECT_EQ(rig.host.musicCalls, c.music ? std::vector<bool>({false, true}) : std::vector<bool>())
            << c.name;
        // Equal to linesLeft at the start, so the lines cleared since the last speed-up begin at
        // 0.
        EXPECT_EQ(b.linesAtLastSpeedUp, c.lines) << c.name;
        EXPECT_EQ(b.incomingTimer, c.speed) << c.name;
        EXPECT_EQ(b.linesBetweenSpeedUps, 20);
        EXPECT_EQ(rig.view.shownLinesLeft, 0) << c.name;
        EXPECT_EQ(b.CountRemovableBlocks(), 0) << c.name;
        EXPECT_EQ(rig.host.hoverForgotten, 1) << c.name;
    }
}

// Neither mode walks through the level table: a leftover level 7 is dropped and the values of the
// mode itself apply.
TEST(BoardLevels, continuousAndCountdownAlwaysStartAtLevelOne) {
    BoardRig continuous(MODE_CONTINUOUS);
    continuous.board.level = 7;
    continuous.board.SetLevelParameters();
    EXPECT_EQ(continuous.board.level, 1);
    EXPECT_EQ(continuous.board.colours, 3);
    EXPECT_EQ(continuous.board.startRows, 8);
    EXPECT_EQ(continuous.board.speed, 9);
    EXPECT_EQ(continuous.board.linesLeft, 0);

    BoardRig countdown(MODE_COUNTDOWN);
    // Points at level 2 would start a bonus level in classic mode; countdown must not take that
    // path.
    countdown.board.score = 50;
    countdown.board.level = 2;
    countdown.board.SetLevelParameters();
    EXPECT_FALSE(countdown.board.bonusLevel);
    EXPECT_EQ(countdown.board.startRows, Board::kRows);
    EXPECT_EQ(countdown.board.speed, 4);
}

// The goals come from the challenge and not from the level table, so level 4 is left alone. A goal
// of -1 is not given and takes its default: 1 line, speed 4, three colours, 5 rows. Long
// challenges play with one colour fewer, 60 lines at four with three and 51 at five with four,
// while 40 lines keep their four. Node type 7 plays with three colours though five are given.
TEST(BoardLevels, aChallengeTakesItsGoalsWithTheDefaults) {
    struct Case {
        const char* name;
        int nodeType, lines, speed, colours, startRows;
        int expectLines, expectSpeed, expectColours, expectStartRows;
    } cases[] = {
        {"asGiven", 0, 40, 6, 4, 7, 40, 6, 4, 7},
        {"sixtyLinesAtFourColoursPlayWithThree", 0, 60, 6, 4, 7, 60, 6, 3, 7},
        {"fiftyOneLinesAtFiveColoursPlayWithFour", 0, 51, 6, 5, 7, 51, 6, 4, 7},
        {"theDefaults", 0, -1, -1, -1, -1, 1, 4, 3, 5},
        {"aMixedChallengePlaysWithThree", 7, 24, 5, 5, 6, 24, 5, 3, 6},
    };
    for (const Case& c : cases) {
        BoardRig rig;
        Board& b = rig.board;
        b.questFlag = true;
        // Left on from an earlier level; a challenge must turn it off, or its grid would be built
        // as a bonus board.
        b.bonusLevel = true;
        b.level = 4;
        b.challenge.nodeType = c.nodeType;
        b.challenge.lines = c.lines;
        b.challenge.speed = c.speed;
        b.challenge.colours = c.colours;
        b.challenge.startRows = c.startRows;
        b.SetLevelParameters();
        EXPECT_EQ(b.linesLeft, c.expectLines) << c.name;
        EXPECT_EQ(b.speed, c.expectSpeed) << c.name;
        EXPECT_EQ(b.colours, c.expectColours) << c.name;
        EXPECT_EQ(b.startRows, c.expectStartRows) << c.name;
        EXPECT_EQ(b.level, 4) << c.name;
        EXPECT_FALSE(b.bonusLevel) << c.name;
        EXPECT_EQ(b.incomingTimer, c.expectSpeed) << c.name;
    }
}

// Row 0 counts as one of the start rows but stays empty, so 5 start rows fill rows 1 to 4. The
// counters, requests and flags set first are stale values that ResetGrid has to clear, while the
// score is kept and copied to levelStartScore. The argument true makes the sprites slide in.
TEST(BoardNewLevel, aClassicBoardFillsItsStartRowsAboveThePreviewRow) {
    BoardRig rig;
    Board& b = rig.board;
    b.level = 1;
    b.startRows = 5;
    b.colours = 3;
    // With these nine left in, plainCount could reach 9 + 48 = 57 and break the limit checked
    // below.
    b.plainCount = b.addedCount = b.specialCount = 9;
    b.stats.presses = 4;
    b.pushRequest = b.pendingPushes = 2;
    b.previewCursor = 7;
    b.rowOffset[3] = 11;
    b.noMoves = true;
    b.score = 321;
    b.getRandom().seed(4);
    b.ResetGrid(true);
    for (int r = 0; r < Board::kRows; ++r) {
        for (int c = 0; c < Board::kColumns; ++c) {
            const bool filled = r >= 1 && r <= 4;
            EXPECT_EQ(b.blocks[c][r] != BLOCK_EMPTY, filled) << c << "," << r;
            EXPECT_EQ(rig.view.blocks[c][r].visible, filled);
            if (!filled) continue;
            // Special blocks may fall among the colours at random, so their codes pass too. This
            // is also why plainCount has an upper limit below and no exact value.
            EXPECT_TRUE((b.blocks[c][r] >= 0 && b.blocks[c][r] < 3) || b.blocks[c][r] >= BLOCK_COLOUR_BOMB);
            const boardtest::FakeSprite& s = rig.view.blocks[c][r];
            EXPECT_EQ(s.frame, b.blocks[c][r]);
            // Screen y grows downwards, so adding five block heights puts the sprite under its
            // cell. The slide takes 20 steps, as long as the board's frameCountdown.
            EXPECT_EQ(s.y, b.cellY(r) + 5 * BoardRig::kBlock) << "slides in from five rows below";
            EXPECT_EQ(s.destinationY, b.cellY(r));
            EXPECT_EQ(s.steps, 20);
        }
    }
    EXPECT_EQ(b.frameCountdown, 20);
    EXPECT_LE(b.plainCount, 48) << "the 48 blocks counted from 0";
    EXPECT_EQ(b.addedCount, 0);
    EXPECT_EQ(b.stats.presses, 0);
    EXPECT_EQ(b.pushRequest, 0);
    EXPECT_EQ(b.pendingPushes, 0);
    EXPECT_EQ(b.previewCursor, 0);
    EXPECT_EQ(b.rowOffset[3], 0);
    EXPECT_FALSE(b.noMoves);
    EXPECT_EQ(b.levelStartScore, 321);
    EXPECT_EQ(rig.host.stackSnapshots, 1);
    EXPECT_EQ(rig.view.shakeResets, 1);
    EXPECT_TRUE(rig.view.coverShown[0] && rig.view.coverEnabled[0]);
    EXPECT_FALSE(rig.view.coverShown[1] || rig.view.coverEnabled[1]);
    EXPECT_TRUE(rig.view.titles.empty()) << "free play shows no title";
}

// Relapse has a preview row at each end, 0 and 15, and both stay empty here. Five start rows give
// each stack two filled rows: 1 and 2 at the bottom, 14 and 13 at the top.
TEST(BoardNewLevel, relapseGrowsTwoStacksAndStrategyShowsAnEmptyPreviewRow) {
    BoardRig relapse(MODE_RELAPSE);
    relapse.board.startRows = 5;
    relapse.board.colours = 3;
    relapse.board.ResetGrid(false);
    for (int r = 0; r < Board::kRows; ++r) {
        const bool bottom = r == 1 || r == 2, top = r == 14 || r == 13;
        for (int c = 0; c < Board::kColumns; ++c) {
            EXPECT_EQ(relapse.board.blocks[c][r] != BLOCK_EMPTY, bottom || top) << c << "," << r;
            // Kind 1 marks the top stack; 2 stands for the bottom stack and for every empty cell
            // as well.
            EXPECT_EQ(relapse.board.kinds[c][r], top ? 1 : 2) << c << "," << r;
            // With the argument false nothing slides: each sprite stands in its cell at once.
            EXPECT_EQ(relapse.view.blocks[c][r].y, relapse.board.cellY(r));
        }
    }
    EXPECT_TRUE(relapse.view.coverShown[1] && relapse.view.coverEnabled[1]);

    BoardRig strategy(MODE_STRATEGY);
    strategy.board.startRows = 5;
    strategy.board.ResetGrid(false);
    for (int c = 0; c < Board::kColumns; ++c) {
        EXPECT_EQ(strategy.board.blocks[c][0], BLOCK_EMPTY);
        EXPECT_EQ(strategy.view.blocks[c][0].frame, BLOCK_EMPTY);
        // The cell is empty and its sprite is still visible, unlike the classic board above, which
        // hides the sprites of its empty preview row.
        EXPECT_TRUE(strategy.view.blocks[c][0].visible);
    }
}

TEST(BoardNewLevel, aPuzzleLoadsEveryRowOfItsParlorPuzzle) {
    BoardRig rig(MODE_PUZZLE);
    Board& b = rig.board;
    // With four puzzles, level 6 has to wrap round: (6 - 1) % 4 = 1 counted from 0 is the second
    // puzzle, as its title says.
    rig.host.parlorPuzzles = 4;
    b.level = 6;  // the second puzzle
    b.score = 500;
    b.ResetGrid(false);
    for (int r = 0; r < Board::kRows; ++r) {
        for (int c = 0; c < Board::kColumns; ++c) EXPECT_EQ(b.blocks[c][r], (r + c + 2) % 3) << c << "," << r;
    }
    EXPECT_EQ(b.startRows, Board::kRows);
    // A puzzle starts from nothing: the 500 points and the shown score go to 0 and the undo
    // history is cleared, whereas a classic board keeps its score.
    EXPECT_EQ(b.score, 0);
    EXPECT_EQ(rig.view.shownScore, 0);
    EXPECT_EQ(rig.host.undoCleared, 1);
    EXPECT_EQ(rig.view.titles, std::vector<std::string>({"Puzzle 2"}));
    EXPECT_FALSE(rig.view.coverEnabled[0] || rig.view.coverEnabled[1]);

    BoardRig quest;
    quest.board.questFlag = true;
    quest.board.challenge.title = "The Gate";
    quest.board.startRows = 3;
    quest.board.ResetGrid(false);
    EXPECT_EQ(quest.view.titles, std::vector<std::string>({"The Gate"}));
}

// Every bonus board: a full block of the greatest column height over the 12 columns, in the colours of
// its table, built within the cap of restarts.
TEST(BoardBonus, everyBonusBoardEndsFullAndWithinItsLimits) {
    struct Limits {
        int colours, maxHeight;
    };
    const auto limits = [](int b) -> Limits {
        if (b <= 3) return {3, b <= 2 ? 15 : 11};
        if (b == 4) return {4, 10};
        if (b <= 7) return {4, 11};
        if (b <= 10) return {4, 12};
        return {4, 14};
    };
    for (int difficulty = 0; difficulty <= 12; ++difficulty) {
        // Forty seeds for each of 13 difficulties make 520 boards. A new rig for each keeps one
        // board's blocks and counters out of the next.
        for (long seed = 1; seed <= 40; ++seed) {
            BoardRig rig;
            Board& b = rig.board;
            b.bonusLevel = true;
            b.getRandom().seed(seed);
            b.ResetGridBonus(difficulty, true);
            const Limits l = limits(difficulty);
            EXPECT_EQ(b.colours, l.colours);
            // Column 0 gives the height, and every column is then held to it: a colour in each row
            // below it, nothing from it upwards. Together this proves one full rectangle with no
            // holes.
            int height = 0;
            while (height < Board::kRows && b.blocks[0][height] != BLOCK_EMPTY) ++height;
            EXPECT_GE(height, 2) << difficulty << " seed " << seed;
            EXPECT_LE(height, l.maxHeight) << difficulty << " seed " << seed;
            for (int c = 0; c < Board::kColumns; ++c) {
                for (int r = 0; r < Board::kRows; ++r) {
                    const int code = b.blocks[c][r];
                    if (r < height) {
                        EXPECT_TRUE(code >= 0 && code < l.colours) << difficulty << " " << c << "," << r;
                        EXPECT_TRUE(rig.view.blocks[c][r].visible);
                        // One step for each row of height, and frameCountdown gets the same
                        // number: a board 10 rows high takes 10 steps.
                        EXPECT_EQ(rig.view.blocks[c][r].steps, height);
                    } else {
                        EXPECT_EQ(code, BLOCK_EMPTY) << difficulty << " " << c << "," << r;
                    }
                }
            }
            EXPECT_EQ(b.frameCountdown, height);
        }
    }
}

// Shape 10 (columns of 3 and 1) at column 4 touches, once pushed in: column 3's lowest 3 cells, column
// 4's lowest cell (the cells above its 3 new ones), column 5's lowest 2 (beside the taller column) and
// column 6's lowest cell.
TEST(BoardBonus, aNewShapeNeverTakesAColourItWillTouch) {
    struct Case {
        int column, row;
        bool fits;
    } cases[] = {{3, 2, false}, {3, 3, true},  {4, 0, false}, {4, 1, true}, {5, 1, false},
                 {5, 2, true},  {6, 0, false}, {6, 1, true},  {2, 0, true}, {7, 0, true}};
    const Board::Shape& shape = Board::g_shapeDefinitions[10];
    // Column 5 counts two cells because the shape lifts it by one: its old rows 0 and 1 move to 1
    // and 2, beside column 4's new cells in rows 0 to 2, while old row 2 moves to 3, above them.
    // Columns 2 and 7 do not border the shape, so their colours never matter.
    for (const Case& c : cases) {
        int grid[Board::kColumns][Board::kRows];
        for (auto& column : grid) {
            for (int& cell : column) cell = 0;
        }
        grid[c.column][c.row] = 1;
        EXPECT_EQ(Board::shapeColourFits(grid, shape, 4, 1), c.fits) << c.column << "," << c.row;
        EXPECT_FALSE(Board::shapeColourFits(grid, shape, 4, 0)) << "the board's own colour is everywhere";
    }
}

// ResetGrid chooses the bonus builder from bonusLevel or from the mode and works out the
// difficulty from the level. Such a board has no preview row, so its blocks start at row 0.
TEST(BoardBonus, aBonusLevelOrGeneratedPuzzleBuildsABonusBoard) {
    BoardRig rig(MODE_CLASSIC);
    Board& b = rig.board;
    b.bonusLevel = true;
    b.level = 16;  // difficulty 4: four colours, columns of at most 10
    b.getRandom().seed(8);
    b.ResetGrid(false);
    EXPECT_EQ(b.colours, 4);
    EXPECT_NE(b.blocks[0][0], BLOCK_EMPTY) << "a bonus board starts at row 0";
    EXPECT_FALSE(rig.view.coverShown[0]) << "no push covers in a bonus level";

    BoardRig generated(MODE_GENERATED_PUZZLE);
    // Level 1 must give three colours, which is what difficulties 0 to 3 have in the limits above.
    generated.board.level = 1;
    generated.board.getRandom().seed(8);
    generated.board.ResetGrid(false);
    EXPECT_EQ(generated.board.colours, 3);
    EXPECT_NE(generated.board.blocks[5][0], BLOCK_EMPTY);
}

}  // namespace
