/*
 * Drives a text terminal sprite through its markup, wrapping, scrolling, drawing, records and
 * files. Text goes in through appendText or readFromFile and becomes cells, each an int that packs
 * a character, face bits and a colour; tests read those cells directly, or step and draw the
 * sprite and read the text and fill calls a RecordingGraphics noted. Cell checks need no drawing,
 * so they separate parsing faults from painting faults. Row contents depend on font widths, so the
 * wrapping tests check rules that hold for different widths instead of fixed rows.
 */
#include "engine/RichTTYSprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "engine/tests/RecordingGraphics.h"
#include "engine/tests/SpriteFixtures.h"
#include "engine/tests/TextFixtures.h"

using fixtures::Record;
using fixtures::RecordingGraphics;
using fixtures::Stepper;
using lang::Ref;
using sprite::RichTTYSprite;

namespace {

constexpr int kBold = RichTTYSprite::kBold;
constexpr int kItalic = RichTTYSprite::kItalic;

// Packs three channels of 0 to 15 into bits 26 to 29, 22 to 25 and 18 to 21, leaving the bits
// below 18 for the character and face. Pure red, 15, 0, 0, is 0x3C000000.
int colourBits(int red, int green, int blue) {
    return red << 26 | green << 22 | blue << 18;
}
const int kWhiteBits = colourBits(15, 15, 15);

// Makes a white-on-nothing terminal: with the null colour no background is filled, so drawCalls
// returns text calls alone.
Ref<RichTTYSprite> terminal(int width, int height, bool history = false) {
    const window::Color white = window::Color::white;
    return Ref<RichTTYSprite>::adopt(new RichTTYSprite(width, height, 14, &white, nullptr, history));
}

// The characters of a grid row up to its first blank cell.
std::string rowText(RichTTYSprite& t, int row) {
    // A blank cell is 0, while a typed space still carries its colour bits and so counts as text.
    // The column bound comes first in the condition, which keeps a full row from being read past
    // its end.
    std::string text;
    for (int column = 0; column < RichTTYSprite::kColumns && t.getInt(column, row) != 0; ++column) {
        text += static_cast<char>(t.getInt(column, row) & 0xFF);
    }
    return text;
}

// Steps the sprite before drawing, then returns the recorded calls in painting order. The tests
// rely on that order when they look at the first or last call.
std::vector<RecordingGraphics::Call> drawCalls(RichTTYSprite& t) {
    Stepper(t).step();
    Ref<window::Image> target = fixtures::solid(400, 400, 0xFF000000u);
    RecordingGraphics g(*target);
    t.drawSprite(g);
    g.dispose();
    return g.calls;
}

}  // namespace

