/*
 * Paints the casino's pictures with Cairo and registers the jobs that produce them. addCasinoJobs
 * is the way in: each job reads its sizes and colours from the recipe, calls a draw function that
 * renders on a canvas of its own and returns a raster, and passes that to the sink. Strips and
 * grids go through frameSheet, which gives each frame a clipped cell with its origin at the top
 * left. Symbols go through drawCasinoSymbol, which picks a painter by name and scales its 100-unit
 * box. Many helpers work on Cairo's current path, so the order is path, shadow, fill, outline, and
 * last the gloss, which starts a path of its own.
 */
#include "tools/contentgen/CasinoArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Noise.h"
#include "tools/artkit/Rng.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/BlockArt.h"
#include "tools/contentgen/ButtonArt.h"
#include "tools/contentgen/Gradients.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;
using artkit::kBlack;
using artkit::kWhite;
using artkit::linearStops;

namespace {

// drawRoom places the table, bar and sign at literal coordinates made for this size, such as the
// bar from y = 532 to 600, so these two can't be changed alone.
constexpr int kRoomWidth = 800, kRoomHeight = 600;
// The group given to the sink for the pictures here, except the play buttons, which go to
// "buttons".
constexpr char kGroup[] = "casino";
// The frame of the block strip that bomb pong's paddle is made of.
constexpr int kPaddleFrame = 25;

// Fills the current path lit from the top left, then outlines it; the path is used up.
void shade(cairo_t* cr, const Colour& c, double x0, double y0, double x1, double y1, double outline) {
    // The two points are opposite corners of the shape, the first being the lit one. The outline
    // comes after the fill and is centred on the edge, so half its width covers the fill. The
    // round line join stays set in the context until a caller restores it.
    linearStops(cr, x0, y0, x1, y1, {{0, c.lighter(0.38)}, {0.45, c}, {1, c.darker(0.38)}});
    cairo_fill_preserve(cr);
    c.darker(0.62).use(cr);
    cairo_set_line_width(cr, outline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A soft white highlight, brightest at its centre.
void gloss(cairo_t* cr, double cx, double cy, double rx, double ry, double strength = 0.6) {
    // Scaling a unit circle stretches the gradient along with the outline, which gives an
    // elliptical fade. Any unfinished path is thrown away here, so shapes must be filled before
    // their gloss. Neither radius may be zero, since Cairo can't work with a matrix that has no
    // inverse.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    radialStops(cr, 0, 0, 1, {{0, kWhite.withAlpha(strength)}, {1, kWhite.withAlpha(0)}});
    cairo_fill(cr);
    cairo_restore(cr);
}

// Belongs between building a path and shading it: the callers go on to fill the same path, which
// then covers the part of the shadow beneath it.
void dropShadow(cairo_t* cr, double strength = 0.35) {
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, strength}, 1.5, 2.5, 2.5);
}

void circle(cairo_t* cr, double x, double y, double r) {
    artkit::circlePath(cr, x, y, r);
}

// The shadow offsets and blur are fixed rather than tied to the text size. Glow isn't set here;
// callers that want one fill in glow and glowColour on the returned style.
artkit::TextStyle boldText(double size, const Colour& top, const Colour& bottom, const Colour& outline,
                           double outlineWidth, const std::string& family = "DejaVu Sans") {
    artkit::TextStyle t;
    t.font.family = family;
    t.font.bold = true;
    t.size = size;
    t.fillTop = top;
    t.fillBottom = bottom;
    t.outline = outlineWidth;
    t.outlineColour = outline;
    t.shadowDx = 1;
    t.shadowDy = 2;
    t.shadowBlur = 2;
    t.shadowColour = Colour{0, 0, 0, 0.55};
    return t;
}

// --- the symbols --------------------------------------------------------------------------------------
// Each painter draws in a 100 x 100 box centred on the origin; text painters get the device size.

void cherry(cairo_t* cr, const Colour& c) {
    // The two stems meet at (10, -40) and are stroked first, so that the fruit drawn later hides
    // their lower ends.
    const Colour stem{0.25, 0.5, 0.16, 1};
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, -18, 14);
    cairo_curve_to(cr, -14, -10, -2, -30, 10, -40);
    cairo_move_to(cr, 18, 18);
    cairo_curve_to(cr, 18, -6, 14, -26, 10, -40);
    stem.use(cr);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // The scale is undone before shading. The path keeps its stretched form, 15.2 by 7.2 from the
    // centre, while the outline gets an even width of 2.5 instead of being stretched with it.
    cairo_save(cr);
    cairo_translate(cr, 22, -38);
    cairo_scale(cr, 1.9, 0.9);
    circle(cr, 0, 0, 8);
    cairo_restore(cr);
    shade(cr, Colour{0.36, 0.72, 0.26, 1}, 10, -46, 36, -30, 2.5);
    // The right cherry comes second and so lies in front: the left one reaches x = 1 and the right
    // one starts at x = -2.
    for (const auto& [x, y] : {std::pair{-19.0, 24.0}, {18.0, 28.0}}) {
        circle(cr, x, y, 20);
        dropShadow(cr);
        shade(cr, c, x - 20, y - 20, x + 20, y + 20, 3);
        gloss(cr, x - 7, y - 8, 8, 5);
    }
}

void lemon(cairo_t* cr, const Colour& c) {
    // Only the path is turned, by about 20 degrees with the right tip up. The gradient is set
    // after the restore, so the light still falls from the top left as on the other symbols.
    cairo_save(cr);
    cairo_rotate(cr, -0.35);
    cairo_move_to(cr, -46, 0);
    cairo_curve_to(cr, -40, -40, 40, -40, 46, 0);
    cairo_curve_to(cr, 40, 40, -40, 40, -46, 0);
    cairo_close_path(cr);
    cairo_restore(cr);
    shade(cr, c, -40, -40, 40, 40, 3);
    // A generator made here from a constant seed keeps the pores in the same places whenever the
    // lemon is drawn. The ranges are small enough that even a pore at the corner (26, 16) lies
    // inside the tilted skin.
    artkit::Rng rng(7);
    for (int i = 0; i < 26; ++i) {
        circle(cr, rng.range(-26, 26), rng.range(-16, 16), 1.2);
        c.darker(0.18).withAlpha(0.7).use(cr);
        cairo_fill(cr);
    }
    gloss(cr, -14, -14, 16, 7);
}

void bell(cairo_t* cr, const Colour& c) {
    // Painted from back to front: the clapper first, so that the lip at y = 24 to 36 covers its
    // top, then the body, the lip and the knob.
    circle(cr, 0, 38, 9);
    shade(cr, c.darker(0.2), -9, 29, 9, 47, 2.5);
    cairo_move_to(cr, -40, 30);
    cairo_curve_to(cr, -30, 22, -34, -36, 0, -38);
    cairo_curve_to(cr, 34, -36, 30, 22, 40, 30);
    cairo_close_path(cr);
    dropShadow(cr);
    shade(cr, c, -40, -40, 40, 32, 3);
    artkit::roundedRect(cr, -44, 24, 88, 12, 6);
    shade(cr, c.darker(0.1), -44, 24, 44, 36, 2.5);
    circle(cr, 0, -42, 6);
    shade(cr, c, -6, -48, 6, -36, 2);
    gloss(cr, -14, -12, 7, 18, 0.55);
}

void grapes(cairo_t* cr, const Colour& c) {
    cairo_move_to(cr, 2, -30);
    cairo_curve_to(cr, 14, -46, 34, -40, 38, -30);
    cairo_curve_to(cr, 26, -26, 12, -24, 2, -30);
    shade(cr, Colour{0.36, 0.72, 0.26, 1}, 2, -46, 38, -24, 2);
    // The first number of a row is its height and the second its count of grapes.
    const double rows[][3] = {{-24, 4, 4}, {-6, 3, 4}, {12, 2, 4}, {30, 1, 4}};
    for (const auto& row : rows) {
        const int n = int(row[1]);
        for (int i = 0; i < n; ++i) {
            // Centres the row on x = 0. Four grapes sit at -25.5, -8.5, 8.5 and 25.5; with an
            // integer 2 the half would be lost and the row would slip sideways. Grapes of radius
            // 11 at a spacing of 17 overlap by 5, and later rows lie over earlier ones.
            const double x = (i - (n - 1) / 2.0) * 17, y = row[0];
            circle(cr, x, y, 11);
            shade(cr, c, x - 11, y - 11, x + 11, y + 11, 2.4);
            gloss(cr, x - 4, y - 4, 4, 3, 0.7);
        }
    }
}

