/*
 * Checks how a number sprite formats, measures, places and draws its number, mostly against strips
 * whose cells are flat colour codes instead of artwork. A sprite is initialised from a record of
 * images and integers; where the drawn text matters, it is stepped and drawn on a transparent
 * image, and the coded row is turned back into text and compared with its bounds. The separator
 * positions are static and shared by all number sprites, so the fixture sets them before each test
 * and clears them afterwards. The last test uses a strip rendered by the strip tool and compares
 * real pixels.
 */
#include "engine/NumberSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelib/platform/Platform.h"
#include "engine/tests/SpriteFixtures.h"
#include "engine/tests/TextFixtures.h"
#include "tools/digitstrip/DigitStrip.h"

using fixtures::Record;
using fixtures::Stepper;
using lang::Ref;
using sprite::NumberSprite;
using util::RectangleNM;

namespace {

// The glyphs of the full strip's cells, in cell order.
const std::string kCellGlyphs = ":-$,.0123456789";

// A strip one pixel high whose cell k is cellWidth pixels of the value 0xFF000000 | (k + 1); the
// digits-only strip gives its digits the values of the full strip's digit cells.
Ref<window::Image> codedStrip(int cellWidth, bool digitsOnly) {
    const int cells = digitsOnly ? NumberSprite::kDigitCells : NumberSprite::kFullCells;
    Ref<window::Image> strip = Ref<window::Image>::adopt(new window::Image(cellWidth * cells, 1, 1));
    uint32_t* p = strip->getImageBuffer();
    for (int k = 0; k < cells; ++k) {
        // A code is never 0, so a cell cannot be mistaken for an undrawn pixel. The digit '0' is
        // cell 5 of the full strip and gets 5 + 1 = 6; in the digits-only strip it is cell 0 and
        // gets 0 + 1 + 5 = 6, so decode needs no knowledge of the mode.
        const uint32_t code = 0xFF000000u | static_cast<uint32_t>(k + 1 + (digitsOnly ? 5 : 0));
        for (int x = 0; x < cellWidth; ++x) p[k * cellWidth + x] = code;
    }
    return strip;
}

// Reads a drawn row of coded cells back as text: a blank gap inside the number reads as ' '.
std::string decode(const uint32_t* row, int width, int cellWidth, int& first, int& last) {
    // Both stay at -1 when the row is blank, and the text is then empty.
    first = -1;
    last = -1;
    for (int x = 0; x < width; ++x) {
        if (row[x] == 0) continue;
        if (first < 0) first = x;
        last = x;
    }
    std::string text;
    for (int x = first; first >= 0 && x <= last;) {
        // Equal neighbouring cells merge into one run, so its length gives the repeat count: with
        // cells 4 wide, the zeros of "1,000" form a run of 12 pixels and read as 12 / 4 = 3
        // digits.
        int end = x;
        while (end <= last && row[end] == row[x]) ++end;
        const int run = end - x;
        if (row[x] == 0) {
            // A separator without a glyph takes up half a cell, so each half cell of gap is one
            // space. This divides by cellWidth / 2, so cells must be at least 2 wide.
            text.append(static_cast<size_t>(run / (cellWidth / 2)), ' ');
        } else {
            const int cell = static_cast<int>(row[x] & 0xFF) - 1;
            // Cells 3 and 4, the comma and the period, advance by half a cell; the colon, minus,
            // dollar and digits take a full one.
            const bool half = cell == 3 || cell == 4;
            text.append(static_cast<size_t>(run / (half ? cellWidth / 2 : cellWidth)),
                        kCellGlyphs[size_t(cell)]);
        }
        x = end;
    }
    return text;
}

// Pixels that nothing is drawn on stay 0 here, which is what decode and the blank checks rely on.
Ref<window::Image> transparentTarget(int width, int height) {
    Ref<window::Image> target = Ref<window::Image>::adopt(new window::Image(width, height, 1));
    target->setHasAlpha(true);
    return target;
}

// Steps the sprite once before drawing, so that changes made since its creation are taken up
// first.
void draw(sprite::Sprite& s, window::Image& target) {
    Stepper(s).step();
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target.getGraphics());
    s.drawSprite(*g);
    g->dispose();
}

