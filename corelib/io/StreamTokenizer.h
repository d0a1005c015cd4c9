#pragma once
// Splits a byte stream into words, numbers, quoted texts, ends of line and single characters, driven by
// a class per byte value. Only carriage return ends a line; line feed is a blank.

#include <cstdint>
#include <string>

#include "corelib/io/InputStream.h"
#include "corelib/lang/String.h"

namespace io {

class StreamTokenizer : public lang::Object {
public:
    // Token types.
    static constexpr int TT_EOF = -1;
    static constexpr int TT_EOL = -2;
    static constexpr int TT_NUMBER = -3;
    static constexpr int TT_WORD = -4;

    // Character classes.
    static constexpr uint8_t CT_WORD = 0;
    static constexpr uint8_t CT_BLANK = 1;
    static constexpr uint8_t CT_NUMERIC = 2;
    static constexpr uint8_t CT_COMMENT = 3;
    static constexpr uint8_t CT_ORDINARY = 4;
    static constexpr uint8_t CT_EOL = 5;
    static constexpr uint8_t CT_QUOTE = 6;

    // Adds a reference to s. Bytes 0 to 32 are blanks except CR (13), the end of line; 33 to 255 are
    // word characters.
    explicit StreamTokenizer(InputStream* s);
    ~StreamTokenizer() override;
    StreamTokenizer(const StreamTokenizer&) = delete;
    StreamTokenizer& operator=(const StreamTokenizer&) = delete;

    void commentChar(int c);
    void quoteChar(int c);
    void wordChars(int lo, int hi);
    // '0' to '9', '-' and '.' start and continue numbers.
    void parseNumbers();
    void eolIsSignificant(bool flag) { eolIsSignificant_ = flag; }
    // The next nextToken() gives the current token again.
    void pushBack() { pushedBack_ = true; }
    // Reads the next token, stores its type in tokenType and returns it.
    int nextToken();

    bool typeof(const char* name) const override {
        return nameIs(name, "StreamTokenizer") || Object::typeof(name);
    }
    const char* classname() const override { return "StreamTokenizer"; }

    int lineNumber = 1;
    lang::String stringValue;
    double numberValue = 0;
    int tokenType = 0;

private:
    int readChar();
    uint8_t classOf(int c) const { return table_[c & 0xFF]; }
    void setClass(int c, uint8_t cls);
    // Reads on to the next end-of-line character or the end of input and returns it.
    int skipComment();
    int readWord(int c);
    int readNumber(int c);
    int readQuoted();
    void setWord();

    bool eolIsSignificant_ = false;
    bool pushedBack_ = false;
    uint8_t table_[256];
    int lookAhead_ = -1;
    InputStream* stream_ = nullptr;
    // Only the first word is checked for a byte-order mark.
    bool markChecked_ = false;
    // Words are gathered here and copied once, so long words cost linear time.
    std::string text_;
};

}  // namespace io
