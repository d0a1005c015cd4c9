/*
 * Hands small XML documents to the score reply's parser and checks what comes back: a table of
 * rows with a highlight, or null when the document is refused. Harmless gaps, such as a missing
 * field or a rank that makes no sense, are filled in and the reply stands. Text that does not
 * parse, a number too large for its type, a web page or a document type costs the whole reply. The
 * documents are built in the tests, so no server is needed.
 */
#include "game/frontend/GlobalScoreReply.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// The parser hands over a reference of its own, which is adopted and not counted again. A refused
// document gives an empty Ref, which tests as false.
lang::Ref<GlobalScoreReply> parsed(const std::string& document) {
    return lang::Ref<GlobalScoreReply>::adopt(GlobalScoreReply::parse(document));
}

// A row alone is no document for these tests; callers put their rows inside a root element.
std::string entry(const std::string& inner) {
    return "<entry>" + inner + "</entry>";
}

}  // namespace

TEST(GlobalScoreReply, readsEntriesInOrderWithTheirFieldsAndTheHighlight) {
    // The document mixes what must not matter: the root's name, upper and lower case in tags,
    // unknown elements, a comment, and a highlight that follows the rows. A leading space or plus
    // sign in a number is accepted as well.
    const lang::Ref<GlobalScoreReply> r = parsed(
        "<?xml version=\"1.0\"?>\n<anything>\n  <Entry><NAME>Ann</NAME><score> 1200</score><level>+3</level>"
        "<rank>3</rank><extra>x</extra></Entry>\n  <!-- a comment -->\n  <other/>\n  <ENTRY><name>Bob</name>"
        "<score>-5</score><level>2x</level></ENTRY>\n  <entry/>\n  <Highlight>12</Highlight>\n</anything>");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->entries().size(), 3u);
    const auto& e = r->entries();
    EXPECT_STREQ(e[0].name.c_str(), "Ann");
    EXPECT_EQ(e[0].score, 1200);
    EXPECT_EQ(e[0].level, 3);
    EXPECT_EQ(e[0].rank, 3);
    EXPECT_STREQ(e[1].name.c_str(), "Bob");
    EXPECT_EQ(e[1].score, -5);
    EXPECT_EQ(e[1].level, 2) << "digits up to the first other character";
    EXPECT_EQ(e[1].rank, 2) << "a row without rank takes its place among the entries";
    EXPECT_STREQ(e[2].name.c_str(), "");
    EXPECT_EQ(e[2].score, 0);
    // The empty row still counts. It has no name and a score of 0, and its rank is its place, 3.
    EXPECT_EQ(e[2].rank, 3);
    EXPECT_EQ(r->highlight(), 12);
}

TEST(GlobalScoreReply, anEmptyTableIsAReplyAndHasNoHighlight) {
    const lang::Ref<GlobalScoreReply> r = parsed("<scores/>");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->entries().empty());
    EXPECT_EQ(r->highlight(), GlobalScoreReply::kNoHighlight);
}

TEST(GlobalScoreReply, aRankNoRowCanHoldBecomesTheRowsPosition) {
    const lang::Ref<GlobalScoreReply> r =
        parsed("<s>" + entry("<rank>0</rank>") + entry("<rank>-2147483648</rank>") + entry("<rank>5</rank>") +
               entry("<rank>4</rank>") + entry("<rank>2147483647</rank>") + entry("<rank>1</rank>") + "</s>");
    ASSERT_TRUE(r);
    std::vector<int> ranks;
    for (const auto& e : r->entries()) ranks.push_back(e.rank);
    // 0, the lowest int and the highest int are replaced by the places 1, 2 and 5. The ranks 5, 4
    // and 1 are kept, even though 5 and 1 then appear twice.
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 5, 4, 5, 1})) << "ranks 1 to 6 stand as the service gave them";
}

