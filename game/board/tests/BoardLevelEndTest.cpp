// Removal with its effects, the line countdown and its speed-ups, mixed challenges, the mode switch and
// the level's end with its trophies.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/board/tests/BoardFakes.h"

using boardtest::BoardRig;
using boardtest::Effect;

namespace {

using Rows = std::vector<std::string>;

TEST(BoardRemoval, eachMarkedCellPopsByThePressThatTookIt) {
    // The block chooses the effect before the press does: a tough block gives RADIAL, a colour
    // gives BURST for a special press with effects on and POP otherwise. The coin depends on the
    // challenge flag and on no hint playing, so it comes even with effects off.
    struct Case {
        const char* name;
        bool special, quest, effects, hint;
        char block;
        std::vector<Effect::Kind> effectKinds;
        bool coin;
    } cases[] = {
        {"aGroup", false, false, true, false, '2', {Effect::POP}, false},
        {"aSpecialPressBursts", true, false, true, false, '2', {Effect::BURST}, false},
        {"withoutEffectsItPops", true, false, false, false, '2', {Effect::POP}, false},
        {"aToughBlockInAChallengeGivesACoin", true, true, true, false, 'T', {Effect::RADIAL}, true},
        {"withoutEffectsJustTheCoin", true, true, false, false, 'T', {}, true},
        {"notWhileAHintPlays", true, true, true, true, 'T', {Effect::RADIAL}, false},
        {"noCoinInFreePlay", true, false, true, false, 'T', {Effect::RADIAL}, false},
        {"aMarkedEmptyCellJustClears", true, true, true, false, '.', {}, false},
    };
    for (const Case& c : cases) {
        BoardRig rig;
        Board& b = rig.board;
        // The block under test stands in column 0 of row 1, above a full row 0 that carries no
        // marks and must survive.
        rig.load({std::string(1, c.block) + "...........", "000000000000"});
        b.questFlag = c.quest;
        b.effectsOn = c.effects;
        b.hintPlaying = c.hint;
        b.marks[0][1] = 1;
        b.RemoveBlocks(c.special);
        // The loop below indexes the recorded effects, so a wrong count has to end the test here.
        ASSERT_EQ(rig.view.effects.size(), c.effectKinds.size()) << c.name;
        for (size_t i = 0; i < c.effectKinds.size(); ++i) {
            EXPECT_EQ(rig.view.effects[i].kind, c.effectKinds[i]) << c.name;
            EXPECT_EQ(rig.view.effects[i].code, boardtest::codeOf(c.block)) << c.name;
        }
        EXPECT_EQ(rig.host.toughCoins.size(), c.coin ? 1u : 0u) << c.name;
        EXPECT_EQ(b.blocks[0][1], BLOCK_EMPTY) << c.name;
        EXPECT_EQ(b.marks[0][1], 0) << c.name;
        EXPECT_FALSE(rig.view.blocks[0][1].visible) << c.name;
        // The unmarked neighbour in row 0 keeps its sprite, so removal goes by the marks alone.
        EXPECT_TRUE(rig.view.blocks[1][0].visible) << c.name;
    }
}

// One level of NextLine calls: the speed after each line, the lines shown and the sounds.
TEST(BoardLines, theCountdownEndsOnTheLastLineAndSpeedsUpTwice) {
    BoardRig rig;
    Board& b = rig.board;
    // SetLevelParameters moves on to the next level before it fills in the values, hence 0 to get
    // level 1.
    b.level = 0;
    b.SetLevelParameters();  // level 1: 25 lines at speed 12
    std::vector<int> speeds;
    int calls = 0;
    // The call that answers true leaves the loop without being recorded, so speeds[i] is the speed
    // after i + 1 lines and calls ends at 24. A speed-up lowers the number.
    while (!b.NextLine()) {
        speeds.push_back(b.speed);
        EXPECT_EQ(rig.view.shownLinesLeft, b.linesLeft);
        ++calls;
    }
    EXPECT_EQ(calls + 1, 25) << "true on the 25th line";
    EXPECT_EQ(rig.view.shownLinesLeft, 0);
    EXPECT_EQ(speeds[19], 12);
    // Index 20 is the 21st line, with 4 lines left. The next line leaves 3 and brings the late
    // speed-up, so the two come on consecutive lines.
    EXPECT_EQ(speeds[20], 11) << "more than 20 lines since the level began";
    EXPECT_EQ(speeds[21], 10) << "the late speed-up at 3 lines left";
    EXPECT_EQ(speeds.back(), 10) << "only once";
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"p15"}));
}

