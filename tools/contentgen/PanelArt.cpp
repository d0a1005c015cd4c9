/*
 * Builds dialog pictures from the nine pieces that drawDialogPieces makes of a frame section, and
 * draws sunken wells straight onto a Cairo context. drawPanel lays the centre and edges with tile
 * and then pastes the corners, while drawWell works alone and leaves the context's clip as it
 * found it.
 */
#include "tools/contentgen/PanelArt.h"

#include <array>
#include <stdexcept>

#include "tools/artkit/Shapes.h"
#include "tools/contentgen/DialogArt.h"

namespace contentgen {

using artkit::Colour;

namespace {

// Pastes piece repeatedly over the w x h area at (x, y), cut at its right and bottom ends.
void tile(artkit::Raster& out, const artkit::Raster& piece, int x, int y, int w, int h) {
    for (int ty = 0; ty < h; ty += piece.height)
        for (int tx = 0; tx < w; tx += piece.width) {
            // The last column and row are cropped to what is left: a 16-pixel piece over a width
            // of 40 lands at 0, 16 and 32, the last one cut to 8.
            const int cw = std::min(piece.width, w - tx), ch = std::min(piece.height, h - ty);
            out.paste(cw == piece.width && ch == piece.height ? piece : piece.crop(0, 0, cw, ch), x + tx,
                      y + ty);
        }
}

}  // namespace

artkit::Raster drawPanel(const artkit::RecipeSection& frame, int width, int height) {
    const std::array<artkit::Raster, 9> p = drawDialogPieces(frame);
    // The first corner's width serves as the border thickness on all four sides, so the layout
    // relies on square corners of one size. The pieces run clockwise from the top left, with the
    // centre last.
    const int c = p[0].width;
    if (width < 2 * c || height < 2 * c)
        throw std::invalid_argument(frame.name + ": panel smaller than its corners");
    artkit::Raster out(width, height);
    const int innerW = width - 2 * c, innerH = height - 2 * c;
    tile(out, p[8], c, c, innerW, innerH);
    tile(out, p[1], c, 0, innerW, c);
    tile(out, p[5], c, height - c, innerW, c);
    tile(out, p[7], 0, c, c, innerH);
    tile(out, p[3], width - c, c, c, innerH);
    out.paste(p[0], 0, 0);
    out.paste(p[2], width - c, 0);
    out.paste(p[4], width - c, height - c);
    out.paste(p[6], 0, height - c);
    return out;
}

void drawWell(cairo_t* cr, double x, double y, double w, double h, double radius, const Colour& fill) {
    cairo_save(cr);
    artkit::roundedRect(cr, x, y, w, h, radius);
    fill.use(cr);
    cairo_fill_preserve(cr);
    cairo_clip_preserve(cr);
    // The rim catches shadow at the top and light at the bottom, as a hollow under top-left light.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    // The clamps at 0.5 keep the stops in order on low wells. At h = 40 they fall at 0.25 and
    // 0.85; at h = 12 both meet at 0.5.
    Colour{0, 0, 0, 0.55}.addStop(rim, 0);
    Colour{0, 0, 0, 0}.addStop(rim, std::min(0.5, 10 / h));
    Colour{1, 1, 1, 0}.addStop(rim, std::max(0.5, 1 - 6 / h));
    Colour{1, 1, 1, 0.22}.addStop(rim, 1);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    cairo_restore(cr);
    artkit::roundedRect(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
    Colour{0, 0, 0, 0.6}.use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

}  // namespace contentgen
