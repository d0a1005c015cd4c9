// The puzzle solver: a click plays as the puzzle mode's press, the search finds the fewest clicks
// (checked against trying every order on small boards), refuses what cannot be solved, stored
// solutions replay or say where they fail, and the source files read back what was written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "corelib/util/Random.h"
#include "tools/puzzlesolver/PuzzlePlay.h"
#include "tools/puzzlesolver/PuzzleSolver.h"
#include "tools/puzzlesolver/PuzzleSource.h"

using namespace puzzlesolver;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::string>;

// A puzzle's stored cells from rows of 12 characters, the top row first and the last string row 0:
// '.' empty, '0' to '5' colours, 'a' to 'f' colour bombs, 'S' super bomb, 'H' hourglass, 'R' row
// blaster, 'X' row-and-column blaster, 'C' scramble, 'U' unbreakable, 'T' tough (stored codes).
PuzzleReader::Cells puzzleOf(const Rows& rows) {
    PuzzleReader::Cells cells;
    // Cells above the given rows stay empty, as does a cell whose character is none of those
    // listed.
    cells.fill(-1);
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        // The last string is the bottom row: of three strings, the first becomes row 2 and the
        // third row 0.
        const int r = count - 1 - i;
        for (int c = 0; c < Board::kColumns; ++c) {
            // at() throws on a string shorter than 12 characters, so a mistyped board stops the
            // test instead of playing as another board.
            const char ch = rows[static_cast<size_t>(i)].at(static_cast<size_t>(c));
            int code = -1;
            if (ch >= '0' && ch <= '5') code = ch - '0';
            if (ch >= 'a' && ch <= 'f') code = 6 + ch - 'a';
            if (ch == 'S') code = 12;
            if (ch == 'H') code = 13;
            if (ch == 'R') code = 46;
            if (ch == 'X') code = 47;
            if (ch == 'C') code = 16;
            if (ch == 'U') code = 24;
            if (ch == 'T') code = 25;
            cells[static_cast<size_t>(r * Board::kColumns + c)] = code;
        }
    }
    return cells;
}

// The lowest rows of a grid in the same layout.
Rows rowsOf(const PuzzlePlay::Grid& grid, int rows) {
    // Indexed by code - 12, and the grid's codes differ from the stored ones past the hourglass:
    // the row blaster is 14 here and 46 in the file, the row-and-column blaster 15 and 47,
    // unbreakable 22 and 24, tough 23 and 25. startGrid lies between the two, so its conversion is
    // tested along with the play.
    static const std::string kSpecials = "SHRXC.....UT";
    Rows out;
    // Goes from the highest wanted row down, so that the result compares directly with strings
    // laid out for puzzleOf.
    for (int r = rows - 1; r >= 0; --r) {
        std::string line;
        for (int c = 0; c < Board::kColumns; ++c) {
            const int code = grid[static_cast<size_t>(r * Board::kColumns + c)];
            if (code == -1)
                line += '.';
            else if (code < 6)
                line += static_cast<char>('0' + code);
            else if (code < 12)
                line += static_cast<char>('a' + code - 6);
            else
                line += kSpecials.at(static_cast<size_t>(code - 12));
        }
        out.push_back(line);
    }
    return out;
}