TEST(GlobalScoreReply, namesComeFromUtf8AndAreCutToTheTablesRoom) {
    const lang::Ref<GlobalScoreReply> r = parsed(
        "<s>" + entry("<name>Zo\xC3\xAB &amp; \xE2\x82\xAC &#233;</name>") +
        entry("<name>" + std::string(100, 'w') + "</name>") + entry("<name>\xE6\x97\xA5</name>") + "</s>");
    ASSERT_TRUE(r);
    ASSERT_EQ(r->entries().size(), 3u);
    // The two bytes of the first accented letter become one, the entity becomes a plain ampersand,
    // the euro sign becomes 0x80 and character 233 becomes 0xE9.
    EXPECT_STREQ(r->entries()[0].name.c_str(), "Zo\xEB & \x80 \xE9") << "CP1252 inside the game";
    EXPECT_EQ(r->entries()[1].name.length(), GlobalScoreReply::kLongestName);
    // Three bytes of UTF-8 are one character, so one character takes their place and not three.
    EXPECT_EQ(r->entries()[2].name.length(), 1) << "a character outside the code page stands in as one";
}

// Damaged replies are refused whole: nothing of them is shown as a table.
TEST(GlobalScoreReply, refusesDocumentsThatDoNotParseOrHoldNumbersOutOfRange) {
    // The string with a zero byte gives its length, 8 + 1 + 9 = 18, because it would otherwise end
    // at that byte. The numbers lie just past the int range, and 4294967296 would wrap to 0 in 32
    // bits. The last page is well-formed and even holds an entry, yet is no table.
    const std::string cases[] = {
        "",
        "not xml at all",
        "<scores><entry><name>Ann</name>",
        "<scores></scores><second/>",
        "\x89PNG\r\n\x1a\n",
        std::string("<scores>\0</scores>", 18),
        "<s>" + entry("<score>2147483648</score>") + "</s>",
        "<s>" + entry("<level>-2147483649</level>") + "</s>",
        "<s>" + entry("<rank>99999999999999999999999</rank>") + "</s>",
        "<s><highlight>4294967296</highlight></s>",
        // Pages that answer in the service's place.
        "<html><head><title>Sign in</title></head><body><form action=\"/login\"/></body></html>",
        "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body><h1>502 Bad Gateway</h1>"
        "<entry>not a row</entry></body></html>",
    };
    for (const std::string& c : cases) EXPECT_FALSE(parsed(c)) << c;
    // The two ends of the int range are still accepted, so the limit lies exactly between these
    // and the cases above.
    const lang::Ref<GlobalScoreReply> edge =
        parsed("<s>" + entry("<score>2147483647</score><level>-2147483648</level>") + "</s>");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->entries()[0].score, 2147483647);
    // Written as a difference because 2147483648 does not fit an int, even with a minus sign
    // before it.
    EXPECT_EQ(edge->entries()[0].level, -2147483647 - 1);
}

// A document type is refused before its declarations are read: no entity is expanded, nothing is
// fetched, and a bomb ends at once.
TEST(GlobalScoreReply, refusesDocumentTypesSoNoEntityIsExpanded) {
    // Ten levels of ten references each: a billion copies if it were expanded.
    std::string bomb = "<?xml version=\"1.0\"?>\n<!DOCTYPE s [\n<!ENTITY a0 \"haha\">\n";
    // Each name stands for ten of the one before, so a9 would be 10^9 times the four letters of
    // a0, about 4 GB of text.
    for (int i = 1; i < 10; ++i) {
        bomb += "<!ENTITY a" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) bomb += "&a" + std::to_string(i - 1) + ";";
        bomb += "\">\n";
    }
    bomb += "]>\n<s><entry><name>&a9;</name></entry></s>";
    // Besides the large one there is a document type with a single short entity, one that names an
    // outside file for its declarations and one whose entity is a local file. The last case has no
    // document type and fails because its entity is not declared.
    const std::string cases[] = {
        bomb,
        "<!DOCTYPE s [<!ENTITY x \"Eve\">]><s><entry><name>&x;</name></entry></s>",
        "<!DOCTYPE s SYSTEM \"http://127.0.0.1:9/evil.dtd\"><s/>",
        "<!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><s><entry><name>&x;</name></entry></s>",
        "<s><entry><name>&undeclared;</name></entry></s>",
    };
    for (const std::string& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        // Only the first 80 characters are printed on failure, which keeps the long document out
        // of the log.
        EXPECT_FALSE(parsed(c)) << c.substr(0, 80);
        // The time limit catches a parser that refuses in the end but first expands the entities
        // or waits for a connection.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    }
}
