// The board press on the real canvas: plain groups, misses, every special block, the quick-click
// statistics, the trophies of a press, the emptied board, the countdown's bomb reward, the
// placeable power-ups and the push covers.

#include <climits>

#include "engine/ButtonSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/tests/PlayFixture.h"
#include "toolkit/Event.h"

namespace {

using BoardPress = PlayTest;

// Rows 2 to 0 of a board (row 0 is the preview row, which presses never remove).
const std::vector<std::string> kThreeRows = {
    "000112233445",  // row 2
    "123451234512",  // row 1
    "............",  // row 0
};

// Plays presses on a running game and reads the result from the board, the canvas and the recorded
// sounds. A test starts a mode, usually lays out a board as text with the top row first and row 0
// last, clears the sounds, and then presses a cell or a pixel. The layout has to follow the start,
// because it replaces the blocks of the game being played. Blocks, score and statistics are read
// straight after the press, mostly without stepping the game. Tables of cases start a new game for
// each entry, so one press does not colour the next.
TEST_F(BoardPress, AGroupOfThreeIsRemovedAndAGroupOfTwoIsAMiss) {
    startPlaying(MODE_CLASSIC);
    layBoard(kThreeRows);
    game->clearSounds();
    pressCell(0, 2);
    EXPECT_EQ(board().blocks[0][2], BLOCK_EMPTY);
    EXPECT_EQ(board().blocks[2][2], BLOCK_EMPTY);
    EXPECT_TRUE(board().exactlyThree);
    EXPECT_GT(board().score, 0);
    EXPECT_TRUE(played(SOUND_REMOVAL));
    EXPECT_EQ(board().stats.presses, 1);
    EXPECT_EQ(board().stats.misses, 0);
    EXPECT_EQ(board().pendingPushes, 1) << "a removal owes the strategy frame a push";
    EXPECT_TRUE(board().gravityMoving);

    // The sounds are cleared and the score saved again, so that what follows belongs to the second
    // press alone. Columns 3 and 4 hold a pair of 1s with 4 and 5 below them, one block short of a
    // group.
    game->clearSounds();
    const int score = board().score;
    pressCell(3, 2);  // 1 1
    EXPECT_EQ(board().blocks[3][2], 1) << "two blocks stay";
    EXPECT_EQ(board().stats.misses, 1);
    EXPECT_TRUE(played(SOUND_MISS));
    EXPECT_EQ(board().score, score);
    // The pair was searched but not removed, so no cell may stay marked for a later press to find.
    for (auto& column : board().marks)
        for (int mark : column) EXPECT_EQ(mark, 0);
}

TEST_F(BoardPress, EmptyCellsUnbreakableAndToughBlocksAreMisses) {
    startPlaying(MODE_CLASSIC);
    layBoard({"UT..........", "UT..........", "............"});
    // Column 0 is unbreakable, column 1 tough and column 5 empty; all three still count as
    // presses, which lowers accuracy.
    for (int column : {0, 1, 5}) {
        game->clearSounds();
        pressCell(column, 2);
        EXPECT_TRUE(played(SOUND_MISS)) << column;
    }
    EXPECT_EQ(board().stats.presses, 3);
    EXPECT_EQ(board().stats.misses, 3);
    EXPECT_EQ(board().blocks[0][2], BLOCK_UNBREAKABLE);
}

TEST_F(BoardPress, QuickClicksCountWithin499MsAndAMissResetsTheTimer) {
    startPlaying(MODE_CLASSIC);
    layBoard({"000111222333", "444555000111", "............"});
    // Moves the game's clock before the press, so ms is the time since the previous press.
    const auto pressAfter = [&](int ms, int column, int row) {
        game->clock().time += static_cast<unsigned long>(ms);
        pressCell(column, row);
    };
    // The four groups pressed in row 2 start at columns 0, 3, 6 and 9 and are three blocks each,
    // so only the timing decides. 499 ms counts as quick and 500 does not. The last press comes
    // just 10 ms after the one before it, yet that one was a miss, so there is no click to measure
    // from.
    pressAfter(1000, 0, 2);
    pressAfter(499, 3, 2);
    EXPECT_EQ(board().stats.quickPresses, 1);
    pressAfter(500, 6, 2);
    EXPECT_EQ(board().stats.quickPresses, 1) << "500 ms is not quick";
    pressAfter(10, 11, 5);  // an empty cell
    pressAfter(10, 9, 2);
    EXPECT_EQ(board().stats.quickPresses, 1) << "a miss resets the last click time";
}

TEST_F(BoardPress, SpecialBlocksFireAndShakeTheBoard) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        int column;
        int sound;
        int removedAtLeast;
    } cases[] = {
        {"row blaster", {"01230123R012", "............"}, 8, SOUND_BLASTER, 11},
        {"row and column", {"....3.......", "01230X230123", "............"}, 5, SOUND_BLASTER, 12},
        {"super bomb", {"012301230123", "0123B1230123", "............"}, 4, SOUND_EXPLOSION, 4},
        {"colour bomb", {"0.0.0.0.0.0.", "a1010101010.", "............"}, 0, SOUND_EXPLOSION, 6},
    };
    // The removed counts are lower bounds. The row and column blaster must clear at least its full
    // row of 12, the row blaster 11 of its 12. For the colour bomb, 6 is already met by the six 0s
    // of row 2 alone.
    for (const auto& c : cases) {
        startPlaying(MODE_CLASSIC);
        layBoard(c.rows);
        const int before = blocksOnBoard();
        game->clearSounds();
        pressCell(c.column, 1);
        EXPECT_TRUE(played(c.sound)) << c.name;
        EXPECT_GE(before - blocksOnBoard(), c.removedAtLeast) << c.name;
        EXPECT_TRUE(board().specialUsed) << c.name;
        EXPECT_TRUE(canvas().boardShake) << c.name;
        EXPECT_EQ(board().stats.misses, 0) << c.name;
    }
}

