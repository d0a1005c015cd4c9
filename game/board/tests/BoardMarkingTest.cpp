// Cells and pixels, what a press marks, and the board's queries.
#include <gtest/gtest.h>

#include <cstring>

#include "corelib/lang/Exception.h"
#include "game/board/tests/BoardFakes.h"

using boardtest::BoardRig;
using boardtest::Effect;

namespace {

using Rows = std::vector<std::string>;

// Hand-drawn boards are loaded into a Board to check which cells a press marks and what the
// board's queries answer. HighlightBlocksAt turns a pixel into a cell, sets marks in the board's
// marks grid and answers the code it acted on, or -1 for a miss. HighlightBlocks later turns the
// marks into sprite highlights and clears them, so a test that counts marks after a second press
// clears the grid itself. Boards are drawn from the top row down, and the last string is row 0,
// the preview row in classic mode. The first test holds configure to the one board size it takes.
TEST(BoardConfigure, refusesEveryBoardButTwelveBySixteen) {
    boardtest::FakeView view;
    boardtest::FakeHost host;
    boardtest::RecordingSounds sounds;
    Board board(view, host, sounds);
    // Block size, rows, columns. The last two have the right counts but a block of zero or
    // negative pixels, and they must be refused with the same message.
    const int sizes[][3] = {{32, 16, 11}, {32, 15, 12}, {32, 17, 13}, {0, 16, 12}, {-4, 16, 12}};
    for (const auto& size : sizes) {
        try {
            board.configure(size[0], 0, 0, size[1], size[2], 187, 20);
            ADD_FAILURE() << size[1] << " x " << size[2] << " was taken";
        } catch (lang::Exception* e) {
            EXPECT_NE(std::string(e->getMessage().c_str()).find("12 columns and 16 rows"), std::string::npos);
            // The exception is caught as a pointer, so the handler has to give it back itself, and
            // only after its message has been read.
            e->release();
        }
    }
    // The left edge is 187 + 8 = 195. The right edge adds a border of 8 on both sides and 12
    // blocks of 32, which makes 587. The bottom edge is 20 + 512 + 4 = 536.
    board.configure(32, 8, 4, 16, 12, 187, 20);
    EXPECT_EQ(board.getLeftEdge(), 195);
    EXPECT_EQ(board.getRightEdge(), 187 + 16 + 12 * 32);
    EXPECT_EQ(board.getBottomEdge(), 20 + 16 * 32 + 4);
}

// Pixel to cell: floor division with the "- 2" row offset; outside the board nothing is hit.
TEST(BoardPixels, aPixelHitsTheCellUnderIt) {
    BoardRig rig;
    // Sixteen equal rows make every column a single colour, so any hit above the preview row has a
    // group to mark, and the code answered tells which column was hit.
    rig.load(Rows(16, "012301230123"));
    Board& b = rig.board;
    const int left = b.getLeftEdge(), bottom = b.getBottomEdge(), size = BoardRig::kBlock;
    // The expected rows fit floor((bottom - 2 - y) / size): y = bottom - 2 - size gives row 1,
    // bottom - 2 gives row 0, and bottom - 1 gives floor(-1 / size) = -1, a miss. The last case
    // gives (15 * size + 1) / size = 15, the top row.
    struct Case {
        int x, y;
        int expected;  // the code acted on
    } cases[] = {
        {left, bottom - 2 - size, 0},                   // column 0, row 1's lowest pixel
        {left - 1, bottom - 2 - size, -1},              // left of the board: no longer column 0
        {left + 12 * size, bottom - 40, -1},            // right of the board
        {left + size, bottom - 1, -1},                  // below row 0 (truncation made it row 0)
        {left + size, bottom - 2, 1},                   // row 0, the preview row: its code unmarked
        {left + 2 * size, bottom - 2 - 16 * size, -1},  // above the board
        {left + 3 * size + 29, bottom - 3 - 15 * size, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(b.HighlightBlocksAt(c.x, c.y, -1), c.expected) << c.x << ", " << c.y;
        const int marked = b.CountRemovableBlocks();
        // The second condition holds from row 1 upwards. A press on row 0 answers its code but
        // must leave no marks, so the answer alone does not tell whether anything will be removed.
        EXPECT_EQ(marked > 0, c.expected >= 0 && c.y < bottom - 2 - size + 1) << c.x << ", " << c.y;
        // A press leaves its marks standing, so without this the next case would count them too.
        std::memset(b.marks, 0, sizeof b.marks);
    }
}

TEST(BoardPixels, theSliderWrapZoneBelongsToTheWrappingColumn) {
    BoardRig rig(MODE_SLIDER);
    rig.load({"001122334455", "012345012345"});
    Board& b = rig.board;
    b.rowOffset[1] = 10;  // row 1 slides right: its last column shows at the left edge
    b.rowOffset[0] = 0;
    const int y = rig.pixelY(1);
    // Row 1 is drawn 10 pixels to the right, so column 0 begins at left + 10 and the first 10
    // pixels show column 11. Pixel 5 lies in that strip.
    EXPECT_EQ(b.HighlightBlocksAt(b.getLeftEdge() + 5, y, -1), 5) << "the last column's code";
    EXPECT_EQ(b.marks[11][1], 1);
    b.rowOffset[1] = -10;
    EXPECT_EQ(b.HighlightBlocksAt(b.getLeftEdge() + 12 * BoardRig::kBlock - 5, y, -1), 0)
        << "past the right end wraps to column 0";
    // The row slides right again, but the pixel is two whole blocks outside the board. A single
    // wrap does not bring it back in, so it is a miss.
    b.rowOffset[1] = 10;
    EXPECT_EQ(b.HighlightBlocksAt(b.getLeftEdge() - 2 * BoardRig::kBlock, y, -1), -1) << "one wrap only";
}

// One press and the marks it must leave. Strings run from the top row down to row 0, and the rows
// above those drawn are empty.
struct MarkCase {
    // Also becomes part of the test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    int mode;
    bool bonus;
    Rows board;
    // Any code other than -1 is a power-up held by the player. It acts in place of what the cell
    // holds, even when the cell is empty.
    int column, row, code;  // the press; code -1: the cell's own
    // The code acted on, or -1 for an empty, unbreakable or tough cell. The preview row answers
    // its code although nothing is marked, so this value and the marks are checked apart.
    int expected;           // HighlightBlocksAt's result
    Rows marks;             // the lowest rows of the mark grid
};

// gtest finds this overload through the argument's namespace and prints the case's name on a
// failure; without it the struct would be shown as raw bytes.
void PrintTo(const MarkCase& c, std::ostream* out) { *out << c.name; }

class BoardPressMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(BoardPressMarks, marksWhatAPressRemoves) {
    const MarkCase& c = GetParam();
    BoardRig rig(c.mode);
    rig.board.bonusLevel = c.bonus;
    rig.load(c.board);
    // Only the answer and the marks matter here; the bursts of colour bombs have their own test
    // below.
    rig.board.effectsOn = false;
    EXPECT_EQ(rig.board.HighlightBlocksAt(rig.pixelX(c.column), rig.pixelY(c.row), c.code), c.expected);
    // Compares just as many of the lowest rows as the case lists, so a mark higher up is not
    // noticed unless the case draws that row.
    EXPECT_EQ(rig.marksText(static_cast<int>(c.marks.size())), c.marks);
}

// The super bomb in the corner marks a disc: cell (3, 3), at 9 + 9 = 18, is in and cell (4, 2), at
// 16 + 4 = 20, is out, so the limit on the squared distance lies between them. A colour bomb fires
// only when it is pressed itself: joining a group marks it, but the lone 1 at column 7 stays
// unmarked. Blasters spare unbreakables; a super bomb spares them in a puzzle but not in classic
// mode. A tough block refuses a press yet is taken by a row blaster.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardPressMarks,
    ::testing::Values(
        MarkCase{"twoOfAColourAreBothMarked",
                 MODE_CLASSIC,
                 false,
                 {"............", "..11........", "012301230123"},
                 2,
                 1,
                 -1,
                 1,
                 {"............", "..xx........", "............"}},
        MarkCase{"theColourBombOfTheColourJoinsItsGroupWithoutFiring",
                 MODE_CLASSIC,
                 false,
                 {"....b.......", "..111..1....", "000000000000"},
                 2,
                 1,
                 -1,
                 1,
                 {"....x.......", "..xxx.......", "............"}},
        MarkCase{"aColourBombMarksItsColourEveryBombOfItAndEverySuperBomb",
                 MODE_CLASSIC,
                 false,
                 {"2.....b....S", "1.....1...2.", "b1..1....1..", "000000000000"},
                 0,
                 1,
                 -1,
                 BLOCK_COLOUR_BOMB + 1,
                 {"......x....x", "x.....x.....", "xx..x....x..", "............"}},
        MarkCase{
            "aSuperBombInTheCornerMarksItsDisc",
            MODE_PUZZLE,
            false,
            {"111111111111", "111111111111", "111111111111", "111111111111", "111111111111", "S11111111111"},
            0,
            0,
            -1,
            BLOCK_SUPER_BOMB,
            {"............", "xx..........", "xxxx........", "xxxx........", "xxxxx.......", "xxxxx......."}},
        MarkCase{"aPuzzleSuperBombSparesUnbreakables",
                 MODE_PUZZLE,
                 false,
                 {"UU..........", "S1U........."},
                 0,
                 0,
                 -1,
                 BLOCK_SUPER_BOMB,
                 {"............", "xx.........."}},
        MarkCase{"elsewhereASuperBombTakesUnbreakablesToo",
                 MODE_CLASSIC,
                 false,
                 {"UU..........", "S1U.........", "333333333333"},
                 0,
                 1,
                 -1,
                 BLOCK_SUPER_BOMB,
                 {"xx..........", "xxx.........", "............"}},
        MarkCase{"aRowBlasterSparesUnbreakables",
                 MODE_CLASSIC,
                 false,
                 {"1.1.........", "0U2R.3T.U445", "000000000000"},
                 3,
                 1,
                 -1,
                 BLOCK_ROW_BLASTER,
                 {"............", "x.xx.xx..xxx", "............"}},
        MarkCase{
            "aRelapseRowAndColumnBlasterSparesThePreviewRows",
            MODE_RELAPSE,
            false,
            {"...1........", "...2........", "...3........", "...4........", "...5........", "...1........",
             "...2........", "...3........", "...4........", "...5........", "...1........", "...2........",
             "...3........", "...4........", "1.2X45......", "...0........"},
            3,
            1,
            -1,
            BLOCK_ROW_COLUMN_BLASTER,
            {"............", "...x........", "...x........", "...x........", "...x........", "...x........",
             "...x........", "...x........", "...x........", "...x........", "...x........", "...x........",
             "...x........", "...x........", "x.xxxx......", "............"}},
        MarkCase{"aSliderRowAndColumnBlasterTakesItsRowAndColumnAsElsewhere",
                 MODE_SLIDER,
                 false,
                 {"..2.........", "..X.U.1.....", "0.3.........", "4..........."},
                 2,
                 2,
                 -1,
                 BLOCK_ROW_COLUMN_BLASTER,
                 {"..x.........", "..x...x.....", "..x.........", "............"}},
        MarkCase{"anUnbreakableIsRefused",
                 MODE_CLASSIC,
                 false,
                 {"U1..........", "000000000000"},
                 0,
                 1,
                 -1,
                 -1,
                 {"............", "............"}},
        MarkCase{"aToughBlockIsRefused",
                 MODE_CLASSIC,
                 false,
                 {"T1..........", "000000000000"},
                 0,
                 1,
                 -1,
                 -1,
                 {"............", "............"}},
        MarkCase{"thePreviewRowAnswersItsCodeUnmarked",
                 MODE_CLASSIC,
                 false,
                 {"............", "4..........."},
                 0,
                 0,
                 -1,
                 4,
                 {"............", "............"}},
        MarkCase{"anEmptyCellIsAMiss",
                 MODE_CLASSIC,
                 false,
                 {"............", "000000000000"},
                 5,
                 1,
                 -1,
                 -1,
                 {"............", "............"}},
        MarkCase{"aHeldPowerUpActsOnAnEmptyCell",
                 MODE_CLASSIC,
                 false,
                 {"............", "1111........", "000000000000"},
                 4,
                 1,
                 BLOCK_ROW_BLASTER,
                 BLOCK_ROW_BLASTER,
                 {"............", "xxxx........", "............"}},
        // From the empty base-row cells the fill climbs every empty column, so blocks still falling
        // anywhere above them join; an occupied base-row cell beyond an empty one does not.
        MarkCase{
            "theFillRunsAlongEmptyBaseRowCellsAndUpThroughGaps",
            MODE_CLASSIC,
            false,
            {".....2.2....", ".....2......", ".....2......", "......2.....", "22...2......", "000000000000"},
            5,
            1,
            -1,
            2,
            {".....x.x....", ".....x......", ".....x......", "......x.....", ".....x......", "............"}},
        MarkCase{"aPressOnAnHourglassMarksItAlone",
                 MODE_CLASSIC,
                 false,
                 {"HH..........", "000000000000"},
                 0,
                 1,
                 -1,
                 BLOCK_HOURGLASS,
                 {"x...........", "............"}},
        MarkCase{"aBonusBoardPlaysFromRowZero",
                 MODE_CLASSIC,
                 true,
                 {"............", "33.........."},
                 0,
                 0,
                 -1,
                 3,
                 {"............", "xx.........."}}),
    [](const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

// In relapse the answer is a mask of the kinds marked, 1 for the top stack and 2 for the bottom
// one. Column 2 holds kind 2 and column 3 holds kind 1, so the answer is 1 | 2 = 3. In classic
// mode the kinds play no part and the answer is 1.
TEST(BoardPressMarks, relapseMarkingAnswersTheKindsItTookAndClimbsNoGap) {
    const Rows board = {"..2.........", "............", "..22........", "000000000000"};
    BoardRig relapse(MODE_RELAPSE);
    relapse.load(board);
    relapse.loadKinds({"222222222222", "222222222222", "222122222222", "222222222222"});
    // The fill stops at the empty cell in row 2, so the like block in row 3 stays unmarked.
    EXPECT_EQ(relapse.board.MarkToRemove(2, 1, 2), 3) << "a bottom-stack and a top-stack block";
    EXPECT_EQ(relapse.marksText(4), Rows({"............", "............", "..xx........", "............"}));

    BoardRig classic(MODE_CLASSIC);
    classic.load(board);
    EXPECT_EQ(classic.board.MarkToRemove(2, 1, 2), 1);
    EXPECT_EQ(classic.marksText(4), Rows({"..x.........", "............", "..xx........", "............"}))
        << "elsewhere the block falling above the gap joins";
}

// The pressed bomb sets off every bomb of its colour wherever it stands; the one at column 8
// touches no block at all. The pressed bomb is also found in that search and must not burst a
// second time.
TEST(BoardPressMarks, colourBombsBurstOnceEachUnlessTheHoverSuppressesEffects) {
    BoardRig rig;
    rig.load({"b.....b.b...", "1.....1.....", "000000000000"});
    rig.board.HighlightBlocksAt(rig.pixelX(0), rig.pixelY(2), -1);
    // The vectors are compared in order, so the bursts must also come from left to right.
    const std::vector<Effect> bursts = {
        {Effect::RADIAL, 0, 2, 1}, {Effect::RADIAL, 6, 2, 1}, {Effect::RADIAL, 8, 2, 1}};
    EXPECT_EQ(rig.view.effects, bursts);

    // Drops the three bursts already recorded, so that the checks below see new ones only.
    rig.view.effects.clear();
    // Two separate switches stop the bursts. Each is tried alone, which is why this one is turned
    // off again before effectsOn is.
    rig.board.effectsSuppressed = true;
    rig.board.ColorBombToRemove(1, 2, 0);
    EXPECT_TRUE(rig.view.effects.empty());
    rig.board.effectsSuppressed = false;
    rig.board.effectsOn = false;
    rig.board.ColorBombToRemove(1, -1, -1);
    EXPECT_TRUE(rig.view.effects.empty()) << "specialFX off";
}

// The rows overlap by as many pixels as their offsets differ. At -8 the 3 in column 1 of row 2
// starts 8 pixels before the right end of column 0, so it lies over the pressed block by 8 pixels
// and joins. At -7 it lies over it by 7 and does not.
TEST(BoardSliderGroup, joinsDiagonallyOnlyWhenTheRowsAreEightPixelsApart) {
    BoardRig rig(MODE_SLIDER);
    rig.load({"............", ".3..........", "3..........3", "000000000000"});
    Board& b = rig.board;
    b.rowOffset[2] = -7;
    // Columns 0 and 11 count as neighbours because a sliding row closes into a ring. This holds
    // with row 1 itself not moved at all.
    b.SliderBricksMarkToRemove(0, 1, 3);
    EXPECT_EQ(rig.marksText(4), Rows({"............", "............", "x..........x", "............"}))
        << "the row wraps; 7 pixels do not join the row above";
    // Without this the two marks of the first call would still stand, and the second result would
    // not show what that call marked by itself.
    std::memset(b.marks, 0, sizeof b.marks);
    b.rowOffset[2] = -8;
    b.SliderBricksMarkToRemove(0, 1, 3);
    EXPECT_EQ(rig.marksText(4), Rows({"............", ".x..........", "x..........x", "............"}));
}

// A cell with two like neighbours is enough to find a group of three or more, since any connected
// group that large has such a cell and a pair has none. In the vertical case the middle block at
// row 14 has one above and one below. Bombs and blasters that fire count on their own, without
// neighbours. Last-line blocks never count, not even three that touch.
TEST(BoardQueries, aMoveNeedsTwoLikeNeighboursOrAFiringSpecial) {
    struct Case {
        const char* name;
        int mode;
        Rows board;
        bool move;
    } cases[] = {
        {"twoInARowAreNoMove", MODE_CLASSIC, {"11..........", "000000000000"}, false},
        {"anLIsAMove", MODE_CLASSIC, {"1...........", "11..........", "000000000000"}, true},
        {"theNeighboursBelowTheBaseRowDoNotCount", MODE_CLASSIC, {"1...........", "1..........."}, false},
        {"aVerticalThreeAtTheTopIsAMove",
         MODE_CLASSIC,
         {"2...........", "2...........", "2...........", "1...........", "3...........", "1...........",
          "3...........", "1...........", "3...........", "1...........", "3...........", "1...........",
          "3...........", "1...........", "3...........", "0..........."},
         true},
        {"relapseLooksNoHigherThanRowFourteen",
         MODE_RELAPSE,
         {"2...........", "2...........", "1...........", "3...........", "1...........", "3...........",
          "1...........", "3...........", "1...........", "3...........", "1...........", "3...........",
          "1...........", "3...........", "1...........", "0..........."},
         false},
        {"aSuperBombIsAMove", MODE_CLASSIC, {"S...........", "000000000000"}, true},
        {"aRowBlasterIsAMove", MODE_CLASSIC, {"R...........", "000000000000"}, true},
        {"hourglassScrambleToughAndLastLineAreNot", MODE_CLASSIC, {"HCTULLBB....", "000000000000"}, false},
        {"lastLineBlocksGroupButAreNoMove",
         MODE_CLASSIC,
         {"L...........", "LL..........", "000000000000"},
         false},
    };
    for (const Case& c : cases) {
        BoardRig rig(c.mode);
        rig.load(c.board);
        EXPECT_EQ(rig.board.isValidMove(), c.move) << c.name;
    }
}

// In relapse the answer uses the same bits as the kinds: 1 when the top stack is gone, 2 when the
// bottom one is, 3 for both. A single block of kind 1 therefore leaves 2. In other modes it is
// just 1 or 0. Row 0 is skipped as a preview row, but a bonus board and a puzzle have none, so a
// block there still counts.
TEST(BoardQueries, allBlocksGoneIgnoresUnbreakablesAndInRelapseMasksTheStacks) {
    struct Case {
        const char* name;
        int mode;
        bool bonus;
        Rows board, kinds;
        int expected;
    } cases[] = {
        {"emptyButUnbreakables", MODE_CLASSIC, false, {"..U.........", "012345012345"}, {}, 1},
        {"aBlockLeft", MODE_CLASSIC, false, {"..1.........", "012345012345"}, {}, 0},
        {"aBonusBoardCountsRowZero", MODE_CLASSIC, true, {"............", "1..........."}, {}, 0},
        {"aPuzzleCountsRowZero", MODE_PUZZLE, false, {"............", "1..........."}, {}, 0},
        {"relapseOnlyTopStackLeft",
         MODE_RELAPSE,
         false,
         {"..1.........", "000000000000"},
         {"221222222222", "222222222222"},
         2},
        {"relapseOnlyBottomStackLeft",
         MODE_RELAPSE,
         false,
         {"..1.........", "000000000000"},
         {"222222222222", "222222222222"},
         1},
        {"relapseBothLeft",
         MODE_RELAPSE,
         false,
         {"..11........", "000000000000"},
         {"221222222222", "222222222222"},
         0},
        {"relapseBothGoneButThePreviewRows", MODE_RELAPSE, false, {"............", "000000000000"}, {}, 3},
    };
    for (const Case& c : cases) {
        BoardRig rig(c.mode);
        rig.board.bonusLevel = c.bonus;
        rig.load(c.board);
        // Cases without kinds keep those the rig already has; they matter only when a relapse
        // board still holds blocks.
        if (!c.kinds.empty()) rig.loadKinds(c.kinds);
        EXPECT_EQ(rig.board.AllBlocksGone(), c.expected) << c.name;
    }
}

TEST(BoardQueries, countBlockCountsThePreviewRowsToo) {
    BoardRig rig(MODE_RELAPSE);
    // The strings run downwards, so rows[0] is row 15, rows[8] is row 7 and rows[15] is row 0. The
    // two outer ones are relapse's preview rows, and the count is 2 + 1 + 2 = 5.
    Rows rows(16, "............");
    rows[0] = "1..........1";
    rows[8] = "..1.........";
    rows[15] = "11..........";
    rig.load(rows);
    EXPECT_EQ(rig.board.countBlock(1), 5);
    // The board has 12 * 16 = 192 cells, and each one not holding a 1 is empty.
    EXPECT_EQ(rig.board.countBlock(BLOCK_EMPTY), 192 - 5);
}

TEST(BoardHighlights, theMarksBecomeHighlightsAndAreCleared) {
    BoardRig rig(MODE_SLIDER);
    rig.load({"111.........", "000000000000"});
    // An old highlight on a cell the press does not mark: HighlightBlocks must turn it off as well
    // as turn new ones on.
    rig.view.blocks[5][1].highlighted = true;
    rig.board.rowOffset[1] = 4;
    // The press is moved by the same 4 pixels as the row, so it still hits column 0.
    rig.board.HighlightBlocksAt(rig.pixelX(0) + 4, rig.pixelY(1), -1);
    // Set by hand, since the press does not reach this cell. In a shifted row the last column also
    // shows at the other end, and that part is drawn by the row's edge sprite, which has to light
    // up with the cell.
    rig.board.marks[11][1] = 1;  // the wrapping cell, shown by the edge sprite
    rig.board.HighlightBlocks();
    EXPECT_TRUE(rig.view.blocks[0][1].highlighted);
    EXPECT_TRUE(rig.view.blocks[2][1].highlighted);
    EXPECT_FALSE(rig.view.blocks[5][1].highlighted);
    EXPECT_TRUE(rig.view.edges[1].highlighted);
    // Highlighting uses the marks up, so the next press starts from an empty grid.
    EXPECT_EQ(rig.board.CountRemovableBlocks(), 0);
}

// The expected values fit eight directions taken clockwise from the left: 0 left, 1 up-left, 2 up,
// up to 7 down-left. From the cursor at (1, 1) the marks at (0, 2), (1, 2) and (2, 0) are
// therefore directions 1, 2 and 5. The mark on the cursor's own cell is never looked at.
TEST(BoardQueries, lookReadsTheOutlineCursorsEightNeighbours) {
    BoardRig rig;
    Board& b = rig.board;
    b.marks[1][1] = b.marks[0][2] = b.marks[1][2] = b.marks[2][0] = 1;
    b.outlineColumn = 1;
    b.outlineRow = 1;
    const bool expected[8] = {false, true, true, false, false, true, false, false};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(b.look(d), expected[d]) << "direction " << d;
    // A direction outside 0 to 7 answers false.
    EXPECT_FALSE(b.look(8));
    EXPECT_FALSE(b.look(-1));
    b.outlineColumn = 0;
    b.outlineRow = 15;
    b.marks[0][15] = 1;
    // In the top left corner, left, up-left, up and up-right all lead off the board. They must
    // answer false without reading outside the marks grid.
    for (int d = 0; d < 4; ++d) EXPECT_FALSE(b.look(d)) << "outside the 12 x 16 board, direction " << d;
}

// Each unbreakable gets its own burst, three in all, while the sound is played once for the whole
// call however many there are.
TEST(BoardQueries, explodingUnbreakablesBurstsThemOnceWithOneSound) {
    BoardRig rig(MODE_PUZZLE);
    rig.load({"U.U.........", "1U.........."});
    rig.board.ExplodeUnbreakables();
    EXPECT_EQ(rig.view.effects.size(), 3u);
    EXPECT_EQ(rig.sounds.count("p14"), 1);
    // The sprite is hidden although the grid still holds the block, so after this call the picture
    // and the grid differ on purpose. The ordinary block beside it stays visible.
    EXPECT_FALSE(rig.view.blocks[1][0].visible);
    EXPECT_TRUE(rig.view.blocks[0][0].visible);
    EXPECT_EQ(rig.board.blocks[1][0], BLOCK_UNBREAKABLE) << "the grid keeps them";

    BoardRig quiet(MODE_PUZZLE);
    quiet.load({"U..........."});
    // With effects off there is neither burst nor sound, but the sprites must still be hidden:
    // that part does not depend on the effects.
    quiet.board.effectsOn = false;
    quiet.board.ExplodeUnbreakables();
    EXPECT_TRUE(quiet.sounds.events.empty());
    EXPECT_FALSE(quiet.view.blocks[0][0].visible);
}

// The code is changed in place through a reference. Of the codes listed only 24, 25, 46 and 47
// change; the others pass through, -1 included. A 24 that has become 22 stays 22 if it is
// converted again.
TEST(BoardQueries, puzzleCodesConvertToBlockCodes) {
    const int cases[][2] = {{24, 22}, {25, 23}, {46, 14}, {47, 15}, {22, 22}, {3, 3}, {-1, -1}, {12, 12}};
    for (const auto& c : cases) {
        int code = c[0];
        Board::ConvertPuzzleColorValue(code);
        EXPECT_EQ(code, c[1]) << c[0];
    }
}

}  // namespace
