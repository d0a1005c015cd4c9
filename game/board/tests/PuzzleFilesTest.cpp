// The parlor and quest puzzle files: what a good file loads, where the canvas finds each cell, and a
// table of broken files that load no puzzle (or drop only the solution).
#include <gtest/gtest.h>

#include <string>

#include "corelib/io/ByteArrayInputStream.h"
#include "game/board/ParlorPuzzles.h"
#include "game/board/QuestPuzzle.h"

namespace {

// 192 cells, one row of 12 to a line, every cell the same code except those given.
std::string cells(int fill, std::initializer_list<std::pair<int, int>> exceptions = {}) {
    // An exception's index counts cells row by row, so index 13 is row 1, column 1. With fill 0
    // the first cell is the two characters "0 ", so the tests' substr(2) cuts exactly one cell and
    // leaves 191.
    int codes[PuzzleReader::kCells];
    for (int& code : codes) code = fill;
    for (const auto& [index, code] : exceptions) codes[index] = code;
    std::string text;
    for (int i = 0; i < PuzzleReader::kCells; ++i)
        text += std::to_string(codes[i]) + (i % Board::kColumns == Board::kColumns - 1 ? "\r\n" : " ");
    return text;
}

ParlorPuzzles readParlor(const std::string& text) {
    io::ByteArrayInputStream in(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
    return ParlorPuzzles::read(in);
}

QuestPuzzle readQuest(const std::string& text) {
    io::ByteArrayInputStream in(reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
    return QuestPuzzle::read(in);
}

// The tables quote only the part of a message that tells one failure from another, so rewording
// the rest breaks no test.
bool mentions(const lang::String& error, const std::string& part) {
    return std::string(error.c_str()).find(part) != std::string::npos;
}

TEST(ParlorPuzzles, twoPuzzlesLoadInFileOrderInTheCanvasLayout) {
    const std::string text = "; two puzzles\r\n2\r\n7 \"Twin Towers\" ; the first\r\n" +
                             cells(1, {{0, 24}, {13, 46}}) + "9 Lonely\r\n" + cells(-1, {{5, 2}, {191, 47}}) +
                             "trailing words are not read 5 6";
    const ParlorPuzzles puzzles = readParlor(text);
    ASSERT_TRUE(puzzles.loaded()) << puzzles.error.c_str();
    ASSERT_EQ(puzzles.count(), 2);
    EXPECT_STREQ(puzzles.puzzles[0].name.c_str(), "Twin Towers");
    EXPECT_STREQ(puzzles.puzzles[1].name.c_str(), "Lonely");

    lang::IntArray data;
    puzzles.levelData(data);
    // One entry for the count, then 193 for each puzzle: its number and its 192 cells. Two puzzles
    // make 387 entries, with the numbers at 1 and 194 and the first cells at 2 and 195.
    ASSERT_EQ(data.length, 1 + 2 * 193);
    EXPECT_EQ(data[0], 2);
    EXPECT_EQ(data[1], 7);
    EXPECT_EQ(data[2], 24);  // stored codes, as the chooser converts them itself
    EXPECT_EQ(data[194], 9);
    EXPECT_EQ(data[195], -1);  // puzzle 2's cells are entries 195 to 386
    EXPECT_EQ(data[200], 2);
    EXPECT_EQ(data[386], 47);
    // LoadPuzzleColor's entry 193 x p - 191 + row x 12 + column, converted.
    EXPECT_EQ(data[193 * 2 - 191 + 0 * 12 + 5], 2);
    EXPECT_EQ(puzzles.blockCode(2, 0, 5), 2);
    // blockCode converts the stored code, which levelData leaves alone: 24 becomes the unbreakable
    // block, 46 the row blaster and 47 the row and column blaster, while the colours 1 and 2 stay
    // as they are. Puzzles count from 1, rows and columns from 0.
    EXPECT_EQ(puzzles.blockCode(1, 0, 0), BLOCK_UNBREAKABLE);
    EXPECT_EQ(puzzles.blockCode(1, 1, 1), BLOCK_ROW_BLASTER);
    EXPECT_EQ(puzzles.blockCode(2, 15, 11), BLOCK_ROW_COLUMN_BLASTER);
    EXPECT_EQ(puzzles.blockCode(1, 3, 4), 1);
    EXPECT_EQ(puzzles.blockCode(3, 0, 0), BLOCK_EMPTY);
    EXPECT_EQ(puzzles.blockCode(1, 16, 0), BLOCK_EMPTY);
    // The same lookups over the canvas's copy.
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(data, 2, 0, 5), 2);
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(data, 1, 1, 1), BLOCK_ROW_BLASTER);
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(data, 2, 15, 11), BLOCK_ROW_COLUMN_BLASTER);
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(data, 3, 0, 0), BLOCK_EMPTY);
    // Each coordinate has to be checked, not just the final index: puzzle 0 would give a negative
    // index, but column -1 of puzzle 1 would give 193 - 191 - 1 = 1, a valid entry that holds the
    // puzzle's number.
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(data, 0, 0, 0), BLOCK_EMPTY);
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(data, 1, 0, -1), BLOCK_EMPTY);
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(lang::IntArray(), 1, 0, 0), BLOCK_EMPTY);
    // 193 x 2147483647 does not fit in an int, so this puzzle number has to be ruled out without
    // relying on an index computed in int.
    EXPECT_EQ(ParlorPuzzles::blockCodeIn(data, 2147483647, 0, 0), BLOCK_EMPTY);
}

