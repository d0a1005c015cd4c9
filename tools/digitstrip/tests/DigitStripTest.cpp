/*
 * Checks the strip renderer by its results: the cell counts, the image size, where the ink falls
 * inside chosen cells, and the reading of a recipe section. The tests of drawn strips share one
 * bold, outlined and shadowed style, and find the ink through a helper that scans a cell's pixels
 * for visible alpha.
 */
#include <gtest/gtest.h>

#include "tools/digitstrip/DigitStrip.h"

using namespace digitstrip;

namespace {

artkit::TextStyle scoreStyle() {
    artkit::TextStyle style;
    style.size = 22;
    style.font.bold = true;
    style.outline = 1.5;
    style.shadowDx = 1;
    style.shadowDy = 1;
    style.shadowBlur = 1;
    style.shadowColour = artkit::Colour{0, 0, 0, 0.5};
    return style;
}

// The ink columns of one cell: first and last column with a visible pixel, -1 when blank.
std::pair<int, int> inkColumns(const DigitStrip& strip, int cell) {
    // Columns are scanned from left to right, so the first hit fixes first and each later hit
    // moves last outwards. Alpha up to 16 of 255 counts as blank, which keeps faint shadow blur
    // out of the measurement.
    int first = -1, last = -1;
    for (int x = 0; x < strip.cellWidth; ++x)
        for (int y = 0; y < strip.cellHeight; ++y)
            if (artkit::alphaOf(strip.image.at(cell * strip.cellWidth + x, y)) > 16) {
                if (first < 0) first = x;
                last = x;
            }
    return {first, last};
}

}  // namespace

TEST(DigitStrip, fullStripHasFifteenEqualCells) {
    const DigitStrip strip = renderDigitStrip(scoreStyle(), StripKind::Full);
    EXPECT_EQ(strip.cellCount, 15);
    EXPECT_EQ(strip.image.width, 15 * strip.cellWidth);
    EXPECT_EQ(strip.image.height, strip.cellHeight);
    for (int cell = 0; cell < 15; ++cell) {
        const auto [first, last] = inkColumns(strip, cell);
        EXPECT_GE(first, 0) << cell;  // every cell holds its glyph
        EXPECT_LT(last, strip.cellWidth) << cell;
    }
}

TEST(DigitStrip, separatorsSitInTheLeftHalfOfTheirCells) {
    const DigitStrip strip = renderDigitStrip(scoreStyle(), StripKind::Full);
    for (int cell : {3, 4}) EXPECT_LT(inkColumns(strip, cell).second, strip.cellWidth / 2) << cell;
}

TEST(DigitStrip, digitsOnlyStripHasTenCellsAndCentredDigits) {
    const DigitStrip strip = renderDigitStrip(scoreStyle(), StripKind::DigitsOnly);
    EXPECT_EQ(strip.cellCount, 10);
    EXPECT_EQ(strip.image.width, 10 * strip.cellWidth);
    const auto [first, last] = inkColumns(strip, 8);
    // Compares the left margin with the right one. In a cell 20 wide with ink from 4 to 14 they
    // are 4 and 5, a difference of 1; the tolerance of 2 leaves room for rounding and for the
    // shadow, which falls to one side only.
    EXPECT_LE(std::abs(first - (strip.cellWidth - 1 - last)), 2);
}

TEST(DigitStrip, readsItsRecipe) {
    const artkit::Recipe recipe =
        artkit::Recipe::parse("[digits coins]\nsize = 14\ncells = digits\n", "d.txt");
    EXPECT_EQ(renderDigitStrip(recipe.section("digits")).cellCount, 10);
    const artkit::Recipe bad = artkit::Recipe::parse("[digits coins]\nsize = 14\ncells = roman\n", "d.txt");
    // An unknown word for cells must be refused, not replaced by a default strip.
    EXPECT_THROW(renderDigitStrip(bad.section("digits")), artkit::RecipeError);
}
