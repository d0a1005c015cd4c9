#include "game/board/QuestPuzzle.h"

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/lang/Exception.h"

namespace {

// The title, the par and the cells; false with the reason in out.error.
bool readBoard(PuzzleReader& reader, QuestPuzzle& out) {
    const PuzzleReader::Token title = reader.next();
    if (title != PuzzleReader::WORD) {
        // A number here is most likely the par of a file that lost its title: its cells would shift.
        out.error =
            title == PuzzleReader::END ? "the puzzle is empty" : "the puzzle does not begin with its title";
        return false;
    }
    out.title = reader.text();
    const PuzzleReader::Token par = reader.next();
    if (par == PuzzleReader::END) {
        out.error = "the puzzle ends after its title";
        return false;
    }
    out.par = par == PuzzleReader::NUMBER ? reader.number() : 0;
    return reader.readCells(out.cells, out.error);
}

// The solution up to the end; false with the reason in out.error when a click is off the board or
// has no column.
bool readSolution(PuzzleReader& reader, QuestPuzzle& out) {
    for (PuzzleReader::Token token = reader.next(); token != PuzzleReader::END; token = reader.next()) {
        if (token != PuzzleReader::NUMBER) continue;
        const int click = static_cast<int>(out.solution.size()) + 1;
        const int row = reader.number();
        if (reader.next() != PuzzleReader::NUMBER) {
            out.error = lang::String("click ") + click + " of the solution has a row and no column";
            return false;
        }
        const int column = reader.number();
        if (row < 0 || row >= Board::kRows || column < 0 || column >= Board::kColumns) {
            out.error = lang::String("click ") + click + " of the solution, row " + row + " column " +
                        column + ", lies off the board";
            return false;
        }
        out.solution.push_back({row, column});
    }
    return true;
}

}  // namespace

lang::String QuestPuzzle::itemName(int area, int challenge) {
    return lang::String("+puzzle") + area + "_" + (challenge + 1);
}

QuestPuzzle QuestPuzzle::read(io::InputStream& in) {
    QuestPuzzle result;
    try {
        PuzzleReader reader(in);
        if (!readBoard(reader, result)) return result;
        result.loaded = true;
        if (!readSolution(reader, result)) result.solution.clear();
    } catch (lang::Exception* e) {
        result.error = e->getMessage();
        e->release();
        result.loaded = false;
        result.solution.clear();
    }
    if (result.solution.empty() || result.par < 0) result.par = 0;
    return result;
}

QuestPuzzle QuestPuzzle::load(int area, int challenge) {
    const lang::String item = itemName(area, challenge);
    io::ByteArrayInputStream in(item);
    QuestPuzzle result = read(in);
    if (!result.error.isEmpty()) result.error = item + ": " + result.error;
    return result;
}

int QuestPuzzle::blockCode(int row, int column) const {
    if (row < 0 || row >= Board::kRows || column < 0 || column >= Board::kColumns) return BLOCK_EMPTY;
    return PuzzleReader::blockCode(cells[row * Board::kColumns + column]);
}