// The integers are, in order, x, y, alignment, number, mode, spacing and minimum digits; trailing
// ones may be left out. A failed init is reported but the sprite is still returned.
Ref<NumberSprite> numberSprite(window::Image* strip, std::initializer_list<int> numbers) {
    Ref<NumberSprite> s = Ref<NumberSprite>::adopt(new NumberSprite);
    Record record({strip}, numbers);
    EXPECT_TRUE(s->init(record.images, record.ints));
    return s;
}

}  // namespace

// Each test reads the separators of a locale of its own.
class NumberSpriteTest : public testing::Test {
protected:
    void SetUp() override { useSeparators('.', ','); }
    void TearDown() override {
        platform_independent::SetNumberSeparators(0, 0);
        NumberSprite::s_nPeriodPos = -1;
        NumberSprite::s_nCommaPos = -1;
    }
    static void useSeparators(char decimal, char thousands) {
        platform_independent::SetNumberSeparators(decimal, thousands);
        // Clearing the positions and then constructing a throwaway sprite makes them follow the
        // new separators; otherwise those of the previous locale would stay in force.
        NumberSprite::s_nPeriodPos = -1;
        NumberSprite::s_nCommaPos = -1;
        Ref<NumberSprite> reader = Ref<NumberSprite>::adopt(new NumberSprite);
    }
};

// Money is given in cents and loses its fraction when that is zero: 1200 draws "$12", but 101
// draws "$1.01". Time is given in seconds: 3725 = 1 * 3600 + 2 * 60 + 5 draws "1:02:05". Minimum
// digits count digits only, not separators, so 1234 with 7 gives "0,001,234". A space or '\xA0' as
// thousands separator leaves a gap, while an apostrophe is drawn with the comma cell.
TEST_F(NumberSpriteTest, DrawsEveryFormInItsLocale) {
    struct Case {
        char decimal, thousands;
        int mode, number, minimumDigits;
        const char* drawn;
    };
    const int plain = NumberSprite::MODE_PLAIN, digits = NumberSprite::MODE_DIGITS_ONLY;
    const int money = NumberSprite::MODE_MONEY, time = NumberSprite::MODE_TIME;
    const std::vector<Case> cases = {
        {'.', ',', plain, 1234567, 0, "1,234,567"},
        {'.', ',', plain, 0, 0, "0"},
        {'.', ',', plain, 999, 0, "999"},
        {'.', ',', plain, 1000, 0, "1,000"},
        {'.', ',', plain, -5, 0, "-5"},
        {'.', ',', plain, -1234, 0, "-1,234"},
        {'.', ',', plain, 5, 3, "005"},
        {'.', ',', plain, 1234, 7, "0,001,234"},
        {'.', ',', plain, INT32_MIN, 0, "-2,147,483,648"},
        {'.', ',', digits, 42, 4, "0042"},
        {'.', ',', digits, -5, 0, "5"},
        {'.', ',', digits, 1234567, 0, "1234567"},
        {'.', ',', money, 123456, 0, "$1,234.56"},
        {'.', ',', money, 1200, 0, "$12"},
        {'.', ',', money, 100, 0, "$1"},
        {'.', ',', money, 101, 0, "$1.01"},
        {'.', ',', money, 99, 0, "$.99"},
        {'.', ',', money, 45, 0, "$.45"},
        {'.', ',', money, 10, 0, "$.10"},
        {'.', ',', money, 5, 0, "$.05"},
        {'.', ',', money, 0, 0, "$0"},
        {'.', ',', money, 123456700, 0, "$1,234,567"},
        {'.', ',', time, 3725, 0, "1:02:05"},
        {'.', ',', time, 3599, 0, "59:59"},
        {'.', ',', time, 3600, 0, "1:00:00"},
        {'.', ',', time, 125, 0, "2:05"},
        {'.', ',', time, 45, 0, "45"},
        {'.', ',', time, 59, 3, "0:59"},
        {'.', ',', time, 7, 5, "0:00:07"},
        {',', '.', plain, 1234567, 0, "1.234.567"},
        {',', '.', money, 123456, 0, "$1.234,56"},
        {',', ' ', plain, 1234567, 0, "1 234 567"},
        {',', ' ', money, 123456, 0, "$1 234,56"},
        {'.', '\xA0', plain, 1234, 0, "1 234"},
        {'.', '\'', plain, 1234, 0, "1,234"},
    };
    const int cellWidth = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.drawn) + " mode " + std::to_string(c.mode));
        useSeparators(c.decimal, c.thousands);
        Ref<window::Image> strip = codedStrip(cellWidth, c.mode == digits);
        Ref<NumberSprite> s = numberSprite(strip.get(), {10, 0, 0, c.number, c.mode, 0, c.minimumDigits});
        // The longest text, "-2,147,483,648", has 11 full and 3 half cells, 11 * 4 + 3 * 2 = 50
        // pixels from x = 10, so nothing is cut off at the right.
        Ref<window::Image> target = transparentTarget(120, 1);
        draw(*s, *target);
        int first = 0, last = 0;
        EXPECT_EQ(decode(target->getImageBuffer(), 120, cellWidth, first, last), c.drawn);
        // The bounding rectangle is exactly what is drawn.
        EXPECT_EQ(s->getBounding(), RectangleNM(first, 0, last - first + 1, 1));
    }
}

