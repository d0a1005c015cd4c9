#pragma once
// The puzzle source files of content/puzzles/, which the container packs as they are:
//   - gameparlorpuzzlelevels.txt, the parlor puzzles (game/board/ParlorPuzzles.h); the format holds no
//     par, so each puzzle's par and solution are kept in a comment line above it, which the game skips:
//       ; solution of puzzle 12, par 3: 0 5, 1 3, 0 0
//     (the puzzle's number, then each click's row and column);
//   - puzzle<area>_<node>.txt, one quest puzzle each (game/board/QuestPuzzle.h), par and solution in
//     the format itself.
// Each is read with the game's own reader, and written whole: the solver's --write lays a file out
// anew, with the comments it writes itself.

#include <filesystem>
#include <string>
#include <vector>

#include "game/board/PuzzleReader.h"
#include "tools/puzzlesolver/PuzzleSolver.h"

namespace puzzlesolver {

struct StoredPuzzle {
    int number = 0;    // parlor puzzles: the puzzle's number
    std::string name;  // the parlor puzzle's name, the quest puzzle's title
    PuzzleReader::Cells cells{};
    int par = 0;  // 0: none stored
    std::vector<Click> solution;
};

struct PuzzleSource {
    enum Kind { PARLOR, QUEST };

    // Throws std::runtime_error for a file of another name, one that cannot be read, one the game's
    // reader refuses, and a parlor solution comment that names no puzzle of the file.
    static PuzzleSource read(const std::filesystem::path& path);
    // The kind by the file's name; false for a file that is no puzzle source.
    static bool kindOf(const std::filesystem::path& path, Kind& kind);
    // The area and node number of a quest puzzle file's name, puzzle<area>_<node>.txt.
    static bool questNode(const std::filesystem::path& path, int& area, int& node);

    // The file's text anew. Throws std::runtime_error for a name or title that holds a quote.
    std::string text() const;

    Kind kind = QUEST;
    std::filesystem::path path;
    std::vector<StoredPuzzle> puzzles;
};

}  // namespace puzzlesolver
