/*
 * Draws the characters of a one-byte code page into a packed atlas with metrics, turns those
 * metrics into an image and back, and sets single lines of text from them. Rendering runs in three
 * passes: each glyph is drawn and trimmed on its own, then all get their places, then they are
 * pasted, because the atlas height is known only after packing. Cells are trimmed sideways only,
 * which keeps one baseline for all of them. Measuring and drawing a line each walk the pen by the
 * same rule, so a change to one needs the same change in the other.
 */
#include "tools/fontatlas/BitmapFont.h"

#include <cairo.h>
#include <iconv.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/artkit/Canvas.h"
#include "tools/artkit/FontFace.h"

namespace fontatlas {

namespace {

// The character of a code page byte as UTF-8, or "" when the code page assigns none. The system's
// converter knows the code page; it refuses the five bytes Windows leaves unassigned.
std::string characterOf(unsigned char code) {
    // 0x7F is a control code that converts without an error, so it has to be turned away by hand.
    if (code == 0x7F) return "";
    iconv_t converter = iconv_open("UTF-8", "CP1252");
    if (converter == iconv_t(-1)) throw std::runtime_error("the system cannot convert code page 1252");
    // Eight bytes are ample: a character of this code page needs at most three in UTF-8, as 0x80
    // does, which becomes E2 82 AC.
    char in[1] = {char(code)}, out[8];
    char* from = in;
    char* to = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const bool ok = iconv(converter, &from, &inLeft, &to, &outLeft) != size_t(-1);
    iconv_close(converter);
    return ok ? std::string(out, size_t(to - out)) : "";
}

// Whether the face has a real glyph (not the missing-glyph box) for the character.
bool fontHas(cairo_t* cr, const std::string& utf8) {
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.c_str(), int(utf8.size()), &glyphs, &count, nullptr,
                                         nullptr, nullptr) != CAIRO_STATUS_SUCCESS)
        return false;
    // Index 0 is the missing-glyph box. Text that maps to more than one glyph is refused as well.
    const bool has = count == 1 && glyphs[0].index != 0;
    cairo_glyph_free(glyphs);
    return has;
}

}  // namespace

BitmapFont renderFont(const artkit::TextStyle& style, int atlasWidth) {
    // Nothing is drawn on this canvas; it only carries the font for measuring.
    artkit::Canvas probe(1, 1);
    cairo_t* cr = probe.cr();
    artkit::useFont(cr, style.font, style.size);
    cairo_font_extents_t fontExtents;
    cairo_font_extents(cr, &fontExtents);

    BitmapFont font;
    const int top = int(std::ceil(style.reachTop()));
    const int bottom = int(std::ceil(style.reachBottom()));
    // Each part is rounded up on its own, so the baseline falls on a whole pixel row and no effect
    // is cut. With a top reach of 3, ascent 16.2, descent 4.3 and bottom reach 5, the baseline is
    // 3 + 17 = 20 and the line height 20 + 5 + 5 = 30.
    font.baseline = top + int(std::ceil(fontExtents.ascent));
    font.lineHeight = font.baseline + int(std::ceil(fontExtents.descent)) + bottom;

    cairo_text_extents_t spaceExtents;
    cairo_text_extents(cr, " ", &spaceExtents);
    const int spaceAdvance = int(std::lround(spaceExtents.x_advance + style.tracking));

    struct Cell {
        artkit::Raster pixels;
    };
    std::vector<Cell> cells(kGlyphCount);
    font.glyphs.resize(kGlyphCount);
    for (int i = 0; i < kGlyphCount; ++i) {
        GlyphMetrics& g = font.glyphs[size_t(i)];
        // Height and advance are set before the first continue, so a code that ends up without a
        // picture still has usable metrics.
        g.cellHeight = font.lineHeight;
        g.advance = spaceAdvance;
        const std::string text = characterOf(static_cast<unsigned char>(kFirstCode + i));
        if (text.empty() || !fontHas(cr, text)) continue;
        cairo_text_extents_t e;
        cairo_text_extents(cr, text.c_str(), &e);
        g.advance = int(std::lround(e.x_advance + style.tracking));
        if (e.width <= 0 || e.height <= 0) continue;  // blanks advance but are never drawn
        // Drawn into a cell with room to spare, then cut to the columns that show.
        const int left = int(std::floor(e.x_bearing - style.reachLeft())) - 1;
        // Left and right are measured from the pen, and left is often negative. A bearing of 1 and
        // a left reach of 2.5 give floor(-1.5) - 1 = -3; drawing at -left then puts the pen on
        // column 3 of the cell.
        const int right = int(std::ceil(e.x_bearing + e.width + style.reachRight())) + 1;
        artkit::Canvas cell(right - left, g.cellHeight);
        artkit::drawText(cell.cr(), style, text, -left, font.baseline);
        const artkit::Raster drawn = cell.toRaster();
        const artkit::PixelBox box = artkit::inkBox(drawn, 7);  // blur tails below 3 % do not show
        if (box.empty()) continue;
        // Turns the ink's column in the roomy cell back into a distance from the pen: with left =
        // -3 and ink starting at column 1, the bearing is -2.
        g.bearing = left + box.x;
        g.cellWidth = box.width;
        cells[size_t(i)].pixels = drawn.crop(box.x, 0, box.width, g.cellHeight);
    }

    // Shelf packing in code order with a one-pixel gutter, so that no cell bleeds into another.
    int x = 0, y = 0;
    for (int i = 0; i < kGlyphCount; ++i) {
        GlyphMetrics& g = font.glyphs[size_t(i)];
        if (g.cellWidth == 0) continue;
        // A new shelf would not help a glyph that is too wide even for an empty one, so this is
        // checked before wrapping.
        if (g.cellWidth + 1 > atlasWidth) throw std::runtime_error("glyph wider than the atlas");
        if (x + g.cellWidth + 1 > atlasWidth) {
            x = 0;
            y += font.lineHeight + 1;
        }
        // Here x is the last column taken, or 0 on a fresh shelf. Cells 10 and 12 wide go to
        // columns 1 and 12, which leaves columns 0 and 11 clear.
        g.atlasX = x + 1;
        g.atlasY = y + 1;
        x += g.cellWidth + 1;
    }
    // The last shelf's cells fill the rows y + 1 to y + lineHeight; the 2 adds the gutter above
    // and the one below.
    font.atlas = artkit::Raster(atlasWidth, y + font.lineHeight + 2);
    for (int i = 0; i < kGlyphCount; ++i) {
        const GlyphMetrics& g = font.glyphs[size_t(i)];
        if (g.cellWidth > 0) font.atlas.paste(cells[size_t(i)].pixels, g.atlasX, g.atlasY);
    }
    return font;
}

