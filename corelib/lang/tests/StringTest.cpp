/*
 * Pins down how String manages its buffer and what its text operations return at the edges. The
 * first tests follow storage: growth in steps, borrowed memory, and copies whose source lies
 * inside the string itself. The rest compare results for hashing, numbers, searching, replacing,
 * digit grouping and conversion between UTF-8 and single-byte text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "corelib/lang/String.h"
#include "corelib/platform/Platform.h"

namespace {

using lang::String;

TEST(StringTest, CapacityGrowsInStepsOf16AndIsReused) {
    String s("abc");
    EXPECT_EQ(s.capacity(), 16);
    // The second argument asks for room, not length. 32 is already a multiple of 16 and stays as
    // it is, while the 40 used further down is rounded up to 48.
    String big("", 32);
    EXPECT_EQ(big.capacity(), 32);
    big = "01234567890123456789";  // 20 characters fit in 32 bytes
    EXPECT_EQ(big.capacity(), 32);
    big = "0123456789012345678901234567890123456789";  // 40 need a new buffer of 48
    EXPECT_EQ(big.capacity(), 48);
    EXPECT_EQ(big.length(), 40);
    // Here too 40 is room for a single 'x', not a repeat count.
    String one('x', 40);
    EXPECT_EQ(one.capacity(), 48);
    EXPECT_STREQ(one.c_str(), "x");
}

TEST(StringTest, BorrowedBufferIsNeverWrittenOrFreed) {
    char mine[] = "hello";
    {
        // Passing true makes the string point at the caller's array. A capacity of 0 marks that,
        // so each change below must first move the text into a buffer of the string's own.
        String s(mine, true);
        EXPECT_EQ(s.capacity(), 0);
        s.append('!');
        EXPECT_STREQ(s.c_str(), "hello!");
        String t(mine, true);
        t.setCharAt(0, 'j');
        t.truncate(2);
        EXPECT_STREQ(t.c_str(), "je");
        String u(mine, true);
        u = static_cast<const char*>(nullptr);
        EXPECT_STREQ(u.c_str(), "");
    }
    EXPECT_STREQ(mine, "hello");
}

TEST(StringTest, OverlappingCopiesAreSafe) {
    String s("abcdef");
    // Source and target overlap in one buffer, so the bytes must be moved in a way that allows for
    // it, and the buffer must not be cleared first.
    s = s.c_str() + 2;
    EXPECT_STREQ(s.c_str(), "cdef");
    String t("0123456789abcdef");  // the append must reallocate while reading itself
    t += t;
    EXPECT_STREQ(t.c_str(), "0123456789abcdef0123456789abcdef");
    // The text is 32 characters long, so the pointer at 30 names its last two, "ef", inside the
    // very buffer being extended.
    t.append(t.c_str() + 30);
    EXPECT_STREQ(t.c_str(), "0123456789abcdef0123456789abcdefef");
}

TEST(StringTest, HashValue) {
    // The first character lands in the lowest byte: 'A' is 0x41 and 'B' is 0x42 shifted up by 8,
    // giving 0x4241.
    EXPECT_EQ(String("AB").hashValue(), 0x4241);
    EXPECT_EQ(String("aaaaa").hashValue(), 0x61616161);
    // Characters count as signed, so E9 fills the upper bytes with ones.
    EXPECT_EQ(static_cast<unsigned>(String("\xE9").hashValue()), 0xFFFFFFE9u);
    EXPECT_EQ(String().hashValue(), 0);
    EXPECT_EQ(String("same").hashValue(), String("same").hashValue());
}

TEST(StringTest, NumbersAndConcatenation) {
    EXPECT_STREQ(String(INT_MIN).c_str(), "-2147483648");
    EXPECT_STREQ(String(0).c_str(), "0");
    // The value is above INT_MAX, so it needs the unsigned constructor to come out positive.
    EXPECT_STREQ(String(4000000000u).c_str(), "4000000000");
    EXPECT_STREQ((String("n") + 42).c_str(), "n42");
    EXPECT_STREQ((String("n") + -1).c_str(), "n-1");
    EXPECT_STREQ((String("a") + String("b") + "c" + 'd').c_str(), "abcd");
    String s;
    s = 7;
    // Numbers are appended as digits, so 7 followed by 8 reads "78" and not 15.
    s += 8;
    s += "x";
    EXPECT_STREQ(s.c_str(), "78x");
    String c;
    c = 'q';
    EXPECT_STREQ(c.c_str(), "q");
    c = '\0';
    EXPECT_EQ(c.length(), 0);
}

TEST(StringTest, QueriesAndRanges) {
    String s("Bquit");
    EXPECT_TRUE(s.equalsIgnoreCase("bQUIT"));
    // Case is ignored for ASCII letters only; the accented pair C9 and E9 stays different.
    EXPECT_FALSE(String("\xC9").equalsIgnoreCase("\xE9"));
    EXPECT_TRUE(s.startsWith("Bq"));
    EXPECT_FALSE(s.startsWith("bq"));
    EXPECT_TRUE(String().startsWith(""));
    EXPECT_FALSE(String().startsWith("a"));
    EXPECT_TRUE(s.endsWith("uit"));
    EXPECT_FALSE(s.endsWith("longer than it"));
    EXPECT_EQ(s.indexOf('q'), 1);
    EXPECT_EQ(s.indexOf('z'), -1);
    // An empty search text is found at 0 even though the search was to start at 5.
    EXPECT_EQ(s.indexOf("", 5), 0);
    EXPECT_EQ(s.indexOf("it", 1), 3);
    EXPECT_EQ(s.indexOf("it", 99), -1);
    EXPECT_STREQ(s.substring(2).c_str(), "uit");
    EXPECT_STREQ(s.substring(99).c_str(), "");
    // The end index is exclusive, so 1 to 3 takes the characters at 1 and 2. Ends beyond the text
    // are cut to its length.
    EXPECT_STREQ(s.substring(1, 3).c_str(), "qu");
    EXPECT_STREQ(s.substring(3, 99).c_str(), "it");
    EXPECT_STREQ(String("abcdef", 2, 99).c_str(), "cdef");
    EXPECT_TRUE(String().equals(""));
    EXPECT_TRUE(String("x").equals(static_cast<const lang::Object&>(String("x"))));
    EXPECT_FALSE(String("x").equals(lang::Object()));
    // Positions past the end are ignored, so neither call changes the text.
    s.setCharAt(99, 'z');
    s.truncate(99);
    EXPECT_STREQ(s.c_str(), "Bquit");
}

TEST(StringTest, ReplaceDoesNotRescanInsertedText) {
    // Searching goes on after the inserted text: "aaaa" becomes "aa" and not "a", and replacing
    // "x" by "xx" ends. An empty search text changes nothing.
    const struct {
        const char *text, *from, *to, *result;
    } cases[] = {{"aaaa", "aa", "a", "aa"}, {"x", "x", "xx", "xx"}, {"abc", "", "z", "abc"},
                 {"abc", "q", "z", "abc"}, {"a.b.c", ".", "::", "a::b::c"}};
    for (const auto& c : cases) {
        String s(c.text);
        s.replace(c.from, c.to);
        EXPECT_STREQ(s.c_str(), c.result) << c.text;
    }
}

TEST(StringTest, FormatNumberGroupsByThree) {
    // The separators are process-wide, decimal mark first and grouping mark second, so the test
    // sets them back to zeros at its end.
    platform_independent::SetNumberSeparators('.', ',');
    EXPECT_STREQ(String::formatNumber(999).c_str(), "999");
    EXPECT_STREQ(String::formatNumber(1000).c_str(), "1,000");
    EXPECT_STREQ(String::formatNumber(1234567).c_str(), "1,234,567");
    EXPECT_STREQ(String::formatNumber(0).c_str(), "0");
    // Negative numbers give an empty string, not a signed one.
    EXPECT_STREQ(String::formatNumber(-5).c_str(), "");
    platform_independent::SetNumberSeparators(',', '.');
    EXPECT_STREQ(String::formatNumber(2147483647).c_str(), "2.147.483.647");
    platform_independent::SetNumberSeparators(0, 0);
}

TEST(StringTest, HighScoreCharacters) {
    for (int c : {int{'a'}, int{'Z'}, int{'5'}, int{' '}, int{'-'}, int{'.'}, 192, 255}) EXPECT_TRUE(String::okForHighScore(c)) << c;
    // 191 lies just below the accepted 192, which pins the lower edge of the accented range.
    for (int c : {int{'!'}, int{'_'}, 191, 0}) EXPECT_FALSE(String::okForHighScore(c)) << c;
}

TEST(StringTest, Utf8BoundaryConversions) {
    EXPECT_STREQ(String::fromUtf8("caf\xC3\xA9").c_str(), "caf\xE9");
    EXPECT_STREQ(String::fromUtf8("\xE2\x82\xAC").c_str(), "\x80");
    EXPECT_STREQ(String::fromUtf8("\xE4\xB8\xAD").c_str(), "?");  // no code-page byte
    EXPECT_STREQ(String::fromUtf8("\xC3").c_str(), "\xC3");  // a truncated sequence keeps its byte
    EXPECT_EQ(String("caf\xE9 \x80").toUtf8(), "caf\xC3\xA9 \xE2\x82\xAC");
}

}  // namespace