// "1,000" is four digits and a comma, 4 * 2 + 1 = 9 half cells. At cell width 4 that is 18 pixels,
// and at 5 it is 22.5, expected as 23. Spacing counts over the 7 half cells ahead of the last
// digit: 7 * 1 / 2 = 3 is taken off for a spacing of 1, and 7 * 2 / 2 = 7 is added for -2. A
// single digit has nothing ahead of it, so its spacing of 3 changes nothing.
TEST_F(NumberSpriteTest, WidthsCountHalfCellsLessTheSpacing) {
    struct Case {
        int mode, number, minimumDigits, spacing, cellWidth, width;
    };
    const std::vector<Case> cases = {
        // A cell width of 2 makes the width the count of half cells.
        {NumberSprite::MODE_PLAIN, 999, 0, 0, 2, 6},        {NumberSprite::MODE_PLAIN, 1000, 0, 0, 2, 9},
        {NumberSprite::MODE_PLAIN, -5, 0, 0, 2, 4},         {NumberSprite::MODE_TIME, 7, 5, 0, 2, 14},
        {NumberSprite::MODE_MONEY, -5, 0, 0, 2, 9},         {NumberSprite::MODE_PLAIN, 1000, 0, 1, 4, 18 - 3},
        {NumberSprite::MODE_PLAIN, 1000, 0, -2, 5, 23 + 7}, {NumberSprite::MODE_PLAIN, 7, 0, 3, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.number) + " spacing " + std::to_string(c.spacing));
        Ref<window::Image> strip = codedStrip(c.cellWidth, false);
        Ref<NumberSprite> s =
            numberSprite(strip.get(), {0, 0, 0, c.number, c.mode, c.spacing, c.minimumDigits});
        EXPECT_EQ(s->getNumberWidth(), c.width);
    }
}

TEST_F(NumberSpriteTest, AlignmentPlacesTheNumberOnItsX) {
    // A cell width of 3 makes one digit 3 wide: centred, it runs from x + 1 - 3 to x + 1.
    Ref<window::Image> strip = codedStrip(3, false);
    struct Case {
        int alignment;
        RectangleNM bounds;
    };
    for (const Case& c : std::vector<Case>{
             {0, RectangleNM(50, 4, 3, 1)}, {1, RectangleNM(48, 4, 3, 1)}, {2, RectangleNM(47, 4, 3, 1)}}) {
        SCOPED_TRACE(c.alignment);
        Ref<NumberSprite> s = numberSprite(strip.get(), {50, 4, c.alignment, 5});
        EXPECT_EQ(s->getBounding(), c.bounds);
        Ref<window::Image> target = transparentTarget(100, 5);
        draw(*s, *target);
        int first = 0, last = 0;
        // The sprite sits at y = 4, so decoding starts 4 rows of 100 pixels into the buffer.
        EXPECT_EQ(decode(target->getImageBuffer() + 4 * 100, 100, 3, first, last), "5");
        EXPECT_EQ(RectangleNM(first, 4, last - first + 1, 1), c.bounds);
    }
    // Any other alignment keeps the last rectangle and draws nothing.
    Ref<NumberSprite> s = numberSprite(strip.get(), {50, 4, 0, 5});
    const RectangleNM before = s->getBounding();
    s->setAlignment(3);
    s->setPosition(70, 9);
    EXPECT_EQ(s->getBounding(), before);
    // Ten rows are needed to include y = 9, so a number wrongly drawn at the new position would be
    // seen as well as one at the old.
    Ref<window::Image> target = transparentTarget(100, 10);
    draw(*s, *target);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(target->getImageBuffer()[i], 0u);
}