TEST(BoardLines, speedTwoRisesOnlyLateInTheHighLevels) {
    struct Case {
        int level, lines;
        std::vector<int> speedUpsAt;  // lines left after each speed-up
    } cases[] = {
        {12, 100, {3}},   // the regular speed-up never comes at speed 2, the late one does
        {13, 150, {39}},  // fewer than 40 lines left; then speed 1 takes no late one
    };
    for (const Case& c : cases) {
        BoardRig rig;
        Board& b = rig.board;
        b.level = c.level;
        // Both counters start equal, so no lines have passed since the last speed-up when the loop
        // begins.
        b.linesLeft = b.linesAtLastSpeedUp = c.lines;
        b.speed = 2;
        std::vector<int> at;
        int speed = b.speed;
        while (!b.NextLine()) {
            // Comparing with the speed of the previous line records a change once, on the line
            // that made it.
            if (b.speed != speed) at.push_back(b.linesLeft);
            speed = b.speed;
        }
        EXPECT_EQ(at, c.speedUpsAt) << "level " << c.level;
    }
}

TEST(BoardLines, continuousAndCountdownCountTheirOwnLines) {
    for (int mode : {MODE_CONTINUOUS, MODE_COUNTDOWN}) {
        BoardRig rig(mode);
        rig.board.linesLeft = 7;
        // The answer is true although linesLeft is 7 and stays so: in these two modes it does not
        // come from that counter.
        EXPECT_TRUE(rig.board.NextLine());
        EXPECT_EQ(rig.board.linesLeft, 7);
    }
}

TEST(BoardLines, aMixedChallengeSwitchesModeAtItsFractionsOfTheGoal) {
    // The switches fit fractions of the goal in whole numbers. For 30, a twelfth is 2, a sixth 5,
    // a quarter 7, a third 10 and a half 15; the later ones are multiples of the rounded twelfth,
    // 8 * 2 = 16 up to 11 * 2 = 22. For 24 nothing is rounded, so the switches come every 2 lines.
    struct Case {
        int goal;
        std::vector<std::pair<int, int>> switches;  // lines used, mode entered
    } cases[] = {
        {24,
         {{2, MODE_SLIDER},
          {4, MODE_RELAPSE},
          {6, MODE_CLASSIC},
          {8, MODE_SLIDER},
          {10, MODE_RELAPSE},
          {12, MODE_CLASSIC},
          {14, MODE_SLIDER},
          {16, MODE_RELAPSE},
          {18, MODE_CLASSIC},
          {20, MODE_SLIDER},
          {22, MODE_RELAPSE}}},
        // 10 used is G / 3 before it is 5t; 14 (7t) switches to the slider it already plays.
        {30,
         {{2, MODE_SLIDER},
          {5, MODE_RELAPSE},
          {7, MODE_CLASSIC},
          {10, MODE_SLIDER},
          {15, MODE_CLASSIC},
          {16, MODE_RELAPSE},
          {18, MODE_CLASSIC},
          {20, MODE_SLIDER},
          {22, MODE_RELAPSE}}},
    };
    for (const Case& c : cases) {
        BoardRig rig;
        Board& b = rig.board;
        b.questFlag = true;
        b.challenge.nodeType = 7;
        b.challenge.lines = c.goal;
        b.challenge.speed = 6;
        b.challenge.colours = 4;
        b.odds.colourBomb = 100;
        b.SetLevelParameters();
        std::vector<std::pair<int, int>> seen;
        int mode = b.gameMode;
        // The body runs after NextLine, so used is the number of lines finished when a switch is
        // seen. The final line answers true and is not examined.
        for (int used = 1; !b.NextLine(); ++used) {
            if (b.gameMode != mode) seen.push_back({used, b.gameMode});
            if (b.gameMode != mode && b.gameMode == MODE_CLASSIC) {
                EXPECT_EQ(b.speed, 6) << "the challenge's speed";
            }
            // This must come last, since both checks above compare with the mode of the line
            // before.
            mode = b.gameMode;
        }
        const std::vector<std::pair<int, int>>& expected = c.switches;
        EXPECT_EQ(seen, expected) << "goal " << c.goal;
        const int classicSwitches = static_cast<int>(std::count_if(
            expected.begin(), expected.end(), [](auto& s) { return s.second == MODE_CLASSIC; }));
        // Both goals enter classic three times, so the colours go from 3 to 6. That is above the
        // challenge's own 4, which does not limit these switches.
        EXPECT_EQ(b.colours, 3 + classicSwitches) << "each switch to classic adds a colour";
        int odds = 100;
        // The division drops the remainder at each switch, so it is repeated here in the same way:
        // 100, 75, 56, 42.
        for (int i = 0; i < classicSwitches; ++i) odds = odds * 3 / 4;
        EXPECT_EQ(b.odds.colourBomb, odds);
    }
}