// A special block pressed in every mode, and in the slider's shifted rows on the part of a block that
// overhangs the next column or in the wrap zone beside the board: the cells removed (rows 3 to 0, 'x')
// or, for the scramble that shuffles the rest, how many.
TEST_F(BoardPress, SpecialBlocksRemoveTheirCellsInEveryModeAndEverySliderPlace) {
    // Rows 3 to 0 from the top. The blaster in column 5 has a gap at column 4 and an unbreakable
    // block at column 8, so the expected picture has a dot at both: nothing was there to remove,
    // or the block withstood it.
    const std::vector<std::string> blaster = {".....2......", "0120.X31U201", "333335333333", ".....4......"};
    const std::vector<std::string> blasted = {".....x......", "xxxx.xxx.xxx", ".....x......", "............"};
    // In the two puzzle modes row 0 is part of the play, so the blaster's column reaches down to
    // it; in the other modes row 0 is left alone.
    const std::vector<std::string> blastedFromRow0 = {".....x......", "xxxx.xxx.xxx", ".....x......",
                                                      ".....x......"};
    const std::vector<std::string> rest = {"012012012012", "", "120120120120", "............"};
    // Fills the empty second string, which is row 2, and leaves the three rows around it as they
    // are.
    const auto withRow2 = [&](const char* row2) {
        std::vector<std::string> rows = rest;
        rows[1] = row2;
        return rows;
    };
    enum Place { CENTRE, OVERHANG, WRAP_ZONE };
    const struct {
        const char* name;
        int mode;
        std::vector<std::string> rows;
        int column;  // the pressed block's cell, in row 2
        int offset;  // row 2's slide, in quarters of a block
        Place place;
        std::vector<std::string> removed;  // empty: only the count below is checked
        int removedCount;
    } cases[] = {
        {"classic", MODE_CLASSIC, blaster, 5, 0, CENTRE, blasted, 0},
        {"relapse", MODE_RELAPSE, blaster, 5, 0, CENTRE, blasted, 0},
        {"strategy", MODE_STRATEGY, blaster, 5, 0, CENTRE, blasted, 0},
        {"puzzle", MODE_PUZZLE, blaster, 5, 0, CENTRE, blastedFromRow0, 0},
        {"continuous", MODE_CONTINUOUS, blaster, 5, 0, CENTRE, blasted, 0},
        {"countdown", MODE_COUNTDOWN, blaster, 5, 0, CENTRE, blasted, 0},
        {"generated puzzle", MODE_GENERATED_PUZZLE, blaster, 5, 0, CENTRE, blastedFromRow0, 0},
        {"slider", MODE_SLIDER, blaster, 5, 0, CENTRE, blasted, 0},
        {"slider blaster overhang", MODE_SLIDER, blaster, 5, 1, OVERHANG, blasted, 0},
        {"slider blaster wrap zone",
         MODE_SLIDER,
         {"...........2", "0120.1.1U20X", "333333333335", "...........4"},
         11,
         1,
         WRAP_ZONE,
         {"...........x", "xxxx.x.x.xxx", "...........x", "............"},
         0},
        {"slider row blaster wrap zone",
         MODE_SLIDER,
         withRow2("R12012012012"),
         0,
         -1,
         WRAP_ZONE,
         {"............", "xxxxxxxxxxxx", "............", "............"},
         0},
        {"slider super bomb overhang",
         MODE_SLIDER,
         {"111111111111", "11111B111111", "111111111111", "111111111111"},
         5,
         1,
         OVERHANG,
         {".xxxxxxxxx..", ".xxxxxxxxx..", ".xxxxxxxxx..", "............"},
         0},
        {"slider hourglass overhang",
         MODE_SLIDER,
         withRow2("01201H012012"),
         5,
         1,
         OVERHANG,
         {"............", ".....x......", "............", "............"},
         0},
        {"slider scramble overhang", MODE_SLIDER, withRow2("01201S012012"), 5, 1, OVERHANG, {}, 1},
        {"slider scramble wrap zone", MODE_SLIDER, withRow2("01201201201S"), 11, 1, WRAP_ZONE, {}, 1},
        {"slider scramble wrap zone right", MODE_SLIDER, withRow2("S12012012012"), 0, -1, WRAP_ZONE, {}, 1},
    };
    // The super bomb case clears columns 1 to 9, four to each side of column 5, in rows 3 to 1.
    // The hourglass takes only its own cell, and a scramble only itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startPlaying(c.mode);
        layBoard(c.rows);
        const int size = board().getBlockSize();
        // Quarters of a block in whole pixels: at a block size of 34, an offset of 1 gives 8 and
        // -1 gives -8, because integer division cuts towards zero.
        const int offset = c.offset * size / 4;
        board().rowOffset[2] = offset;
        // The rows beside it slide the other way, so that a column crosses differently shifted rows.
        if (c.mode == MODE_SLIDER) board().rowOffset[1] = board().rowOffset[3] = -offset;
        // Where the block is drawn: its own column, or one board width away in the wrap zone.
        int drawn = c.column;
        // A row slid right shows its last column again at the left, as column -1; a row slid left
        // shows column 0 again at the right, as column 12.
        if (c.place == WRAP_ZONE) drawn = offset > 0 ? -1 : Board::kColumns;
        int x = board().getLeftEdge() + drawn * size + offset;
        if (c.place == CENTRE) x += size / 2;
        // At size 34 and offset 8, column 5 starts at 178 and the press lands at 210, beyond 204
        // where column 6 begins in an unshifted row. Dividing by the block size without the row's
        // offset would pick the wrong column.
        if (c.place == OVERHANG) x += size - 2;  // past its column's unshifted right edge
        // Aims at the middle of the strip that shows on the board. At size 34 and offset 8 the
        // block starts at -34 + 8 = -26, and adding 34 - 4 = 30 gives 4, inside the visible 0 to
        // 8. Slid left, it starts at 408 - 8 = 400 and the press falls at 404, inside the right
        // edge.
        if (c.place == WRAP_ZONE) x += offset > 0 ? size - offset / 2 : -offset / 2;  // on the board
        bool before[Board::kColumns][4];
        for (int col = 0; col < Board::kColumns; ++col)
            for (int r = 0; r < 4; ++r) before[col][r] = board().blocks[col][r] != BLOCK_EMPTY;
        const int blocksBefore = blocksOnBoard();
        // Presses a pixel, not a cell, because the place within the shifted block is what is being
        // tested.
        game->press(x, cellY(2));
        // A scramble moves the remaining blocks about, so a picture cell by cell would mean
        // nothing. Only the total and the absence of the scramble block are checked.
        if (c.removed.empty()) {
            EXPECT_EQ(blocksBefore - blocksOnBoard(), c.removedCount);
            EXPECT_EQ(board().countBlock(BLOCK_SCRAMBLE), 0);
            continue;
        }
        // Drawn in the same layout as the tables: row 3 becomes string 0, hence 3 - r. A cell gets
        // an x only if it was filled before and is empty now, so gaps stay dots.
        std::vector<std::string> removed(4, std::string(Board::kColumns, '.'));
        for (int col = 0; col < Board::kColumns; ++col)
            for (int r = 0; r < 4; ++r)
                if (before[col][r] && board().blocks[col][r] == BLOCK_EMPTY)
                    removed[size_t(3 - r)][size_t(col)] = 'x';
        EXPECT_EQ(removed, c.removed);
        EXPECT_EQ(board().stats.misses, 0);
    }
}

