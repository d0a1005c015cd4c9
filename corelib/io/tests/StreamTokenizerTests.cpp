/*
 * Feeds in-memory text to the tokenizer and compares the tokens with expected lists. The tokenize
 * helper applies one set of settings, reads to the end and turns each token into a short text, so
 * that a table row can state a whole run. The tests after the table cover repeated ends,
 * pushed-back tokens, the default classes and a very long word.
 */
#include "corelib/io/StreamTokenizer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/lang/Exception.h"

namespace {

// lines is the final line number, not a count of line ends: it starts at 1, so two carriage
// returns give 3.
struct Tokens {
    std::vector<std::string> tokens;
    int lines = 0;
};

// Tokenizes input with the data readers' settings (';' comments, '"' quotes, numbers) plus the given
// extra quote characters, and writes each token as text.
Tokens tokenize(const std::string& input, bool eol, const char* extraQuotes = "") {
    // The stream reads input's characters in place, so input has to outlive the tokenizer, which
    // is released before the return.
    auto* stream = new io::ByteArrayInputStream(reinterpret_cast<const unsigned char*>(input.data()),
                                                static_cast<int>(input.size()));
    auto* tokenizer = new io::StreamTokenizer(stream);
    // The tokenizer holds its own reference by now; dropping this one lets the stream go together
    // with the tokenizer.
    stream->release();
    tokenizer->commentChar(';');
    tokenizer->quoteChar('"');
    for (const char* q = extraQuotes; *q; ++q) tokenizer->quoteChar(*q);
    tokenizer->parseNumbers();
    tokenizer->eolIsSignificant(eol);
    Tokens run;
    // The bound turns a tokenizer that never reaches the end into a failed comparison instead of a
    // hang. A row must therefore need fewer than 1000 tokens.
    for (int guard = 0; guard < 1000; ++guard) {
        const int type = tokenizer->nextToken();
        if (type == io::StreamTokenizer::TT_EOF) break;
        if (type == io::StreamTokenizer::TT_EOL) {
            run.tokens.push_back("EOL");
        } else if (type == io::StreamTokenizer::TT_NUMBER) {
            char text[64];
            // %g writes 15.2 without padding and keeps the sign of a negative zero, which the lone
            // minus row expects as N:-0.
            std::snprintf(text, sizeof text, "N:%g", tokenizer->numberValue);
            run.tokens.push_back(text);
        } else if (type == io::StreamTokenizer::TT_WORD) {
            // The prefix keeps a quoted 12 (W:12) apart from the number (N:12), and the word EOL
            // apart from a line end.
            run.tokens.push_back("W:" + std::string(tokenizer->stringValue.view()));
        } else {
            run.tokens.push_back("C:" + std::string(1, static_cast<char>(type)));
        }
    }
    // Read only after the loop, because line ends are counted while blanks before the next token
    // are skipped.
    run.lines = tokenizer->lineNumber;
    tokenizer->release();
    return run;
}

// what goes into the failure message. extraQuotes comes last and has a default, so rows can leave
// it out.
struct Case {
    const char* what;
    std::string input;
    bool eol;
    std::vector<std::string> tokens;
    int lines;
    const char* extraQuotes = "";
};

// With the apostrophe as a second quote, "it's" gives it up to the apostrophe, then the plain word
// s, and the last quote opens an empty text that runs to the end. A mark before a line break is a
// word by itself and is empty once stripped. Some literals are split after \xBF because a hex
// escape would otherwise swallow a following 5 or b. The NUL row passes its length, since a plain
// literal would be cut at the NUL.
const std::vector<Case> kCases = {
    {"reader settings", "abc 12 \"x y\" ; a comment", false, {"W:abc", "N:12", "W:x y"}, 1},
    {"minus anywhere", "5-3", false, {"N:-53"}, 1},
    {"later dot moves the mark", "1.5.2", false, {"N:15.2"}, 1},
    {"hex upper", "0x1F", false, {"N:31"}, 1},
    {"hex lower", "0xff", false, {"N:255"}, 1},
    {"hex then word", "0xABg", false, {"N:171", "W:g"}, 1},
    {"x only while the value is 0", "07x5", false, {"N:7", "W:x5"}, 1},
    {"negative hex", "-0x10", false, {"N:-16"}, 1},
    {"lone minus", "-", false, {"N:-0"}, 1},
    {"leading dot", ".5 1.", false, {"N:0.5", "N:1"}, 1},
    {"number then word", "3abc", false, {"N:3", "W:abc"}, 1},
    {"digits inside a word", "abc3 a-b.c <images>", false, {"W:abc3", "W:a-b.c", "W:<images>"}, 1},
    {"no exponent", "1e5", false, {"N:1", "W:e5"}, 1},
    {"apostrophe inside quotes", "\"it's\"", false, {"W:it's"}, 1},
    {"apostrophe as a quote too", "\"it's\"", false, {"W:it", "W:s", "W:"}, 1, "'"},
    {"no escapes", "\"a\\\"b", false, {"W:a\\", "W:b"}, 1},
    {"quote keeps CR and ';' uncounted", "\"a;\rb\" c", false, {"W:a;\rb", "W:c"}, 1},
    {"unterminated quote", "\"abc", false, {"W:abc"}, 1},
    {"NUL is a blank", std::string("a\0b", 3), false, {"W:a", "W:b"}, 1},
    {"Latin-1 word", "\xE9t\xE9", false, {"W:\xE9t\xE9"}, 1},

    {"CR lines", "a\rb 1\r", false, {"W:a", "W:b", "N:1"}, 3},
    {"CR LF lines", "a\r\nb 1\r\n", false, {"W:a", "W:b", "N:1"}, 3},
    {"LF lines count none", "a\nb 1\n", false, {"W:a", "W:b", "N:1"}, 1},
    {"CR tokens", "a\rb\r", true, {"W:a", "EOL", "W:b", "EOL"}, 3},
    {"CR LF tokens", "a\r\nb\r\n", true, {"W:a", "EOL", "W:b", "EOL"}, 3},
    {"LF gives no tokens", "a\nb\n", true, {"W:a", "W:b"}, 1},
    {"comment ends at CR", "a ;c\rb", false, {"W:a", "W:b"}, 2},
    {"comment ends at CR LF", "a ;c\r\nb", true, {"W:a", "EOL", "W:b"}, 2},
    {"comment runs over LF", "a ;c\nb\rd", false, {"W:a", "W:d"}, 2},
    {"comment first", ";c\r\n1", false, {"N:1"}, 2},
    {"comment right after a token", "a;c\rb", true, {"W:a", "EOL", "W:b"}, 2},

    {"mark before a word", "\xEF\xBB\xBFword 2", false, {"W:word", "N:2"}, 1},
    {"mark before a line break", "\xEF\xBB\xBF\r\nx", false, {"W:", "W:x"}, 2},
    {"mark before a digit",
     "\xEF\xBB\xBF"
     "5",
     false,
     {"W:5"},
     1},
    {"mark only on the first word",
     "a \xEF\xBB\xBF"
     "b",
     false,
     {"W:a",
      "W:\xEF\xBB\xBF"
      "b"},
     1},
    {"mark checked on the first word only", "\"x\" \xEF\xBB\xBFy", false, {"W:x", "W:\xEF\xBB\xBFy"}, 1},
};

TEST(StreamTokenizer, Table) {
    for (const Case& c : kCases) {
        const Tokens run = tokenize(c.input, c.eol, c.extraQuotes);
        // EXPECT lets the remaining rows run after a mismatch, and c.what tells which row failed.
        EXPECT_EQ(run.tokens, c.tokens) << c.what;
        EXPECT_EQ(run.lines, c.lines) << c.what;
    }
}

TEST(StreamTokenizer, EndRepeatsAndPushBackKeepsValues) {
    const std::string text = "7.25 w";
    auto* stream = new io::ByteArrayInputStream(reinterpret_cast<const unsigned char*>(text.data()),
                                                static_cast<int>(text.size()));
    // This tokenizer lives on the stack and drops its reference to the heap stream when the test
    // ends; text, declared earlier, is destroyed after it.
    io::StreamTokenizer tokenizer(stream);
    stream->release();
    tokenizer.parseNumbers();
    ASSERT_EQ(tokenizer.nextToken(), io::StreamTokenizer::TT_NUMBER);
    tokenizer.pushBack();
    EXPECT_EQ(tokenizer.nextToken(), io::StreamTokenizer::TT_NUMBER);
    EXPECT_DOUBLE_EQ(tokenizer.numberValue, 7.25);
    EXPECT_EQ(tokenizer.nextToken(), io::StreamTokenizer::TT_WORD);
    // The number stays across other tokens.
    EXPECT_DOUBLE_EQ(tokenizer.numberValue, 7.25);
    EXPECT_EQ(tokenizer.nextToken(), io::StreamTokenizer::TT_EOF);
    // The first end leaves no look-ahead byte, so this call asks the stream again and gets another
    // -1.
    EXPECT_EQ(tokenizer.nextToken(), io::StreamTokenizer::TT_EOF);
    EXPECT_EQ(tokenizer.tokenType, io::StreamTokenizer::TT_EOF);
    EXPECT_TRUE(tokenizer.typeof("StreamTokenizer"));
    EXPECT_STREQ(tokenizer.classname(), "StreamTokenizer");
}

// Digits and the minus lie between 33 and 255, so they are word characters until parseNumbers
// changes them.
TEST(StreamTokenizer, WithoutParseNumbersDigitsAreWords) {
    const Tokens run = [] {
        const std::string text = "12 -3";
        auto* stream = new io::ByteArrayInputStream(reinterpret_cast<const unsigned char*>(text.data()),
                                                    static_cast<int>(text.size()));
        io::StreamTokenizer tokenizer(stream);
        stream->release();
        Tokens r;
        // The loop stops at the first token that is not a word, so a number would leave the list
        // short.
        while (tokenizer.nextToken() == io::StreamTokenizer::TT_WORD) {
            r.tokens.push_back(std::string(tokenizer.stringValue.view()));
        }
        return r;
    }();
    EXPECT_EQ(run.tokens, (std::vector<std::string>{"12", "-3"}));
}

TEST(StreamTokenizer, LongWordIsReadWhole) {
    const std::string word(200000, 'q');
    const Tokens run = tokenize(word + " 1", false);
    // ASSERT stops the test here, since the next line indexes the list.
    ASSERT_EQ(run.tokens.size(), 2u);
    // The 2 extra characters are the W: prefix.
    EXPECT_EQ(run.tokens[0].size(), word.size() + 2);
}

}  // namespace