// Each case makes one press on a fresh board and compares the lowest rows afterwards, as many as
// the case lists. Columns close toward the middle, between columns 5 and 6. In the colour bomb
// case 'a' is the bomb of colour 0: it takes the three 0s and the S, and the lone 1 then moves
// from column 1 to column 5.
TEST(PuzzlePlay, aClickRemovesWhatThePuzzlePressRemovesAndTheBoardSettles) {
    const struct {
        const char* what;
        Rows board;
        int row, column;
        bool removes;
        Rows after;
    } cases[] = {
        {"a pair is a miss", {"....11......"}, 0, 4, false, {"....11......"}},
        {"an empty cell is a miss", {"....11......"}, 0, 0, false, {"....11......"}},
        {"a tough block is refused", {"...TTT......"}, 0, 4, false, {"...TTT......"}},
        {"an unbreakable block is refused", {"...UUU......"}, 0, 4, false, {"...UUU......"}},
        // Row 0 is played in puzzles: the group falls and the right half closes toward the centre.
        {"a group falls and the columns close",
         {".....2......", ".....1......", "....0111.0.."},
         0,
         5,
         true,
         {"............", "....020....."}},
        {"blocks rest on an unbreakable block, which never falls",
         {"....2.......", "....U.......", "...111......"},
         0,
         4,
         true,
         {"....2.......", "....U.......", "............"}},
        {"a row blaster takes tough blocks but not unbreakable ones",
         {"...0........", "..TRU1......"},
         0,
         3,
         true,
         {"............", "...0U......."}},
        {"a row-and-column blaster takes its column from row 0",
         {"..2.........", "..1.........", "..X3........", "..0........."},
         1,
         2,
         true,
         {"............"}},
        {"a super bomb spares unbreakable blocks in puzzles",
         {"..1U1.......", "..2S2......."},
         0,
         3,
         true,
         {"...U........", "............"}},
        {"a colour bomb takes its colour everywhere and the super bombs",
         {"0.....S.....", "a1.0......0."},
         0,
         0,
         true,
         {".....1......"}},
        {"a group takes the bomb of its colour without firing it",
         {"00a0....0..."},
         0,
         0,
         true,
         {"......0....."}},
        {"an hourglass takes only itself", {"...H1......."}, 0, 3, true, {".....1......"}},
    };
    PuzzlePlay play;
    for (const auto& c : cases) {
        // One play object serves all cases, so each case must set its own grid before it clicks.
        play.setGrid(PuzzlePlay::startGrid(puzzleOf(c.board)));
        EXPECT_EQ(play.click(c.row, c.column), c.removes) << c.what;
        EXPECT_EQ(rowsOf(play.grid(), static_cast<int>(c.after.size())), c.after) << c.what;
    }
}

// The status is read straight from the start grid, with no click before it. Unbreakable blocks do
// not count against a solved board, while a pair, a single block, a tough block or an hourglass
// with no other move makes it lost.
TEST(PuzzlePlay, aBoardAtRestIsSolvedLostOrOpen) {
    PuzzlePlay play;
    const struct {
        Rows board;
        PuzzlePlay::Status status;
    } cases[] = {
        {{"UU..U......."}, PuzzlePlay::SOLVED}, {{"............"}, PuzzlePlay::SOLVED},
        {{"11.2........"}, PuzzlePlay::LOST},   {{"T..........."}, PuzzlePlay::LOST},
        {{"H..........."}, PuzzlePlay::LOST},  // a press could take it, but the game ends first
        {{"111........."}, PuzzlePlay::OPEN},   {{"R..........."}, PuzzlePlay::OPEN},
    };
    for (const auto& c : cases) {
        play.setGrid(PuzzlePlay::startGrid(puzzleOf(c.board)));
        EXPECT_EQ(play.status(), c.status) << c.board[0];
    }
    play.setGrid(PuzzlePlay::startGrid(puzzleOf({"...C........"})));
    // A scramble block is answered with an exception, not with the false of a miss, since its
    // shuffle depends on chance and a search could not rely on the board that follows.
    EXPECT_THROW(play.click(0, 3), std::invalid_argument);
}

// The fewest clicks of every order of clicks, tried one by one.
int fewestByEveryOrder(PuzzlePlay& play, const PuzzlePlay::Grid& grid, int depth, int best) {
    // One more click gives at least depth + 1, so this branch could at best tie with the order
    // already found.
    if (depth + 1 >= best) return best;
    for (int i = 0; i < PuzzleReader::kCells; ++i) {
        if (grid[static_cast<size_t>(i)] == BLOCK_EMPTY) continue;
        // The same play object is used at every depth, so this depth's board is put back before
        // each try.
        play.setGrid(grid);
        if (!play.click(i / Board::kColumns, i % Board::kColumns)) continue;
        const PuzzlePlay::Status status = play.status();
        // Nothing at this depth can beat depth + 1, which is below best because of the first test,
        // so the remaining cells need no try.
        if (status == PuzzlePlay::SOLVED) return depth + 1;
        // Lost boards are dropped, and the improved best is handed on, which cuts later branches
        // sooner. Every cell is tried, even several of one group, so this check does not depend on
        // how the solver names its groups.
        if (status == PuzzlePlay::OPEN) best = fewestByEveryOrder(play, play.grid(), depth + 1, best);
    }
    return best;
}

