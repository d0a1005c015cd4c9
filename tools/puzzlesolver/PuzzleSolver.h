#pragma once
// The puzzle solver: the fewest clicks that clear a puzzle, found by playing it on the game's own
// board (PuzzlePlay), and the replay of a stored solution.
//
// The search is A* over the boards at rest, each met once: a click's cost is 1, and the bound on the
// clicks still needed is the number of colours on the board plus the hourglasses while no super bomb
// or blaster is left (every other click clears at most one colour or one hourglass), else 1. A board
// that can never be cleared is given up at once: a tough block with no super bomb or blaster left, or
// a colour with one or two blocks and neither a bomb of its colour nor a super bomb or blaster.
// Clicks on cells of a group already tried are not tried again; a click is named by the group's first
// cell (row 0 first, each row from the left). The search has no chance in it: a puzzle always gets the
// same solution.

#include <string>
#include <vector>

#include "game/board/PuzzleReader.h"
#include "game/board/QuestPuzzle.h"
#include "tools/puzzlesolver/PuzzlePlay.h"

namespace puzzlesolver {

using Click = QuestPuzzle::Click;

struct SolverLimits {
    // Distinct boards the search may keep before it gives up.
    long maxBoards = 1000000;
};

struct SolverResult {
    bool solved = false;
    std::vector<Click> clicks;  // the fewest that clear the board, in order
    long expanded = 0;          // boards whose clicks were tried
    long boards = 0;            // distinct boards met
    std::string reason;         // why there is no solution
};

SolverResult solvePuzzle(const PuzzleReader::Cells& stored, const SolverLimits& limits = {});

struct ReplayResult {
    // Whether every click removed something and the last one, not an earlier one, solved the puzzle.
    bool solves = false;
    std::string fault;
};

// Plays the clicks from the puzzle's start as a player would.
ReplayResult replaySolution(const PuzzleReader::Cells& stored, const std::vector<Click>& clicks);

}  // namespace puzzlesolver
