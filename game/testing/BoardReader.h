#pragma once
// The board as a player sees it: the block in every cell, read from a picture of the game's window by
// comparing the middle of each cell with the middles of the game's own block pictures, which are
// opaque; a cell that looks like none of them is empty, whatever shows through the board's backing.
// The board's place, block size, rows and columns are the data file's. The preview row shows through
// the push cover in the modes that have one, and is not to be trusted there.
//
//     BoardReader reader(layout);
//     const BoardReader::Board board = reader.read(x.grab(reader.area()));
//     if (board.at(3, 1) == 2) x.click(reader.cellX(3), reader.cellY(1));

#include <cstdint>
#include <vector>

#include "corelib/util/RectangleNM.h"

class GameLayout;

class BoardReader {
public:
    static constexpr int kEmpty = -1;

    // Block codes by cell, [column][row] with row 0 at the bottom (the preview row), as the game
    // keeps them; kEmpty where no block is.
    struct Board {
        int columns = 0, rows = 0;
        std::vector<int> cells;
        int at(int column, int row) const { return cells[size_t(column) * rows + row]; }
        int& at(int column, int row) { return cells[size_t(column) * rows + row]; }
        // Cells that hold a block.
        int blocks() const;
        bool operator==(const Board&) const = default;
    };

    explicit BoardReader(GameLayout& layout);

    // The board's area on the screen.
    const util::RectangleNM& area() const { return area_; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The screen position of a cell's middle.
    int cellX(int column) const;
    int cellY(int row) const;

    // The board in a picture of area() (0xFFRRGGBB row by row); an empty board when the picture is
    // not of that size. A cell takes the code of the nearest block look (0 to 28; a highlighted twin
    // counts as its block) when it is near enough, else it is empty. Looks that differ only in their
    // animation read as one code (codeShown).
    Board read(const std::vector<uint32_t>& picture) const;
    // The code a cell of that code reads as: the scramble block's frames as the scramble block, the
    // bonus fill's pearls (24) as the last line's (28), which they become.
    static int codeShown(int code);

private:
    // The middle square of a cell, as the patch compares it.
    static constexpr int kPatch = 12;
    // The mean difference per channel below which a cell shows a block.
    static constexpr double kBlockMatch = 32;

    struct Look {
        int code;
        std::vector<uint32_t> pixels;
    };

    std::vector<uint32_t> patchOf(const std::vector<uint32_t>& picture, int width, int column, int row) const;

    util::RectangleNM area_;
    int block_ = 0, columns_ = 0, rows_ = 0;
    std::vector<Look> looks_;
};
