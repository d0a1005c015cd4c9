// The automatic player's choice over boards drawn as text: one character per cell, the top row first,
// the last row the preview row. '.' is empty, a digit a colour, letters special blocks (b: colour bomb
// of colour 0, s: super bomb, r: row blaster, u: unbreakable, t: tough, l: last-line block).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/testing/BoardPlayer.h"

namespace {

BoardReader::Board boardOf(const std::vector<std::string>& lines) {
    BoardReader::Board board;
    board.rows = int(lines.size());
    board.columns = int(lines.front().size());
    board.cells.assign(size_t(board.rows) * board.columns, BoardReader::kEmpty);
    for (int r = 0; r < board.rows; ++r) {
        const std::string& line = lines[size_t(board.rows - 1 - r)];
        for (int c = 0; c < board.columns; ++c) {
            const char ch = line[size_t(c)];
            int code = BoardReader::kEmpty;
            if (ch >= '0' && ch <= '5') code = ch - '0';
            if (ch == 'b') code = 6;
            if (ch == 's') code = 12;
            if (ch == 'r') code = 14;
            if (ch == 'u') code = 22;
            if (ch == 't') code = 23;
            if (ch == 'l') code = 28;
            board.at(c, r) = code;
        }
    }
    return board;
}

struct Case {
    const char* what;
    std::vector<std::string> board;
    bool move;
    int column, row, size;
};

TEST(BoardPlayer, PressesTheLargestGroupElseASpecialBlockElseNothing) {
    const std::vector<Case> cases = {
        {"a pair is no move", {"....", "11..", "2.3.", "0000"}, false, 0, 0, 0},
        {"three in an L", {"....", "1...", "11..", "0000"}, true, 0, 1, 3},
        {"the larger of two groups", {"22..", "2.33", "2333", "0000"}, true, 1, 1, 5},
        {"the preview row never counts", {"....", "....", "1...", "1111"}, false, 0, 0, 0},
        {"a colour bomb joins its colour", {"....", "....", "0b0.", "1111"}, true, 0, 1, 3},
        {"last-line blocks group like a colour", {"....", "l...", "ll..", "1111"}, true, 0, 1, 3},
        {"unbreakable and tough blocks never", {"uu..", "uu..", "tt1.", "1111"}, false, 0, 0, 0},
        {"a special block when no group", {"....", "1...", "2.s.", "0000"}, true, 2, 1, 1},
        {"a group before a special block", {"r...", "333.", "1.2.", "0000"}, true, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<BoardPlayer::Press> press = BoardPlayer::choose(boardOf(c.board));
        ASSERT_EQ(press.has_value(), c.move);
        if (!press) continue;
        EXPECT_EQ(press->column, c.column);
        EXPECT_EQ(press->row, c.row);
        EXPECT_EQ(press->size, c.size);
    }
}

}  // namespace