void star(cairo_t* cr, const Colour& c) {
    artkit::starPath(cr, 0, 2, 48, 21, 5);
    dropShadow(cr);
    shade(cr, c, -40, -44, 40, 44, 3);
    // A smaller star about the same centre, in faint white, gives the face a raised middle without
    // a second outline.
    artkit::starPath(cr, 0, 2, 30, 13, 5);
    kWhite.withAlpha(0.22).use(cr);
    cairo_fill(cr);
    gloss(cr, -10, -10, 14, 9);
}

void gem(cairo_t* cr, const Colour& c) {
    const double pts[][2] = {{-42, -10}, {-24, -34}, {24, -34}, {42, -10}, {0, 42}};
    // The loop visits the first point again, which adds a segment of no length and leaves the
    // outline as it is. The crown and the bolt are built in the same way.
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    dropShadow(cr);
    shade(cr, c, -42, -34, 42, 42, 3);
    // Facets: the table lighter, the lower sides in two tones.
    cairo_move_to(cr, -24, -34);
    cairo_line_to(cr, -12, -10);
    cairo_line_to(cr, 12, -10);
    cairo_line_to(cr, 24, -34);
    cairo_close_path(cr);
    c.lighter(0.45).withAlpha(0.8).use(cr);
    cairo_fill(cr);
    // The lower facets share their corners with the outline and with the table's lower edge at x =
    // -12 and 12, so these points have to move together. The line across y = -10 is drawn last,
    // over the seams where they meet.
    cairo_move_to(cr, -42, -10);
    cairo_line_to(cr, 0, 42);
    cairo_line_to(cr, -12, -10);
    cairo_close_path(cr);
    c.lighter(0.2).withAlpha(0.6).use(cr);
    cairo_fill(cr);
    cairo_move_to(cr, 42, -10);
    cairo_line_to(cr, 0, 42);
    cairo_line_to(cr, 12, -10);
    cairo_close_path(cr);
    c.darker(0.25).withAlpha(0.6).use(cr);
    cairo_fill(cr);
    c.darker(0.5).withAlpha(0.7).use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, -42, -10);
    cairo_line_to(cr, 42, -10);
    cairo_stroke(cr);
    gloss(cr, -14, -24, 10, 5, 0.8);
}

void horseshoe(cairo_t* cr, const Colour& c) {
    // The arc runs from -27 to 207 degrees. With y growing downwards that passes through the
    // bottom, so the gap is at the top.
    cairo_new_path(cr);
    cairo_arc(cr, 0, -6, 32, -0.15 * M_PI, 1.15 * M_PI);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 22);
    c.darker(0.6).use(cr);
    // The same arc is stroked twice, dark at 22 and then in metal at 17, which leaves a dark edge
    // of 2.5 on either side.
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 17);
    linearStops(cr, -40, -40, 40, 40, {{0, c.lighter(0.5)}, {0.5, c}, {1, c.darker(0.3)}});
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // Seven nail holes spread evenly from -9 to 189 degrees on the arc's own centre and
        // radius, a little short of both ends.
        const double a = -0.05 * M_PI + i * (1.1 * M_PI / 6);
        circle(cr, 32 * std::cos(a), -6 + 32 * std::sin(a), 2.6);
        c.darker(0.65).use(cr);
        cairo_fill(cr);
    }
    gloss(cr, -20, 12, 8, 6, 0.5);
}

void clover(cairo_t* cr, const Colour& c) {
    // The stem is stroked before the leaves so that they cover its upper end.
    cairo_move_to(cr, 2, 4);
    cairo_curve_to(cr, 10, 20, 14, 34, 24, 46);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 6);
    c.darker(0.35).use(cr);
    cairo_stroke(cr);
    // Two circles per leaf stand 8 to either side of the leaf's diagonal, 20 out from the centre
    // (0, -6). The first leaf points up and right and gets centres at about (8.5, -25.8) and
    // (19.8, -14.5). All eight gather in one path, so one shadow and one gradient serve the whole
    // clover.
    for (int leaf = 0; leaf < 4; ++leaf) {
        const double a = leaf * M_PI / 2 - M_PI / 4;
        const double dx = std::cos(a), dy = std::sin(a);
        for (const double side : {-1.0, 1.0}) {
            const double x = 20 * dx - side * 8 * dy, y = -6 + 20 * dy + side * 8 * dx;
            circle(cr, x, y, 13);
        }
    }
    dropShadow(cr);
    shade(cr, c, -36, -42, 36, 30, 2.6);
    // The veins follow the same four diagonals as the leaves; a change of angle in one loop has to
    // be made in the other.
    for (int leaf = 0; leaf < 4; ++leaf) {
        const double a = leaf * M_PI / 2 - M_PI / 4;
        cairo_move_to(cr, 0, -6);
        cairo_line_to(cr, 26 * std::cos(a), -6 + 26 * std::sin(a));
    }
    c.darker(0.4).withAlpha(0.7).use(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    gloss(cr, -14, -20, 10, 6);
}

