// Puzzle mode on the real canvas with the shipped puzzles: the parlor puzzles' data, a parlor puzzle
// played, undone, solved and lost, the puzzle scores, and a quest puzzle's hint run and par.

#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/User.h"
#include "game/board/ParlorPuzzles.h"
#include "game/board/QuestPuzzle.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/tests/PlayFixture.h"

namespace {

using Puzzle = PlayTest;

// Values of gameState that the tests below wait for: a lost puzzle ends in the first, a solved one
// goes on to the second.
constexpr int kGameOver = 7;
constexpr int kPuzzleStats = 13;

// Gives null when the named sprite is missing or is no button; the tests use the result unchecked.
sprite::ButtonSprite* undoButton(PlayTest& t) {
    return dynamic_cast<sprite::ButtonSprite*>(t.named("buttonconsoleundo"));
}

// Entry 0 of the cell array is the number of puzzles. After it each puzzle takes 193 entries, its
// number and then 192 cells, so puzzle n starts at 1 + 193 * (n - 1): puzzle 2 has its number at
// 194.
TEST_F(Puzzle, TheParlorPuzzlesAreReadOnceInTheChoosersLayout) {
    canvas().loadGameParlorPuzzleLevelData();
    const ParlorPuzzles shipped = ParlorPuzzles::load();
    ASSERT_TRUE(shipped.loaded());
    EXPECT_EQ(canvas().parlorPuzzleCount, shipped.count());
    EXPECT_EQ(canvas().parlorPuzzleCells[0], shipped.count());
    EXPECT_EQ(canvas().parlorPuzzleCells.length, 1 + 193 * shipped.count());
    // Puzzle 2's cells are entries 195 to 386.
    EXPECT_EQ(canvas().parlorPuzzleCells[194], shipped.puzzles[1].number);
    EXPECT_EQ(canvas().parlorPuzzleCells[195], shipped.puzzles[1].cells[0]);
    EXPECT_EQ(canvas().parlorPuzzleCells[386], shipped.puzzles[1].cells[191]);
    EXPECT_TRUE(canvas().getParlorPuzzleName(2).equals(shipped.puzzles[1].name.c_str()));
    // Puzzles count from 1, so 0 has no name.
    EXPECT_TRUE(canvas().getParlorPuzzleName(0).isEmpty());
    EXPECT_EQ(game->store().getIntOption(lang::String("NumLevels"), 0), shipped.count());
    // Samples the first, a middle and the last row and column, enough to show rows and columns
    // being swapped.
    for (int r : {0, 5, 15})
        for (int c : {0, 6, 11}) EXPECT_EQ(canvas().LoadPuzzleColor(r, c, 3), shipped.blockCode(3, r, c));
    EXPECT_EQ(canvas().LoadPuzzleColor(0, 0, shipped.count() + 1), BLOCK_EMPTY) << "no such puzzle";
}

// The scores lie under keys ending in the puzzle's number. Text that is no number adds nothing:
// 120 + 0 + 35 = 155.
TEST_F(Puzzle, APuzzleHighScoreIsTheSumOfTheStoredScores) {
    const char* scores[] = {"120", "0", "35", "junk"};
    for (int n = 1; n <= 4; ++n)
        game->store().setStringOption(lang::String("Tester\\PUZZLESCORE") + n, lang::String(scores[n - 1]));
    EXPECT_EQ(canvas().GetPuzzleHighscore(), 155);
}

TEST_F(Puzzle, AParlorPuzzleStartsFromItsCellsAndCountsTheBlocksLeft) {
    start(MODE_PUZZLE);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    // Compared before any frame of play has run, because stepUntil returns as soon as the state is
    // reached.
    for (int r = 0; r < Board::kRows; ++r)
        for (int c = 0; c < Board::kColumns; ++c)
            ASSERT_EQ(board().blocks[c][r], canvas().LoadPuzzleColor(r, c, 1));
    // One frame of play, so that the console shows the count before it is read.
    game->step();
    auto* linesLeft = dynamic_cast<sprite::NumberSprite*>(named("linesleft"));
    EXPECT_EQ(linesLeft->getNumber(), canvas().countBlocksLeft());
    EXPECT_TRUE(undoButton(*this)->visible());
    EXPECT_EQ(undoButton(*this)->getState(), sprite::ButtonSprite::BUTTON_DISABLED);
}

// The tray is filled again after the item count is set, and the board is laid out once play has
// begun, since the start puts the puzzle's own blocks on it. The click then takes the three 0
// blocks of the upper row.
TEST_F(Puzzle, UndoAfterTheFirstClickRestoresTheBoardScoreAndCoinsAndTheHint) {
    start(MODE_PUZZLE, true);
    canvas().getUserData()->itemCounts[ITEM_PUZZLE_HINT] = 2;
    canvas().getUserData()->coins = 40;
    canvas().PopulatePowerupTray();
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    layBoard({"000111......", "222333......"});
    pressCell(0, 1);
    ASSERT_EQ(board().blocks[0][1], BLOCK_EMPTY);
    EXPECT_EQ(board().puzzleMoves, 1);
    EXPECT_NE(undoButton(*this)->getState(), sprite::ButtonSprite::BUTTON_DISABLED);
    EXPECT_EQ(static_cast<sprite::AnimateSprite*>(canvas().tray.get(0))->getFrame(), 57)
        << "no hints while a click can be undone";
    // Changed after the click, so that the 40 expected below can only come from what was saved
    // with the move.
    canvas().getUserData()->coins = 45;
    game->step(30);
    // Forgets the click's own sounds, so that sound 31 must come from the undo.
    game->clearSounds();
    canvas().UndoPuzzleMove();
    EXPECT_EQ(board().blocks[0][1], 0);
    EXPECT_EQ(board().blocks[2][1], 0);
    EXPECT_EQ(board().blocks[5][1], 1);
    EXPECT_EQ(board().score, 0);
    EXPECT_EQ(canvas().getUserData()->coins, 40u);
    EXPECT_EQ(board().puzzleMoves, 0);
    EXPECT_TRUE(played(31));
    EXPECT_EQ(undoButton(*this)->getState(), sprite::ButtonSprite::BUTTON_DISABLED);
    EXPECT_EQ(static_cast<sprite::AnimateSprite*>(canvas().tray.get(0))->getFrame(), BLOCK_PUZZLE_HINT);
    EXPECT_TRUE(named("poweruptraynum1")->visible());
    EXPECT_TRUE(canvas().boardMirror.blockAt(1, 0)->visible());
}

TEST_F(Puzzle, ASolvedParlorPuzzleKeepsTheBestScoreUnderItsNumber) {
    start(MODE_PUZZLE);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    // A single group of three: one click clears the board and solves the puzzle.
    layBoard({"000.........", "............"});
    pressCell(0, 1);
    ASSERT_TRUE(stepUntil(STATE_LEVEL_END_DELAY, 100));
    EXPECT_TRUE(canvas().levelCompleteBanner->visible());
    const lang::String stored =
        game->store().getStringOption(lang::String("Tester\\PUZZLESCORE1"), lang::String());
    EXPECT_GT(board().score, 0);
    EXPECT_TRUE(stored.equals(lang::String(board().score).c_str())) << stored.c_str();
    // The level has already moved on to 2 by now, yet the score was stored under 1, the puzzle
    // just solved.
    EXPECT_EQ(board().level, 2);
    ASSERT_TRUE(stepUntil(kPuzzleStats, 200));
    auto* text = dynamic_cast<sprite::NewFontSprite*>(named("consoletext"));
    EXPECT_TRUE(text->visible());

    // A lower score leaves the best one.
    start(MODE_PUZZLE);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    // Stands in for an earlier best that three blocks cannot reach; it has to be there before the
    // click that ends the puzzle.
    game->store().setStringOption(lang::String("Tester\\PUZZLESCORE1"), lang::String("999999"));
    layBoard({"000.........", "............"});
    pressCell(0, 1);
    ASSERT_TRUE(stepUntil(STATE_LEVEL_END_DELAY, 100));
    EXPECT_TRUE(
        game->store().getStringOption(lang::String("Tester\\PUZZLESCORE1"), lang::String()).equals("999999"));
}

// Levels beyond the last puzzle start again from the first: with 10 puzzles level 12 would play
// puzzle 2. Both the level key and the score key must use that wrapped number. The data is loaded
// first because the count is needed to choose the level.
TEST_F(Puzzle, PastTheLastPuzzleTheScoreKeyIsThePuzzlesNumberAsTheLevelKeyIs) {
    canvas().loadGameParlorPuzzleLevelData();
    const int count = canvas().parlorPuzzleCount;
    start(MODE_PUZZLE, false, count + 2);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    EXPECT_EQ(game->store().getIntOption(lang::String("Tester\\puzzle_currentLevel"), 0), 2);
    layBoard({"000.........", "............"});
    pressCell(0, 1);
    ASSERT_TRUE(stepUntil(STATE_LEVEL_END_DELAY, 100));
    EXPECT_FALSE(
        game->store().getStringOption(lang::String("Tester\\PUZZLESCORE2"), lang::String()).isEmpty());
    // Nothing may be stored under the unwrapped level.
    EXPECT_TRUE(game->store()
                    .getStringOption(lang::String("Tester\\PUZZLESCORE") + (count + 2), lang::String())
                    .isEmpty());
}

TEST_F(Puzzle, APuzzleWithoutAMoveLeftIsLost) {
    start(MODE_PUZZLE);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    // Four pairs of different colours: a click needs a group of three, so no move is left.
    layBoard({"0011........", "2233........"});
    // No click is made here, so the flag that clickHint sets after its click is raised by hand.
    board().gravityMoving = true;
    ASSERT_TRUE(stepUntil(kGameOver, 50));
    EXPECT_FALSE(undoButton(*this)->visible());
}

// A quest puzzle from the shipped data: area 1's tenth node.
void startQuestPuzzle(PlayTest& t) {
    // The node counts from 0, so 9 is the tenth. The puzzle is handed to the canvas before the
    // start, which then plays it instead of a parlor puzzle. A failed ASSERT leaves this helper
    // but not the test that called it.
    t.canvas().takeQuestPuzzle(QuestPuzzle::load(1, 9));
    ASSERT_TRUE(t.canvas().questPuzzleLoaded);
    t.start(MODE_PUZZLE, true);
    ASSERT_TRUE(t.stepUntil(STATE_PLAYING));
    t.game->step(60);
}

// What the dispatcher does with a hint: highlight the target's cell, then click it.
void clickHint(PlayTest& t) {
    // Needs a hint already shown, as the target is used unchecked. Its position is relative to the
    // board frame, so the frame's own is added to get the canvas point at the middle of the block.
    BlockSprite* h = t.canvas().hintTarget;
    const int x = h->getX() + h->getWidth() / 2 + t.canvas().boardFrame->getX();
    const int y = h->getY() + h->getHeight() / 2 + t.canvas().boardFrame->getY();
    Board& b = t.board();
    const int code = b.HighlightBlocksAt(x, y, -1);
    // These specials go off when clicked alone; an ordinary block needs a group of at least three.
    const bool special = code == BLOCK_ROW_BLASTER || code == BLOCK_ROW_COLUMN_BLASTER ||
                         isColourBomb(code) || code == BLOCK_SUPER_BOMB;
    if (special || b.CountRemovableBlocks() > 2) b.RemoveBlocks(special);
    b.gravityMoving = true;
}

TEST_F(Puzzle, TheHintRunClicksTheStoredSolutionThenStartsThePuzzleAgain) {
    startQuestPuzzle(*this);
    // The par of a quest puzzle equals the length of its stored solution, one step for each click.
    const int steps = static_cast<int>(canvas().hintSteps.size());
    ASSERT_EQ(steps, canvas().puzzlePar);
    canvas().ShowNextPuzzleHint();
    for (int step = 1; step <= steps; ++step) {
        ASSERT_TRUE(board().hintPlaying);
        ASSERT_EQ(canvas().puzzleHintStep, step);
        game->step(2);
        clickHint(*this);
        // Lets the blocks settle until the next hint is armed or the run ends; after 200 frames
        // without either the checks at the top of the loop or below it fail.
        for (int i = 0; i < 200 && canvas().puzzleHintStep == step && board().hintPlaying; ++i) game->step();
    }
    EXPECT_FALSE(board().hintPlaying);
    EXPECT_EQ(board().gameState, STATE_LEVEL_START) << "the puzzle starts again for the player";
    EXPECT_GT(blocksOnBoard(), 0);
}

TEST_F(Puzzle, AHintWhoseClickNeverComesIsArmedOnceMoreThenTheRunEnds) {
    startQuestPuzzle(*this);
    // No click: a pause or a dialog dropped it, notice and all.
    const auto dropHintClick = [this] {
        // Takes away the two pending notices that would highlight the hinted cell and then click
        // it.
        for (const char* step : {"HighlightBlockLocation", "ClickOnBlockLocation"})
            canvas().setNotify(1, lang::String(step), sprite::GameCanvas2::NOTIFY_REMOVE, nullptr, nullptr);
    };
    canvas().ShowNextPuzzleHint();
    dropHintClick();
    // Long enough for the canvas to notice that the click did not come and arm the same step
    // again. After the second loss the same wait ends the run, with the board left as it is.
    game->step(70);
    EXPECT_TRUE(board().hintPlaying);
    EXPECT_EQ(canvas().puzzleHintStep, 1) << "the same hint again";
    dropHintClick();
    game->step(70);
    EXPECT_FALSE(board().hintPlaying);
    EXPECT_EQ(board().gameState, STATE_PLAYING) << "the player plays on";
    const int before = blocksOnBoard();
    pressCell(0, 1);
    game->step();
    // While a hint run plays, presses do not count for the player; this one must, as the run is
    // over.
    EXPECT_EQ(board().stats.presses, 1) << "board presses reach the board again";
    (void)before;
}

TEST_F(Puzzle, SolvingWithinParEarnsTheTrophyButNotBeyondOrWithoutAPar) {
    const struct {
        int par;
        int clicks;
        bool trophy;
    } cases[] = {{1, 1, true}, {2, 1, true}, {1, 2, false}, {0, 1, false}};
    // The trophy needs a par above 0 and no more clicks than the par: one click wins at par 1 and
    // 2, two clicks lose it at par 1, and par 0 gives none.
    for (const auto& c : cases) {
        startQuestPuzzle(*this);
        // Set after the start, so that it replaces the par of the loaded puzzle. The trophy list
        // is emptied because the rounds share one canvas.
        canvas().puzzlePar = c.par;
        canvas().trophiesWon.removeAllElements();
        // One group of three per click.
        layBoard(c.clicks == 1 ? std::vector<std::string>{"000.........", "............"}
                               : std::vector<std::string>{"1...........", "1...........", "1...........",
                                                          "0...........", "0...........", "0...........",
                                                          "............"});
        // In the two-click layout the 0 blocks lie in rows 1 to 3 with the 1 blocks above them in
        // rows 4 to 6. Clicking the lower group lets the upper one fall to rows 0 to 2.
        pressCell(0, 1);
        if (c.clicks == 2) {
            // The rest falls and its column closes towards the middle: click it where it lies.
            game->step(40);
            // Row 1 is then the middle of the fallen group, but its column may have moved, so it
            // is looked for across the board.
            for (int col = 0; col < Board::kColumns; ++col) {
                if (board().blocks[col][1] == 1) {
                    pressCell(col, 1);
                    break;
                }
            }
        }
        ASSERT_TRUE(stepUntil(STATE_LEVEL_END_DELAY, 100)) << c.par << " " << c.clicks;
        const bool won = canvas().trophiesWon.size() > 0 && canvas().trophiesWon.elementAt(0) == 24;
        EXPECT_EQ(won, c.trophy) << c.par << " " << c.clicks;
    }
}

TEST_F(Puzzle, TheBestSolutionTextPraisesBeatingThePar) {
    // One move below the par of 12 and one equal to it: the praise is for beating the par, not for
    // matching it.
    for (const int moves : {11, 12}) {
        // Drops the text of the round before; the newest reward sprite is then the one just shown.
        canvas().CleanUpRewards();
        board().gameMode = MODE_PUZZLE;
        canvas().puzzlePar = 12;
        board().puzzleMoves = moves;
        canvas().ShowPuzzleSolution();
        auto* shown = static_cast<sprite::NewFontSprite*>(
            canvas().rewardSprites.elementAt(canvas().rewardSprites.size() - 1));
        std::string text = shown->getText().c_str();
        // The text may be wrapped, and a line break inside the praise would hide it from the
        // search.
        std::replace(text.begin(), text.end(), '\n', ' ');
        EXPECT_NE(text.find("12"), std::string::npos);
        EXPECT_NE(text.find(std::to_string(moves)), std::string::npos);
        const std::string praise = lang::String::getResourceString(lang::String("STR_DAMNYOURGOOD")).c_str();
        EXPECT_EQ(text.find(praise) != std::string::npos, moves < 12) << moves;
        EXPECT_TRUE(shown->visible());
    }
}

// A press while a won puzzle's trophy drops shows everything at once, and the list's end (twice: the
// drop's own notice still comes) asks for the best solution again: it is shown once.
TEST_F(Puzzle, TheBestSolutionTextIsShownOnceOnTheRewardsScreen) {
    startQuestPuzzle(*this);
    canvas().trophiesWon.addElement(24);
    board().gameState = STATE_REWARDS;
    canvas().StartTrophyCountReward(false);
    game->step(3);
    // Ends the drop early. The solution text is expected as the last reward sprite straight after
    // this press.
    game->press(20, 20);
    ASSERT_GT(canvas().rewardSprites.size(), 0);
    const lang::String solution = static_cast<sprite::NewFontSprite*>(
                                      canvas().rewardSprites.elementAt(canvas().rewardSprites.size() - 1))
                                      ->getText();
    // Gives the drop's late notice time to arrive, which is when a second text would be added.
    game->step(30);
    int shown = 0;
    for (int i = 0; i < canvas().rewardSprites.size(); ++i) {
        // Rewards that are no text give null and are passed over.
        auto* text = dynamic_cast<sprite::NewFontSprite*>(canvas().rewardSprites.elementAt(i));
        if (text && text->getText().equals(solution)) ++shown;
    }
    EXPECT_EQ(shown, 1);
    // A later rewards screen shows its own.
    canvas().CleanUpRewards();
    canvas().ShowPuzzleSolution();
    // After the clean-up the solution can be shown again: the guard against a second text is reset
    // with the rewards.
    EXPECT_EQ(canvas().rewardSprites.size(), 1);
}

// The hint slot pressed again while the hint run plays neither skips a step nor spends a hint, and
// using it is no miss.
TEST_F(Puzzle, TheHintSlotIgnoresPressesWhileTheHintRunPlays) {
    startQuestPuzzle(*this);
    canvas().getUserData()->itemCounts[ITEM_PUZZLE_HINT] = 3;
    // Without this the tray would not yet offer the hints just given.
    canvas().PopulatePowerupTray();
    sprite::Sprite* slot = canvas().tray.get(0);
    ASSERT_NE(slot, nullptr);
    game->press(slot->getX() + 10, slot->getY() + 10);
    ASSERT_TRUE(board().hintPlaying);
    EXPECT_EQ(canvas().puzzleHintStep, 1);
    // The first press spends one hint of three and starts step 1; the second, at the same point,
    // must leave both as they are.
    EXPECT_EQ(canvas().getUserData()->itemCounts[ITEM_PUZZLE_HINT], 2);
    game->press(slot->getX() + 10, slot->getY() + 10);
    EXPECT_EQ(canvas().puzzleHintStep, 1);
    EXPECT_EQ(canvas().getUserData()->itemCounts[ITEM_PUZZLE_HINT], 2);
    // Neither press on the slot may count as a missed click on the board.
    EXPECT_EQ(board().stats.misses, 0);
}

}  // namespace
