/*
 * Splits puzzle text into number and word tokens, and checks and converts cell codes. The
 * tokenizer holds the current token, so next() must come before number(), and a token's value must
 * be used before the following next().
 */
#include "game/board/PuzzleReader.h"

#include <climits>
#include <cmath>

PuzzleReader::PuzzleReader(io::InputStream& in) : tokens_(&in) {
    tokens_.eolIsSignificant(false);
    tokens_.commentChar(';');
    tokens_.quoteChar('"');
    tokens_.parseNumbers();
}

PuzzleReader::Token PuzzleReader::next() {
    switch (tokens_.nextToken()) {
        case io::StreamTokenizer::TT_EOF:
            return END;
        case io::StreamTokenizer::TT_NUMBER:
            return NUMBER;
        default:
            // Quoted texts and stray single characters also count as words.
            return WORD;
    }
}

int PuzzleReader::number() const {
    // A cast of a double beyond int's range is undefined: damaged files hold such numbers.
    const double value = std::trunc(tokens_.numberValue);
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

bool PuzzleReader::readCells(Cells& cells, lang::String& error) {
    const auto where = [](int i) {
        return lang::String("cell ") + i + " (row " + i / Board::kColumns + ", column " +
               i % Board::kColumns + ")";
    };
    for (int i = 0; i < kCells; ++i) {
        const Token token = next();
        if (token == END) {
            error = where(i) + " is missing: a puzzle has " + kCells + " cells";
            return false;
        }
        if (token != NUMBER) {
            error = where(i) + " on line " + line() + " is \"" + text() + "\", not a number";
            return false;
        }
        // An oversized number arrives clamped to int's limits and is then judged by isPuzzleCode
        // like any other code.
        const int code = number();
        if (!isPuzzleCode(code)) {
            error = where(i) + " on line " + line() + " holds " + code + ", which is no puzzle block";
            return false;
        }
        // Cells before a bad one are already overwritten when the read fails.
        cells[i] = code;
    }
    return true;
}

bool PuzzleReader::isPuzzleCode(int code) {
    return (code >= BLOCK_EMPTY && code <= BLOCK_SCRAMBLE) || code == BLOCK_UNBREAKABLE ||
           code == BLOCK_TOUGH || code == 24 || code == 25 || code == 46 || code == 47;
}

int PuzzleReader::blockCode(int stored) {
    // Works on the by-value parameter, so the caller's stored code stays unconverted.
    Board::ConvertPuzzleColorValue(stored);
    return stored;
}