void crown(cairo_t* cr, const Colour& c) {
    // The outline runs along the base, up the right side and back through the points to the left.
    const double pts[][2] = {{-38, 32}, {38, 32},  {40, 14},   {46, -26}, {20, -2},
                             {0, -36},  {-20, -2}, {-46, -26}, {-40, 14}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    dropShadow(cr);
    shade(cr, c, -46, -36, 46, 32, 3);
    artkit::roundedRect(cr, -40, 18, 80, 14, 4);
    shade(cr, c.darker(0.15), -40, 18, 40, 32, 2);
    const Colour jewels[] = {{0.85, 0.12, 0.18, 1}, {0.16, 0.42, 0.9, 1}, {0.85, 0.12, 0.18, 1}};
    for (int i = 0; i < 3; ++i) {
        circle(cr, -22 + i * 22, 25, 5);
        shade(cr, jewels[i], -27 + i * 22, 20, -17 + i * 22, 30, 1.5);
    }
    // These are the three upper points of the outline above, repeated by hand; move them together
    // or the balls leave the tips.
    for (const auto& tip : {std::pair{-46.0, -26.0}, {0.0, -36.0}, {46.0, -26.0}}) {
        circle(cr, tip.first, tip.second, 5);
        shade(cr, c.lighter(0.2), tip.first - 5, tip.second - 5, tip.first + 5, tip.second + 5, 1.5);
    }
    gloss(cr, -16, -2, 12, 7, 0.5);
}

void coin(cairo_t* cr, const Colour& c) {
    // The still coin of the symbol set. The spinning one comes from drawCoinFrame, which draws its
    // own version in the same recipe colour.
    circle(cr, 0, 0, 44);
    dropShadow(cr);
    shade(cr, c, -44, -44, 44, 44, 3);
    circle(cr, 0, 0, 34);
    c.darker(0.3).use(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    artkit::starPath(cr, 0, 1, 22, 9, 5);
    shade(cr, c.lighter(0.15), -22, -22, 22, 22, 2);
    gloss(cr, -14, -16, 14, 8);
}

void melon(cairo_t* cr, const Colour& c) {
    const Colour rind{0.18, 0.56, 0.22, 1};
    cairo_new_path(cr);
    // An arc from 0 to pi is the lower half of a disc here, and closing it draws the flat cut at y
    // = -14. Rind, pale layer and flesh are three such halves with radii 46, 40 and 35 about one
    // centre, so each leaves an even band of the one before.
    cairo_arc(cr, 0, -14, 46, 0, M_PI);
    cairo_close_path(cr);
    dropShadow(cr);
    shade(cr, rind, -46, -14, 46, 32, 3);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -14, 40, 0, M_PI);
    cairo_close_path(cr);
    Colour{0.96, 0.95, 0.82, 1}.use(cr);
    cairo_fill(cr);
    cairo_new_path(cr);
    cairo_arc(cr, 0, -14, 35, 0, M_PI);
    cairo_close_path(cr);
    linearStops(cr, 0, -14, 0, 22, {{0, c.lighter(0.2)}, {1, c.darker(0.1)}});
    cairo_fill(cr);
    // Each seed is a circle squeezed to 0.6 of its width while the path is made, then filled at
    // normal scale.
    for (const auto& seed : {std::pair{-18.0, -4.0}, {0.0, 0.0}, {18.0, -4.0}, {-9.0, 8.0}, {9.0, 8.0}}) {
        cairo_save(cr);
        cairo_translate(cr, seed.first, seed.second);
        cairo_scale(cr, 0.6, 1);
        circle(cr, 0, 0, 3.6);
        cairo_restore(cr);
        Colour{0.12, 0.08, 0.08, 1}.use(cr);
        cairo_fill(cr);
    }
    gloss(cr, -16, -8, 12, 4, 0.4);
}

void heart(cairo_t* cr, const Colour& c) {
    artkit::heartPath(cr, 0, 2, 92);
    dropShadow(cr);
    shade(cr, c, -44, -44, 44, 44, 3);
    gloss(cr, -18, -16, 12, 8);
}

void moon(cairo_t* cr, const Colour& c) {
    artkit::crescentPath(cr, -4, 0, 44);
    dropShadow(cr);
    shade(cr, c, -44, -44, 30, 44, 3);
    for (const auto& crater : {std::pair{-28.0, -10.0}, {-20.0, 16.0}, {-30.0, 8.0}}) {
        circle(cr, crater.first, crater.second, 3.5);
        c.darker(0.2).withAlpha(0.7).use(cr);
        cairo_fill(cr);
    }
    gloss(cr, -24, -20, 6, 10, 0.5);
}

void orange(cairo_t* cr, const Colour& c) {
    circle(cr, 0, 4, 40);
    dropShadow(cr);
    shade(cr, c, -40, -36, 40, 44, 3);
    // The constant seed fixes the pattern. Angle and distance are drawn evenly, which puts more
    // pores near the middle, and the limit of 34 keeps them inside the skin of radius 40.
    artkit::Rng rng(11);
    for (int i = 0; i < 40; ++i) {
        const double a = rng.range(0, 2 * M_PI), r = rng.range(0, 34);
        circle(cr, r * std::cos(a), 4 + r * std::sin(a), 1.1);
        c.darker(0.2).withAlpha(0.6).use(cr);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 2, -34);
    cairo_curve_to(cr, 12, -50, 30, -48, 34, -40);
    cairo_curve_to(cr, 24, -32, 12, -32, 2, -34);
    shade(cr, Colour{0.3, 0.64, 0.24, 1}, 2, -50, 34, -32, 2);
    gloss(cr, -14, -12, 12, 8);
}

void plum(cairo_t* cr, const Colour& c) {
    cairo_save(cr);
    cairo_translate(cr, 0, 6);
    // Narrows the circle to a half width of about 36, which the corners given to shade below
    // match. As with the other squeezed shapes, the restore comes before the outline so that its
    // width stays even.
    cairo_scale(cr, 0.86, 1);
    circle(cr, 0, 0, 42);
    cairo_restore(cr);
    dropShadow(cr);
    shade(cr, c, -36, -36, 36, 48, 3);
    cairo_move_to(cr, 4, -34);
    cairo_curve_to(cr, 14, -14, 14, 20, 4, 44);
    c.darker(0.35).withAlpha(0.6).use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, 2, -34);
    cairo_line_to(cr, -4, -48);
    Colour{0.4, 0.26, 0.14, 1}.use(cr);
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    gloss(cr, -14, -10, 9, 14, 0.5);
}

void strawberry(cairo_t* cr, const Colour& c) {
    // The right half mirrors the left, so a control point changed on one side needs the same
    // change with opposite x on the other.
    cairo_move_to(cr, 0, 46);
    cairo_curve_to(cr, -30, 30, -44, 4, -40, -14);
    cairo_curve_to(cr, -36, -32, -12, -32, 0, -26);
    cairo_curve_to(cr, 12, -32, 36, -32, 40, -14);
    cairo_curve_to(cr, 44, 4, 30, 30, 0, 46);
    cairo_close_path(cr);
    dropShadow(cr);
    shade(cr, c, -40, -32, 40, 46, 3);
    for (int row = 0; row < 5; ++row)
        for (int i = 0; i < 5 - row / 2; ++i) {
            // Rows hold 5, 5, 4, 4 and 3 seeds and get narrower as the fruit tapers. The divisor
            // is one less than the count, so the seeds run from -w to w: the first row lands on
            // -30, -15, 0, 15 and 30, the last on -10, 0 and 10 at y = 32.
            const double y = -12 + row * 11, w = 30 - row * 5;
            const double x = -w + i * (2 * w / std::max(1, 4 - row / 2));
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 0.6, 1);
            circle(cr, 0, 0, 2.2);
            cairo_restore(cr);
            Colour{1, 0.9, 0.5, 1}.use(cr);
            cairo_fill(cr);
        }
    artkit::starPath(cr, 0, -28, 22, 8, 6);
    shade(cr, Colour{0.3, 0.66, 0.22, 1}, -22, -46, 22, -12, 2);
    gloss(cr, -16, -8, 8, 10, 0.45);
}

void dice(cairo_t* cr, const Colour& c) {
    artkit::roundedRect(cr, -40, -40, 80, 80, 14);
    dropShadow(cr);
    shade(cr, c, -40, -40, 40, 40, 3);
    const double pips[][2] = {{-20, -20}, {20, -20}, {0, 0}, {-20, 20}, {20, 20}};
    for (const auto& p : pips) {
        circle(cr, p[0], p[1], 7);
        // The gradient runs the opposite way to shade, dark at the top left and lighter at the
        // bottom right, so the pips look hollowed out instead of raised.
        linearStops(cr, p[0] - 7, p[1] - 7, p[0] + 7, p[1] + 7,
                    {{0, Colour{0.5, 0.06, 0.1, 1}}, {1, Colour{0.78, 0.12, 0.16, 1}}});
        cairo_fill(cr);
    }
    gloss(cr, -18, -24, 16, 8, 0.5);
}

void bolt(cairo_t* cr, const Colour& c) {
    const double pts[][2] = {{-6, -48}, {26, -48}, {8, -10}, {30, -10}, {-14, 48}, {-2, 6}, {-26, 6}};
    cairo_move_to(cr, pts[0][0], pts[0][1]);
    for (const auto& p : pts) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    dropShadow(cr);
    shade(cr, c, -26, -48, 30, 48, 3);
    gloss(cr, 2, -28, 7, 10, 0.6);
}

// "7" and "BAR": lettering in the device's own pixels.
void seven(cairo_t* cr, const Colour& c, double cx, double cy, double size) {
    // The sizes here are shares of the symbol size, as this painter is called without the 100-unit
    // scaling: a symbol of 88 gets lettering of about 86.
    artkit::TextStyle t = boldText(size * 0.98, c.lighter(0.3), c.darker(0.3), Colour{0.42, 0.24, 0.02, 1},
                                   size * 0.04, "DejaVu Serif");
    t.glow = size * 0.05;
    t.glowColour = Colour{1, 0.85, 0.3, 0.9};
    artkit::drawTextCentred(cr, t, "7", cx, cy);
}

