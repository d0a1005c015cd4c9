/*
 * Turns the puzzle text into a list of puzzles and answers block codes from it, either from the
 * list or from a flat integer array. Loading opens the item and passes it to the stream reader,
 * which pulls tokens through one PuzzleReader in file order. Cells stay as stored codes throughout
 * and are converted only when a block code is asked for.
 */
#include "game/board/ParlorPuzzles.h"

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/lang/Exception.h"

namespace {

// Reads the puzzles into out; false with the reason in out.error.
bool readPuzzles(PuzzleReader& reader, ParlorPuzzles& out) {
    if (reader.next() != PuzzleReader::NUMBER) {
        out.error = "the file does not begin with the number of puzzles";
        return false;
    }
    const int count = reader.number();
    if (count <= 0 || count > ParlorPuzzles::kMaxPuzzles) {
        out.error =
            lang::String("the number of puzzles is ") + count + ", not 1 to " + ParlorPuzzles::kMaxPuzzles;
        return false;
    }
    // Entries exist before their text is read, so a later failure leaves half-filled puzzles that
    // the caller must clear.
    out.puzzles.resize(static_cast<size_t>(count));
    for (int p = 1; p <= count; ++p) {
        ParlorPuzzles::Puzzle& puzzle = out.puzzles[static_cast<size_t>(p - 1)];
        const lang::String which = lang::String("puzzle ") + p + " of " + count;
        const PuzzleReader::Token number = reader.next();
        if (number != PuzzleReader::NUMBER) {
            out.error =
                which + (number == PuzzleReader::END ? " is missing" : " does not begin with its number");
            return false;
        }
        puzzle.number = reader.number();
        if (reader.next() != PuzzleReader::WORD) {
            out.error = which + " has no name (a word or a quoted text) on line " + reader.line();
            return false;
        }
        puzzle.name = reader.text();
        lang::String cellError;
        if (!reader.readCells(puzzle.cells, cellError)) {
            out.error = which + ", \"" + puzzle.name + "\": " + cellError;
            return false;
        }
    }
    return true;
}

}  // namespace

ParlorPuzzles ParlorPuzzles::read(io::InputStream& in) {
    ParlorPuzzles result;
    try {
        PuzzleReader reader(in);
        if (readPuzzles(reader, result)) return result;
    } catch (lang::Exception* e) {
        result.error = e->getMessage();
        e->release();
    }
    // Reached by a failed parse and by a caught exception alike; loaded() only tests for a
    // non-empty list, so partial puzzles must go while the error stays.
    result.puzzles.clear();
    return result;
}

ParlorPuzzles ParlorPuzzles::load() {
    io::ByteArrayInputStream in{lang::String(kItem)};
    ParlorPuzzles result = read(in);
    if (!result.loaded()) result.error = lang::String(kItem) + ": " + result.error;
    return result;
}

int ParlorPuzzles::blockCode(int p, int row, int column) const {
    if (p < 1 || p > count() || row < 0 || row >= Board::kRows || column < 0 || column >= Board::kColumns)
        return BLOCK_EMPTY;
    return PuzzleReader::blockCode(puzzles[static_cast<size_t>(p - 1)].cells[row * Board::kColumns + column]);
}

int ParlorPuzzles::blockCodeIn(const lang::IntArray& data, int p, int row, int column) {
    if (p < 1 || row < 0 || row >= Board::kRows || column < 0 || column >= Board::kColumns)
        return BLOCK_EMPTY;
    // In 64 bits: p comes from the level number, which has no bound of its own.
    const long long entry = 193LL * p - 191 + row * Board::kColumns + column;
    if (entry >= data.length) return BLOCK_EMPTY;
    return PuzzleReader::blockCode(data[static_cast<int>(entry)]);
}

void ParlorPuzzles::levelData(lang::IntArray& data) const {
    data.setSize(1 + kStride * count());
    data[0] = count();
    // Runs through the array without gaps: puzzle 1 fills entries 1 to 193, and puzzle 2's number
    // lands at 194. blockCodeIn depends on this order.
    int at = 1;
    for (const Puzzle& puzzle : puzzles) {
        data[at++] = puzzle.number;
        for (const int code : puzzle.cells) data[at++] = code;
    }
}