TEST(BoardLines, aChallengesColoursClimbOnceThirtyLinesAreUsed) {
    BoardRig rig;
    Board& b = rig.board;
    b.questFlag = true;
    b.challenge.lines = 60;
    b.challenge.colours = 5;
    b.SetLevelParameters();
    // A challenge this long starts one colour below its own number, which leaves one step to
    // climb.
    ASSERT_EQ(b.colours, 4);
    for (int used = 1; used <= 30; ++used) b.NextLine();
    EXPECT_EQ(b.colours, 4);
    // This is the 31st line: thirty used lines are not enough, the next one adds the colour.
    b.NextLine();
    EXPECT_EQ(b.colours, 5);
    b.NextLine();
    EXPECT_EQ(b.colours, 5) << "never above the challenge's";
}

TEST(BoardModes, switchingToRelapseRemovesTheTopRowWithItsEffects) {
    BoardRig rig;
    Board& b = rig.board;
    b.questFlag = true;
    Rows rows(16, "............");
    // Index 0 is row 15, which relapse uses as its top preview row. The three blocks there must go
    // before the mode can fill it, and each leaves one burst.
    rows[0] = "12.3........";
    rows[15] = "000000000000";
    rig.load(rows);
    // Counts and flag left over from earlier pushes would misstate the new preview rows, so they
    // start non-zero here to show the reset.
    b.bottomCount = b.topCount = 5;
    b.bottomLinePushed = true;
    b.ChangeMode(MODE_RELAPSE);
    EXPECT_EQ(rig.blocksText(16)[0], "............");
    EXPECT_EQ(rig.view.effects.size(), 3u);
    EXPECT_EQ(rig.view.effects[0].kind, Effect::BURST);
    EXPECT_EQ(b.bottomCount + b.topCount, 0);
    EXPECT_FALSE(b.bottomLinePushed);
    EXPECT_EQ(b.gameMode, MODE_RELAPSE);
    EXPECT_TRUE(rig.view.coverEnabled[1]);
    EXPECT_TRUE(rig.view.coverEnabled[0]);
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"p5"}));
    EXPECT_EQ(rig.host.modeTitles, std::vector<bool>({true}));
    EXPECT_TRUE(b.gravityMoving);
}

