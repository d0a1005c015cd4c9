#include "tools/contentgen/PlayArt.h"

#include <cairo.h>

#include <cmath>
#include <string>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Colour.h"
#include "tools/artkit/Shapes.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

namespace {

using artkit::Colour;

// The arms of an outline piece, drawn from its centre to its edges.
enum Arm { LEFT = 1, RIGHT = 2, UP = 4, DOWN = 8 };

struct OutlinePiece {
    const char* item;
    int width, height;
    int arms;
    // The glow leans towards the group's inside by this much.
    double glowDx, glowDy;
};

// Edges run between grid points (12 x 22 upright, 22 x 12 lying); corners sit on the grid points
// (12 x 12), each with the arms the outline takes there.
constexpr OutlinePiece kPieces[] = {
    {"hintLeftEdge", 12, 22, UP | DOWN, 1, 0},      {"hintRightEdge", 12, 22, UP | DOWN, -1, 0},
    {"hintTopEdge", 22, 12, LEFT | RIGHT, 0, 1},    {"hintBottomEdge", 22, 12, LEFT | RIGHT, 0, -1},
    {"hintCornerUL", 12, 12, RIGHT | DOWN, 1, 1},   {"hintCornerUR", 12, 12, LEFT | DOWN, -1, 1},
    {"hintCornerLL", 12, 12, RIGHT | UP, 1, -1},    {"hintCornerLR", 12, 12, LEFT | UP, -1, -1},
    {"hintTopHorizon", 12, 12, LEFT | RIGHT, 0, 1}, {"hintBottomHorizon", 12, 12, LEFT | RIGHT, 0, -1},
    {"hintVerticalLeft", 12, 12, UP | DOWN, 1, 0},  {"hintVerticalRight", 12, 12, UP | DOWN, -1, 0},
    {"hintIntersectUL", 12, 12, LEFT | UP, 0, 0},   {"hintIntersectUR", 12, 12, RIGHT | UP, 0, 0},
    {"hintIntersectLL", 12, 12, LEFT | DOWN, 0, 0}, {"hintIntersectLR", 12, 12, RIGHT | DOWN, 0, 0},
};

artkit::Raster drawPiece(const OutlinePiece& piece, const Colour& line, const Colour& glow,
                         double thickness) {
    artkit::Canvas canvas(piece.width, piece.height);
    cairo_t* cr = canvas.cr();
    const double cx = piece.width / 2.0, cy = piece.height / 2.0, half = thickness / 2;
    // Each arm reaches one pixel past the edge, so that neighbouring pieces join without a seam.
    if (piece.arms & LEFT) cairo_rectangle(cr, -1, cy - half, cx + 1 + half, thickness);
    if (piece.arms & RIGHT) cairo_rectangle(cr, cx - half, cy - half, cx + 1 + half, thickness);
    if (piece.arms & UP) cairo_rectangle(cr, cx - half, -1, thickness, cy + 1 + half);
    if (piece.arms & DOWN) cairo_rectangle(cr, cx - half, cy - half, thickness, cy + 1 + half);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    artkit::paintSoftShadow(cr, glow.withAlpha(0.95), piece.glowDx, piece.glowDy, 2.5, 2);
    line.use(cr);
    cairo_fill(cr);
    // A bright core down the middle of the stroke.
    const double core = std::max(1.0, thickness - 2);
    if (piece.arms & (LEFT | RIGHT)) {
        const double from = (piece.arms & LEFT) ? 0 : cx, to = (piece.arms & RIGHT) ? piece.width : cx;
        cairo_rectangle(cr, from, cy - core / 2, to - from, core);
    }
    if (piece.arms & (UP | DOWN)) {
        const double from = (piece.arms & UP) ? 0 : cy, to = (piece.arms & DOWN) ? piece.height : cy;
        cairo_rectangle(cr, cx - core / 2, from, core, to - from);
    }
    line.lighter(0.6).withAlpha(0.9).use(cr);
    cairo_fill(cr);
    return canvas.toRaster();
}

// A push-line cover over one preview row: frames up, pointer over and disabled side by side. It
// frames the row without hiding the blocks coming in, with chevrons at both ends pointing the way
// the line is pushed.
artkit::Raster drawPushCover(const artkit::RecipeSection& cover, bool pointsDown) {
    const int w = cover.integer("width"), h = cover.integer("height");
    const Colour rim = cover.colour("rim"), fill = cover.colour("fill"), arrow = cover.colour("arrow");
    artkit::Raster strip(w * 3, h);
    for (int frame = 0; frame < 3; ++frame) {
        const bool over = frame == 1, disabled = frame == 2;
        artkit::Canvas canvas(w, h);
        cairo_t* cr = canvas.cr();
        if (!disabled) {
            artkit::roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 6);
            fill.withAlpha(over ? fill.a * 2 : fill.a).use(cr);
            cairo_fill_preserve(cr);
            artkit::paintSoftShadow(cr, rim.withAlpha(over ? 0.9 : 0.5), 0, 0, 2, 2);
            rim.withAlpha(over ? 1.0 : 0.75).use(cr);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            const double size = h * 0.22, dir = pointsDown ? 1 : -1;
            for (double x : {14.0, 26.0, w - 26.0, w - 14.0}) {
                const double y = h / 2.0 - dir * size / 2;
                cairo_move_to(cr, x - size, y);
                cairo_line_to(cr, x, y + dir * size);
                cairo_line_to(cr, x + size, y);
            }
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_set_line_width(cr, 3);
            arrow.withAlpha(over ? 1.0 : 0.8).use(cr);
            cairo_stroke(cr);
        }
        strip.paste(canvas.toRaster(), frame * w, 0);
    }
    return strip;
}

}  // namespace

void addPlayJobs(const artkit::Recipe& play, AssetSink& sink, JobRunner& jobs) {
    jobs.add("hint outline", [&play, &sink] {
        const artkit::RecipeSection& outline = play.section("hint_outline");
        const Colour line = outline.colour("colour"), glow = outline.colour("glow");
        const double thickness = outline.number("thickness");
        for (const OutlinePiece& piece : kPieces)
            sink.image(piece.item, "board", drawPiece(piece, line, glow, thickness));
    });
    jobs.add("push covers", [&play, &sink] {
        const artkit::RecipeSection& cover = play.section("push_cover");
        sink.image("iPushCover", "board", drawPushCover(cover, false), 3, 1);
        sink.image("iPushCoverTop", "board", drawPushCover(cover, true), 3, 1);
    });
}

}  // namespace contentgen