void bar(cairo_t* cr, const Colour& c, double cx, double cy, double size) {
    // The plate, its frame and the lettering are all shares of size, so they keep their
    // proportions. A size of 88 gives a plate of about 79 by 37, with the gold line set in by 4.4.
    const double w = size * 0.9, h = size * 0.42;
    artkit::roundedRect(cr, cx - w / 2, cy - h / 2, w, h, size * 0.08);
    dropShadow(cr);
    shade(cr, c, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, size * 0.03);
    artkit::roundedRect(cr, cx - w / 2 + size * 0.05, cy - h / 2 + size * 0.05, w - size * 0.1,
                        h - size * 0.1, size * 0.05);
    Colour{0.95, 0.76, 0.29, 1}.use(cr);
    cairo_set_line_width(cr, size * 0.025);
    cairo_stroke(cr);
    artkit::TextStyle t =
        boldText(size * 0.27, Colour{1, 0.96, 0.76, 1}, Colour{0.95, 0.65, 0.15, 1}, kBlack, size * 0.02);
    artkit::drawTextCentred(cr, t, "BAR", cx, cy);
}

using ShapePainter = void (*)(cairo_t*, const Colour&);

// Returns null for an unknown name and also for "seven" and "bar", whose painters take a position
// and size and don't fit this signature. drawCasinoSymbol therefore tests those two first. A new
// shape needs a line here as well as its place and colour in the recipe.
ShapePainter shapePainter(const std::string& name) {
    if (name == "cherry") return cherry;
    if (name == "lemon") return lemon;
    if (name == "bell") return bell;
    if (name == "grapes") return grapes;
    if (name == "star") return star;
    if (name == "gem") return gem;
    if (name == "horseshoe") return horseshoe;
    if (name == "clover") return clover;
    if (name == "crown") return crown;
    if (name == "coin") return coin;
    if (name == "melon") return melon;
    if (name == "heart") return heart;
    if (name == "moon") return moon;
    if (name == "orange") return orange;
    if (name == "plum") return plum;
    if (name == "strawberry") return strawberry;
    if (name == "dice") return dice;
    if (name == "bolt") return bolt;
    return nullptr;
}

// --- sheets of frames ---------------------------------------------------------------------------------

// Draws frame after frame into a grid of columns x rows cells of w x h pixels.
template <class DrawFrame>
artkit::Raster frameSheet(int w, int h, int columns, int rows, int frames, DrawFrame draw) {
    // Cells fill row by row: with 5 columns, frame 7 goes to column 2 of row 1. If there are fewer
    // frames than cells the rest stay blank, and frames beyond the grid would fall outside the
    // canvas.
    artkit::Canvas canvas(w * columns, h * rows);
    cairo_t* cr = canvas.cr();
    for (int n = 0; n < frames; ++n) {
        // Each frame gets its own saved state, so line caps, dashes or a moved origin from one
        // don't reach the next, and the clip keeps shadows inside the cell.
        cairo_save(cr);
        cairo_translate(cr, (n % columns) * w, (n / columns) * h);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_clip(cr);
        cairo_new_path(cr);
        draw(cr, n);
        cairo_restore(cr);
    }
    return canvas.toRaster();
}

// The first frames of a block strip (one frame per row).
artkit::Raster firstBlocks(const BlockPalette& palette, int size, int frames) {
    // Draws the complete strip and keeps its top. Frame n starts at y = n * size, so the block
    // codes stay valid as frame numbers in the shorter strip.
    return drawBlockStrip(palette, size).crop(0, 0, size, size * frames);
}

// One third of the bomb pong paddle, which draws this cell three times side by side: a gold bumper
// whose ends meet its neighbours'.
artkit::Raster drawPaddleSegment(const Colour& gold, int side) {
    artkit::Canvas canvas(side, side);
    cairo_t* cr = canvas.cr();
    // The body takes 0.72 of the height below a gap of 0.12, which leaves 0.16 beneath it for the
    // shadow. At a side of 40 it runs from y = 4.8 to 33.6. Across, it stops just half a pixel
    // short of the cell's edges so that repeated segments join.
    const double top = side * 0.12, h = side * 0.72;
    artkit::roundedRect(cr, 0.5, top, side - 1, h, side * 0.16);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 0, 2, 2);
    linearStops(cr, 0, top, 0, top + h,
                {{0, gold.lighter(0.5)}, {0.35, gold}, {0.65, gold.darker(0.15)}, {1, gold.darker(0.45)}});
    cairo_fill_preserve(cr);
    gold.darker(0.6).use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    artkit::roundedRect(cr, side * 0.12, top + h * 0.38, side * 0.76, h * 0.24, h * 0.12);
    gold.darker(0.35).use(cr);
    cairo_fill(cr);
    artkit::roundedRect(cr, 3, top + 2, side - 6, h * 0.3, side * 0.1);
    linearStops(cr, 0, top, 0, top + h * 0.35, {{0, kWhite.withAlpha(0.6)}, {1, kWhite.withAlpha(0.05)}});
    cairo_fill(cr);
    return canvas.toRaster();
}

void drawCoinFrame(cairo_t* cr, const Colour& gold, double size, int frame, int frames) {
    // The strip covers half a turn, which is enough because both faces look the same and the last
    // frame leads back to the first. With 8 frames, frame 0 is full on, frame 4 is edge-on, and
    // frame 6 is as wide as frame 2 but with its rim on the other side.
    const double turn = std::cos(frame * M_PI / frames);
    // The floor of 0.1 keeps a sliver of coin visible edge-on and keeps the scales below away from
    // zero, which would make the matrix unusable.
    const double squeeze = std::max(std::abs(turn), 0.1);
    const double r = size * 0.44, cx = size / 2, cy = size / 2;
    // The rim shows as the coin turns edge-on.
    cairo_save(cr);
    // The rim is a darker copy pushed sideways behind the face. It is hidden when the coin is full
    // on and shifts most when thin: at size 40 and a squeeze of 0.1 it moves by 1.44. The sign of
    // turn picks the side.
    cairo_translate(cr, cx + (turn < 0 ? -1 : 1) * size * 0.04 * (1 - squeeze), cy);
    cairo_scale(cr, squeeze, 1);
    circle(cr, 0, 0, r);
    cairo_restore(cr);
    gold.darker(0.45).use(cr);
    cairo_fill(cr);
    // The face is squeezed only while its path is built, so the outline keeps one thickness at
    // every angle.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1);
    circle(cr, 0, 0, r);
    cairo_restore(cr);
    dropShadow(cr, 0.3);
    shade(cr, gold, cx - r, cy - r, cx + r, cy + r, size * 0.04);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, squeeze, 1);
    circle(cr, 0, 0, r * 0.76);
    cairo_restore(cr);
    gold.darker(0.3).use(cr);
    cairo_set_line_width(cr, size * 0.035);
    cairo_stroke(cr);
    // On a narrow coin the star's outline would swallow the star, so frames squeezed to 0.35 or
    // less go without it.
    if (squeeze > 0.35) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, squeeze, 1);
        artkit::starPath(cr, 0, size * 0.01, r * 0.5, r * 0.21, 5);
        cairo_restore(cr);
        shade(cr, gold.lighter(0.15), cx - r, cy - r, cx + r, cy + r, size * 0.02);
    }
    // The highlight narrows and moves towards the middle together with the face, so it stays on
    // the metal.
    gloss(cr, cx - r * 0.35 * squeeze, cy - r * 0.4, r * 0.4 * squeeze, r * 0.22, 0.55);
}

