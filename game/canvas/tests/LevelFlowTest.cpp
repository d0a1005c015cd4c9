// The frame tick's level flow on the real canvas: the level start, play, the level-clear bonus, the
// end-of-level delay, the statistics, the bonus levels, the overflow crack, game over and the pause.

#include <climits>

#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/tests/PlayFixture.h"
#include "game/quest/ChallengeFailureDialog.h"

namespace {

using LevelFlow = PlayTest;

// The game state the pause switches to, also stored as the state the menu returns to.
constexpr int kPaused = 14;
constexpr int kGameOver = 7;

TEST_F(LevelFlow, TheLevelStartTicksOnMultiplesOfFourThenPlaysAndRecordsTheFreePlayLevel) {
    start(MODE_CLASSIC);
    EXPECT_EQ(board().gameState, STATE_LEVEL_START);
    const int countdown = board().frameCountdown;
    // Each starting row takes four frames, so 5 rows would give a countdown of 20.
    ASSERT_EQ(countdown, 4 * board().startRows);
    game->clearSounds();
    int ticks = 0;
    // The loop stops one step short of zero, since the last step already changes the state. With a
    // countdown of 20 it runs from 19 to 1 and ticks at 16, 12, 8 and 4, which is 19 / 4 = 4
    // times.
    for (int left = countdown - 1; left > 0; --left) {
        game->step();
        ASSERT_EQ(board().gameState, STATE_LEVEL_START);
        const bool ticked =
            !game->sounds().empty() && game->sounds().back() == CanvasHarness::SoundCall{'p', 8};
        EXPECT_EQ(ticked, left % 4 == 0) << left;
        ticks += ticked;
        // Emptied after each step, so that the last sound in the list can only come from the step
        // just made.
        game->clearSounds();
    }
    EXPECT_EQ(ticks, (countdown - 1) / 4);
    game->step();
    EXPECT_EQ(board().gameState, STATE_PLAYING);
    EXPECT_FALSE(played(8)) << "no tick at 0";
    // The level clock starts with play, so the countdown before it costs the player no time.
    EXPECT_EQ(board().clockStart, game->clock().time);
    sprite::User& store = game->store();
    // Free play progress is stored under the profile's name, a backslash and the mode's own key.
    EXPECT_EQ(store.getIntOption(lang::String("Tester\\trad_currentLevel"), 0), 1);
    EXPECT_EQ(store.getIntOption(lang::String("Tester\\trad_maxLevel"), 0), 0)
        << "level 1 is below the default 5";
}

TEST_F(LevelFlow, AFreePlayLevelAboveTheBestIsStoredAsTheBest) {
    start(MODE_RELAPSE, false, 7);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    EXPECT_EQ(game->store().getIntOption(lang::String("Tester\\relapse_maxLevel"), 0), 7);
    EXPECT_EQ(game->store().getIntOption(lang::String("Tester\\relapse_currentLevel"), 0), 7);
}

TEST_F(LevelFlow, AQuestLevelIsNotRecorded) {
    start(MODE_CLASSIC, true);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    // -7 is the fallback for a missing value and no real level, so getting it back means nothing
    // was stored.
    EXPECT_EQ(game->store().getIntOption(lang::String("Tester\\trad_currentLevel"), -7), -7);
}

TEST_F(LevelFlow, ARetriedChallengeOrReplayedLevelKeepsItsLevelAndStartScore) {
    for (const bool quest : {true, false}) {
        start(MODE_CLASSIC, quest, 4, 1234);
        ASSERT_TRUE(stepUntil(STATE_PLAYING));
        // Read back from the board rather than taken to be 4, so the check holds whatever level
        // the challenge settles on.
        const int level = board().level;
        // A score far from the start shows that the retry restores 1234 instead of leaving the
        // score alone.
        board().score = 99999;
        // Several retries in a row catch a level that creeps up by one each time.
        for (int retry = 0; retry < 3; ++retry) {
            canvas().restartLevel();
            EXPECT_EQ(board().level, level) << (quest ? "challenge" : "free play") << " retry " << retry;
            EXPECT_EQ(board().score, 1234);
            EXPECT_EQ(board().gameState, STATE_LEVEL_START);
        }
    }
}

TEST_F(LevelFlow, StartScoresFollowTheLevelUnlessGiven) {
    const struct {
        int level, startScore, expected;
    } cases[] = {{1, 0, 0}, {3, 0, 50000}, {3, 777, 777}, {2, 0, 20000}, {100000, 0, INT_MAX}};
    for (const auto& c : cases) {
        start(MODE_CLASSIC, false, c.level, c.startScore);
        EXPECT_EQ(board().score, c.expected) << c.level << " " << c.startScore;
        EXPECT_EQ(board().level, c.level) << "free play plays the level asked for";
        EXPECT_EQ(board().gameState, STATE_LEVEL_START);
    }
}

TEST_F(LevelFlow, APauseRequestIsHonouredInPlayStatesKeptInTheIntroAndDroppedElsewhere) {
    const struct {
        int state;
        bool pauses;
        bool keeps;
    } cases[] = {{STATE_PLAYING, true, false},
                 {STATE_LEVEL_CLEAR_BONUS, true, false},
                 {STATE_LEVEL_END_DELAY, true, false},
                 {STATE_BONUS_INTRO, true, false},
                 {STATE_LEVEL_START, true, false},
                 {17, false, true},
                 {kGameOver, false, false},
                 {11, false, false}};
    for (const auto& c : cases) {
        startPlaying(MODE_CLASSIC);
        board().gameState = c.state;
        // A long countdown keeps the state from running out during the single step below, which
        // would hide what the request did.
        board().frameCountdown = 500;
        canvas().gameOverCountdown = 0;
        // Cleared so that the value checked later must have been written by this pause.
        canvas().menuReturnState = 0;
        // This only raises a flag; the next step decides by the state whether to pause, keep the
        // flag or drop it. The pause key, by contrast, acts at once.
        canvas().pause();
        game->step();
        EXPECT_EQ(board().gameState == kPaused, c.pauses) << c.state;
        EXPECT_EQ(canvas().pauseRequest.load(), c.keeps) << c.state;
        if (c.pauses) {
            EXPECT_EQ(canvas().menuReturnState, kPaused);
            EXPECT_EQ(canvas().stateBeforePause, c.state);
            EXPECT_TRUE(named("pausing")->visible());
        }
        if (c.keeps) {
            // The intro ends in the level start, where the kept request pauses.
            canvas().startGame(1, 1, 0);
            game->step();
            EXPECT_EQ(board().gameState, kPaused);
            EXPECT_FALSE(canvas().pauseRequest.load());
        }
    }
}

// The level-clear bonus of a board whose rows 1 to 3 are full: rows 4 to 15 are filled, each paid by
// its own height.
int clearBonusOf(PlayTest& t, int level) {
    t.board().level = level;
    std::vector<std::string> rows(16, "............");
    // The strings run from the top, so row r is string 15 - r and rows 1 to 3 are strings 14 to
    // 12. Row 0 stays empty and earns nothing.
    for (int r = 1; r <= 3; ++r) rows[size_t(15 - r)] = "012301230123";
    t.layBoard(rows);
    t.board().gameState = STATE_PLAYING;
    // Taken before LevelComplete, so anything that call adds would count as part of the bonus.
    const int before = t.board().score;
    t.board().LevelComplete();
    // From here on only the bonus makes sounds, which lets the caller count them.
    t.game->clearSounds();
    EXPECT_TRUE(t.stepUntil(STATE_LEVEL_END_DELAY, 200));
    return t.board().score - before;
}

TEST_F(LevelFlow, TheLevelClearBonusFillsEveryEmptyRowAndPaysEachByItsHeight) {
    startPlaying(MODE_CLASSIC);
    board().colours = 4;
    // Level 1: every row's formula is below 100, so each pays 100; each of the 144 cells pays 1.
    EXPECT_EQ(clearBonusOf(*this, 1), 12 * 100 + 144);
    EXPECT_EQ(timesPlayed(6), 12);
    EXPECT_TRUE(played(7));
    EXPECT_EQ(game->sounds().back(), (CanvasHarness::SoundCall{'p', SOUND_BONUS_TIMED_OUT}));
    EXPECT_EQ(board().frameCountdown, 75);
    // blockAt takes the row first, unlike block and the board's own arrays, so this is the top
    // row's leftmost cell.
    auto* filled = canvas().boardMirror.blockAt(15, 0);
    EXPECT_TRUE(filled->visible());
    EXPECT_GE(filled->getType(), BLOCK_BONUS);

    // Level 8: row r pays (16 - r) x 700 + 200 x 4.
    startPlaying(MODE_CLASSIC);
    board().colours = 4;
    // Each cell pays the level number: 144 x 8 = 1152. The rows run from 9200 for row 4 down to
    // 1500 for row 15, 64200 together, for 65352 in all.
    int expected = 144 * 8;
    for (int r = 4; r <= 15; ++r) expected += (16 - r) * 700 + 800;
    EXPECT_EQ(clearBonusOf(*this, 8), expected);
}

TEST_F(LevelFlow, AFullBoardEndsTheBonusAtOnceAndTheDelayLeadsToTheNextLevel) {
    startPlaying(MODE_CLASSIC);
    std::vector<std::string> full(16, "012301230123");
    layBoard(full);
    board().LevelComplete();
    game->step(2);
    EXPECT_EQ(board().gameState, STATE_LEVEL_END_DELAY);
    // Sound 7 belongs to a bonus that had rows to fill, as in the test before.
    EXPECT_FALSE(played(7));
    game->clearSounds();
    // The delay starts at 75, so ten steps bring it to 65.
    game->step(10);
    EXPECT_TRUE(played(11)) << "the banner melts at 65";
    EXPECT_TRUE(named("melter")->visible());
    // Read during the delay, to show that going on to the level start leaves the number as it is.
    const int level = board().level;
    ASSERT_TRUE(stepUntil(STATE_LEVEL_START, 80));
    EXPECT_FALSE(canvas().levelCompleteBanner->visible());
    EXPECT_EQ(board().level, level);
}

TEST_F(LevelFlow, TheCountdownStatisticsPayAccuracyAndQuickClicks) {
    const struct {
        int presses, misses, quick;
        int bonus;
    } cases[] = {
        {0, 0, 0, 0},
        {10, 1, 2, 9 * 5000 * 400 / 900 + 2000},
        {10, 3, 0, 0},             // 70%
        {100, 31, 0, 0},           // 69%
        {1000000, 0, 0, INT_MAX},  // clamped, not wrapped
    };
    for (const auto& c : cases) {
        startPlaying(MODE_COUNTDOWN);
        board().score = 0;
        board().stats.presses = c.presses;
        board().stats.misses = c.misses;
        board().stats.quickPresses = c.quick;
        // The state and its last frame are set by hand, so one step leads straight into the
        // statistics, state 12.
        board().gameState = STATE_LEVEL_END_DELAY;
        board().frameCountdown = 1;
        game->step();
        EXPECT_EQ(board().gameState, 12);
        EXPECT_EQ(board().score, c.bonus) << c.presses << " " << c.misses;
    }
    auto* stats = dynamic_cast<sprite::NewFontSprite*>(named("levelstats"));
    ASSERT_NE(stats, nullptr);
    EXPECT_TRUE(stats->visible());
}

TEST_F(LevelFlow, ABonusLevelFollowsLevelTwoOfClassic) {
    start(MODE_CLASSIC, false, 2);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    board().score = 1;
    // The same flag the developer's q key raises; it ends the level without the board being
    // cleared.
    board().levelSkip = true;
    ASSERT_TRUE(stepUntil(STATE_LEVEL_END_DELAY));
    // The flag is already up during the delay of level 2, and that sends the flow into the bonus
    // intro instead of the next level.
    EXPECT_TRUE(board().bonusLevel);
    ASSERT_TRUE(stepUntil(STATE_BONUS_INTRO, 200));
    EXPECT_TRUE(named("bonus")->visible());
    ASSERT_TRUE(stepUntil(STATE_LEVEL_START, 100));
    EXPECT_FALSE(named("bonus")->visible());
    ASSERT_TRUE(stepUntil(STATE_PLAYING, 200));
    // Fifteen seconds of bonus play, then the next level.
    ASSERT_TRUE(stepUntil(STATE_LEVEL_END_DELAY, 600));
    EXPECT_FALSE(board().bonusLevel);
    ASSERT_TRUE(stepUntil(STATE_LEVEL_START, 300));
    // The bonus level uses up no number: level 2 is followed by 3.
    EXPECT_EQ(board().level, 3);
}

TEST_F(LevelFlow, ThePauseLeavesItsRealLengthOutOfTheLevelClock) {
    startPlaying(MODE_COUNTDOWN);
    const unsigned long started = board().clockStart;
    game->key('p');
    ASSERT_EQ(board().gameState, kPaused);
    game->step(3);
    game->clock().time += 10000;  // a long wait between ticks
    game->key('x');
    EXPECT_EQ(board().gameState, STATE_PLAYING);
    // The start is moved forward by the time spent paused, 10000 + 108 ms, so the elapsed time is
    // the same as before the pause. Counting ticks instead would miss the 10000.
    EXPECT_EQ(board().clockStart, started + 10000 + 3 * 36);
}

TEST_F(LevelFlow, TheOverflowCracksOutwardThenTheGameIsOver) {
    startPlaying(MODE_CLASSIC);
    std::vector<std::string> rows(16, "............");
    rows[0] = "1...........";
    rows[1] = "1.........U.";
    rows[2] = "1.........2.";
    layBoard(rows);
    // The crack needs a place to start; this marks the top row's leftmost cell, where column 0
    // holds a block.
    board().marks[0][15] = 1;
    board().gameState = STATE_OVERFLOW;
    game->step();
    EXPECT_FALSE(canvas().boardMirror.blockAt(15, 0)->visible()) << "the marked cell breaks first";
    ASSERT_TRUE(stepUntil(kGameOver, 100));
    for (int c = 0; c < Board::kColumns; ++c) {
        for (int r = 0; r < Board::kRows; ++r) {
            EXPECT_FALSE(canvas().boardMirror.blockAt(r, c)->visible()) << c << "," << r;
            if (board().blocks[c][r] == BLOCK_EMPTY) {
                EXPECT_EQ(board().marks[c][r], 0) << "empty cells never crack";
            }
        }
    }
    // Row 14, column 10 is the U of the second string. Its block is hidden like the rest, but its
    // pop sprite is left out.
    EXPECT_FALSE(canvas().boardMirror.popAt(14, 10)->visible())
        << "an unbreakable block breaks without a burst";
    EXPECT_TRUE(played(12));
    EXPECT_TRUE(named("gameover")->visible());
}

TEST_F(LevelFlow, AnOverflowWithAnEmptyTopRowStillEnds) {
    startPlaying(MODE_CLASSIC);
    std::vector<std::string> rows(16, "............");
    rows[15] = "0.1.2.3.0.1.";
    layBoard(rows);
    // No cell is marked and the top row has gaps all along, so the crack must still find the
    // blocks far below or the state would never end.
    board().gameState = STATE_OVERFLOW;
    EXPECT_TRUE(stepUntil(kGameOver, 100));
}

TEST_F(LevelFlow, GameOverMeltsTheBannerThenOffersTheScoreOrTheReplay) {
    startPlaying(MODE_CLASSIC);
    board().score = 5000;
    canvas().showGameOver(true);
    EXPECT_EQ(board().gameState, kGameOver);
    EXPECT_EQ(canvas().gameOverCountdown, 120);
    game->clearSounds();
    game->step(50);
    EXPECT_TRUE(played(11));
    // With the 50 before, this uses up the whole countdown of 120, and the banner gives way to
    // what follows.
    game->step(70);
    EXPECT_FALSE(named("gameover")->visible());
    EXPECT_TRUE(named("blackdrop")->visible());
    EXPECT_TRUE(named("hscores")->visible()) << "no score service here: the local table instead";
    EXPECT_FALSE(named("replay")->visible()) << "the table comes before the replay";

    startPlaying(MODE_CLASSIC);
    // The mode is changed after the start, since only the end of the game looks at it here. A
    // puzzle goes to the replay without the score table.
    board().gameMode = MODE_PUZZLE;
    canvas().showGameOver(true);
    game->step(120);
    EXPECT_TRUE(named("replay")->visible());
}

TEST_F(LevelFlow, ShowGameOverWithoutShowLeavesTheState) {
    startPlaying(MODE_CLASSIC);
    canvas().boardShake = true;
    canvas().showGameOver(false);
    EXPECT_EQ(board().gameState, STATE_PLAYING);
    // The shake is stopped even when nothing is to be shown.
    EXPECT_FALSE(canvas().boardShake);
    EXPECT_FALSE(named("gameover")->visible());
}

TEST_F(LevelFlow, ALostChallengeShowsTheFailureDialogWithTheAreasPrice) {
    // Areas count from 1 and their places from 0, and -1 means there is no price: area 10 has one
    // at 33 but none at 34, and there is no area 0.
    EXPECT_EQ(Tumbelo4Canvas::unlockPrice(1, 0), 10);
    EXPECT_EQ(Tumbelo4Canvas::unlockPrice(1, 1), -1);
    EXPECT_EQ(Tumbelo4Canvas::unlockPrice(1, 2), -1);
    EXPECT_EQ(Tumbelo4Canvas::unlockPrice(7, 2), 350);
    EXPECT_EQ(Tumbelo4Canvas::unlockPrice(10, 34), -1);
    EXPECT_EQ(Tumbelo4Canvas::unlockPrice(10, 33), 900);
    EXPECT_EQ(Tumbelo4Canvas::unlockPrice(0, 0), -1);

    startPlaying(MODE_CLASSIC, true);
    canvas().showGameOver(true);
    // One step short of the countdown's 120, to pin the dialog to the very last one.
    game->step(119);
    auto* failure = dynamic_cast<ChallengeFailureDialog*>(named("challengefailuredlg"));
    ASSERT_NE(failure, nullptr);
    EXPECT_FALSE(failure->visible());
    game->step();
    EXPECT_TRUE(failure->visible());
    EXPECT_EQ(failure->profile, canvas().getUserData());
    EXPECT_FALSE(failure->completedBefore);
    game->step(30);
    EXPECT_TRUE(failure->visible()) << "shown once, and left to its buttons";
}

}  // namespace