TEST(PuzzleSolver, findsTheFewestClicksOfEveryOrder) {
    // The fixed seed gives the same 200 boards on each run, so a failure can be repeated.
    util::Random random(20261219);
    PuzzlePlay play;
    int solvedBoards = 0;
    for (int board = 0; board < 200; ++board) {
        // Three low columns of three colours with now and then a special block.
        Rows rows(4, std::string(12, '.'));
        // Columns 4 to 7 lie two on each side of the middle, so both halves can close. String 3 -
        // r puts r = 0 in the last string, which is row 0.
        for (int c = 4; c < 8; ++c) {
            for (int r = 0; r < 4; ++r) {
                // A draw of 0 makes a special block. Any other draw gives colour 0, 1 or 2 by its
                // remainder: 7 gives '1'.
                const int draw = random.getInt(19);
                rows[static_cast<size_t>(3 - r)][static_cast<size_t>(c)] =
                    draw == 0 ? "SRaT"[random.getInt(3)] : static_cast<char>('0' + draw % 3);
            }
        }
        const PuzzleReader::Cells cells = puzzleOf(rows);
        const SolverResult result = solvePuzzle(cells);
        // 99 stands for no solution found. A board here has at most 16 blocks and each counted
        // click removes something, so a true answer stays far below it.
        const int fewest = fewestByEveryOrder(play, PuzzlePlay::startGrid(cells), 0, 99);
        // Stops at the first disagreement and prints the board, top row first, in the form
        // puzzleOf takes.
        ASSERT_EQ(result.solved, fewest < 99)
            << rows[0] << "/" << rows[1] << "/" << rows[2] << "/" << rows[3];
        if (!result.solved) continue;
        ++solvedBoards;
        EXPECT_EQ(static_cast<int>(result.clicks.size()), fewest) << board;
        // The length alone would not show that the clicks work, so they are also played back.
        EXPECT_TRUE(replaySolution(cells, result.clicks).solves) << board;
    }
    // Guards the test itself: if nearly all boards were unsolvable, the comparison of click counts
    // would prove little.
    EXPECT_GT(solvedBoards, 30);
}

// The 2s go first, and the columns closing toward the centre join the 1s of both sides.
const Rows kTwoClicks = {"..112221...."};

// In "..112221....", clicking (0, 4) takes the 2s of columns 4 to 6. The 1s of columns 2 and 3
// move to 4 and 5, and the 1 of column 7 moves to 6. They now form one group whose first cell is
// (0, 4) again, hence the same click twice.
TEST(PuzzleSolver, namesEachClickByTheFirstCellOfItsGroup) {
    const PuzzleReader::Cells cells = puzzleOf(kTwoClicks);
    const SolverResult result = solvePuzzle(cells);
    ASSERT_TRUE(result.solved) << result.reason;
    EXPECT_EQ(result.clicks, (std::vector<Click>{{0, 4}, {0, 4}}));
    // The same puzzle is solved the same way every time.
    EXPECT_EQ(solvePuzzle(cells).clicks, result.clicks);
}

// The lone group case has four 0s and four 1s, so counting blocks does not rule it out and the
// search has to run dry. Taking the 0s first joins all the 1s but leaves a single 0; taking the
// three 1s first leaves a single 1. A board of unbreakable blocks has the status solved in play,
// yet the solver refuses it, as there is no click to find.
TEST(PuzzleSolver, saysWhyAPuzzleCannotBeSolved) {
    const struct {
        const char* what;
        Rows board;
        const char* reason;
    } cases[] = {
        {"a tough block and nothing to break it", {"...111T....."}, "no order of clicks clears the board"},
        {"two blocks of a colour", {"...11122...."}, "no order of clicks clears the board"},
        {"a lone group left by every order",
         {"..0.........", "..1.........", "..000.111..."},
         "no order of clicks clears the board"},
        {"only unbreakable blocks", {"....UU......"}, "the board holds nothing to clear"},
        {"a scramble block", {"...111C....."}, "shuffles the board by chance"},
    };
    for (const auto& c : cases) {
        const SolverResult result = solvePuzzle(puzzleOf(c.board));
        EXPECT_FALSE(result.solved) << c.what;
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << c.what << ": " << result.reason;
    }
    SolverLimits tight;
    // Running into the limit must give a reason of its own, since it does not prove that the
    // puzzle has no solution.
    tight.maxBoards = 3;
    const SolverResult gaveUp =
        solvePuzzle(puzzleOf({"112200112200", "001122001122", "001122001122"}), tight);
    EXPECT_FALSE(gaveUp.solved);
    EXPECT_NE(gaveUp.reason.find("gave up after 3 boards"), std::string::npos) << gaveUp.reason;
}