TEST(ParlorPuzzles, aBrokenFileLoadsNoPuzzleAndSaysWhy) {
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "does not begin with the number"},
        {"only a comment", "; nothing\r\n", "does not begin with the number"},
        {"count is a word", "two 1 a " + cells(0), "does not begin with the number"},
        {"count 0", "0", "is 0, not 1 to 999"},
        {"count negative", "-3 1 a " + cells(0), "is -3"},
        {"count too large", "1000 1 a " + cells(0), "is 1000"},
        {"count beyond int", "99999999999999 1 a " + cells(0), "is 2147483647"},
        {"fewer puzzles than the count", "2 1 a " + cells(0), "puzzle 2 of 2 is missing"},
        {"number missing", "1 \"Name first\" 3 " + cells(0), "does not begin with its number"},
        {"name missing", "1 4 " + cells(0), "has no name"},
        {"a cell short", "1 4 a " + cells(0).substr(2), "cell 191 (row 15, column 11) is missing"},
        {"a cell is a word", "1 4 a x " + cells(0), "cell 0 (row 0, column 0) on line 1 is \"x\""},
        {"gravity bomb", "1 4 a " + cells(0, {{12, 20}}), "cell 12 (row 1, column 0) on line 2 holds 20"},
        {"last-line block", "1 4 a " + cells(0, {{30, 28}}), "holds 28"},
        {"below empty", "1 4 a " + cells(0, {{1, -2}}), "holds -2"},
        {"huge code", "1 4 a " + cells(0, {{1, 1000000}}), "holds 1000000"},
    };
    for (const auto& c : cases) {
        const ParlorPuzzles puzzles = readParlor(c.text);
        EXPECT_FALSE(puzzles.loaded()) << c.what;
        EXPECT_EQ(puzzles.count(), 0) << c.what;
        EXPECT_TRUE(mentions(puzzles.error, c.error)) << c.what << ": " << puzzles.error.c_str();
    }
}

TEST(ParlorPuzzles, everyPuzzleCodeIsTakenAndNoOther) {
    // The code fills all 192 cells. Of the 66 codes tried, 24 are taken: the 18 from -1 to 16 and
    // six single ones. The range runs past both ends, so the rejected neighbours -2, 17 and 48 are
    // tried as well.
    for (int code = -5; code <= 60; ++code) {
        const bool puzzleCode = (code >= -1 && code <= 16) || code == 22 || code == 23 || code == 24 ||
                                code == 25 || code == 46 || code == 47;
        EXPECT_EQ(readParlor("1 1 a " + cells(code)).loaded(), puzzleCode) << code;
    }
    // A fraction is truncated, as every number of the file is.
    EXPECT_EQ(readParlor("1.9 1 a " + cells(0, {{0, 2}})).count(), 1);
    // substr(2) removes the first 0 and 2.7 takes its place, so the puzzle still has 192 cells and
    // the first one reads as 2.
    EXPECT_EQ(readParlor("1 1 a 2.7 " + cells(0).substr(2)).blockCode(1, 0, 0), 2);
}

TEST(QuestPuzzle, theItemIsNamedByAreaAndNodeNumber) {
    // The node is passed counting from 0 and named counting from 1, so node 4 gives 5; the area
    // goes in unchanged.
    EXPECT_STREQ(QuestPuzzle::itemName(3, 4).c_str(), "+puzzle3_5");
    EXPECT_STREQ(QuestPuzzle::itemName(10, 0).c_str(), "+puzzle10_1");
}

