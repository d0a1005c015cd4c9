#pragma once
// The parlor puzzles: every puzzle of the game parlor, from the one container item
// "+gameparlorpuzzlelevels". The file, read with the puzzle tokenizer (PuzzleReader):
//   1. N, the number of puzzles;
//   2. N times: the puzzle's number, its name (a word or a quoted text), then its 192 cells, row 0
//      (the bottom row) first, each row from the left column to the right.
// Whatever follows the N-th puzzle is not read.
//
// A file that cannot be played whole loads no puzzle at all and says why in `error`: a count that is
// missing, 0 or less, or above kMaxPuzzles; fewer puzzles than the count; a number or name missing;
// a cell that is not a number or no puzzle code. The canvas then counts the parlor puzzles as not
// loaded.
//
// The canvas keeps the puzzles in the layout that it hands the puzzle chooser (levelData).

#include <vector>

#include "corelib/io/InputStream.h"
#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"
#include "game/board/PuzzleReader.h"

class ParlorPuzzles {
public:
    static constexpr const char* kItem = "+gameparlorpuzzlelevels";
    static constexpr int kMaxPuzzles = 999;
    // A puzzle's number and its cells in levelData.
    static constexpr int kStride = 1 + PuzzleReader::kCells;

    struct Puzzle {
        int number = 0;
        lang::String name;
        PuzzleReader::Cells cells{};  // stored codes
    };

    // Never throws; a stream that fails midway loads no puzzle.
    static ParlorPuzzles read(io::InputStream& in);
    // The container's item kItem (no puzzle when it is missing).
    static ParlorPuzzles load();

    bool loaded() const { return !puzzles.empty(); }
    int count() const { return static_cast<int>(puzzles.size()); }
    // The block code of a cell of puzzle p, counted from 1 (LoadPuzzleColor); -1 for a puzzle or cell
    // that does not exist.
    int blockCode(int p, int row, int column) const;
    // Entry 0 the count; puzzle p's number at 1 + 193 x (p - 1), then its 192 stored codes, so that
    // its cell (row, column) is entry 193 x p - 191 + row x 12 + column.
    void levelData(lang::IntArray& data) const;
    // The block code of a cell of puzzle p in that layout (LoadPuzzleColor over the canvas's copy);
    // -1 for a puzzle or cell the data does not hold.
    static int blockCodeIn(const lang::IntArray& data, int p, int row, int column);

    std::vector<Puzzle> puzzles;
    lang::String error;  // why no puzzle was loaded
};