TEST(RichTTYSprite, MarkupSetsTheFaceAndColourOfEachCell) {
    struct Case {
        const char* text;
        std::vector<int> cells;
    };
    const int w = kWhiteBits;
    // A backtick starts a code and a doubled one is a literal backtick. An unknown code, a colour
    // cut short or a lone backtick at the end is dropped without a trace. `c takes three hex
    // digits; `C takes six and keeps the upper half of each pair, so 80FF10 becomes 8, 15, 1. `r
    // returns to column 0 without erasing, which is why "ab`rX" leaves X and b.
    const std::vector<Case> cases = {
        {"`bBold`/b plain",
         {w | kBold | 'B', w | kBold | 'o', w | kBold | 'l', w | kBold | 'd', w | ' ', w | 'p', w | 'l',
          w | 'a', w | 'i', w | 'n'}},
        {"a``b", {w | 'a', w | '`', w | 'b'}},
        {"a`xb", {w | 'a', w | 'b'}},
        {"`cF00r`C80FF10g", {colourBits(15, 0, 0) | 'r', colourBits(8, 15, 1) | 'g'}},
        {"`c0a9x`n`iy`/iz", {colourBits(0, 10, 9) | 'x', w | kItalic | 'y', w | 'z'}},
        {"`b`ib`/b`/ii", {w | kBold | kItalic | 'b', w | 'i'}},
        {"`/cF00c", {colourBits(15, 0, 0) | 'c'}},
        {"ab`rX", {w | 'X', w | 'b'}},
        {"tail`c1", {w | 't', w | 'a', w | 'i', w | 'l'}},
        {"cut`", {w | 'c', w | 'u', w | 't'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Ref<RichTTYSprite> t = terminal(390, 100);
        t->appendText(c.text);
        std::vector<int> cells;
        for (int column = 0; t->getInt(column, 0) != 0; ++column) cells.push_back(t->getInt(column, 0));
        EXPECT_EQ(cells, c.cells);
    }
    // `l breaks the row just as a newline character does.
    Ref<RichTTYSprite> t = terminal(390, 100);
    t->appendText("one`ltwo\nthree");
    EXPECT_EQ(rowText(*t, 0), "one");
    EXPECT_EQ(rowText(*t, 1), "two");
    EXPECT_EQ(rowText(*t, 2), "three");
    EXPECT_EQ(t->getLine(0)->length, 4) << "a row that is left keeps its content and one blank";
}

TEST(RichTTYSprite, ColoursComeFromTheCellsFourBitChannels) {
    Ref<RichTTYSprite> t = terminal(100, 50);
    // A channel is widened by multiplying by 16, so 15 becomes 0xF0, not 0xFF, and 8 becomes 0x80.
    // The character and face bits do not affect the result, and alpha is full even for a cell of
    // 0.
    EXPECT_EQ(t->getColor(colourBits(15, 0, 0) | kBold | 'x').getValue(), 0xFFF00000u);
    EXPECT_EQ(t->getColor(colourBits(8, 15, 1)).getValue(), 0xFF80F010u);
    EXPECT_EQ(t->getColor(colourBits(8, 15, 1) | 'y').getValue(), 0xFF80F010u);
    EXPECT_EQ(t->getColor(0).getValue(), 0xFF000000u);
}

TEST(RichTTYSprite, WordsThatDoNotFitMoveToTheNextRow) {
    Ref<RichTTYSprite> t = terminal(90, 400);
    const std::vector<std::string> words = {"tumble", "blocks", "fall", "down", "lines", "push", "up"};
    std::string text;
    for (const std::string& word : words) text += word + " ";
    // The text ends without a space, so its last word is ended by the end of the text.
    text.pop_back();
    t->appendText(text.c_str());
    std::vector<std::string> rows;
    for (int r = 0; r < t->getRows() && !rowText(*t, r).empty(); ++r) rows.push_back(rowText(*t, r));
    // With fewer rows there would hardly be a wrap to check.
    ASSERT_GT(rows.size(), 2u);
    std::string joined;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Every row holds whole words, each but the text's last followed by its space.
        if (i + 1 < rows.size()) {
            EXPECT_EQ(rows[i].back(), ' ') << rows[i];
        }
        EXPECT_NE(rows[i].front(), ' ') << rows[i];
        joined += rows[i];
    }
    // Joining the rows must give back the text, so wrapping neither loses nor repeats a character.
    // One extra space at the end is tolerated.
    EXPECT_TRUE(joined == text || joined == text + " ") << joined;

    // A word longer than a row stays split where the row ended.
    Ref<RichTTYSprite> narrow = terminal(60, 200);
    // With no space to break at, the 26 letters fill row after row, and the first rows joined must
    // still spell them in order.
    narrow->appendText("abcdefghijklmnopqrstuvwxyz");
    const std::string first = rowText(*narrow, 0);
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 26u);
    EXPECT_EQ(first + rowText(*narrow, 1) + rowText(*narrow, 2) + rowText(*narrow, 3),
              std::string("abcdefghijklmnopqrstuvwxyz").substr(0, 26));
}

