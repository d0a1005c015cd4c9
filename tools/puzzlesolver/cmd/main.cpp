// puzzlesolver [--write] [--max-boards N] <puzzle file>...
// Solves every puzzle of the files (content/puzzles/gameparlorpuzzlelevels.txt and
// puzzle<area>_<node>.txt) in the fewest clicks. Without --write it checks that each stored par is that
// number and that each stored solution replays to a clear board in exactly par clicks; with --write it
// stores the par and the solution found. Exits 1 when a puzzle cannot be solved or fails the check.

#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "tools/puzzlesolver/PuzzleSource.h"

using namespace puzzlesolver;

namespace {

std::string label(const PuzzleSource& source, const StoredPuzzle& puzzle) {
    std::string text = source.path.filename().string();
    if (source.kind == PuzzleSource::PARLOR) text += " puzzle " + std::to_string(puzzle.number);
    return text + " \"" + puzzle.name + "\"";
}

// Solves and checks (or stores) every puzzle of the source; false when one fails.
bool solveAll(PuzzleSource& source, bool write, const SolverLimits& limits) {
    bool good = true;
    for (StoredPuzzle& puzzle : source.puzzles) {
        const SolverResult result = solvePuzzle(puzzle.cells, limits);
        if (!result.solved) {
            std::cout << label(source, puzzle) << ": cannot be solved: " << result.reason << "\n";
            good = false;
            continue;
        }
        const int par = static_cast<int>(result.clicks.size());
        std::cout << label(source, puzzle) << ": par " << par << " (" << result.boards << " boards)";
        if (write) {
            puzzle.par = par;
            puzzle.solution = result.clicks;
        } else if (puzzle.par != par) {
            std::cout << ": the stored par is " << puzzle.par;
            good = false;
        } else if (const ReplayResult replay = replaySolution(puzzle.cells, puzzle.solution);
                   !replay.solves) {
            std::cout << ": the stored solution fails: " << replay.fault;
            good = false;
        } else if (static_cast<int>(puzzle.solution.size()) != par) {
            std::cout << ": the stored solution takes " << puzzle.solution.size() << " clicks";
            good = false;
        }
        std::cout << "\n";
    }
    return good;
}

}  // namespace

int main(int argc, char** argv) {
    bool write = false;
    SolverLimits limits;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--write") {
            write = true;
        } else if (arg == "--max-boards" && i + 1 < argc) {
            limits.maxBoards = std::atol(argv[++i]);
        } else if (!arg.empty() && arg[0] != '-') {
            files.push_back(arg);
        } else {
            files.clear();
            break;
        }
    }
    if (files.empty() || limits.maxBoards <= 0) {
        std::cerr << "usage: puzzlesolver [--write] [--max-boards N] <puzzle file>...\n";
        return 2;
    }
    bool good = true;
    for (const std::string& file : files) {
        try {
            PuzzleSource source = PuzzleSource::read(file);
            good = solveAll(source, write, limits) && good;
            if (write) {
                const std::string text = source.text();
                std::ofstream out(file, std::ios::binary | std::ios::trunc);
                if (!(out << text)) throw std::runtime_error("cannot write " + file);
            }
        } catch (const std::exception& e) {
            std::cerr << "puzzlesolver: " << e.what() << "\n";
            good = false;
        }
    }
    return good ? 0 : 1;
}