// The faults count clicks from 1 but rows and columns from 0. Row 3 is empty on this one-row
// board, and row 16 is just past the top row, 15. With three clicks the fault names click 2, which
// clears the board before the list ends.
TEST(PuzzleSolver, aStoredSolutionReplaysOrSaysWhereItFails) {
    const PuzzleReader::Cells cells = puzzleOf(kTwoClicks);
    const struct {
        std::vector<Click> clicks;
        bool solves;
        const char* fault;
    } cases[] = {
        {{{0, 4}, {0, 4}}, true, ""},
        {{}, false, "there is no click"},
        {{{0, 4}}, false, "the board is not clear after the last click"},
        {{{3, 4}, {0, 4}}, false, "click 1 (row 3, column 4) removes nothing"},
        {{{0, 4}, {0, 4}, {0, 4}}, false, "click 2 (row 0, column 4) already solves the puzzle"},
        {{{0, 4}, {16, 0}}, false, "click 2 (row 16, column 0) lies off the board"},
    };
    for (const auto& c : cases) {
        const ReplayResult replay = replaySolution(cells, c.clicks);
        EXPECT_EQ(replay.solves, c.solves) << c.fault;
        EXPECT_NE(replay.fault.find(c.fault), std::string::npos) << replay.fault;
    }
    // Taking the 1s leaves two 2s, too few for a group. The fault blames the click that spoiled
    // the board, not just the unclear board at the end.
    const ReplayResult stuck = replaySolution(puzzleOf({"111.22......"}), {{0, 0}});
    EXPECT_NE(stuck.fault.find("click 1 (row 0, column 0) leaves blocks that can no longer be cleared"),
              std::string::npos)
        << stuck.fault;
}