BitmapFont renderFont(const artkit::RecipeSection& section) {
    return renderFont(artkit::TextStyle::fromRecipe(section), section.integer("atlas_width", 512));
}

artkit::Raster encodeMetrics(const std::vector<GlyphMetrics>& glyphs) {
    artkit::Raster metrics(kIntsPerGlyph, int(glyphs.size()));
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const GlyphMetrics& g = glyphs[i];
        const int values[kIntsPerGlyph] = {g.atlasX,     g.atlasY,  g.cellWidth,
                                           g.cellHeight, g.bearing, g.advance};
        // The cast keeps a negative bearing as its two's complement bits, and decodeMetrics casts
        // it back.
        for (int k = 0; k < kIntsPerGlyph; ++k) metrics.at(k, int(i)) = static_cast<uint32_t>(values[k]);
    }
    return metrics;
}

std::vector<GlyphMetrics> decodeMetrics(const artkit::Raster& metrics) {
    const size_t count = metrics.pixels.size() / kIntsPerGlyph;
    std::vector<GlyphMetrics> glyphs(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t* v = &metrics.pixels[i * kIntsPerGlyph];
        glyphs[i] = {int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), int(v[5])};
    }
    return glyphs;
}

int measureLine(const BitmapFont& font, const std::string& cp1252) {
    int width = 0;
    const GlyphMetrics* last = nullptr;
    for (unsigned char c : cp1252) {
        // Codes below 32 have no entry, and glyph() would index before the start of the list.
        if (c < kFirstCode) continue;
        const GlyphMetrics& g = font.glyph(c);
        width += width == 0 ? g.advance - g.bearing : g.advance;
        last = &g;
    }
    if (last && overhang(*last) > 0) width += overhang(*last);
    return width;
}

artkit::Raster renderLine(const BitmapFont& font, const std::string& cp1252) {
    // Text without drawable codes measures 0, and the canvas is still given one column.
    artkit::Canvas canvas(std::max(1, measureLine(font, cp1252)), font.lineHeight);
    cairo_surface_t* atlas = artkit::surfaceFromRaster(font.atlas);
    int pen = 0;
    for (unsigned char c : cp1252) {
        if (c < kFirstCode) continue;
        const GlyphMetrics& g = font.glyph(c);
        const int x = pen == 0 ? 0 : pen + g.bearing;
        if (c != ' ' && g.cellWidth > 0) {
            cairo_save(canvas.cr());
            cairo_rectangle(canvas.cr(), x, 0, g.cellWidth, g.cellHeight);
            cairo_clip(canvas.cr());
            // The whole atlas is shifted so that this glyph's cell lands at (x, 0); the clip set
            // above keeps the neighbouring glyphs out of the line.
            cairo_set_source_surface(canvas.cr(), atlas, x - g.atlasX, -g.atlasY);
            cairo_paint(canvas.cr());
            cairo_restore(canvas.cr());
        }
        // For later glyphs x - bearing is the old pen, so the pen moves by the plain advance. For
        // the first one x is 0, which gives the advance minus the bearing, as in measureLine.
        pen = x + g.advance - g.bearing;
    }
    cairo_surface_destroy(atlas);
    return canvas.toRaster();
}

}  // namespace fontatlas
