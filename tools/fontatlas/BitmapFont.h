#pragma once
// A bitmap font as the text sprite reads it: the glyph atlas (a picture) and the metrics image, whose
// pixels, read as 32-bit words in buffer order, are six ints per glyph for the codes 32 to 255:
// atlas x, atlas y, cell width, cell height, bearing, advance. Every cell is one line high, so the
// space glyph's cell height is the line height, and the glyph sits on the same baseline in every cell.

#include <string>
#include <vector>

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"
#include "tools/artkit/TextStyle.h"

namespace fontatlas {

constexpr int kFirstCode = 32;
constexpr int kGlyphCount = 224;
constexpr int kIntsPerGlyph = 6;

struct GlyphMetrics {
    int atlasX = 0, atlasY = 0;
    int cellWidth = 0, cellHeight = 0;
    int bearing = 0;  // left edge of the cell relative to the pen
    int advance = 0;
};

struct BitmapFont {
    artkit::Raster atlas;
    std::vector<GlyphMetrics> glyphs;  // kGlyphCount entries, code 32 first
    int lineHeight = 0;
    int baseline = 0;  // from the top of a cell

    const GlyphMetrics& glyph(unsigned char code) const { return glyphs[size_t(code - kFirstCode)]; }
};

// Renders the code page's printable characters (32 to 255) in the style. Codes the code page leaves
// unassigned, and characters the font lacks, get an empty cell that advances like a space.
BitmapFont renderFont(const artkit::TextStyle& style, int atlasWidth = 512);
// From a [font] recipe section: the text style and atlas_width.
BitmapFont renderFont(const artkit::RecipeSection& section);

// The metrics image: 6 pixels wide, one row per glyph.
artkit::Raster encodeMetrics(const std::vector<GlyphMetrics>& glyphs);
std::vector<GlyphMetrics> decodeMetrics(const artkit::Raster& metrics);

// How far the glyph's cell reaches past its advance (0 or less when it does not).
inline int overhang(const GlyphMetrics& g) {
    return g.cellWidth + g.bearing - g.advance;
}

// The width of one line of CP1252 text by the text sprite's pen rule, without kerning.
int measureLine(const BitmapFont& font, const std::string& cp1252);
// Draws one line the way the text sprite does: the first glyph's cell at the left edge, every later
// one at the pen plus its bearing, each clipped to its cell.
artkit::Raster renderLine(const BitmapFont& font, const std::string& cp1252);

}  // namespace fontatlas