TEST_F(BoardPress, AScrambleIsNeverAMissAndOwesNoPush) {
    startPlaying(MODE_CLASSIC);
    layBoard({"012301230123", "S12301230123", "............"});
    game->clearSounds();
    pressCell(0, 1);
    EXPECT_TRUE(played(SOUND_SCRAMBLE));
    // The scramble is a single block, which as a plain colour would be a miss. It also adds no
    // pending push, unlike the removal of a group.
    EXPECT_EQ(board().stats.misses, 0);
    EXPECT_EQ(board().pendingPushes, 0);
    EXPECT_NE(board().blocks[0][1], BLOCK_SCRAMBLE);
}

TEST_F(BoardPress, AnHourglassOnTheBoardHoldsTheLinesBack) {
    startPlaying(MODE_CLASSIC);
    layBoard({"012301230123", "H12301230123", "............"});
    game->clearSounds();
    pressCell(0, 1);
    EXPECT_TRUE(board().hourglassActive);
    EXPECT_EQ(board().hourglassTicks, Board::kHourglassFrames);
    // Looks for the whole recorded call, its kind 'l' included, so the same sound made by another
    // kind of call would not do.
    EXPECT_NE(std::find(game->sounds().begin(), game->sounds().end(),
                        CanvasHarness::SoundCall{'l', SOUND_HOURGLASS}),
              game->sounds().end());
    EXPECT_FALSE(played(SOUND_EXPLOSION)) << "the hourglass fires quietly";
    EXPECT_TRUE(named("pausetimerbar")->visible());
}

