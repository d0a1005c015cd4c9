/*
 * Turns a puzzle text file into a list of puzzles with their pars and solutions, and such a list
 * back into text. Reading goes by the file's name first, which picks the parlor or the quest
 * format, and then hands the content to the game's own reader. A parlor file's raw text is scanned
 * a second time for solution comments, and the two results are joined by puzzle number. Writing
 * must keep the exact wording this scan looks for, or the stored solutions are lost on the next
 * read.
 */
#include "tools/puzzlesolver/PuzzleSource.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "corelib/io/ByteArrayInputStream.h"
#include "game/board/ParlorPuzzles.h"
#include "game/board/QuestPuzzle.h"
#include "tools/container/ContainerWriter.h"

namespace puzzlesolver {

namespace fs = std::filesystem;

namespace {

// text() writes these words as a literal of its own, so both must change together: a line that
// does not begin with them is passed over without an error.
constexpr const char* kSolutionComment = "; solution of puzzle ";

// Reads a decimal number of up to 9 digits (with a sign when signed) at text[at]; false when there
// is none.
bool readNumber(const std::string& text, size_t& at, int& value, bool sign) {
    // start includes the sign and digits does not, so a lone "-" counts as no number. On failure
    // value is untouched, but at may already have moved, so callers give up instead of trying
    // another reading.
    const size_t start = at;
    if (sign && at < text.size() && text[at] == '-') ++at;
    const size_t digits = at;
    while (at < text.size() && at - digits < 9 && text[at] >= '0' && text[at] <= '9') ++at;
    // A tenth digit makes the whole number fail instead of being left for the next read. Nine
    // digits reach at most 999999999, which fits an int, so stoi cannot overflow.
    if (at == digits || (at < text.size() && text[at] >= '0' && text[at] <= '9')) return false;
    value = std::stoi(text.substr(start, at - start));
    return true;
}

bool readWord(const std::string& text, size_t& at, const std::string& word) {
    // at moves on a match and stays put otherwise. It may equal the text's length, where compare
    // sees an empty rest, but must not exceed it, or compare throws.
    if (text.compare(at, word.size(), word) != 0) return false;
    at += word.size();
    return true;
}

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
        size_t at = 0;
        // Lines that do not start with the prefix, cells and other comments alike, are skipped;
        // once the prefix matches, any deviation in the rest is an error.
        if (!readWord(line, at, kSolutionComment)) continue;
        int number = 0, par = 0;
        if (!readNumber(line, at, number, true) || !readWord(line, at, ", par ") ||
            !readNumber(line, at, par, false) || !readWord(line, at, ":"))
            throw std::runtime_error(path.string() +
                                     ": a solution comment without its puzzle and par: " + line);
        // With commas turned into spaces, "0 5, 1 3, 0 0" reads as six numbers and gives the
        // clicks (0, 5), (1, 3) and (0, 0).
        std::string pairs = line.substr(at);
        for (char& ch : pairs)
            if (ch == ',') ch = ' ';
        std::istringstream numbers(pairs);
        std::vector<int> values;
        for (int value; numbers >> value;) values.push_back(value);
        std::vector<Click> clicks;
        for (size_t k = 0; k + 1 < values.size(); k += 2) clicks.push_back({values[k], values[k + 1]});
        // The reading loop also stops at text that is no number, such as a letter, and then the
        // stream is not at its end. An odd count means a row without its column.
        if (!numbers.eof() || values.size() % 2 != 0)
            throw std::runtime_error(path.string() + ": a solution comment that is not pairs: " + line);
        // A later comment for the same puzzle number replaces the earlier one.
        solutions[number] = {par, clicks};
    }
    return solutions;
}

std::string checkedName(const std::string& name) {
    // The name is written between quotes, so a quote inside it would end it early when read back.
    if (name.find('"') != std::string::npos)
        throw std::runtime_error("a name with a quote cannot be written: " + name);
    return "\"" + name + "\"";
}

void writeCells(std::ostringstream& out, const PuzzleReader::Cells& cells) {
    for (int r = 0; r < Board::kRows; ++r) {
        for (int c = 0; c < Board::kColumns; ++c) {
            const int code = cells[static_cast<size_t>(r * Board::kColumns + c)];
            // Codes 0 to 9 get a leading space, which lines them up with two-character codes such
            // as -1 and 46.
            out << (c > 0 ? " " : "") << (code >= 0 && code < 10 ? " " : "") << code;
        }
        out << "\n";
    }
}

std::string clickList(const std::vector<Click>& clicks) {
    std::string list;
    // The leading space follows the colon of the comment line: two clicks give " 0 5, 1 3", the
    // form solutionComments takes apart.
    for (size_t k = 0; k < clicks.size(); ++k)
        list += (k ? ", " : " ") + std::to_string(clicks[k].row) + " " + std::to_string(clicks[k].column);
    return list;
}

}  // namespace

bool PuzzleSource::questNode(const fs::path& path, int& area, int& node) {
    const std::string name = path.filename().string();
    size_t at = 0;
    // The last test refuses anything after ".txt". area and node are filled as the name is read,
    // so they may have changed even when the result is false.
    return readWord(name, at, "puzzle") && readNumber(name, at, area, false) && readWord(name, at, "_") &&
           readNumber(name, at, node, false) && readWord(name, at, ".txt") && at == name.size();
}

bool PuzzleSource::kindOf(const fs::path& path, Kind& kind) {
    int area = 0, node = 0;
    if (path.filename().string() == std::string(ParlorPuzzles::kItem).substr(1) + ".txt") {
        kind = PARLOR;
        return true;
    }
    if (questNode(path, area, node)) {
        kind = QUEST;
        return true;
    }
    return false;
}

PuzzleSource PuzzleSource::read(const fs::path& path) {
    PuzzleSource source;
    source.path = path;
    // The name is checked before the file is opened, so a wrongly named file is reported as such
    // even if it does not exist.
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
        // A quest puzzle can count as loaded and still carry an error, so both are tested.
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
        // A puzzle without a comment is accepted and keeps par 0 and an empty solution. Each
        // comment used is erased, so what is left after the loop belongs to no puzzle.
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
        int area = 0, node = 0;
        // The result is not tested: a source that came from read() has a name that already
        // matched.
        questNode(path, area, node);
        out << "; " << puzzle.name << ": the puzzle of node " << node << " of area " << area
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
        // Par is stored in this comment alone, so a puzzle without clicks loses its par here and
        // reads back with 0.
        if (!puzzle.solution.empty())
            out << "; solution of puzzle " << puzzle.number << ", par " << puzzle.par << ":"
                << clickList(puzzle.solution) << "\n";
        out << puzzle.number << " " << checkedName(puzzle.name) << "\n";
        writeCells(out, puzzle.cells);
    }
    return out.str();
}

}  // namespace puzzlesolver