TEST(RichTTYSprite, ScrollsLikeATerminalOrKeepsHistoryWhileTheViewFollows) {
    for (bool history : {false, true}) {
        SCOPED_TRACE(history);
        Ref<RichTTYSprite> t = terminal(300, 80, history);
        const int rows = t->getRows();
        ASSERT_GT(rows, 1);
        for (int i = 0; i < rows; ++i) t->appendText(("line " + std::to_string(i) + "\n").c_str());
        EXPECT_EQ(t->getLineCount(), history ? rows + 1 : rows) << "the line under the cursor is a new one";
        EXPECT_EQ(rowText(*t, 0), "line 1");
        for (int i = rows; i < 300; ++i) t->appendText(("line " + std::to_string(i) + "\n").c_str());
        // History is capped too: 300 lines leave kHistoryLines and the cursor's line. Without
        // history the count stays at the visible rows, which makes the scroll position 0.
        EXPECT_EQ(t->getLineCount(), history ? RichTTYSprite::kHistoryLines + 1 : rows);
        EXPECT_EQ(t->getScrollPosition(), t->getLineCount() - rows);
        // The last row is the empty one under the cursor, so the newest text stands one row
        // higher.
        EXPECT_EQ(rowText(*t, rows - 2), "line 299");

        // The view shows the newest rows, the cursor's row last.
        const std::vector<RecordingGraphics::Call> calls = drawCalls(*t);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().text, "line 299");
    }
}

TEST(RichTTYSprite, EveryRunDrawsInItsOwnColourAndFace) {
    Ref<RichTTYSprite> t = terminal(300, 100);
    // `n drops both the bold and the red. A newline resets nothing, so "strong" is still in the
    // blue set on the row before.
    t->appendText("`cF00red `bbold`n\nplain `C0000FFblue\n`bstrong");
    const std::vector<RecordingGraphics::Call> calls = drawCalls(*t);
    struct Run {
        std::string text;
        uint32_t colour;
        bool bold;
    };
    const std::vector<Run> expected = {{"red ", 0xFFF00000u, false},
                                       {"bold", 0xFFF00000u, true},
                                       {"plain ", 0xFFF0F0F0u, false},
                                       {"blue", 0xFF0000F0u, false},
                                       {"strong", 0xFF0000F0u, true}};
    // One call for each run of equal colour and face; an extra call would mean that a run was
    // split.
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(expected[i].text);
        EXPECT_EQ(calls[i].text, expected[i].text);
        EXPECT_EQ(calls[i].colour, expected[i].colour);
        ASSERT_NE(calls[i].font, nullptr);
        EXPECT_EQ((calls[i].font->getFace() & window::Font::kBold) != 0, expected[i].bold);
    }
    // Runs of a row follow each other; rows are a line height apart.
    EXPECT_GT(calls[1].x, calls[0].x);
    EXPECT_EQ(calls[2].y - calls[0].y, t->getLineHeight());
}

TEST(RichTTYSprite, RecordsPlaceSizeAndColourIt) {
    Ref<RichTTYSprite> t = Ref<RichTTYSprite>::adopt(new RichTTYSprite);
    // The numbers are x, y, width, height, text size, text colour and background. The background
    // may be left out, as the records with six numbers further down show.
    Record record({}, {10, 20, 200, 60, 12, 0x00FF00, 0x202020});
    ASSERT_TRUE(t->init(record.images, record.ints));
    EXPECT_EQ(t->getBounding(), util::RectangleNM(10, 20, 200, 60));
    EXPECT_GE(t->getRows(), 1);
    EXPECT_LE(t->getLineHeight(), 12);
    t->appendText("green");
    EXPECT_EQ(t->getInt(0, 0), colourBits(0, 15, 0) | 'g');
    const std::vector<RecordingGraphics::Call> calls = drawCalls(*t);
    // The background is filled before the text, as the other order would paint over it.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].what, "fill");
    EXPECT_EQ(calls[0].colour, 0xFF202020u);

    Ref<RichTTYSprite> placed = Ref<RichTTYSprite>::adopt(new RichTTYSprite);
    Record tooShort({}, {5, 6, 200, 60, 12});
    // A record without a text colour is refused, but its position has already been taken by then.
    // The sprite has no usable grid, so later text and drawing must do nothing.
    EXPECT_FALSE(placed->init(tooShort.images, tooShort.ints));
    EXPECT_EQ(placed->getX(), 5);
    placed->appendText("nothing to write on");
    EXPECT_TRUE(drawCalls(*placed).empty());
}

