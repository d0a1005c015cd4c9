#pragma once
// A quest puzzle: the puzzle of one puzzle node of an area map, from the container item "+puzzle",
// the area number, "_" and the node's challenge number + 1 (the fifth node of area 3 reads
// "+puzzle3_5"). The file, read with the puzzle tokenizer (PuzzleReader):
//   1. a title (a word or a quoted text);
//   2. the par: the number of clicks of the best solution (a word reads as 0);
//   3. 192 cells, row 0 (the bottom row) first, each row from left to right;
//   4. up to the end: pairs of numbers, row then column, one pair per click of the best solution, in
//      order; a word between pairs is skipped.
//
// `loaded` is set only when the title (a number there is refused), the par and every cell were read
// and each cell is a puzzle code; a missing or empty item, or one with fewer cells, leaves it clear, and the
// canvas then plays a generated board instead. A solution with a point off the board or a row without its
// column is dropped whole, so that hints never click outside the board; a puzzle without a solution has no
// par either (par 0: no par).

#include <vector>

#include "corelib/io/InputStream.h"
#include "corelib/lang/String.h"
#include "game/board/PuzzleReader.h"

class QuestPuzzle {
public:
    // One click of the solution: the cell (row 0 at the bottom).
    struct Click {
        int row = 0;
        int column = 0;
        bool operator==(const Click& o) const { return row == o.row && column == o.column; }
    };

    // "+puzzle" + area + "_" + (challenge + 1); challenge counts the area's nodes from 0.
    static lang::String itemName(int area, int challenge);
    // Never throws.
    static QuestPuzzle read(io::InputStream& in);
    // The container's item of that area and challenge.
    static QuestPuzzle load(int area, int challenge);

    // The block code of a cell (LoadPuzzleColor in a quest challenge); -1 outside the board.
    int blockCode(int row, int column) const;

    bool loaded = false;
    lang::String title;
    int par = 0;
    PuzzleReader::Cells cells{};  // stored codes
    std::vector<Click> solution;
    // Why the puzzle was not loaded, or why its solution was dropped.
    lang::String error;
};
