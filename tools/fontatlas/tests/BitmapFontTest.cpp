/*
 * Checks the bitmap font on one rendered sample and on hand-made metrics: that cells lie inside
 * the atlas, that needed characters have ink, that effects fit the line height, that metrics
 * survive the trip through their image, and that drawn lines have the measured width. The sample
 * has an outline and an offset, blurred shadow, so its cells reach beyond the bare glyphs.
 */
#include <gtest/gtest.h>

#include "tools/artkit/Raster.h"
#include "tools/fontatlas/BitmapFont.h"

using namespace fontatlas;

namespace {

const BitmapFont& outlinedFont() {
    // Rendered on first use and then shared by the tests, which only read it.
    static const BitmapFont font = [] {
        artkit::TextStyle style;
        style.size = 18;
        style.font.bold = true;
        style.outline = 1.5;
        style.shadowDx = 1;
        style.shadowDy = 2;
        style.shadowBlur = 1.5;
        style.shadowColour = artkit::Colour{0, 0, 0, 0.5};
        return renderFont(style, 256);
    }();
    return font;
}

}  // namespace

TEST(BitmapFont, everyCellIsOneLineHighAndInsideTheAtlas) {
    const BitmapFont& font = outlinedFont();
    ASSERT_EQ(font.glyphs.size(), size_t(kGlyphCount));
    EXPECT_EQ(font.glyph(' ').cellHeight, font.lineHeight);
    for (const GlyphMetrics& g : font.glyphs) {
        EXPECT_EQ(g.cellHeight, font.lineHeight);
        EXPECT_GE(g.advance, 0);
        // Codes without a picture keep atlas position 0, which the gutter check below would
        // reject.
        if (g.cellWidth == 0) continue;
        EXPECT_GE(g.atlasX, 1);
        EXPECT_LE(g.atlasX + g.cellWidth, font.atlas.width);
        EXPECT_LE(g.atlasY + g.cellHeight, font.atlas.height);
    }
}

TEST(BitmapFont, drawsTheCharactersTheTextsNeed) {
    const BitmapFont& font = outlinedFont();
    // Beside plain ASCII these are code page bytes: 0x85 is the ellipsis, 0xE9 and 0xFC are
    // accented letters and 0x80 is the euro sign, so the conversion to UTF-8 is tested too.
    for (unsigned char c : {'A', 'g', '_', '0', '!', static_cast<char>(0x85), static_cast<char>(0xE9),
                            static_cast<char>(0x80), static_cast<char>(0xFC)}) {
        const GlyphMetrics& g = font.glyph(c);
        EXPECT_GT(g.cellWidth, 0) << int(c);
        EXPECT_GT(g.advance, 0) << int(c);
        bool ink = false;
        for (int y = 0; y < g.cellHeight; ++y)
            for (int x = 0; x < g.cellWidth; ++x)
                ink |= artkit::alphaOf(font.atlas.at(g.atlasX + x, g.atlasY + y)) > 0;
        EXPECT_TRUE(ink) << int(c);
    }
    // Blanks and unassigned code page bytes advance but have nothing to draw.
    for (unsigned char c : {' ', static_cast<char>(0xA0), static_cast<char>(0x81), static_cast<char>(0x7F)}) {
        // 0xA0 is the no-break space, which the font may well have; the other two bytes take the
        // space's advance as a fallback.
        EXPECT_EQ(font.glyph(c).cellWidth, 0) << int(c);
        EXPECT_EQ(font.glyph(c).advance, font.glyph(' ').advance) << int(c);
    }
}

TEST(BitmapFont, theLineHeightHoldsEveryGlyphAndItsEffects) {
    // Cells are cut to their visible columns; vertically nothing may be cut, so the top and bottom
    // rows of even the tallest and deepest glyphs stay nearly clear.
    const BitmapFont& font = outlinedFont();
    // The picks strain both edges: 0xC5 carries a ring above a capital, while 0xE7 has a cedilla
    // and j a tail below the baseline.
    for (unsigned char c : {'W', 'j', 'f', 'Q', '@', static_cast<char>(0xC5), static_cast<char>(0xE7)}) {
        const GlyphMetrics& g = font.glyph(c);
        int edge = 0;
        for (int x = 0; x < g.cellWidth; ++x) {
            edge = std::max<int>(edge, artkit::alphaOf(font.atlas.at(g.atlasX + x, g.atlasY)));
            edge = std::max<int>(edge,
                                 artkit::alphaOf(font.atlas.at(g.atlasX + x, g.atlasY + g.cellHeight - 1)));
        }
        // The limit of 40 out of 255 lets a faint end of the shadow's blur touch the edge row, but
        // not a cut stroke or outline.
        EXPECT_LT(edge, 40) << int(c);
    }
}

TEST(BitmapFont, metricsImageHoldsSixIntsPerGlyphInBufferOrder) {
    std::vector<GlyphMetrics> glyphs(kGlyphCount);
    glyphs[0] = {0, 0, 0, 21, 0, 6};
    // The values follow the field order: atlas x and y, cell width and height, bearing, advance.
    // The negative bearing is there to test the sign.
    glyphs[1] = {10, 20, 7, 21, -2, 5};
    const artkit::Raster image = encodeMetrics(glyphs);
    EXPECT_EQ(image.width, 6);
    EXPECT_EQ(image.height, kGlyphCount);
    EXPECT_EQ(image.pixels[3], 21u);  // the space glyph's cell height is the line height
    // Word 4 of the second glyph is its bearing, -2 as unsigned 32-bit.
    EXPECT_EQ(image.pixels[6 + 4], 0xFFFFFFFEu);
    const std::vector<GlyphMetrics> back = decodeMetrics(image);
    EXPECT_EQ(back[1].bearing, -2);
    EXPECT_EQ(back[1].atlasY, 20);
}

TEST(BitmapFont, aLineIsAsWideAsThePenRuleSays) {
    const BitmapFont& font = outlinedFont();
    const artkit::Raster line = renderLine(font, "Hello, World");
    // The width comes from one pen loop and the pixels from another; this holds the canvas to the
    // measured size.
    EXPECT_EQ(line.width, measureLine(font, "Hello, World"));
    EXPECT_EQ(line.height, font.lineHeight);
    EXPECT_LT(measureLine(font, "Hi"), measureLine(font, "Hi there"));
}