TEST(RichTTYSprite, NoFontOrLineHeightDividesByZero) {
    Ref<RichTTYSprite> empty = Ref<RichTTYSprite>::adopt(new RichTTYSprite);
    empty->appendText("before any font");
    empty->out('x');
    empty->clearText();
    // Giving a size without a font still yields one row, so text can be stored even though there
    // is nothing to draw it with.
    empty->setSize(100, 50);
    EXPECT_EQ(empty->getRows(), 1);
    empty->appendText("still no font, but a row to write on");
    EXPECT_EQ(rowText(*empty, 0).substr(0, 5), "still");
    EXPECT_TRUE(drawCalls(*empty).empty());

    // Zero, negative, tiny and huge text sizes must all give a usable line height. With the
    // greatest height a sprite can have, a small line height would ask for a vast number of rows,
    // so the count is held to kMaxRows.
    for (int size : {0, -7, 1, 100000}) {
        SCOPED_TRACE(size);
        Ref<RichTTYSprite> t = Ref<RichTTYSprite>::adopt(new RichTTYSprite);
        Record record({}, {0, 0, 100, sprite::Sprite::kCoordinateLimit, size, 0xFFFFFF});
        ASSERT_TRUE(t->init(record.images, record.ints));
        EXPECT_LE(t->getRows(), RichTTYSprite::kMaxRows);
        t->appendText("x");
        drawCalls(*t);
    }
}

TEST(RichTTYSprite, ReadsTextFromFilesAndContainerItems) {
    // mkstemp writes the unique part of the name into this array, so it cannot be a pointer to a
    // literal.
    char path[] = "/tmp/qw-tty-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before it is read.
    std::ofstream(path) << "`bfrom a file`/b " << std::string(5000, 'y') << " END";
    Ref<RichTTYSprite> t = terminal(390, 100, true);
    t->readFromFile(path);
    bool end = false;
    // Which row END falls on depends on the font, so the visible rows are searched.
    for (int r = 0; r < t->getRows(); ++r) end = end || rowText(*t, r).find("END") != std::string::npos;
    EXPECT_TRUE(end) << "the whole file is read, not its first 2048 bytes alone";
    Ref<RichTTYSprite> start = terminal(390, 100);
    std::ofstream(path) << "`bfrom a file";
    start->readFromFile(path);
    EXPECT_EQ(start->getInt(0, 0), kWhiteBits | kBold | 'f');
    std::remove(path);

    Ref<RichTTYSprite> missing = terminal(390, 100);
    // A name that leads to neither a file nor an item leaves the terminal blank.
    missing->readFromFile("/no/such/folder/motd.txt");
    missing->readFromFile("no-such-item-or-file.txt");
    EXPECT_EQ(missing->getInt(0, 0), 0);

    fixtures::StringTable items({{"serverMessage", "`cF00Server says hi"}});
    Ref<RichTTYSprite> item = terminal(390, 100);
    // The plus sign asks for a named item and is not part of the name looked up. Markup in the
    // item is obeyed as in other text.
    item->readFromFile("+serverMessage");
    EXPECT_EQ(rowText(*item, 0), "Server says hi");
    EXPECT_EQ(item->getInt(0, 0), colourBits(15, 0, 0) | 'S');
}
