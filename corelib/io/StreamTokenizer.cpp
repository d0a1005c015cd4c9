/*
 * Cuts a byte stream into tokens by looking up the class of each byte. nextToken passes over
 * blanks, comments and insignificant line ends, then the class of the first remaining byte picks
 * the method that reads the token. Words and numbers are known to end only once a byte too many is
 * read; that byte waits in lookAhead_ for the next call.
 */
#include "corelib/io/StreamTokenizer.h"

#include "corelib/lang/Exception.h"

namespace io {

StreamTokenizer::StreamTokenizer(InputStream* s) {
    lang::assignRef(stream_, s);
    for (int c = 0; c < 256; ++c) table_[c] = c <= 32 ? CT_BLANK : CT_WORD;
    // Has to follow the loop, which has just made 13 a blank.
    setClass('\r', CT_EOL);
}

StreamTokenizer::~StreamTokenizer() {
    lang::releaseAndClear(stream_);
}

void StreamTokenizer::setClass(int c, uint8_t cls) {
    if (c >= 0 && c < 256) table_[c] = cls;
}

void StreamTokenizer::commentChar(int c) {
    setClass(c, CT_COMMENT);
}

void StreamTokenizer::quoteChar(int c) {
    setClass(c, CT_QUOTE);
}

void StreamTokenizer::wordChars(int lo, int hi) {
    for (int c = lo < 0 ? 0 : lo; c <= hi && c < 256; ++c) table_[c] = CT_WORD;
}

void StreamTokenizer::parseNumbers() {
    for (int c = '0'; c <= '9'; ++c) table_[c] = CT_NUMERIC;
    setClass('-', CT_NUMERIC);
    setClass('.', CT_NUMERIC);
}

int StreamTokenizer::readChar() {
    return stream_ ? stream_->read() : -1;
}

int StreamTokenizer::skipComment() {
    int c = readChar();
    while (c >= 0 && classOf(c) != CT_EOL) c = readChar();
    // The line end is handed back unconsumed so that nextToken can count it or return it as a
    // token.
    return c;
}

void StreamTokenizer::setWord() {
    // The flag is set whether or not a mark is found, so later words keep these three bytes.
    if (!markChecked_) {
        markChecked_ = true;
        if (text_.size() > 2 && text_.compare(0, 3, "\xEF\xBB\xBF") == 0) text_.erase(0, 3);
    }
    stringValue = lang::String();
    stringValue.append(text_.data(), text_.size());
}

namespace {

bool isHexLetter(int c) {
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// 0 to 15 for a hexadecimal digit, 0 for any other character.
int hexValue(int c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

int StreamTokenizer::readNumber(int c) {
    double value = 0;
    bool negative = false;
    bool hex = false;
    bool hasMark = false;
    long long digits = 0;
    long long mark = 0;
    for (;;) {
        // A minus at any place negates the whole number: 5-3 gives -53.
        if (c == '-') {
            negative = true;
        } else if (c == '.') {
            hasMark = true;
            // Each dot moves the mark. 1.5.2 gathers 152 with three digits and the mark at 2, so
            // one division by 10 gives 15.2.
            mark = digits;
        } else if (c == 'x') {
            hex = true;
        } else {
            ++digits;
            value = hex ? value * 16 + hexValue(c) : value * 10 + (c - '0');
        }
        c = readChar();
        // An x counts only while the value is 0: 0x1F becomes 1 * 16 + 15 = 31, but 07x5 stops at
        // the x.
        const bool taken =
            c >= 0 && (classOf(c) == CT_NUMERIC || (c == 'x' && value == 0) || (hex && isHexLetter(c)));
        if (!taken) break;
    }
    lookAhead_ = c;
    if (hasMark) {
        for (long long i = mark; i < digits; ++i) value /= 10;
    }
    numberValue = negative ? -value : value;
    return TT_NUMBER;
}

int StreamTokenizer::nextToken() {
    // Nothing is read here, so stringValue and numberValue still hold the repeated token's values.
    if (pushedBack_) {
        pushedBack_ = false;
        return tokenType;
    }
    int c = lookAhead_ >= 0 ? lookAhead_ : readChar();
    lookAhead_ = -1;
    if (c >= 0 && classOf(c) == CT_COMMENT) c = skipComment();
    while (c >= 0 && (classOf(c) == CT_BLANK || (classOf(c) == CT_EOL && !eolIsSignificant_))) {
        if (classOf(c) == CT_EOL) ++lineNumber;
        c = readChar();
        if (c >= 0 && classOf(c) == CT_COMMENT) c = skipComment();
    }
    if (c < 0) return tokenType = TT_EOF;

    switch (classOf(c)) {
        case CT_WORD:
            return tokenType = readWord(c);
        case CT_NUMERIC:
            return tokenType = readNumber(c);
        case CT_ORDINARY:
            return tokenType = c;
        case CT_EOL:
            ++lineNumber;
            return tokenType = TT_EOL;
        case CT_QUOTE:
            return tokenType = readQuoted();
        default:
            throw new lang::Exception("Invalid character type");
    }
}

int StreamTokenizer::readWord(int c) {
    text_.assign(1, static_cast<char>(c));
    c = readChar();
    // Numeric bytes continue a word, so abc3 is one token.
    while (c >= 0 && (classOf(c) == CT_WORD || classOf(c) == CT_NUMERIC)) {
        text_.push_back(static_cast<char>(c));
        c = readChar();
    }
    lookAhead_ = c;
    setWord();
    return TT_WORD;
}

// No escapes: everything up to the next quote character of any kind is text.
int StreamTokenizer::readQuoted() {
    text_.clear();
    int c = readChar();
    while (c >= 0 && classOf(c) != CT_QUOTE) {
        text_.push_back(static_cast<char>(c));
        c = readChar();
    }
    // The closing quote is dropped and the byte after it is kept. At the end of input lookAhead_
    // stays -1.
    if (c >= 0) lookAhead_ = readChar();
    setWord();
    return TT_WORD;
}

}  // namespace io