artkit::Raster drawSimonTiles(const artkit::RecipeSection& simon, int side) {
    // The number of colours decides the number of tiles. The job that stores this sheet counts the
    // same list for its column count, so the two agree.
    const std::vector<Colour> colours = simon.colours("colours");
    return frameSheet(side, side, int(colours.size()), 1, int(colours.size()), [&](cairo_t* cr, int n) {
        const Colour& c = colours[size_t(n)];
        artkit::roundedRect(cr, 1.5, 1.5, side - 3, side - 3, side * 0.2);
        linearStops(cr, 0, 0, side, side, {{0, c.lighter(0.35)}, {0.5, c}, {1, c.darker(0.3)}});
        cairo_fill_preserve(cr);
        c.darker(0.55).use(cr);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        // A lighter band over the upper part of the tile, fading to almost nothing, makes the flat
        // square look like a lit button.
        artkit::roundedRect(cr, 4, 3.5, side - 8, side * 0.38, side * 0.14);
        linearStops(cr, 0, 3, 0, side * 0.45, {{0, kWhite.withAlpha(0.55)}, {1, kWhite.withAlpha(0.05)}});
        cairo_fill(cr);
    });
}

// The back of a memory card: frame 0 up, frame 1 under the pointer (a gold glow round it).
artkit::Raster drawMemoryCover(const artkit::RecipeSection& s, int side) {
    const Colour back = s.colour("back"), dark = s.colour("back_dark"), pattern = s.colour("pattern");
    return frameSheet(side, side, 2, 1, 2, [&](cairo_t* cr, int frame) {
        // The margin of 4 leaves room for the glow of the pointer-over frame inside the cell. Both
        // frames keep it, so the card doesn't shift when the pointer enters.
        const double m = 4, w = side - 2 * m;
        artkit::roundedRect(cr, m, m, w, w, 10);
        if (frame == 1) artkit::paintSoftShadow(cr, pattern.withAlpha(0.9), 0, 0, 3);
        linearStops(cr, m, m, m + w, m + w, {{0, back.lighter(frame ? 0.3 : 0.18)}, {1, dark}});
        cairo_fill_preserve(cr);
        pattern.use(cr);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        cairo_save(cr);
        artkit::roundedRect(cr, m + 7, m + 7, w - 14, w - 14, 6);
        // The clip cuts the outer half off the border stroked next, so 0.6 of its 1.2 shows. It
        // also holds the lattice inside the panel and is lifted before the disc is drawn.
        cairo_clip_preserve(cr);
        pattern.withAlpha(0.55).use(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // Lines in both directions every 12 pixels make the lattice. They start one side length to
        // the left and run on past the right, so the slanted lines also reach the corners.
        for (double d = -side; d < 2 * side; d += 12) {
            cairo_move_to(cr, d, 0);
            cairo_line_to(cr, d + side, side);
            cairo_move_to(cr, d + side, 0);
            cairo_line_to(cr, d, side);
        }
        pattern.withAlpha(0.18).use(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_restore(cr);
        circle(cr, side / 2.0, side / 2.0, side * 0.2);
        shade(cr, dark, side * 0.3, side * 0.3, side * 0.7, side * 0.7, 2);
        artkit::TextStyle q = boldText(side * 0.3, pattern.lighter(0.4), pattern, dark, 1.2, "DejaVu Serif");
        artkit::drawTextCentred(cr, q, "?", side / 2.0, side / 2.0);
        gloss(cr, side * 0.32, side * 0.22, side * 0.22, side * 0.08, 0.35);
    });
}

// A torn hole in the cover, filled with the hole's dark.
void tornHole(cairo_t* cr, double cx, double cy, double r, const Colour& paper, const Colour& hole) {
    // The generator starts from the same seed on every call, so the opened and the empty frame get
    // the same torn edge and the hole doesn't jump between them.
    artkit::Rng rng(23);
    cairo_new_sub_path(cr);
    for (int i = 0; i < 24; ++i) {
        // Twenty-four points, 15 degrees apart, step between the full radius and 0.82 of it, with
        // a little random change, for a ragged edge. The largest factor is 1.06; at the radius the
        // punch cover passes, that stays within its disc.
        const double a = i * 2 * M_PI / 24, rr = r * (i % 2 ? 0.82 : 1.0) * rng.range(0.92, 1.06);
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
    // The paper edge is stroked before the hole is filled, so the fill hides its inner half and
    // about 1.5 of torn rim is left outside.
    paper.lighter(0.55).use(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    radialStops(cr, cx, cy, r, {{0, hole.lighter(0.08)}, {1, hole}});
    cairo_fill(cr);
}

// The punch cover: 0 covered, 1 punched open (the coin shows above it), 2 punched and empty.
artkit::Raster drawPunchCover(const artkit::RecipeSection& s, int side) {
    const Colour paper = s.colour("paper"), dark = s.colour("paper_dark"), target = s.colour("target"),
                 hole = s.colour("hole");
    return frameSheet(side, side, 3, 1, 3, [&](cairo_t* cr, int frame) {
        const double c = side / 2.0, r = side * 0.46;
        circle(cr, c, c, r);
        dropShadow(cr, 0.4);
        // The gradient's centre lies up and to the left of the disc's and its radius is larger
        // than the disc, so the light seems to come from the same side as in shade.
        radialStops(cr, c - r * 0.3, c - r * 0.3, r * 1.5, {{0, paper.lighter(0.25)}, {1, dark}});
        cairo_fill_preserve(cr);
        target.use(cr);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        if (frame == 0) {
            circle(cr, c, c, r * 0.74);
            const double dashes[] = {3, 3};
            cairo_set_dash(cr, dashes, 2, 0);
            target.withAlpha(0.8).use(cr);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            // Back to solid lines, or the outline of the star below would be dashed too.
            cairo_set_dash(cr, nullptr, 0, 0);
            artkit::starPath(cr, c, c + 1, r * 0.42, r * 0.18, 5);
            shade(cr, target, c - r * 0.4, c - r * 0.4, c + r * 0.4, c + r * 0.4, 1.5);
            gloss(cr, c - r * 0.35, c - r * 0.45, r * 0.35, r * 0.16, 0.4);
            // Leaves only this frame's function; frameSheet still restores the context and goes on
            // to the next frame.
            return;
        }
        // Both punched frames share the hole, and the empty one adds a grey cross over it. The
        // opened frame stays bare, as the coin is shown separately on top.
        tornHole(cr, c, c, r * 0.8, paper, hole);
        if (frame == 2) {
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            const double k = r * 0.3;
            cairo_move_to(cr, c - k, c - k);
            cairo_line_to(cr, c + k, c + k);
            cairo_move_to(cr, c + k, c - k);
            cairo_line_to(cr, c - k, c + k);
            Colour{0.62, 0.6, 0.66, 1}.use(cr);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
    });
}

// --- the slot machine ---------------------------------------------------------------------------------

constexpr double kWindowTop = 61, kWindowHeight = 110, kWindowWidth = 120;
// Left edges at 30, 160 and 290, so the last window ends at x = 410. The back and the front both
// take their places from here, which keeps the drums behind their windows.
double windowLeft(int reel) {
    return 30 + 130 * reel;
}

artkit::Raster drawSlotBack(const artkit::RecipeSection& s) {
    const int w = s.integer("width"), h = s.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // The backing is set in from the cabinet's outline on all sides, so that none of it shows
    // round the front's rounded corners.
    artkit::roundedRect(cr, 12, 30, w - 24, h - 60, 14);
    s.colour("body_dark").darker(0.4).use(cr);
    cairo_fill(cr);
    // From here on the local colour hides the function shade, which can't be called in the rest of
    // this function.
    const Colour reel = s.colour("reel"), shade = s.colour("reel_shade");
    for (int r = 0; r < 3; ++r) {
        // Each drum is 3 wider than its window on either side and 20 taller above and below, so no
        // gap shows at the edges once the front lies over it.
        const double x = windowLeft(r) - 3;
        cairo_rectangle(cr, x, kWindowTop - 20, kWindowWidth + 6, kWindowHeight + 40);
        // A drum: bright across its middle, falling into shade above and below.
        linearStops(cr, 0, kWindowTop - 20, 0, kWindowTop + kWindowHeight + 20,
                    {{0, shade.darker(0.3)},
                     {0.3, reel},
                     {0.5, reel.lighter(0.3)},
                     {0.7, reel},
                     {1, shade.darker(0.3)}});
        cairo_fill(cr);
    }
    return canvas.toRaster();
}

artkit::Raster drawSlotFront(const artkit::RecipeSection& s) {
    const int w = s.integer("width"), h = s.integer("height");
    const Colour body = s.colour("body"), dark = s.colour("body_dark"), trim = s.colour("trim");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // The cabinet, with its three windows cut out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Under the even-odd rule a point inside a window lies in two outlines and counts as outside,
    // so the cabinet's fill leaves the windows transparent and the back shows through. The cabinet
    // and windows must therefore share one path.
    artkit::roundedRect(cr, 2, 2, w - 4, h - 4, 26);
    for (int r = 0; r < 3; ++r)
        artkit::roundedRect(cr, windowLeft(r), kWindowTop, kWindowWidth, kWindowHeight, 8);
    linearStops(cr, 0, 0, 0, h, {{0, body.lighter(0.25)}, {0.5, body}, {1, dark}});
    cairo_fill_preserve(cr);
    trim.use(cr);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke(cr);
    // The rule stays in the context, so it is set back to the usual one before further shapes are
    // drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    artkit::roundedRect(cr, 8, 8, w - 16, h - 16, 21);
    kWhite.withAlpha(0.25).use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int r = 0; r < 3; ++r) {
        // A wide gold frame just outside the opening covers the plain edge of the cut-out.
        artkit::roundedRect(cr, windowLeft(r) - 3, kWindowTop - 3, kWindowWidth + 6, kWindowHeight + 6, 10);
        linearStops(cr, 0, kWindowTop, 0, kWindowTop + kWindowHeight,
                    {{0, trim.lighter(0.4)}, {0.5, trim}, {1, trim.darker(0.4)}});
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        // Glass: a soft sheen across the top of the window.
        artkit::roundedRect(cr, windowLeft(r) + 2, kWindowTop + 2, kWindowWidth - 4, kWindowHeight * 0.4, 6);
        linearStops(cr, 0, kWindowTop, 0, kWindowTop + kWindowHeight * 0.4,
                    {{0, kWhite.withAlpha(0.32)}, {1, kWhite.withAlpha(0)}});
        cairo_fill(cr);
    }
    // The pay line: arrows either side of the middle row.
    const double mid = kWindowTop + kWindowHeight / 2;
    // Both arrows point inwards. The left tip is at x = 22 with its base at 8, the right tip at
    // 418 with its base at 432, both level with the middle of the windows at y = 116.
    for (const double side : {-1.0, 1.0}) {
        const double tip = side < 0 ? windowLeft(0) - 8 : windowLeft(2) + kWindowWidth + 8;
        cairo_move_to(cr, tip, mid);
        cairo_line_to(cr, tip + side * 14, mid - 9);
        cairo_line_to(cr, tip + side * 14, mid + 9);
        cairo_close_path(cr);
        shade(cr, trim, tip - 14, mid - 9, tip + 14, mid + 9, 1.5);
    }
    // The marquee and its bulbs.
    artkit::roundedRect(cr, 90, 10, w - 180, 38, 12);
    linearStops(cr, 0, 10, 0, 48, {{0, dark.darker(0.3)}, {1, dark.darker(0.6)}});
    cairo_fill_preserve(cr);
    trim.use(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Fourteen bulbs have thirteen gaps, so the first is at x = 100 and the last at w - 100
    // whatever the width: at w = 440 they stand about 18.5 apart. The two rows lie just above and
    // just below the marquee plate.
    for (int i = 0; i < 14; ++i) {
        const double x = 100 + i * ((w - 200) / 13.0);
        for (const double y : {6.0, 52.0}) {
            circle(cr, x, y, 3.2);
            artkit::paintSoftShadow(cr, Colour{1, 0.8, 0.3, 0.9}, 0, 0, 3);
            Colour{1, 0.96, 0.8, 1}.use(cr);
            cairo_fill(cr);
        }
    }
    artkit::TextStyle marquee =
        boldText(25, Colour{1, 0.97, 0.8, 1}, trim, Colour{0.3, 0.05, 0.05, 1}, 1.6, "DejaVu Serif");
    marquee.glow = 4;
    marquee.glowColour = Colour{1, 0.7, 0.2, 0.7};
    artkit::drawTextCentred(cr, marquee, s.text("marquee"), w / 2.0, 29);
    // The coin tray.
    artkit::roundedRect(cr, 120, 196, w - 240, 40, 14);
    linearStops(cr, 0, 196, 0, 236, {{0, kBlack.withAlpha(0.7)}, {1, dark.darker(0.2)}});
    cairo_fill_preserve(cr);
    trim.darker(0.2).use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 3; ++i) {
        // Three stars 40 apart around the centre, at y = 216, halfway down the tray. The corners
        // given to shade are each star's centre plus or minus 8.
        artkit::starPath(cr, w / 2.0 - 40 + i * 40, 216, 8, 3.4, 5);
        shade(cr, trim, w / 2.0 - 48 + i * 40, 208, w / 2.0 - 32 + i * 40, 224, 1);
    }
    return canvas.toRaster();
}

// --- the room -----------------------------------------------------------------------------------------

artkit::Raster drawRoom(const artkit::RecipeSection& s) {
    // The layers go on from back to front: wall, marquee band, table, then the bar. Each one
    // paints over what it covers, so the order of the blocks matters.
    artkit::Canvas canvas(kRoomWidth, kRoomHeight);
    cairo_t* cr = canvas.cr();
    const Colour trim = s.colour("rail"), trimDark = s.colour("rail_dark");
    // Walls: indigo damask.
    cairo_rectangle(cr, 0, 0, kRoomWidth, kRoomHeight);
    linearStops(cr, 0, 0, 0, kRoomHeight, {{0, s.colour("wall_top")}, {1, s.colour("wall_bottom")}});
    cairo_fill(cr);
    const Colour paper = s.colour("wallpaper");
    // From y = 20 down, the rows start by turns at x = -20 and x = 0, so each is shifted by half a
    // step against the next. Motifs run past the sides so that the pattern doesn't stop short of
    // the edge.
    for (int y = -20; y < kRoomHeight; y += 40)
        for (int x = ((y / 40) % 2) * 20 - 20; x < kRoomWidth + 20; x += 40) {
            artkit::polygonPath(cr, x, y, 9, 4);
            paper.withAlpha(0.28).use(cr);
            cairo_fill(cr);
            circle(cr, x + 20, y, 1.6);
            paper.withAlpha(0.4).use(cr);
            cairo_fill(cr);
        }
    // The marquee band with its bulbs and the casino's sign.
    cairo_rectangle(cr, 0, 0, kRoomWidth, 66);
    linearStops(cr, 0, 0, 0, 66, {{0, s.colour("bar_top")}, {1, s.colour("bar_bottom")}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 64, kRoomWidth, 4);
    linearStops(cr, 0, 64, 0, 68, {{0, trim.lighter(0.3)}, {1, trimDark}});
    cairo_fill(cr);
    const Colour bulb = s.colour("bulb"), glow = s.colour("bulb_glow");
    // The glow of each bulb is painted before the bulb itself, so it surrounds the glass instead
    // of dulling it. At a step of 26 the last of the bulbs stands at x = 792.
    for (int x = 12; x < kRoomWidth; x += 26) {
        circle(cr, x, 58, 3.4);
        artkit::paintSoftShadow(cr, glow.withAlpha(0.9), 0, 0, 4);
        bulb.lighter(0.4).use(cr);
        cairo_fill(cr);
    }
    artkit::TextStyle sign =
        boldText(36, Colour{1, 0.97, 0.8, 1}, trim, Colour{0.3, 0.12, 0.02, 1}, 2, "DejaVu Serif");
    sign.glow = 10;
    sign.glowColour = glow.withAlpha(0.7);
    artkit::drawTextCentred(cr, sign, s.text("sign"), 400, 30);
    // The table: a padded leather rim, a gold rail and the felt.
    artkit::roundedRect(cr, 42, 72, 716, 458, 30);
    // The shadow has to come before the leather, which covers all of it but the part that spreads
    // out below the table.
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 4, 8);
    const Colour leather = s.colour("leather");
    linearStops(cr, 0, 72, 0, 530, {{0, leather.lighter(0.2)}, {0.5, leather}, {1, leather.darker(0.4)}});
    cairo_fill(cr);
    artkit::roundedRect(cr, 45, 75, 710, 452, 28);
    kWhite.withAlpha(0.12).use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The rail is a stroke 4 wide centred 11 inside the leather's left edge, so it spans x = 51 to
    // 55 and the felt, starting at 56, lies just inside it.
    artkit::roundedRect(cr, 53, 81, 694, 440, 22);
    linearStops(cr, 0, 81, 0, 521, {{0, trim.lighter(0.35)}, {0.5, trim}, {1, trimDark}});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    artkit::roundedRect(cr, 56, 84, 688, 434, 20);
    radialStops(cr, 400, 290, 420, {{0, s.colour("felt_centre")}, {1, s.colour("felt_edge")}});
    cairo_fill_preserve(cr);
    // The felt's own path, kept by the fill, becomes the clip, so that the grain and the printed
    // border stay within its rounded corners.
    cairo_save(cr);
    cairo_clip(cr);
    artkit::Noise noise(5);
    artkit::Rng rng(9);
    // Faint single-pixel specks, about 3 per 100 pixels of felt, give it a nap. The noise at each
    // spot decides between light and dark, so specks of one kind gather in patches. The constant
    // seeds above keep the grain the same from run to run.
    for (int i = 0; i < 9000; ++i) {
        const double x = rng.range(56, 744), y = rng.range(84, 518);
        cairo_rectangle(cr, x, y, 1, 1);
        (noise.at(x / 3, y / 3) > 0 ? kWhite : kBlack).withAlpha(0.05).use(cr);
        cairo_fill(cr);
    }
    // An inner border printed on the felt.
    artkit::roundedRect(cr, 70, 96, 660, 410, 14);
    trim.withAlpha(0.22).use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Lifts the felt's clip; without this the bar below would not be drawn at all.
    cairo_restore(cr);
    // The bar below the table, with a tray for the coins.
    cairo_rectangle(cr, 0, 532, kRoomWidth, 68);
    linearStops(cr, 0, 532, 0, 600, {{0, s.colour("bar_top")}, {1, s.colour("bar_bottom")}});
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 531, kRoomWidth, 3);
    trim.darker(0.1).use(cr);
    cairo_fill(cr);
    artkit::roundedRect(cr, 332, 539, 136, 38, 12);
    linearStops(cr, 0, 539, 0, 577, {{0, kBlack.withAlpha(0.55)}, {1, kBlack.withAlpha(0.25)}});
    cairo_fill_preserve(cr);
    trim.withAlpha(0.6).use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return canvas.toRaster();
}

// --- signs, prompts, buttons --------------------------------------------------------------------------

artkit::Raster drawSign(const artkit::RecipeSection& s) {
    const int w = s.integer("width"), h = s.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Colour ribbon = s.colour("ribbon");
    const Colour gold{0.95, 0.76, 0.29, 1};
    // A ribbon with notched ends.
    const double top = h * 0.22, bottom = h * 0.82, notch = 22;
    // The path goes round the ribbon and steps inwards by 22 at the middle of each end. For h =
    // 100 the ribbon lies between y = 22 and 82 with its notches at 52, the height at which the
    // text is centred too.
    cairo_move_to(cr, 6, top);
    cairo_line_to(cr, w - 6, top);
    cairo_line_to(cr, w - 6 - notch, (top + bottom) / 2);
    cairo_line_to(cr, w - 6, bottom);
    cairo_line_to(cr, 6, bottom);
    cairo_line_to(cr, 6 + notch, (top + bottom) / 2);
    cairo_close_path(cr);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 2, 4, 5);
    linearStops(cr, 0, top, 0, bottom, {{0, ribbon.lighter(0.25)}, {0.5, ribbon}, {1, ribbon.darker(0.35)}});
    cairo_fill_preserve(cr);
    gold.use(cr);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    artkit::TextStyle t = boldText(h * 0.34, s.colour("top"), s.colour("bottom"), Colour{0.2, 0.06, 0.02, 1},
                                   2.2, "DejaVu Serif");
    t.glow = 6;
    t.glowColour = s.colour("top").withAlpha(0.6);
    artkit::drawTextCentred(cr, t, s.text("text"), w / 2.0, (top + bottom) / 2);
    // Sparkles for the winning sign alone: odd ones fall above the ribbon, even ones below. The
    // height has to be over about 22 for both strips to have room. The numbers come from one
    // sequence, so an extra draw inside the loop moves all the sparkles after it.
    if (s.name == "win") {
        artkit::Rng rng(31);
        for (int i = 0; i < 9; ++i) {
            const double x = rng.range(14, w - 14), y = i % 2 ? rng.range(4, top) : rng.range(bottom, h - 4);
            artkit::starPath(cr, x, y, rng.range(4, 8), 1.8, 4);
            artkit::paintSoftShadow(cr, Colour{1, 0.9, 0.5, 0.9}, 0, 0, 2);
            Colour{1, 0.98, 0.85, 1}.use(cr);
            cairo_fill(cr);
        }
    }
    return canvas.toRaster();
}

artkit::Raster drawPrompt(const artkit::RecipeSection& style, const std::string& text) {
    const int h = style.integer("height");
    artkit::TextStyle t = boldText(17, style.colour("label"), style.colour("label").darker(0.12),
                                   Colour{0.1, 0.05, 0.15, 1}, 1.2);
    artkit::Canvas probe(1, 1);
    const artkit::TextExtents e = artkit::measureText(probe.cr(), t, text);
    // The prompt grows with its text but not below 300. The two extra heights keep the text clear
    // of the round ends: ink of 250 at h = 40 gives 330, while ink of 100 stays at 300.
    const int w = std::max(300, int(std::ceil(e.inkRight - e.inkLeft)) + 2 * h);
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // The corner radius is half the inner height, which makes both ends full half circles.
    artkit::roundedRect(cr, 1.5, 1.5, w - 3, h - 3, (h - 3) / 2.0);
    style.colour("fill").use(cr);
    cairo_fill_preserve(cr);
    style.colour("edge").use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    artkit::drawTextCentred(cr, t, text, w / 2.0, h / 2.0);
    return canvas.toRaster();
}

// The up and pointer-over frames of a button, stacked.
artkit::Raster stackedButton(const artkit::RecipeSection& style, const std::string& label) {
    // drawButtonImage returns up, over and disabled side by side; the first two are moved one
    // below the other and the third is dropped. Its width is three equal frames, so the division
    // leaves no remainder. The empty icon selects the labelled form.
    const artkit::Raster three = drawButtonImage(style, label, "");
    const int w = three.width / 3, h = three.height;
    artkit::Raster out(w, 2 * h);
    out.paste(three.crop(0, 0, w, h), 0, 0);
    out.paste(three.crop(w, 0, w, h), 0, h);
    return out;
}

artkit::Raster drawTimesSign(int side) {
    artkit::Canvas canvas(side, side);
    cairo_t* cr = canvas.cr();
    const double k = side * 0.3, c = side / 2.0;
    // The cross is stroked twice on one path: a wide dark line, then a narrower light one. At a
    // side of 14 the widths are 4.2 and about 2.2, which leaves roughly one pixel of dark edge.
    // Round caps soften the ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, c - k, c - k);
    cairo_line_to(cr, c + k, c + k);
    cairo_move_to(cr, c + k, c - k);
    cairo_line_to(cr, c - k, c + k);
    Colour{0.29, 0.16, 0.0, 1}.use(cr);
    cairo_set_line_width(cr, side * 0.3);
    cairo_stroke_preserve(cr);
    Colour{1, 0.96, 0.75, 1}.use(cr);
    cairo_set_line_width(cr, side * 0.16);
    cairo_stroke(cr);
    return canvas.toRaster();
}

}  // namespace

void drawCasinoSymbol(cairo_t* cr, const artkit::RecipeSection& symbols, int n, double cx, double cy,
                      double size) {
    // The position of a name in "order" is the symbol's number, so rearranging the list changes
    // what each frame shows. A number outside the list throws, and a negative one is caught before
    // the cast could turn it into a huge index.
    const std::vector<std::string> order = symbols.list("order");
    if (n < 0 || size_t(n) >= order.size())
        throw std::invalid_argument("no casino symbol " + std::to_string(n));
    const std::string& name = order[size_t(n)];
    const Colour colour = symbols.colour(name);
    // The restore at the end undoes the scale as well as the caps, joins and line widths that the
    // painters leave behind.
    cairo_save(cr);
    if (name == "seven") {
        seven(cr, colour, cx, cy, size);
    } else if (name == "bar") {
        bar(cr, colour, cx, cy, size);
    } else if (ShapePainter paint = shapePainter(name)) {
        // Moves and scales so that the painter's 100-unit box fills size, line widths included: at
        // a size of 88, an outline of 3 comes out at 2.64. A leftover path is dropped first, or an
        // arc would be joined to it by a line.
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, size / 100, size / 100);
        cairo_new_path(cr);
        paint(cr, colour);
    } else {
        symbols.fail(symbols.find("order"), "no painter for the symbol " + name);
    }
    cairo_restore(cr);
}

