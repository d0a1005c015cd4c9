#include "tools/puzzlesolver/PuzzleSource.h"

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "corelib/io/ByteArrayInputStream.h"
#include "game/board/ParlorPuzzles.h"
#include "game/board/QuestPuzzle.h"
#include "tools/container/ContainerWriter.h"

namespace puzzlesolver {

namespace fs = std::filesystem;

namespace {

const std::regex kQuestName(R"(puzzle(\d+)_(\d+))");
const std::regex kSolutionComment(R"(^; solution of puzzle (-?\d+), par (\d+):(.*)$)");

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return text;
}

// The parlor file's solution comments by puzzle number.
std::map<int, std::pair<int, std::vector<Click>>> solutionComments(const std::string& text,
                                                                   const fs::path& path) {
    std::map<int, std::pair<int, std::vector<Click>>> solutions;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::smatch match;
        if (!std::regex_match(line, match, kSolutionComment)) continue;
        std::string pairs = match[3].str();
        for (char& ch : pairs)
            if (ch == ',') ch = ' ';
        std::istringstream numbers(pairs);
        std::vector<Click> clicks;
        for (Click click; numbers >> click.row >> click.column;) clicks.push_back(click);
        if (!numbers.eof())
            throw std::runtime_error(path.string() + ": a solution comment that is not pairs: " + line);
        solutions[std::stoi(match[1].str())] = {std::stoi(match[2].str()), clicks};
    }
    return solutions;
}

std::string checkedName(const std::string& name) {
    if (name.find('"') != std::string::npos)
        throw std::runtime_error("a name with a quote cannot be written: " + name);
    return "\"" + name + "\"";
}

void writeCells(std::ostringstream& out, const PuzzleReader::Cells& cells) {
    for (int r = 0; r < Board::kRows; ++r) {
        for (int c = 0; c < Board::kColumns; ++c) {
            const int code = cells[static_cast<size_t>(r * Board::kColumns + c)];
            out << (c > 0 ? " " : "") << (code >= 0 && code < 10 ? " " : "") << code;
        }
        out << "\n";
    }
}

std::string clickList(const std::vector<Click>& clicks) {
    std::string list;
    for (size_t k = 0; k < clicks.size(); ++k)
        list += (k ? ", " : " ") + std::to_string(clicks[k].row) + " " + std::to_string(clicks[k].column);
    return list;
}

}  // namespace

bool PuzzleSource::kindOf(const fs::path& path, Kind& kind) {
    const std::string stem = path.stem().string();
    if (path.extension() != ".txt") return false;
    if (stem == std::string(ParlorPuzzles::kItem).substr(1)) {
        kind = PARLOR;
        return true;
    }
    if (std::regex_match(stem, kQuestName)) {
        kind = QUEST;
        return true;
    }
    return false;
}

PuzzleSource PuzzleSource::read(const fs::path& path) {
    PuzzleSource source;
    source.path = path;
    if (!kindOf(path, source.kind))
        throw std::runtime_error(path.string() +
                                 " is neither gameparlorpuzzlelevels.txt nor puzzle<area>_<node>.txt");
    const std::string text = readText(path);
    // Read as the container holds it: the tokenizer ends comments only at CR.
    const std::vector<uint8_t> item = TextItem(text);
    io::ByteArrayInputStream in(item.data(), static_cast<int>(item.size()));
    if (source.kind == QUEST) {
        const QuestPuzzle quest = QuestPuzzle::read(in);
        if (!quest.loaded) throw std::runtime_error(path.string() + ": " + quest.error.c_str());
        if (!quest.error.isEmpty()) throw std::runtime_error(path.string() + ": " + quest.error.c_str());
        StoredPuzzle puzzle;
        puzzle.name = quest.title.c_str();
        puzzle.cells = quest.cells;
        puzzle.par = quest.par;
        puzzle.solution = quest.solution;
        source.puzzles.push_back(puzzle);
        return source;
    }
    const ParlorPuzzles parlor = ParlorPuzzles::read(in);
    if (!parlor.loaded()) throw std::runtime_error(path.string() + ": " + parlor.error.c_str());
    auto solutions = solutionComments(text, path);
    for (const ParlorPuzzles::Puzzle& p : parlor.puzzles) {
        StoredPuzzle puzzle;
        puzzle.number = p.number;
        puzzle.name = p.name.c_str();
        puzzle.cells = p.cells;
        const auto stored = solutions.find(p.number);
        if (stored != solutions.end()) {
            puzzle.par = stored->second.first;
            puzzle.solution = stored->second.second;
            solutions.erase(stored);
        }
        source.puzzles.push_back(puzzle);
    }
    if (!solutions.empty())
        throw std::runtime_error(path.string() + ": a solution comment names puzzle " +
                                 std::to_string(solutions.begin()->first) + ", which the file does not hold");
    return source;
}

std::string PuzzleSource::text() const {
    std::ostringstream out;
    if (kind == QUEST) {
        if (puzzles.size() != 1)
            throw std::runtime_error(path.string() + ": a quest puzzle file holds one puzzle");
        const StoredPuzzle& puzzle = puzzles.front();
        std::smatch match;
        const std::string stem = path.stem().string();
        std::regex_match(stem, match, kQuestName);
        out << "; " << puzzle.name << ": the puzzle of node " << match[2].str() << " of area "
            << match[1].str()
            << ". Its title, par and cells, then its best\n"
               "; solution, one click (row, column) to a line. The par and the solution are the solver's:\n"
               "; puzzlesolver --write lays this file out anew.\n"
            << checkedName(puzzle.name) << "\n"
            << puzzle.par << "\n"
            << "; row 0, the bottom row, first\n";
        writeCells(out, puzzle.cells);
        out << "; the best solution\n";
        for (const Click& click : puzzle.solution) out << click.row << " " << click.column << "\n";
        return out.str();
    }
    out << "; The game parlor's puzzles, easiest first: the number of puzzles, then for each its number,\n"
           "; its name and its 192 cells, row 0 (the bottom row) first: -1 empty, 0 to 5 the colours, 6 to\n"
           "; 11 colour bombs, 12 super bomb, 13 hourglass, 24 unbreakable, 25 tough, 46 row blaster, 47\n"
           "; row-and-column blaster. The comment above a puzzle holds its par and best solution (row and\n"
           "; column of each click), the solver's: puzzlesolver --write lays this file out anew.\n"
        << puzzles.size() << "\n";
    for (const StoredPuzzle& puzzle : puzzles) {
        out << "\n";
        if (!puzzle.solution.empty())
            out << "; solution of puzzle " << puzzle.number << ", par " << puzzle.par << ":"
                << clickList(puzzle.solution) << "\n";
        out << puzzle.number << " " << checkedName(puzzle.name) << "\n";
        writeCells(out, puzzle.cells);
    }
    return out.str();
}

}  // namespace puzzlesolver