TEST(QuestPuzzle, loadsTheBoardTheParAndTheSolution) {
    // After the title and the par come the 192 cells, then the solution as pairs of row and column
    // up to the end of the text. Exception 12 is the first cell of row 1.
    const QuestPuzzle puzzle = readQuest("\"Clam Riddle\" ; the title is not shown\r\n3\r\n" +
                                         cells(-1, {{0, 1}, {1, 25}, {12, 46}}) +
                                         "0 1\r\nthen 1 0 ; a word is skipped\r\n15 11\r\n");
    ASSERT_TRUE(puzzle.loaded) << puzzle.error.c_str();
    EXPECT_STREQ(puzzle.title.c_str(), "Clam Riddle");
    EXPECT_EQ(puzzle.par, 3);
    EXPECT_EQ(puzzle.solution, (std::vector<QuestPuzzle::Click>{{0, 1}, {1, 0}, {15, 11}}));
    EXPECT_EQ(puzzle.blockCode(0, 0), 1);
    EXPECT_EQ(puzzle.blockCode(0, 1), BLOCK_TOUGH);
    EXPECT_EQ(puzzle.blockCode(1, 0), BLOCK_ROW_BLASTER);
    EXPECT_EQ(puzzle.blockCode(5, 5), BLOCK_EMPTY);
    EXPECT_EQ(puzzle.blockCode(-1, 0), BLOCK_EMPTY);
    EXPECT_TRUE(puzzle.error.isEmpty());
}

TEST(QuestPuzzle, aPuzzleWithoutEveryCellIsNotLoaded) {
    // Unlike the solution, the cells allow no stray word: the first 20 characters hold ten cells,
    // so "oops" stands where cell 10 belongs and the load fails, though 192 good cells follow it.
    const struct {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "is empty"},
        {"only a title", "Knot", "ends after its title"},
        {"no title", "3 " + cells(0), "does not begin with its title"},
        {"no cells", "Knot 3", "cell 0 (row 0, column 0) is missing"},
        {"191 cells", "Knot 3 " + cells(0).substr(2), "cell 191 (row 15, column 11) is missing"},
        {"a word among the cells", "Knot 3 " + cells(0).substr(0, 20) + "oops " + cells(0), "is \"oops\""},
        {"no puzzle code", "Knot 3 " + cells(0, {{100, 17}}), "holds 17"},
    };
    for (const auto& c : cases) {
        const QuestPuzzle puzzle = readQuest(c.text);
        EXPECT_FALSE(puzzle.loaded) << c.what;
        EXPECT_TRUE(puzzle.solution.empty()) << c.what;
        EXPECT_TRUE(mentions(puzzle.error, c.error)) << c.what << ": " << puzzle.error.c_str();
    }
}

// The board stays playable; only the hints and the par go.
TEST(QuestPuzzle, aBrokenOrMissingSolutionLeavesNoParAndNoHints) {
    // One bad click voids the whole solution: in "0 0 16 0" the first click is good, yet none is
    // kept and the par of 5 becomes 0. A word is passed over only where a row is expected; in "0 0
    // 1 x 2" it follows a row, which then counts as having no column. The errors number clicks
    // from 1.
    const struct {
        const char* what;
        std::string tail;
        int par;
        size_t clicks;
        const char* error;
    } cases[] = {
        {"no solution", "", 0, 0, ""},
        {"only words", "none yet", 0, 0, ""},
        {"row off the board", "0 0 16 0", 0, 0,
         "click 2 of the solution, row 16 column 0, lies off the board"},
        {"column off the board", "0 12", 0, 0, "column 12"},
        {"negative row", "-1 0", 0, 0, "row -1"},
        {"a row without its column", "0 0 1", 0, 0, "click 2 of the solution has a row and no column"},
        {"a word for the column", "0 0 1 x 2", 0, 0, "has a row and no column"},
        {"a good solution", "0 0 1 1", 5, 2, ""},
    };
    for (const auto& c : cases) {
        const QuestPuzzle puzzle = readQuest("Knot 5 " + cells(0) + c.tail);
        EXPECT_TRUE(puzzle.loaded) << c.what;
        EXPECT_EQ(puzzle.par, c.par) << c.what;
        EXPECT_EQ(puzzle.solution.size(), c.clicks) << c.what;
        EXPECT_TRUE(mentions(puzzle.error, c.error)) << c.what << ": " << puzzle.error.c_str();
    }
    // A par that is a word or below 0 is no par, though the hints stay.
    const QuestPuzzle wordPar = readQuest("Knot many " + cells(0) + "0 0");
    // The word still fills the par's place, so the cells after it are read from the right start
    // and the one click survives.
    EXPECT_EQ(wordPar.par, 0);
    EXPECT_EQ(wordPar.solution.size(), 1u);
    EXPECT_EQ(readQuest("Knot -4 " + cells(0) + "0 0").par, 0);
}

TEST(QuestPuzzle, aMissingItemIsNotLoaded) {
    // Node 98 is item 99. A missing item ends in the same error as an empty text, led by the
    // item's name to show which one was asked for.
    const QuestPuzzle puzzle = QuestPuzzle::load(9, 98);
    EXPECT_FALSE(puzzle.loaded);
    EXPECT_EQ(puzzle.par, 0);
    EXPECT_TRUE(mentions(puzzle.error, "+puzzle9_99: the puzzle is empty")) << puzzle.error.c_str();
}

}  // namespace
