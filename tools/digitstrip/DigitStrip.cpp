/*
 * Draws a set of characters in one text style and lays them out as a strip of equal cells. Each
 * glyph is first rendered alone and cut to its visible pixels, then the largest extents decide the
 * cell size, and only then are the glyphs pasted in. All cells share one baseline, so characters
 * of different heights line up.
 */
#include "tools/digitstrip/DigitStrip.h"

#include <algorithm>
#include <cmath>

#include "tools/artkit/Canvas.h"

namespace digitstrip {

namespace {

bool halfWidth(const std::string& c) {
    return c == "," || c == ".";
}

struct RenderedGlyph {
    artkit::Raster pixels;  // the glyph with its effects, cut to its visible pixels
    int top = 0;            // of the cut, relative to the baseline
    double advance = 0;
};

RenderedGlyph render(const artkit::TextStyle& style, const std::string& c) {
    // Drawn with room to spare, then cut to what is visible, so every cell is as tight as it can be.
    const int room = int(std::ceil(style.size * 3));
    const int baseline = room / 2;
    artkit::Canvas canvas(room, room);
    artkit::drawText(canvas.cr(), style, c, room / 4, baseline);
    const artkit::Raster full = canvas.toRaster();
    // Blur tails fainter than 3 % are dropped: they cannot be seen, and they would widen every cell.
    const artkit::PixelBox box = artkit::inkBox(full, 7);
    RenderedGlyph g;
    // Measured before the test for an empty box, so a character without visible pixels still has
    // its advance.
    g.advance = artkit::measureText(canvas.cr(), style, c).advance;
    if (box.empty()) return g;
    g.pixels = full.crop(box.x, box.y, box.width, box.height);
    // Negative above the baseline: a box starting at row 12 with the baseline at 30 gives -18.
    g.top = box.y - baseline;
    return g;
}

}  // namespace

// The order fixes the cell numbers: digit d is cell d in a strip of digits and cell 5 + d in a
// full one. The currency takes one cell, however many characters it has.
std::vector<std::string> cellCharacters(StripKind kind, const std::string& currency) {
    std::vector<std::string> cells;
    if (kind == StripKind::Full) cells = {":", "-", currency, ",", "."};
    for (char d = '0'; d <= '9'; ++d) cells.emplace_back(1, d);
    return cells;
}

DigitStrip renderDigitStrip(const artkit::TextStyle& style, StripKind kind, const std::string& currency) {
    const std::vector<std::string> cells = cellCharacters(kind, currency);
    std::vector<RenderedGlyph> glyphs;
    int width = 0, top = 0, bottom = 0;
    double digitAdvance = 0;
    for (const std::string& c : cells) {
        glyphs.push_back(render(style, c));
        const RenderedGlyph& g = glyphs.back();
        // A comma or full stop must fit in half a cell, so it counts double: 6 pixels ask for a
        // width of 12.
        width = std::max(width, halfWidth(c) ? g.pixels.width * 2 : g.pixels.width);
        top = std::min(top, g.top);
        bottom = std::max(bottom, g.top + g.pixels.height);
        if (c[0] >= '0' && c[0] <= '9') digitAdvance = std::max(digitAdvance, g.advance);
    }
    DigitStrip strip;
    strip.cellCount = int(cells.size());
    // The extra column keeps the widest glyph from touching the next cell.
    strip.cellWidth = width + 1;
    strip.cellHeight = bottom - top;
    // How far a cell is wider than the widest digit's advance: 21 against 18 gives 3. It never
    // goes below 0.
    strip.naturalSpacing = std::max(0, strip.cellWidth - int(std::lround(digitAdvance)));
    strip.image = artkit::Raster(strip.cellWidth * strip.cellCount, strip.cellHeight);
    for (int i = 0; i < strip.cellCount; ++i) {
        const RenderedGlyph& g = glyphs[size_t(i)];
        // Commas and full stops are centred in the left half of their cell: a cell of 13 gives a
        // span of 6.
        const int span = halfWidth(cells[size_t(i)]) ? strip.cellWidth / 2 : strip.cellWidth;
        // With the highest glyph at -18, one whose top is at -8 starts in row 10.
        strip.image.paste(g.pixels, i * strip.cellWidth + (span - g.pixels.width) / 2, g.top - top);
    }
    return strip;
}

DigitStrip renderDigitStrip(const artkit::RecipeSection& section) {
    // Without the key the strip is full. The currency is read in both cases but matters only to a
    // full strip.
    const std::string cells = section.text("cells", "full");
    if (cells != "full" && cells != "digits") section.fail(section.find("cells"), "cells is full or digits");
    return renderDigitStrip(artkit::TextStyle::fromRecipe(section),
                            cells == "digits" ? StripKind::DigitsOnly : StripKind::Full,
                            section.text("currency", "$"));
}

}  // namespace digitstrip