TEST(BoardModes, switchingToTheSliderLaysTheRowsOutAfresh) {
    BoardRig rig(MODE_RELAPSE);
    Board& b = rig.board;
    rig.load({"............", "1..........1", "000000000000"});
    b.kinds[0][1] = 1;
    // The offset, the kind and the cursor all start at values the slider must not inherit.
    b.rowOffset[1] = 9;
    b.previewCursor = 5;
    rig.systemRandom.values = std::vector<double>(16, 0.9);  // x = 0.9 * 1234567 mod 1 = 0.3
    b.ChangeMode(MODE_SLIDER);
    EXPECT_EQ(b.rowOffset[1], 0);
    EXPECT_EQ(b.kinds[0][1], 2);
    EXPECT_EQ(b.previewCursor, 0);
    // cellX is asked after the switch, so it already uses the cleared offset, and the sprite has
    // to travel to that place.
    EXPECT_EQ(rig.view.blocks[0][1].destinationX, b.cellX(0, 1));
    EXPECT_EQ(rig.view.blocks[0][1].steps, 2);
    EXPECT_EQ(rig.systemRandom.next, 16u) << "one direction per row";
    EXPECT_EQ(b.rowDirection[0], 1) << "0.5 > 0.3";
    EXPECT_TRUE(rig.view.edges[1].visible) << "the edge sprite shows the last column";
    EXPECT_FALSE(rig.view.coverEnabled[1]);
}

TEST(BoardLevelEnd, aLevelEndStartsTheClearBonusWithBannerMusicAndSound) {
    BoardRig rig;
    Board& b = rig.board;
    // The running hourglass gives LevelComplete something to stop. Clearing the events afterwards
    // leaves those of the level's end: s28 ends the hourglass sound, then p5 follows.
    b.StartHourglassPowerup();
    rig.sounds.events.clear();
    b.LevelComplete();
    EXPECT_EQ(b.gameState, STATE_LEVEL_CLEAR_BONUS);
    EXPECT_EQ(b.fillRow, 15);
    EXPECT_EQ(b.fillColumn, 0);
    EXPECT_TRUE(b.bonusRowEmpty);
    EXPECT_FALSE(b.hourglassActive);
    EXPECT_FALSE(rig.view.pauseMeterShown);
    EXPECT_EQ(rig.view.shakeResets, 1);
    EXPECT_EQ(rig.view.banners, std::vector<BoardView::Banner>({BoardView::BANNER_LEVEL_COMPLETE}));
    EXPECT_EQ(rig.host.musicCalls, std::vector<bool>({false, true}));
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"s28", "p5"}));

    BoardRig countdown(MODE_COUNTDOWN);
    countdown.board.LevelComplete();
    EXPECT_EQ(countdown.view.banners, std::vector<BoardView::Banner>({BoardView::BANNER_TIME_UP}));
    // Time running out stops the music but starts none, unlike the end of a level.
    EXPECT_EQ(countdown.host.musicCalls, std::vector<bool>({false}));
}

