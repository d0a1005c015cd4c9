#pragma once
// The reading that the two puzzle files share: the tokenizer set up as both files are written (end of
// line not significant, ';' starts a comment, '"' quotes a text, numbers parsed and truncated to
// ints), and a puzzle's cells, each checked to be a code that may stand on a puzzle board.
//
// Cells are kept as the files store them (24 unbreakable, 25 tough, 46 row blaster and 47
// row-and-column blaster are stored codes); blockCode gives the block code a board takes.

#include <array>

#include "corelib/io/InputStream.h"
#include "corelib/io/StreamTokenizer.h"
#include "corelib/lang/String.h"
#include "game/board/Board.h"

class PuzzleReader {
public:
    // A puzzle fills the whole board: row 0 (the bottom row) first, each row from the left column,
    // so a cell's index is row x 12 + column.
    static constexpr int kCells = Board::kRows * Board::kColumns;
    using Cells = std::array<int, kCells>;

    enum Token { END, NUMBER, WORD };

    // Reads from in, which must outlive the reader.
    explicit PuzzleReader(io::InputStream& in);
    PuzzleReader(const PuzzleReader&) = delete;
    PuzzleReader& operator=(const PuzzleReader&) = delete;

    Token next();
    // The last number, truncated toward zero and held within the range of int.
    int number() const;
    // The last word or quoted text.
    const lang::String& text() const { return tokens_.stringValue; }
    // The line the last token ended on, for messages.
    int line() const { return tokens_.lineNumber; }

    // Reads kCells numbers; false, with a message naming the first cell that is missing, not a number
    // or not a puzzle code.
    bool readCells(Cells& cells, lang::String& error);

    // Empty (-1), colours 0 to 5, colour bombs 6 to 11, super bomb 12, hourglass 13, row blaster 14,
    // row-and-column blaster 15, scramble 16, unbreakable 22, tough 23, and the stored codes 24, 25,
    // 46 and 47.
    static bool isPuzzleCode(int code);
    // The block code that a stored code stands for (Board::ConvertPuzzleColorValue).
    static int blockCode(int stored);

private:
    io::StreamTokenizer tokens_;
};