TEST_F(BoardPress, BigGroupsInAChallengeEarnTrophies) {
    const struct {
        int mode;
        int rowsOfColour;
        int trophy;
    } cases[] = {{MODE_CLASSIC, 3, 10},
                 {MODE_CLASSIC, 5, 11},
                 {MODE_CLASSIC, 9, 23},  // 36, 60 and 108 blocks
                 {MODE_GENERATED_PUZZLE, 3, 10}};
    for (const auto& c : cases) {
        startPlaying(c.mode, true);
        // The coloured rows are 12 wide and lie on a row of alternating 1s and 0s, which adds
        // nothing to the group. Row 2 is therefore the lowest coloured row whatever the height,
        // and pressing it takes the whole block.
        std::vector<std::string> rows(size_t(c.rowsOfColour), "222222222222");
        rows.push_back("101010101010");
        rows.push_back("............");
        layBoard(rows);
        // The count is compared with its value before the press, so trophies the user data already
        // holds do not matter.
        const int before = canvas().getUserData()->trophyCounts[c.trophy];
        pressCell(0, 2);
        EXPECT_EQ(canvas().getUserData()->trophyCounts[c.trophy], before + 1) << c.trophy;
        ASSERT_GT(canvas().trophiesWon.size(), 0);
        EXPECT_EQ(canvas().trophiesWon.elementAt(0), c.trophy);
    }
    // Free play earns none, and neither does a stored puzzle.
    for (const bool quest : {false, true}) {
        // The same group of 36 that earns trophy 10 above. The check that the cell is empty shows
        // that the removal did happen, so the missing trophy is not due to a missed press.
        startPlaying(quest ? MODE_PUZZLE : MODE_CLASSIC, quest);
        layBoard({"222222222222", "222222222222", "222222222222", "101010101010", "............"});
        pressCell(0, 2);
        EXPECT_EQ(board().blocks[0][2], BLOCK_EMPTY) << quest;
        EXPECT_EQ(canvas().trophiesWon.size(), 0) << quest;
    }
}