TEST_F(NumberSpriteTest, TimeIsStoredAsAClockAndReadBackInSeconds) {
    Ref<NumberSprite> s = Ref<NumberSprite>::adopt(new NumberSprite(NumberSprite::MODE_TIME));
    // The values lie on both sides of the carries into minutes and hours, where a wrong conversion
    // would show: 3599 is 59:59 and 3600 is 1:00:00. A negative time must keep its sign.
    for (int seconds : {0, 59, 60, 125, 3599, 3600, 3725, 86399, -5, NumberSprite::kMaxSeconds}) {
        s->setNumber(seconds);
        EXPECT_EQ(s->getNumber(), seconds);
    }
    s->setNumber(INT32_MAX);
    EXPECT_EQ(s->getNumber(), NumberSprite::kMaxSeconds) << "clamped where the clock value still fits";
}

TEST_F(NumberSpriteTest, SettingANumberMarksItsAreaEvenWhenUnchanged) {
    Ref<window::Image> strip = codedStrip(4, false);
    Ref<NumberSprite> s = numberSprite(strip.get(), {10, 20, 0, 42});
    // The first step uses up the change caused by creating the sprite, so the next one reports
    // only what setNumber marks.
    Stepper settle(*s);
    settle.step();
    s->setNumber(42);
    Stepper step(*s);
    EXPECT_TRUE(step.step());
    EXPECT_EQ(step.changed, RectangleNM(10, 20, 8, 1));
    s->setNumber(12345);
    EXPECT_TRUE(step.step());
    // "12,345" is five digits and a half-cell comma, 22 pixels. The old 8 pixels start at the same
    // x and lie inside it, so one rectangle covers both numbers.
    EXPECT_EQ(step.changed, RectangleNM(10, 20, 4 * 5 + 2, 1));
}