// The process id keeps test programs running at the same time out of each other's files. The
// destructor removes the folder even when a failed ASSERT leaves the test early.
struct TempFolder {
    fs::path root = fs::temp_directory_path() / ("puzzlesolver-test-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(root); }
    ~TempFolder() { fs::remove_all(root); }
    void write(const fs::path& path, const std::string& text) const {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // file before a test reads it back.
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST(PuzzleSource, writtenFilesReadBackWithTheirSolutions) {
    TempFolder folder;
    PuzzleSource parlor;
    parlor.kind = PuzzleSource::PARLOR;
    parlor.path = folder.root / "gameparlorpuzzlelevels.txt";
    // The second puzzle has no solution, so text() writes no comment for it and its par must read
    // back as 0. Its cells mix one- and two-digit codes with empty ones.
    parlor.puzzles = {{1, "Twin Towers", puzzleOf(kTwoClicks), 2, {{0, 4}, {0, 4}}},
                      {2, "Unsolved", puzzleOf({"UT.RX.abS..."}), 0, {}}};
    folder.write(parlor.path, parlor.text());
    const PuzzleSource parlorRead = PuzzleSource::read(parlor.path);
    // An ASSERT, because the loop below indexes both puzzles.
    ASSERT_EQ(parlorRead.puzzles.size(), 2u);
    EXPECT_EQ(parlorRead.kind, PuzzleSource::PARLOR);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(parlorRead.puzzles[i].number, parlor.puzzles[i].number);
        EXPECT_EQ(parlorRead.puzzles[i].name, parlor.puzzles[i].name);
        EXPECT_EQ(parlorRead.puzzles[i].cells, parlor.puzzles[i].cells);
        EXPECT_EQ(parlorRead.puzzles[i].par, parlor.puzzles[i].par);
        EXPECT_EQ(parlorRead.puzzles[i].solution, parlor.puzzles[i].solution);
    }

    PuzzleSource quest;
    quest.kind = PuzzleSource::QUEST;
    // The name must fit the quest pattern, since read() picks the format by it. The quest format
    // holds no puzzle number, so the number is not compared below.
    quest.path = folder.root / "puzzle3_7.txt";
    quest.puzzles = {parlor.puzzles[0]};
    // The space in the title checks that quoting carries it through the reader as one piece.
    quest.puzzles[0].name = "Clam Riddle";
    folder.write(quest.path, quest.text());
    const PuzzleSource questRead = PuzzleSource::read(quest.path);
    ASSERT_EQ(questRead.puzzles.size(), 1u);
    EXPECT_EQ(questRead.puzzles[0].name, "Clam Riddle");
    EXPECT_EQ(questRead.puzzles[0].cells, quest.puzzles[0].cells);
    EXPECT_EQ(questRead.puzzles[0].par, 2);
    EXPECT_EQ(questRead.puzzles[0].solution, quest.puzzles[0].solution);
}

TEST(PuzzleSource, knowsItsFilesByTheirNames) {
    const struct {
        const char* file;
        bool known;
        PuzzleSource::Kind kind;
        int area, node;
    } cases[] = {
        {"gameparlorpuzzlelevels.txt", true, PuzzleSource::PARLOR, 0, 0},
        {"puzzle3_7.txt", true, PuzzleSource::QUEST, 3, 7},
        {"puzzle10_28.txt", true, PuzzleSource::QUEST, 10, 28},
        {"puzzle3_.txt", false, PuzzleSource::QUEST, 0, 0},
        {"puzzle3_7x.txt", false, PuzzleSource::QUEST, 0, 0},
        {"puzzle3-7.txt", false, PuzzleSource::QUEST, 0, 0},
        {"puzzle3_7.md", false, PuzzleSource::QUEST, 0, 0},
        {"gameparlorpuzzlelevels.md", false, PuzzleSource::QUEST, 0, 0},
    };
    for (const auto& c : cases) {
        PuzzleSource::Kind kind = PuzzleSource::QUEST;
        EXPECT_EQ(PuzzleSource::kindOf(c.file, kind), c.known) << c.file;
        // For an unknown name the outputs have no agreed value, so they are not compared.
        if (!c.known) continue;
        EXPECT_EQ(kind, c.kind) << c.file;
        int area = 0, node = 0;
        // The parlor file's name fails at the first word, before a number is read, so area and
        // node keep their 0.
        EXPECT_EQ(PuzzleSource::questNode(c.file, area, node), c.kind == PuzzleSource::QUEST) << c.file;
        EXPECT_EQ(area, c.area) << c.file;
        EXPECT_EQ(node, c.node) << c.file;
    }
}

TEST(PuzzleSource, refusesWhatTheGameWouldNotLoad) {
    TempFolder folder;
    std::string zeros;
    // Makes a full set of cells, so that the case using it gets past them and fails at its click
    // instead.
    for (int i = 0; i < PuzzleReader::kCells; ++i) zeros += "0 ";
    // In "Knot 3 1 2" the title is followed by par 3 and the cells 1 and 2; cells count from 0, so
    // the first one missing is cell 2. The next case has par 1, all its cells, and a click at
    // column 16, past the last column, 11.
    const struct {
        const char* file;
        std::string text;
        const char* error;
    } cases[] = {
        {"notes.txt", "", "is neither"},
        {"puzzle3_7.txt", "Knot 3 1 2", "cell 2 (row 0, column 2) is missing"},
        {"puzzle3_7.txt", "Knot 1 " + zeros + "0 16", "lies off the board"},
        {"gameparlorpuzzlelevels.txt", "0", "the number of puzzles is 0"},
    };
    for (const auto& c : cases) {
        // Cases with the same file name overwrite each other's file, so each must be read before
        // the next is written.
        folder.write(folder.root / c.file, c.text);
        try {
            PuzzleSource::read(folder.root / c.file);
            // Reached when read() did not throw. The failure is recorded without an exception, so
            // the catch below does not swallow it.
            ADD_FAILURE() << c.file << " was read";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
    // A solution comment must name a puzzle of the file.
    PuzzleSource parlor;
    parlor.kind = PuzzleSource::PARLOR;
    parlor.path = folder.root / "gameparlorpuzzlelevels.txt";
    // An empty solution keeps text() from writing a comment of its own, so the one appended below
    // is the only one in the file.
    parlor.puzzles = {{4, "Four", puzzleOf({"111........."}), 0, {}}};
    for (const char* comment :
         {"; solution of puzzle 5, par 1: 0 0\n", "; solution of puzzle four, par 1: 0 0\n",
          "; solution of puzzle 4, par 1: 0 0 1\n"}) {
        // The three comments fail for different reasons: puzzle 5 is not in the file, "four" is
        // not a number, and "0 0 1" leaves a row without a column. They stand after the cells,
        // which is no obstacle, as the scan looks at every line.
        folder.write(parlor.path, parlor.text() + comment);
        EXPECT_THROW(PuzzleSource::read(parlor.path), std::runtime_error) << comment;
    }
}

}  // namespace