void addCasinoJobs(const artkit::Recipe& casino, const artkit::Recipe& blocks, AssetSink& sink,
                   JobRunner& jobs) {
    // The jobs capture by copy, and copying a captured reference would copy the whole recipe or
    // sink. Taking pointers first means only the pointers are copied. Both recipes and the sink
    // therefore have to live until the last job has run.
    const artkit::Recipe* recipe = &casino;
    const artkit::Recipe* blockRecipe = &blocks;
    AssetSink* out = &sink;
    const artkit::RecipeSection* symbols = &casino.section("symbols");
    const artkit::RecipeSection* sheets = &casino.section("sheets");
    jobs.add("iCasinoBackground",
             [=] { out->image("iCasinoBackground", kGroup, drawRoom(recipe->section("casino"))); });
    jobs.add("iCasinoSymbols", [=] {
        // Each symbol stands on its own card, set in by 3 so that the shadow fits in the cell, and
        // takes 0.72 of the side. The grid has 20 cells, so kCasinoSymbols must not go above that.
        const int side = sheets->integer("symbol_card");
        const Colour card = symbols->colour("card"), edge = symbols->colour("card_edge");
        out->image("iCasinoSymbols", kGroup,
                   frameSheet(side, side, 5, 4, kCasinoSymbols,
                              [&](cairo_t* cr, int n) {
                                  artkit::roundedRect(cr, 3, 3, side - 6, side - 6, 12);
                                  artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 1, 2, 2);
                                  linearStops(cr, 0, 0, 0, side, {{0, card}, {1, card.darker(0.1)}});
                                  cairo_fill_preserve(cr);
                                  edge.use(cr);
                                  cairo_set_line_width(cr, 2);
                                  cairo_stroke(cr);
                                  drawCasinoSymbol(cr, *symbols, n, side / 2.0, side / 2.0, side * 0.72);
                              }),
                   5, 4);
    });
    jobs.add("iCasinoSlotSymbols", [=] {
        // The position 58 and size 88 are fixed pixels and don't follow the cell height: the
        // symbol's box runs from y = 14 to 102, which the recipe's cell has to hold.
        const int w = sheets->integer("slot_cell_width"), h = sheets->integer("slot_cell_height");
        out->image(
            "iCasinoSlotSymbols", kGroup,
            frameSheet(w, h, 1, kSlotSymbols, kSlotSymbols,
                       [&](cairo_t* cr, int n) { drawCasinoSymbol(cr, *symbols, n, w / 2.0, 58, 88); }),
            1, kSlotSymbols);
    });
    jobs.add("iCasinoBlocks", [=] {
        const BlockPalette palette = BlockPalette::fromRecipe(*blockRecipe);
        const int side = sheets->integer("block_size");
        artkit::Raster strip = firstBlocks(palette, side, kCasinoBlockFrames);
        // The paddle segment goes in at the cell of frame 25, which starts at y = 1000 when the
        // side is 40. kCasinoBlockFrames has to be above 25 for that cell to exist. The second
        // strip is drawn afresh at its own size, so it doesn't carry the paddle.
        strip.paste(drawPaddleSegment(symbols->colour("crown"), side), 0, kPaddleFrame * side);
        out->image("iCasinoBlocks", kGroup, strip, 1, kCasinoBlockFrames);
        out->image("iCasinoMonteBlocks", kGroup,
                   firstBlocks(palette, sheets->integer("monte_block"), kMonteBlocks), 1, kMonteBlocks);
    });
    jobs.add("iCasinoCoin", [=] {
        const int side = sheets->integer("coin"), frames = sheets->integer("coin_frames");
        const Colour gold = symbols->colour("coin");
        out->image("iCasinoCoin", kGroup,
                   frameSheet(side, side, frames, 1, frames,
                              [&](cairo_t* cr, int n) { drawCoinFrame(cr, gold, side, n, frames); }),
                   frames, 1);
        // The icon is the full-on frame of the same coin, drawn anew at 28 pixels rather than
        // shrunk from the strip, so its lines are sized for it.
        artkit::Canvas icon(28, 28);
        drawCoinFrame(icon.cr(), gold, 28, 0, frames);
        out->image("iCasinoCoinIcon", kGroup, icon.toRaster());
        out->image("iCasinoTimes", kGroup, drawTimesSign(14));
    });
    jobs.add("iCasinoSlotMachine", [=] {
        // Both layers read width and height from one section, so they come out the same size and
        // line up when laid over each other.
        const artkit::RecipeSection& machine = recipe->section("slot_machine");
        out->image("iCasinoSlotBack", kGroup, drawSlotBack(machine));
        out->image("iCasinoSlotOver", kGroup, drawSlotFront(machine));
    });
    jobs.add("iCasinoPieces", [=] {
        const artkit::RecipeSection& simon = recipe->section("simon");
        // The memory and punch covers share one size. The counts 2 and 3 passed to the sink repeat
        // those inside drawMemoryCover and drawPunchCover and have to change with them.
        const int cover = sheets->integer("cover");
        out->image("iCasinoSimonTile", kGroup, drawSimonTiles(simon, sheets->integer("simon_tile")),
                   int(simon.colours("colours").size()), 1);
        out->image("iCasinoMemCover", kGroup, drawMemoryCover(recipe->section("memory_cover"), cover), 2, 1,
                   {{"states", "up,over"}});
        out->image("iCasinoPunchCover", kGroup, drawPunchCover(recipe->section("punch_cover"), cover), 3, 1,
                   {{"states", "covered,opened,empty"}});
    });
    jobs.add("iCasinoSigns", [=] {
        out->image("iCasinoWin", kGroup, drawSign(recipe->section("sign", "win")));
        out->image("iCasinoLose", kGroup, drawSign(recipe->section("sign", "lose")));
        // One style serves all the prompts, and each picture takes its section's name, so two
        // prompts with the same name would ask the sink for the same image.
        const artkit::RecipeSection& style = recipe->section("prompt_style");
        for (const artkit::RecipeSection* prompt : recipe->ofKind("prompt"))
            out->image(prompt->name, kGroup, drawPrompt(style, prompt->text("text")));
        // Play buttons find their style in the casino recipe alone, without the fallback to shared
        // styles that addButtonJobs has. Their two frames are stacked, hence one column and two
        // rows.
        for (const artkit::RecipeSection* button : recipe->ofKind("play_button"))
            out->image(
                button->name, "buttons",
                stackedButton(recipe->section("button_style", button->text("style")), button->text("label")),
                1, 2, {{"states", "up,over"}});
    });
}

}  // namespace contentgen