// From level 656 on the start score is already the greatest int: removals and the emptied-board
// bonus leave it there instead of wrapping it negative.
TEST_F(BoardPress, TheScoreStopsAtTheGreatestInt) {
    start(MODE_CLASSIC, false, 656);
    ASSERT_TRUE(stepUntil(STATE_PLAYING));
    // The rest of the test depends on starting at the limit, so it stops here if the score is
    // lower.
    ASSERT_EQ(board().score, INT_MAX);
    layBoard({"000111222333", "444555000111", "............"});
    pressCell(0, 2);
    EXPECT_EQ(board().blocks[0][2], BLOCK_EMPTY);
    EXPECT_EQ(board().score, INT_MAX);
    // With only 5 points of room left, the removal together with the emptied-board bonus has to be
    // cut off at the limit. Adding first and checking later would already overflow a signed int.
    board().score = INT_MAX - 5;
    layBoard({"222.........", "............"});
    pressCell(0, 1);
    EXPECT_TRUE(played(SOUND_BOARD_EMPTIED));
    EXPECT_EQ(board().score, INT_MAX);
}

TEST_F(BoardPress, EmptyingTheBoardPaysByColoursAndModeAndShowsAllGone) {
    const struct {
        int mode;
        bool quest;
        bool bonus;
        int colours;
        int bonusPaid;
    } cases[] = {{MODE_CLASSIC, false, false, 4, 40000},
                 {MODE_CLASSIC, false, true, 3, 170000},
                 {MODE_COUNTDOWN, false, false, 3, 10000},
                 {MODE_COUNTDOWN, false, false, 4, 25000},
                 {MODE_CLASSIC, true, false, 5, 50000}};
    for (const auto& c : cases) {
        startPlaying(c.mode, c.quest);
        board().bonusLevel = c.bonus;
        // Set after the start, because the bonus depends on the colours and the mode: three
        // colours pay 10000 in the countdown and four pay 25000, while four in classic pay 40000.
        board().colours = c.colours;
        layBoard({"222.........", "............"});
        const int before = board().score;
        game->clearSounds();
        pressCell(0, 1);
        // Leaves only the points of this press in the score. They must lie from the bonus up to
        // less than 1000 above it, which allows for the three blocks' own points without fixing
        // them.
        board().score -= before;
        EXPECT_TRUE(played(SOUND_BOARD_EMPTIED)) << c.mode << c.bonus;
        EXPECT_GE(board().score, c.bonusPaid) << c.mode << c.bonus;
        EXPECT_LT(board().score, c.bonusPaid + 1000) << "the group's own points are small";
        EXPECT_TRUE(named("allgone")->visible());
        if (c.quest) {
            // Read from the end of the list, so other trophies won by the same press may come
            // before it.
            EXPECT_EQ(canvas().trophiesWon.elementAt(canvas().trophiesWon.size() - 1), 21);
        }
    }
}

