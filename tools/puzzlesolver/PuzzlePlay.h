#pragma once
// A puzzle played headless on the game's own Board: the board in puzzle mode with sprites that stand
// still (a move arrives at once), so that settling runs step after step without frames in between.
//
// A click is the board press of the puzzle mode with no power-up held: the board marks what a press
// on the cell removes; a refused block or a group of two cells or fewer is a miss, which changes
// nothing and is no click of the puzzle; otherwise the marked cells are removed and the board
// settles, gravity and then the closing of columns, until it is at rest. The puzzle is then solved
// when no block but unbreakable ones is left, and lost when blocks are left and none can be pressed.

#include <array>
#include <bitset>
#include <cstdint>
#include <memory>

#include "game/board/Board.h"
#include "game/board/PuzzleReader.h"

namespace puzzlesolver {

class PuzzlePlay {
public:
    // Block codes, index row x 12 + column (row 0 at the bottom).
    using Grid = std::array<int8_t, PuzzleReader::kCells>;
    using CellSet = std::bitset<PuzzleReader::kCells>;
    enum Status { OPEN, SOLVED, LOST };

    PuzzlePlay();
    ~PuzzlePlay();
    PuzzlePlay(const PuzzlePlay&) = delete;
    PuzzlePlay& operator=(const PuzzlePlay&) = delete;

    // The board of a puzzle as a level starts it: each stored code as its block code, nothing settled.
    static Grid startGrid(const PuzzleReader::Cells& stored);

    void setGrid(const Grid& grid);
    Grid grid() const;

    // A click on a cell; false for a miss. removed, when given, gets the cells the click took off.
    // Throws std::invalid_argument for a scramble block, whose shuffle is chance: a puzzle with one has
    // no solution that replays.
    bool click(int row, int column, CellSet* removed = nullptr);
    // Solved or lost, of a board at rest.
    Status status();

    Board& board();

private:
    struct Rig;
    std::unique_ptr<Rig> rig_;
};

}  // namespace puzzlesolver