TEST_F(NumberSpriteTest, RecordsAndCopiesCarryEveryField) {
    Ref<window::Image> strip = codedStrip(6, false);
    Ref<NumberSprite> s = numberSprite(strip.get(), {7, 8, 2, 1234, NumberSprite::MODE_MONEY, -1, 3});
    EXPECT_EQ(s->getX(), 7);
    EXPECT_EQ(s->getY(), 8);
    EXPECT_EQ(s->getAlignment(), 2);
    EXPECT_EQ(s->getNumber(), 1234);
    EXPECT_TRUE(s->isMoney());
    EXPECT_EQ(s->getSpacing(), -1);
    EXPECT_EQ(s->getMinimumDigits(), 3);
    EXPECT_EQ(s->getWidth(), 6);
    EXPECT_EQ(s->getHeight(), 1);
    s->setDestination(100, 8, 10);
    // copy returns an object the caller owns, hence the adopt. The checks go through each setting
    // because one left out of the copy would otherwise go unnoticed.
    Ref<NumberSprite> copy = Ref<NumberSprite>::adopt(static_cast<NumberSprite*>(s->copy()));
    EXPECT_EQ(copy->getNumber(), 1234);
    EXPECT_EQ(copy->getNumberWidth(), s->getNumberWidth());
    EXPECT_EQ(copy->getAlignment(), 2);
    EXPECT_EQ(copy->getSpacing(), -1);
    EXPECT_EQ(copy->getMinimumDigits(), 3);
    EXPECT_TRUE(copy->isMoney());
    EXPECT_FALSE(copy->isTime());
    EXPECT_EQ(copy->getDestinationX(), 100);
    EXPECT_EQ(copy->getBounding(), s->getBounding());

    // A record's mode replaces the constructor's; minimum digits beyond any int are cut.
    Ref<NumberSprite> digits =
        numberSprite(strip.get(), {0, 0, 0, 5, NumberSprite::MODE_DIGITS_ONLY, 0, 1 << 30});
    EXPECT_TRUE(digits->isDigitsOnly());
    EXPECT_EQ(digits->getMinimumDigits(), NumberSprite::kMaxMinimumDigits);
    // The strip is 15 cells of 6 pixels, 90 in all; split into ten cells instead, each is 90 / 10
    // = 9 wide.
    EXPECT_EQ(digits->getWidth(), 9) << "digits-only strips have ten cells";
    Ref<window::Image> target = transparentTarget(400, 1);
    draw(*digits, *target);

    // Position is given here, so the empty image list alone must make init fail; the next record
    // has an image but lacks y.
    Record noImage({}, {0, 0});
    EXPECT_FALSE(Ref<NumberSprite>::adopt(new NumberSprite)->init(noImage.images, noImage.ints));
    Record onlyX({strip.get()}, {0});
    EXPECT_FALSE(Ref<NumberSprite>::adopt(new NumberSprite)->init(onlyX.images, onlyX.ints));
    // A strip that is missing draws nothing.
    Ref<window::Image> missing =
        Ref<window::Image>::adopt(new window::Image(lang::String("/no/such/strip.png")));
    Ref<NumberSprite> blind = numberSprite(missing.get(), {0, 0, 0, 123});
    draw(*blind, *target);
    // A null image in the list is accepted by init, unlike an empty list, and drawing must then
    // simply return.
    Ref<NumberSprite> none = numberSprite(nullptr, {0, 0, 0, 123});
    draw(*none, *target);
}

TEST_F(NumberSpriteTest, DrawsTheCellsOfAStripMadeByTheTool) {
    artkit::TextStyle style;
    style.size = 20;
    style.font.bold = true;
    style.outline = 1;
    const digitstrip::DigitStrip made = digitstrip::renderDigitStrip(style, digitstrip::StripKind::Full);
    Ref<window::Image> strip = fixtures::decodedPng(made.image);
    Ref<NumberSprite> s = numberSprite(strip.get(), {0, 0, 0, 123456, NumberSprite::MODE_MONEY});
    const int cw = made.cellWidth;
    ASSERT_EQ(s->getWidth(), cw);
    ASSERT_EQ(s->getHeight(), made.cellHeight);
    const int width = s->getNumberWidth();
    // The target is exactly as wide as the number drawn at x = 0, so glyphs can be located by
    // counting back from its right edge.
    Ref<window::Image> target = transparentTarget(width, made.cellHeight);
    draw(*s, *target);
    // From the right: '6' and '5' in full cells, then the left half of the '.' cell.
    const auto sameAsCell = [&](int left, int cell, int span) {
        for (int y = 0; y < made.cellHeight; ++y) {
            for (int x = 0; x < span; ++x) {
                if (target->getImageBuffer()[y * width + left + x] != made.image.at(cell * cw + x, y))
                    return false;
            }
        }
        return true;
    };
    // Digit d is in cell 5 + d, so the final '6' of "$1,234.56" comes from cell 11.
    EXPECT_TRUE(sameAsCell(width - cw, 5 + 6, cw));
    EXPECT_TRUE(sameAsCell(width - 2 * cw - cw / 2, 4, cw / 2));
    // The separators' glyphs lie wholly in the half that is drawn.
    for (int cell : {3, 4}) {
        // Only the left half of these cells reaches the screen, so any opaque pixel in the right
        // half would be a piece of glyph lost.
        for (int y = 0; y < made.cellHeight; ++y) {
            for (int x = cw / 2; x < cw; ++x) EXPECT_EQ(made.image.at(cell * cw + x, y) >> 24, 0u) << cell;
        }
    }
}
