/*
 * Paints one complete frame just large enough to hold four corners and a short stretch of each
 * side, then cuts it into pieces and adds a separately made centre tile. Since everything that
 * bends or stands alone lies inside the corner squares, the side pieces can be repeated to any
 * length. The jobs queued here draw and store the pieces later, when the runner runs them.
 */
#include "tools/contentgen/DialogArt.h"

#include <cmath>

#include "tools/artkit/Canvas.h"
#include "tools/artkit/Noise.h"
#include "tools/artkit/Rng.h"
#include "tools/artkit/Shapes.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/Gradients.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;

namespace {

// One side of the frame, mitred at the corners: 0 top, 1 right, 2 bottom, 3 left.
void mitre(cairo_t* cr, int side, double size, double band) {
    // For size 100 and band 20 the top side is (0,0), (100,0), (80,20), (20,20), so neighbouring
    // sides share their slanted edges. The first line_to acts as a move_to only while the path is
    // empty, which the clip or fill before each call sees to.
    const double s = size, b = band;
    const double corners[4][4][2] = {{{0, 0}, {s, 0}, {s - b, b}, {b, b}},
                                     {{s, 0}, {s, s}, {s - b, s - b}, {s - b, b}},
                                     {{s, s}, {0, s}, {b, s - b}, {s - b, s - b}},
                                     {{0, s}, {0, 0}, {b, b}, {b, s - b}}};
    for (const auto& point : corners[side]) cairo_line_to(cr, point[0], point[1]);
    cairo_close_path(cr);
}

artkit::Raster drawFrame(const artkit::RecipeSection& d, int corner, int edge) {
    const Colour frame = d.colour("frame"), trim = d.colour("trim"), outline = d.colour("outline");
    // The band is as thick as a corner is wide. Corner 20 and edge 10 give a frame of 50, and the
    // rounding of 12 ends inside the corner square.
    const double size = 2 * corner + edge, band = corner, round = corner * 0.6;
    artkit::Canvas canvas{int(size), int(size)};
    cairo_t* cr = canvas.cr();
    artkit::roundedRect(cr, 0.5, 0.5, size - 1, size - 1, round);
    cairo_rectangle(cr, band, band, size - 2 * band, size - 2 * band);
    // With the even-odd rule the inner rectangle becomes a hole, so the clip is a ring and the
    // middle of the frame stays transparent.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    // Each side is a rounded bar, shaded across its width; the top and left face the light.
    for (int side = 0; side < 4; ++side) {
        const Colour face = side == 0 || side == 3 ? frame.lighter(0.12) : frame.darker(0.18);
        // The gradient runs from the outer edge, where the offset is 0, to the inner edge, so on
        // all four sides the bright stop lies outside.
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        switch (side) {
            case 0:
                y1 = band;
                break;
            case 1:
                x0 = size, x1 = size - band;
                break;
            case 2:
                y0 = size, y1 = size - band;
                break;
            default:
                x1 = band;
                break;
        }
        mitre(cr, side, size, band);
        cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
        face.lighter(0.5).addStop(p, 0.0);
        face.lighter(0.1).addStop(p, 0.3);
        face.darker(0.2).addStop(p, 0.7);
        face.darker(0.5).addStop(p, 1.0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
    // A trim line inlaid along the middle of the band, and a dark lip on the inside.
    const double t = band * 0.5;
    // The radius shrinks with the inset, from 0.6 to 0.1 of the band, but is kept at 1 or more.
    artkit::roundedRect(cr, t, t, size - 2 * t, size - 2 * t, std::max(1.0, round - t));
    trim.darker(0.55).use(cr);
    cairo_set_line_width(cr, 3.2);
    // The path is kept for the second, narrower stroke, which leaves 0.8 of the dark line showing
    // on either side.
    cairo_stroke_preserve(cr);
    trim.use(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    cairo_rectangle(cr, band - 1, band - 1, size - 2 * band + 2, size - 2 * band + 2);
    outline.withAlpha(0.75).use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A jewel on each corner.
    for (double cx : {band / 2, size - band / 2})
        for (double cy : {band / 2, size - band / 2}) {
            // With a band of 20 the jewel and its dark ring reach from 3 to 17, so cutting at 20
            // leaves no part of them on a side piece.
            const double r = band * 0.3;
            artkit::circlePath(cr, cx, cy, r + 1);
            outline.use(cr);
            cairo_fill(cr);
            artkit::circlePath(cr, cx, cy, r);
            radialStops(cr, cx - r * 0.35, cy - r * 0.4, cx, cy, r,
                        {{0, trim.lighter(0.6)}, {0.6, trim}, {1, trim.darker(0.4)}});
            cairo_fill(cr);
        }
    // The clip starts half a pixel in and would shave the outline, which reaches out to the very
    // edge.
    cairo_reset_clip(cr);
    artkit::roundedRect(cr, 0.75, 0.75, size - 1.5, size - 1.5, round);
    outline.use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return canvas.toRaster();
}

// The centre: the fill colour with a faint woven texture that repeats every tile.
artkit::Raster drawCentre(const Colour& fill, int size, uint32_t seed) {
    const artkit::Noise noise(seed);
    artkit::Raster tile(size, size);
    constexpr int kCells = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The tile spans exactly 4 noise cells and the noise has a period of 4, so opposite
            // edges match. The weave repeats every 4 pixels and joins up only when size is a
            // multiple of 4.
            const double n =
                noise.periodicFbm(x * kCells / double(size), y * kCells / double(size), kCells, kCells, 3);
            const double weave = ((x + y) % 4 == 0 ? 0.015 : 0) - ((x - y + 64) % 4 == 0 ? 0.015 : 0);
            // The sign picks lighter or darker and the amount passed is positive either way: 0.5
            // lightens by 0.035.
            const Colour c =
                n + weave > 0 ? fill.lighter((n + weave) * 0.07) : fill.darker(-(n + weave) * 0.07);
            tile.at(x, y) = c.toArgb();
        }
    return tile;
}

}  // namespace

std::array<artkit::Raster, 9> drawDialogPieces(const artkit::RecipeSection& d) {
    // With corner 20 and edge 10 the right and bottom pieces start at 30.
    const int c = d.integer("corner"), e = d.integer("edge");
    const artkit::Raster frame = drawFrame(d, c, e);
    return {frame.crop(0, 0, c, c),
            frame.crop(c, 0, e, c),
            frame.crop(c + e, 0, c, c),
            frame.crop(c + e, c, c, e),
            frame.crop(c + e, c + e, c, c),
            frame.crop(c, c + e, e, c),
            frame.crop(0, c + e, c, c),
            frame.crop(0, c, c, e),
            drawCentre(d.colour("fill"), d.integer("centre"), artkit::seedOf(d.name))};
}

void addDialogJobs(const artkit::Recipe& interface, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* dialog : interface.ofKind("dialog")) {
        // The job runs after this function has returned, so the recipe and the sink must live
        // until the runner is done.
        jobs.add(dialog->name, [dialog, &sink] {
            const std::array<artkit::Raster, 9> pieces = drawDialogPieces(*dialog);
            for (size_t i = 0; i < pieces.size(); ++i)
                sink.image(dialog->text("prefix") + kDialogPieces[i] + dialog->text("suffix"), "dialogs",
                           pieces[i]);
        });
    }
}

}  // namespace contentgen