TEST_F(BoardPress, TheCountdownGivesABombOfTheGroupsColourForABigGroup) {
    startPlaying(MODE_COUNTDOWN);
    board().colours = 3;
    // 25 blocks of colour 1: more than 24 at three colours.
    layBoard(
        {"111110000000", "111110000000", "111110000000", "111110000000", "111112222222", "............"});
    pressCell(0, 1);
    auto* bomb = static_cast<BlockSprite*>(canvas().powerupStack.get(0));
    ASSERT_NE(bomb, nullptr);
    // A colour bomb's code is the first bomb code plus its colour, here 1 for the group that was
    // removed.
    EXPECT_EQ(bomb->getType(), BLOCK_COLOUR_BOMB + 1);
    // A bomb from the stack removes its colour and leaves the stack.
    game->step(20);
    // No three 1s touch in this layout, so an ordinary removal could not clear them; only the bomb
    // can.
    layBoard({"0.0.0.1.1...", "1.0.1.0.1...", "............"});
    // The bomb is pressed where it stands after the steps, 5 pixels in from its corner.
    game->press(bomb->getX() + 5, bomb->getY() + 5);
    EXPECT_EQ(canvas().powerupStack.get(0), nullptr);
    for (int c = 0; c < Board::kColumns; ++c) EXPECT_NE(board().blocks[c][2], 1) << c;
}

TEST_F(BoardPress, AStackHourglassIsUsedUpWithoutAMiss) {
    startPlaying(MODE_COUNTDOWN);
    // Despite the name, the block lands on the stack, where it is found at place 0.
    canvas().addTrayPowerup(BLOCK_HOURGLASS);
    game->step(20);
    auto* hourglass = canvas().powerupStack.get(0);
    ASSERT_NE(hourglass, nullptr);
    game->clearSounds();
    game->press(hourglass->getX() + 5, hourglass->getY() + 5);
    EXPECT_TRUE(board().hourglassActive);
    EXPECT_EQ(canvas().powerupStack.get(0), nullptr) << "used, so it leaves the stack";
    EXPECT_FALSE(played(SOUND_MISS));
    EXPECT_EQ(board().stats.misses, 0);
}