// Accuracy is the share of presses that did not miss: 9 of 10 gives 22 and 3 of 4 gives 15, while
// 7 of 10 gives nothing. A perfect level earns 16 alone, not the lower ones as well. Cases about
// other trophies use three misses in ten to keep accuracy out, and set specialUsed and
// exactlyThree to true to hold back 14 and 20.
TEST(BoardLevelEnd, aWonChallengeLevelEarnsItsTrophies) {
    struct Cell {
        int column, row, code, kind;
    };
    struct Case {
        const char* name;
        int mode;
        bool quest;
        int presses, misses;
        bool specialUsed, exactlyThree;
        std::vector<Cell> cells;
        std::vector<int> trophies;
    } cases[] = {
        {"noMissIsPerfect", MODE_CLASSIC, true, 10, 0, true, true, {}, {16}},
        {"oneMissInTenIsNinety", MODE_CLASSIC, true, 10, 1, true, true, {}, {22}},
        {"threeQuarters", MODE_CLASSIC, true, 4, 1, true, true, {}, {15}},
        {"seventyPercentEarnsNone", MODE_CLASSIC, true, 10, 3, true, true, {}, {}},
        {"noSpecialAndNeverThree", MODE_SLIDER, true, 10, 3, false, false, {}, {14, 20}},
        {"aBlockInTheTopRowIsAFullBoard",
         MODE_CLASSIC,
         true,
         10,
         3,
         true,
         true,
         {{0, 15, BLOCK_UNBREAKABLE, 2}},
         {12}},
        {"strategyHasNoAccuracyTrophies", MODE_STRATEGY, true, 10, 0, false, true, {}, {14}},
        {"puzzlesEarnNone", MODE_PUZZLE, true, 10, 0, false, false, {}, {}},
        {"noPressesEarnNone", MODE_CLASSIC, true, 0, 0, false, false, {}, {}},
        {"freePlayEarnsNone", MODE_CLASSIC, false, 10, 0, false, false, {}, {}},
        {"relapseBottomStackAtTheTop", MODE_RELAPSE, true, 10, 3, true, true, {{4, 14, 1, 2}}, {12}},
        {"relapseTopStackAtTheBottom", MODE_RELAPSE, true, 10, 3, true, true, {{4, 1, 1, 1}}, {12}},
        {"relapseStacksSideBySide",
         MODE_RELAPSE,
         true,
         10,
         3,
         true,
         true,
         {{4, 5, 1, 2}, {5, 5, 1, 1}},
         {12}},
        {"relapseTopStackOnTheBottomStack",
         MODE_RELAPSE,
         true,
         10,
         3,
         true,
         true,
         {{4, 5, 1, 2}, {4, 6, 1, 1}},
         {12}},
        {"relapseStacksApart",
         MODE_RELAPSE,
         true,
         10,
         3,
         true,
         true,
         {{4, 5, 1, 2}, {4, 7, 1, 1}, {5, 6, 1, 1}},
         {}},
        {"relapseTopRowIsNoFullBoard", MODE_RELAPSE, true, 10, 3, true, true, {{4, 15, 1, 1}}, {}},
    };
    for (const Case& c : cases) {
        BoardRig rig(c.mode);
        Board& b = rig.board;
        // Kind 2 is the bottom stack and kind 1 the top one. They make a full board when they
        // touch side by side or one above the other. In relapseStacksApart row 6 of column 4 is
        // empty and the block at column 5, row 6 touches the bottom stack just diagonally, so it
        // earns nothing.
        for (const Cell& cell : c.cells) {
            b.blocks[cell.column][cell.row] = cell.code;
            b.kinds[cell.column][cell.row] = cell.kind;
        }
        b.questFlag = c.quest;
        b.stats.presses = c.presses;
        b.stats.misses = c.misses;
        b.specialUsed = c.specialUsed;
        b.exactlyThree = c.exactlyThree;
        b.LevelComplete();
        // Comparing whole lists also fails on an extra trophy or a different order.
        EXPECT_EQ(rig.host.trophies, c.trophies) << c.name;
    }
}

TEST(BoardHourglass, holdsBackADuePushAndRunsOutAfterItsFrames) {
    BoardRig rig;
    Board& b = rig.board;
    // At 1 the push would come in this frame; starting the hourglass has to raise the timer to
    // keep it back.
    b.incomingTimer = 1;
    b.StartHourglassPowerup();
    EXPECT_EQ(b.incomingTimer, 2) << "the push due this frame waits";
    EXPECT_EQ(b.hourglassTicks, 150);
    EXPECT_TRUE(rig.view.pauseMeterShown);
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"l28"}));
    b.UpdatePauseMeter();
    EXPECT_EQ(rig.view.pauseMeterFrames, 150);
    // Hiding the meter also ends the power-up: it clears the flag and the ticks left and stops the
    // sound that l28 started.
    b.ShowPauseMeter(false);
    EXPECT_FALSE(b.hourglassActive);
    EXPECT_EQ(b.hourglassTicks, 0);
    EXPECT_EQ(rig.sounds.events, std::vector<std::string>({"l28", "s28"}));
}

}  // namespace