// Using a power-up is not a press on a group: taking a placeable one, the hourglass, an empty slot
// and the relapse gravity bomb (which marks only its own cell) cost no accuracy.
TEST_F(BoardPress, PowerUpsEmptySlotsAndTheGravityBombAreNoMisses) {
    const struct {
        const char* name;
        int mode;
        int slot;  // -1: the gravity bomb on the board
    } cases[] = {{"super bomb taken", MODE_CLASSIC, 3},
                 {"row blaster taken", MODE_CLASSIC, 4},
                 {"row and column blaster taken", MODE_CLASSIC, 5},
                 {"hourglass", MODE_CLASSIC, 1},
                 {"empty slot", MODE_SLIDER, 2},
                 {"gravity bomb", MODE_RELAPSE, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Started as a challenge, because the tray does not react in free play.
        startPlaying(c.mode, true);
        // Every item is given a count of 2 before the tray is filled.
        for (int16_t& count : canvas().getUserData()->itemCounts) count = 2;
        canvas().PopulatePowerupTray();
        layBoard({"012301230123", "G12301230123", "............"});
        game->clearSounds();
        if (c.slot < 0) {
            pressCell(0, 1);
            EXPECT_TRUE(played(SOUND_EXPLOSION));
            // The bomb removes just one cell, fewer than the three an ordinary group needs, and
            // still does not count as a miss.
            EXPECT_EQ(board().blocks[0][1], BLOCK_EMPTY);
        } else {
            // Even the empty slot has a sprite in the tray, since its position is needed for the
            // press.
            sprite::Sprite* slot = canvas().tray.get(c.slot);
            game->press(slot->getX() + 10, slot->getY() + 10);
        }
        EXPECT_EQ(board().stats.misses, 0);
        EXPECT_FALSE(played(SOUND_MISS));
    }
}

TEST_F(BoardPress, APlaceableSuperBombFiresWhereTheBoardIsPressedOrIsCancelledBesideIt) {
    startPlaying(MODE_CLASSIC, true);
    canvas().getUserData()->itemCounts[ITEM_SUPER_BOMB] = 2;
    canvas().PopulatePowerupTray();
    sprite::Sprite* slot = canvas().tray.get(3);
    ASSERT_NE(slot, nullptr);
    // Neighbouring cells all differ in colour, so a plain press would remove nothing and whatever
    // disappears is the bomb's work.
    layBoard({"012301230123", "123012301230", "............"});
    // Taken from the tray, then cancelled by a press beside the board: nothing used.
    game->press(slot->getX() + 10, slot->getY() + 10);
    EXPECT_EQ(canvas().placeablePowerup, BLOCK_SUPER_BOMB);
    EXPECT_TRUE(canvas().placeablePowerupSprite->visible());
    game->press(100, 500);
    EXPECT_EQ(canvas().placeablePowerup, BLOCK_EMPTY);
    // Taking the bomb only puts it in hand; the count drops when it fires, from 2 to 1 below. That
    // is why cancelling has nothing to give back.
    EXPECT_EQ(canvas().getUserData()->itemCounts[ITEM_SUPER_BOMB], 2);
    // Taken again and placed on the board: it fires there and one is used.
    game->press(slot->getX() + 10, slot->getY() + 10);
    const int before = blocksOnBoard();
    pressCell(5, 1);
    EXPECT_LT(blocksOnBoard(), before - 3);
    EXPECT_EQ(canvas().getUserData()->itemCounts[ITEM_SUPER_BOMB], 1);
    EXPECT_EQ(canvas().placeablePowerup, BLOCK_EMPTY);
    EXPECT_FALSE(canvas().placeablePowerupSprite->visible());
}

// Both halves test the refusal: a filled tray in free play leaves no power-up in hand, and in a
// challenge the very same bomb is still on the stack after the press.
TEST_F(BoardPress, PressesReachTheTrayOnlyInChallengesAndTheStackOnlyInFreePlayAndCountdown) {
    startPlaying(MODE_CLASSIC, false);
    canvas().getUserData()->itemCounts[ITEM_SUPER_BOMB] = 1;
    canvas().PopulatePowerupTray();
    sprite::Sprite* slot = canvas().tray.get(3);
    game->press(slot->getX() + 10, slot->getY() + 10);
    EXPECT_EQ(canvas().placeablePowerup, BLOCK_EMPTY) << "free play has no tray";

    startPlaying(MODE_CLASSIC, true);
    canvas().addTrayPowerup(BLOCK_COLOUR_BOMB);
    game->step(20);
    sprite::Sprite* bomb = canvas().powerupStack.get(0);
    game->press(bomb->getX() + 5, bomb->getY() + 5);
    EXPECT_EQ(canvas().powerupStack.get(0), bomb) << "a challenge's stack does not react";
}

TEST_F(BoardPress, ThePushCoverPushesALineWhileHeld) {
    startPlaying(MODE_CLASSIC);
    auto* cover = dynamic_cast<sprite::ButtonSprite*>(named("bcover"));
    ASSERT_NE(cover, nullptr);
    ASSERT_TRUE(cover->visible());
    game->release(0, 0);
    // The event is built and sent by hand so that the button stays down while the push is checked;
    // the release follows as a separate call.
    lang::Ref<window::Event> e =
        lang::Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_DOWN, nullptr));
    e->x = cover->getX() + 100;
    e->y = cover->getY() + 10;
    lang::Object* hit = nullptr;
    lang::String action;
    EXPECT_FALSE(canvas().OnMouseDown(e.get(), hit, action));
    // A hit object comes back with a reference that the caller has to give up.
    if (hit) hit->release();
    EXPECT_EQ(board().pushRequest, 1);
    EXPECT_TRUE(board().isPreviewComplete()) << "the preview row is filled for the push";
    game->release(cover->getX() + 100, cover->getY() + 10);
    EXPECT_EQ(board().pushRequest, 0) << "the release ends the push";
}

TEST_F(BoardPress, DuringTheHintRunPressesOnTheBoardAreIgnored) {
    startPlaying(MODE_CLASSIC, true);
    layBoard(kThreeRows);
    // The same press on the same board removes three blocks in the first test. Here it must do
    // nothing at all, not even count as a press in the statistics.
    board().hintPlaying = true;
    pressCell(0, 2);
    EXPECT_EQ(board().blocks[0][2], 0);
    EXPECT_EQ(board().stats.presses, 0);
}

}  // namespace
