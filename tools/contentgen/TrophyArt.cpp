/*
 * Paints trophies as raster pictures with cairo, each from one recipe section. The job function
 * queues one job per section; the drawing function then fits a fixed design box to the picture's
 * size, looks up the metal, and hands over to the painter for the section's kind. The painters
 * share the metal fill, the plinth and the emblem. What passes between these steps is the cairo
 * context, above all its current path: a shape is laid down first, then shaded, filled and
 * stroked. Later shapes cover earlier ones, so the order of calls is the order of layers.
 */
#include "tools/contentgen/TrophyArt.h"

#include <algorithm>
#include <cmath>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;
using artkit::kBlack;
using artkit::kWhite;

namespace {

// Every coordinate, line width and text size in the painters is in units of this box, with y
// growing downwards, and not in pixels.
constexpr double kBoxWidth = 100, kBoxHeight = 125;
constexpr double kPi = 3.14159265358979323846;

// The first three colours become the gradient stops of fillMetal and edge becomes its outline. The
// alpha applies to the body only; the default of 1 holds for all metals but crystal.
struct Metal {
    Colour light, mid, dark, edge;
    double alpha = 1;
};

Metal metalNamed(const artkit::RecipeSection& s) {
    const std::string name = s.text("metal");
    if (name == "gold")
        return {Colour::parse("#fff2b0"), Colour::parse("#f2c24a"), Colour::parse("#a8701a"),
                Colour::parse("#5a3608")};
    if (name == "silver")
        return {Colour::parse("#ffffff"), Colour::parse("#cfd8e2"), Colour::parse("#7c8896"),
                Colour::parse("#384250")};
    if (name == "bronze")
        return {Colour::parse("#ffd8a8"), Colour::parse("#d88a48"), Colour::parse("#8a4a1c"),
                Colour::parse("#42200a")};
    if (name == "crystal")
        return {Colour::parse("#ffffff"), Colour::parse("#bfeaff"), Colour::parse("#4aa8d8"),
                Colour::parse("#1a5a80"), 0.85};
    // No value is returned past this point, so the function relies on fail not coming back.
    s.fail(s.find("metal"), "metal is gold, silver, bronze or crystal");
}

// Fills the current path with the metal, shaded as a round body lit from the top left across x0..x1.
void fillMetal(cairo_t* cr, const Metal& m, double x0, double x1) {
    // Both ends have the same y, so the shade changes only from left to right. The span should
    // match the shape: for the cup's bowl, 16 to 84, the light stop falls at 16 + 0.34 * 68 =
    // 39.1, left of the middle.
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
    m.dark.withAlpha(m.alpha).addStop(p, 0);
    m.mid.withAlpha(m.alpha).addStop(p, 0.18);
    m.light.withAlpha(m.alpha).addStop(p, 0.34);
    m.mid.withAlpha(m.alpha).addStop(p, 0.55);
    m.dark.withAlpha(m.alpha).addStop(p, 1);
    cairo_set_source(cr, p);
    // The path is kept for the outline below; the stroke then clears it, so the caller starts its
    // next shape with an empty path.
    cairo_fill_preserve(cr);
    // The context holds its own reference to its source, so this gives up only the one made here.
    cairo_pattern_destroy(p);
    // The edge takes no alpha, so crystal keeps a solid outline round its translucent body.
    m.edge.use(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
}

// Returned by value, so a caller may add to it, as the text emblem does with its outline.
artkit::TextStyle engravingStyle(const Colour& colour, double size) {
    artkit::TextStyle t;
    t.font.family = "DejaVu Serif";
    t.font.bold = true;
    t.size = size;
    t.fillTop = colour;
    t.fillBottom = colour.darker(0.2);
    return t;
}

// A circle about (cx, cy) flattened to squash of its height, as a coin or a rim seen from the side.
void flattenedCircle(cairo_t* cr, double cx, double cy, double radius, double squash) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, squash);
    artkit::circlePath(cr, 0, 0, radius);
    // Restoring the scale leaves the path squashed but gives later strokes an even pen. Stroked
    // under the scale, the line would be thinner at the top and bottom than at the sides.
    cairo_restore(cr);
}

// A block of the board's look at (x, y), side s.
void block(cairo_t* cr, const Colour& c, double x, double y, double s) {
    // The corner grows with the side, so small tower blocks and the single large one keep the same
    // look; the outline width is fixed.
    artkit::roundedRect(cr, x, y, s, s, s * 0.22);
    artkit::linearStops(cr, x, y, x + s, y + s, {{0, c.lighter(0.35)}, {0.5, c}, {1, c.darker(0.3)}});
    cairo_fill_preserve(cr);
    c.darker(0.6).use(cr);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
}

// The base runs from y 104 to 123, and the bodies that stand on it end at 104. It is painted
// before them. An empty label leaves the metal plate blank.
void plinth(cairo_t* cr, const artkit::Recipe& r, const Metal& metal, const std::string& label) {
    const Colour wood = r.section("trophies").colour("wood");
    artkit::roundedRect(cr, 20, 104, 60, 19, 3);
    // The shadow is cast by the path just laid down, which the fill and the stroke below use
    // again.
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 2, 2);
    artkit::linearStops(cr, 0, 104, 0, 123, {{0, wood.lighter(0.25)}, {0.5, wood}, {1, wood.darker(0.4)}});
    cairo_fill_preserve(cr);
    wood.darker(0.6).use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The plate covers y 108 to 119, so the label's centre at 113.5 is its middle.
    artkit::roundedRect(cr, 32, 108, 36, 11, 2);
    fillMetal(cr, metal, 32, 68);
    if (!label.empty())
        artkit::drawTextCentred(cr, engravingStyle(r.section("trophies").colour("engraving"), 8), label, 50,
                                113.5);
}

// Draws the picture named by the section's emblem key about (cx, cy). Most measures are fractions
// of size, so the cup can ask for 26 and the medal for 32.
void emblem(cairo_t* cr, const artkit::Recipe& r, const artkit::RecipeSection& s, double cx, double cy,
            double size) {
    const std::string kind = s.text("emblem");
    // The tower wraps round this list, but the block emblem takes entry 3 and the jigsaw entry 4
    // directly, so the recipe must give at least five colours.
    const std::vector<Colour> blocks = r.section("trophies").colours("blocks");
    const Colour engraving = r.section("trophies").colour("engraving");
    if (kind == "text") {
        // Longer texts are set smaller to fit. At size 26 a two-character text is drawn at 18.72
        // and a three-character one at 14.3. The length is counted in bytes.
        artkit::TextStyle t = engravingStyle(engraving, size * (s.text("text").size() > 2 ? 0.55 : 0.72));
        t.outline = 0.8;
        t.outlineColour = Colour{1, 1, 1, 0.45};
        artkit::drawTextCentred(cr, t, s.text("text"), cx, cy);
    } else if (kind == "target") {
        const Colour rings[] = {Colour::parse("#c0302a"), kWhite, Colour::parse("#c0302a"), kWhite,
                                Colour::parse("#c0302a")};
        // Solid discs, largest first, so that each leaves only a ring of the one before. At size
        // 26 the radii are 13, 10.53, 8.06, 5.59 and 3.12.
        for (int i = 0; i < 5; ++i) {
            artkit::circlePath(cr, cx, cy, size * 0.5 * (1 - i * 0.19));
            rings[i].use(cr);
            cairo_fill(cr);
        }
        // The arrow runs from the upper right into the bull's-eye, with a four-sided flight over
        // its tail end.
        cairo_move_to(cr, cx + size * 0.55, cy - size * 0.55);
        cairo_line_to(cr, cx, cy);
        engraving.use(cr);
        cairo_set_line_width(cr, size * 0.08);
        cairo_stroke(cr);
        artkit::polygonPath(cr, cx + size * 0.55, cy - size * 0.55, size * 0.12, 4);
        Colour::parse("#2e9a3a").use(cr);
        cairo_fill(cr);
    } else if (kind == "tower") {
        // Three columns of this side are 0.72 of size wide and four rows 0.96 high.
        const double b = size * 0.24;
        // Row 0 is the bottom one, resting at cy + size / 2, and the colours run on from row to
        // row. At size 26 the top row ends 11.96 above cy, just under the red line at 12.5.
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col)
                block(cr, blocks[size_t(row * 3 + col) % blocks.size()], cx - 1.5 * b + col * b,
                      cy + size * 0.5 - (row + 1) * b, b);
        cairo_move_to(cr, cx - size * 0.5, cy - size * 0.5 + 0.5);
        cairo_line_to(cr, cx + size * 0.5, cy - size * 0.5 + 0.5);
        Colour::parse("#ff3a2a").use(cr);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
    } else if (kind == "block") {
        artkit::circlePath(cr, cx, cy, size * 0.5);
        Colour{1, 1, 1, 0.25}.use(cr);
        cairo_fill(cr);
        block(cr, blocks[3], cx - size * 0.3, cy - size * 0.3, size * 0.6);
    } else if (kind == "coins") {
        // Stacked from the bottom up, so each coin overlaps the one below. Even coins shift 2
        // units left and odd ones 2 right, whatever the size.
        for (int i = 0; i < 4; ++i) {
            const double y = cy + size * 0.3 - i * size * 0.18;
            flattenedCircle(cr, cx + (i % 2 ? 2 : -2), y, size * 0.38, 0.45);
            Colour::parse("#ffe066").use(cr);
            cairo_fill_preserve(cr);
            Colour::parse("#8a5a08").use(cr);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    } else if (kind == "crown") {
        // The box is centred on (cx, cy). The middle point reaches its top, while the outer two
        // stop a quarter of the way down.
        const double w = size, h = size * 0.7, x = cx - w / 2, y = cy - h / 2;
        cairo_move_to(cr, x, y + h);
        cairo_line_to(cr, x, y + h * 0.25);
        cairo_line_to(cr, x + w * 0.25, y + h * 0.6);
        cairo_line_to(cr, x + w * 0.5, y);
        cairo_line_to(cr, x + w * 0.75, y + h * 0.6);
        cairo_line_to(cr, x + w, y + h * 0.25);
        cairo_line_to(cr, x + w, y + h);
        cairo_close_path(cr);
        // These colours are passed in place of the trophy's metal, so the crown looks the same on
        // each trophy and, with the default alpha, is opaque.
        fillMetal(cr,
                  {Colour::parse("#fff6c8"), Colour::parse("#ffd34a"), Colour::parse("#b87a10"),
                   Colour::parse("#5a3608")},
                  x, x + w);
        for (int i = 0; i < 3; ++i) {
            artkit::circlePath(cr, x + w * (0.25 + 0.25 * i), y + h * 0.78, size * 0.07);
            (i == 1 ? Colour::parse("#2a6ad0") : Colour::parse("#d0202a")).use(cr);
            cairo_fill(cr);
        }
    } else if (kind == "dice") {
        // The second die is painted over the first: it starts 0.45 of size to the right while a
        // side is 0.5, so the two overlap slightly.
        for (int d = 0; d < 2; ++d) {
            const double s2 = size * 0.5, x = cx - size * 0.5 + d * size * 0.45,
                         y = cy - size * 0.3 + d * size * 0.1;
            artkit::roundedRect(cr, x, y, s2, s2, s2 * 0.2);
            kWhite.use(cr);
            cairo_fill_preserve(cr);
            engraving.use(cr);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // The first die shows six and the second five.
            const int pips = d ? 5 : 6;
            const double q = s2 / 4;
            // Positions in quarters of the side, so 2 is the middle. The first five entries make a
            // five: four corners and the centre.
            const double spots[6][2] = {{1, 1}, {3, 3}, {3, 1}, {1, 3}, {2, 2}, {1, 2}};
            for (int i = 0; i < pips; ++i) {
                double px = spots[i][0], py = spots[i][1];
                // For a six, the last two pips move to the middle of the right and left columns,
                // which also empties the centre. Both assignments belong to the if, being joined
                // by a comma.
                if (pips == 6 && i >= 4) px = i == 4 ? 3 : 1, py = 2;
                artkit::circlePath(cr, x + px * q, y + py * q, q * 0.38);
                (d ? Colour::parse("#c0302a") : kBlack).use(cr);
                cairo_fill(cr);
            }
        }
    } else if (kind == "bag") {
        // The bag sits a tenth of size low to leave room for its handle.
        const double w = size * 0.7, h = size * 0.6, x = cx - w / 2, y = cy - h / 2 + size * 0.1;
        // With y downwards, the angles from pi to 2 pi trace the upper half of the circle. The
        // handle comes first, so that the bag hides its lower ends.
        cairo_arc(cr, cx, y, w * 0.25, kPi, 2 * kPi);
        engraving.use(cr);
        cairo_set_line_width(cr, size * 0.06);
        cairo_stroke(cr);
        artkit::roundedRect(cr, x, y, w, h, size * 0.06);
        Colour::parse("#c0302a").use(cr);
        cairo_fill_preserve(cr);
        engraving.use(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        artkit::starPath(cr, cx, y + h * 0.52, size * 0.18, size * 0.08, 5);
        Colour::parse("#ffe066").use(cr);
        cairo_fill(cr);
    } else if (kind == "jigsaw") {
        // The body is three units square about the centre and is traced clockwise from its top
        // left corner. Each knob or notch is a half circle of radius u / 2 in the middle third of
        // a side.
        const double u = size / 4, x = cx - 1.5 * u, y = cy - 1.5 * u;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + u, y);
        cairo_arc(cr, x + 1.5 * u, y, u * 0.5, kPi, 2 * kPi);
        cairo_line_to(cr, x + 3 * u, y);
        cairo_line_to(cr, x + 3 * u, y + u);
        cairo_arc(cr, x + 3 * u, y + 1.5 * u, u * 0.5, -kPi / 2, kPi / 2);
        cairo_line_to(cr, x + 3 * u, y + 3 * u);
        cairo_line_to(cr, x, y + 3 * u);
        cairo_line_to(cr, x, y + 2 * u);
        // Going the negative way from pi / 2 to -pi / 2 passes through angle 0, so this half
        // circle cuts into the body. A plain cairo_arc would bulge out to the left, like the knobs
        // on the other sides.
        cairo_arc_negative(cr, x, y + 1.5 * u, u * 0.5, kPi / 2, -kPi / 2);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(x, y, x + 3 * u, y + 3 * u);
        blocks[4].lighter(0.3).addStop(p, 0);
        blocks[4].darker(0.25).addStop(p, 1);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        blocks[4].darker(0.6).use(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    } else if (kind == "sparkle") {
        // Each row is an x offset, a y offset and an outer radius, all as fractions of size.
        const double spots[3][3] = {{0, 0, 0.5}, {-0.32, -0.3, 0.24}, {0.3, 0.28, 0.2}};
        for (const auto& spot : spots) {
            artkit::starPath(cr, cx + spot[0] * size, cy + spot[1] * size, size * spot[2],
                             size * spot[2] * 0.22, 4);
            kWhite.use(cr);
            cairo_fill_preserve(cr);
            Colour::parse("#4aa8d8").use(cr);
            cairo_set_line_width(cr, 0.8);
            cairo_stroke(cr);
        }
    } else if (kind == "nothree") {
        artkit::TextStyle t = engravingStyle(engraving, size * 0.8);
        artkit::drawTextCentred(cr, t, "3", cx, cy);
        // The sign is laid over the digit. The band from 0.38 to 0.48 of size is as thick as the
        // slash.
        artkit::ringPath(cr, cx, cy, size * 0.48, size * 0.38);
        Colour::parse("#d0202a").use(cr);
        cairo_fill(cr);
        // The slash takes the red still set for the ring. Its ends lie 0.3 * 1.414 = 0.42 of size
        // from the centre, inside the band, so they do not poke out.
        cairo_move_to(cr, cx - size * 0.3, cy + size * 0.3);
        cairo_line_to(cr, cx + size * 0.3, cy - size * 0.3);
        cairo_set_line_width(cr, size * 0.1);
        cairo_stroke(cr);
    } else {
        s.fail(s.find("emblem"), "unknown emblem " + kind);
    }
}

// Painted from back to front: plinth, stem, handles, bowl, rim, glint, then the emblem.
void drawCup(cairo_t* cr, const artkit::Recipe& r, const artkit::RecipeSection& s, const Metal& m) {
    plinth(cr, r, m, "");
    // Stem and knob.
    cairo_move_to(cr, 42, 104);
    cairo_curve_to(cr, 44, 96, 47, 90, 47, 80);
    cairo_line_to(cr, 53, 80);
    cairo_curve_to(cr, 53, 90, 56, 96, 58, 104);
    cairo_close_path(cr);
    fillMetal(cr, m, 42, 58);
    // The knob's radius of 8 about x 50 gives the same span as the stem's foot, 42 to 58, so both
    // take the same shading.
    flattenedCircle(cr, 50, 84, 8, 0.55);
    fillMetal(cr, m, 42, 58);
    // Handles, behind the bowl's edge.
    for (int side : {-1, 1}) {
        cairo_new_path(cr);
        cairo_move_to(cr, 50 + side * 28, 24);
        cairo_curve_to(cr, 50 + side * 50, 22, 50 + side * 48, 58, 50 + side * 18, 60);
        m.edge.use(cr);
        cairo_set_line_width(cr, 7.5);
        // The same curve is stroked twice. The narrower second pass leaves (7.5 - 4.5) / 2 = 1.5
        // units of edge colour showing on either side.
        cairo_stroke_preserve(cr);
        m.mid.withAlpha(m.alpha).use(cr);
        cairo_set_line_width(cr, 4.5);
        cairo_stroke(cr);
    }
    // The bowl, its rim and the emblem.
    cairo_move_to(cr, 16, 14);
    cairo_line_to(cr, 84, 14);
    cairo_curve_to(cr, 84, 50, 70, 74, 50, 78);
    cairo_curve_to(cr, 30, 74, 16, 50, 16, 14);
    cairo_close_path(cr);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.35}, 1, 2, 2);
    fillMetal(cr, m, 16, 84);
    // The ellipse is as wide as the bowl's top edge, 16 to 84, and centred on it. Its dark fill
    // makes it read as the open mouth of the cup.
    flattenedCircle(cr, 50, 14, 34, 0.22);
    m.dark.darker(0.2).withAlpha(m.alpha).use(cr);
    cairo_fill_preserve(cr);
    m.edge.use(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // A glint down the bowl.
    cairo_move_to(cr, 27, 20);
    cairo_curve_to(cr, 27, 42, 33, 58, 40, 66);
    Colour{1, 1, 1, 0.5}.use(cr);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // Pictures sit on an inset medallion, so that they stand out from the metal; numbers are engraved.
    if (s.text("emblem") != "text") {
        artkit::circlePath(cr, 51, 40, 17);
        // The shade runs from y 23 to 57, the disc's own height, and is darker at the top, which
        // makes the disc look sunk in.
        artkit::linearStops(cr, 0, 23, 0, 57, {{0, m.dark.darker(0.35)}, {1, m.dark.darker(0.1)}});
        cairo_fill_preserve(cr);
        m.light.use(cr);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    }
    emblem(cr, r, s, 51, 40, 26);
}

// The label is optional and defaults to a blank plate.
void drawKey(cairo_t* cr, const artkit::Recipe& r, const artkit::RecipeSection& s, const Metal& m) {
    plinth(cr, r, m, s.text("label", ""));
    // Shaft and bit.
    cairo_rectangle(cr, 45.5, 44, 9, 60);
    // The shaft's top at 44 lies under the ring's lower band, 41 to 51, which is painted later, so
    // it does not stick out into the hole.
    fillMetal(cr, m, 45.5, 54.5);
    for (double y : {80.0, 92.0}) {
        // The teeth start half a unit inside the shaft's right side at 54.5, so no gap opens
        // between them.
        cairo_rectangle(cr, 54, y, 14, 8);
        fillMetal(cr, m, 54, 68);
    }
    // The bow: a ring with the land's gem.
    artkit::ringPath(cr, 50, 28, 23, 13);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.35}, 1, 2, 2);
    fillMetal(cr, m, 27, 73);
    const Colour gem = s.colour("gem");
    // The stone's radius of 11 in a hole of 13 leaves a narrow clear gap around it.
    artkit::polygonPath(cr, 50, 28, 11, 6, kPi / 6);
    // The gradient starts from a small circle up and left of the centre, which puts the highlight
    // there; the white star below marks the same spot.
    cairo_pattern_t* p = cairo_pattern_create_radial(46, 24, 1, 50, 28, 11);
    gem.lighter(0.7).addStop(p, 0);
    gem.addStop(p, 0.55);
    gem.darker(0.45).addStop(p, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    gem.darker(0.7).use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    artkit::starPath(cr, 46, 24, 3.5, 0.9, 4);
    kWhite.use(cr);
    cairo_fill(cr);
}

// The one kind without a plinth: the disc hangs from its ribbon instead.
void drawMedal(cairo_t* cr, const artkit::Recipe& r, const artkit::RecipeSection& s, const Metal& m) {
    const Colour ribbon = s.colour("ribbon");
    // Each band starts on its own side at the top and slants across the middle, so the two cross
    // and the right one lies in front. For side 1 it runs from x 64..80 down to 46..64.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 50 + side * 30, 2);
        cairo_line_to(cr, 50 + side * 14, 2);
        cairo_line_to(cr, 50 - side * 4, 60);
        cairo_line_to(cr, 50 + side * 14, 60);
        cairo_close_path(cr);
        artkit::linearStops(cr, 50 + side * 30, 0, 50 - side * 4, 0,
                            {{0, ribbon.darker(0.35)}, {0.5, ribbon}, {1, ribbon.darker(0.2)}});
        cairo_fill_preserve(cr);
        ribbon.darker(0.6).use(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, 50 + side * 22, 2);
        cairo_line_to(cr, 50 + side * 5, 60);
        Colour{1, 1, 1, 0.55}.use(cr);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The disc covers y 50 to 118, so it hides the cut ends of the ribbon at 60 and must come
    // after the bands.
    artkit::circlePath(cr, 50, 84, 34);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 1, 2, 2.5);
    fillMetal(cr, m, 16, 84);
    artkit::ringPath(cr, 50, 84, 28, 26);
    m.dark.use(cr);
    cairo_fill(cr);
    // Beads every 15 degrees at radius 31, midway between the dark ring's outer edge at 28 and the
    // rim at 34.
    for (int i = 0; i < 24; ++i) {
        const double a = i * kPi / 12;
        artkit::circlePath(cr, 50 + std::cos(a) * 31, 84 + std::sin(a) * 31, 1);
        m.light.use(cr);
        cairo_fill(cr);
    }
    emblem(cr, r, s, 50, 84, 32);
}

void drawCastle(cairo_t* cr, const artkit::Recipe& r, const artkit::RecipeSection& s, const Metal& m) {
    plinth(cr, r, m, "");
    // Two towers and the keep between them, with battlements.
    auto tower = [&](double x, double w, double top) {
        cairo_move_to(cr, x, 104);
        cairo_line_to(cr, x, top + 6);
        const int teeth = 3;
        // Three teeth and the two gaps between them share the width equally: 22 / 5 = 4.4 units
        // each for a side tower.
        const double t = w / (2 * teeth - 1);
        for (int i = 0; i < teeth; ++i) {
            cairo_line_to(cr, x + 2 * i * t, top);
            cairo_line_to(cr, x + (2 * i + 1) * t, top);
            cairo_line_to(cr, x + (2 * i + 1) * t, top + 6);
            // No gap follows the last tooth; its right side is already at x + w, where the wall
            // goes down.
            if (i < teeth - 1) cairo_line_to(cr, x + (2 * i + 2) * t, top + 6);
        }
        cairo_line_to(cr, x + w, 104);
        cairo_close_path(cr);
        fillMetal(cr, m, x, x + w);
    };
    // The side towers cover 14 to 36 and 64 to 86. The keep, 34 to 66, overlaps each by 2 units
    // and is painted last, so it stands in front.
    tower(14, 22, 34);
    tower(64, 22, 34);
    tower(34, 32, 18);
    // The gate, the windows and a pennant in the land's colour.
    cairo_move_to(cr, 43, 104);
    cairo_line_to(cr, 43, 88);
    cairo_arc(cr, 50, 88, 7, kPi, 2 * kPi);
    cairo_line_to(cr, 57, 104);
    cairo_close_path(cr);
    m.edge.use(cr);
    cairo_fill(cr);
    for (double x : {22.0, 72.0, 47.0}) {
        // The keep's window sits higher than the others. Each is centred on its tower, at x 25, 75
        // and 50. The comparison is exact because the values are whole numbers.
        artkit::roundedRect(cr, x, x == 47 ? 40 : 56, 6, 10, 3);
        Colour::parse("#fff2a0").use(cr);
        cairo_fill(cr);
    }
    // The pole rises from the keep's middle tooth, whose top is at 18.
    cairo_move_to(cr, 50, 18);
    cairo_line_to(cr, 50, 2);
    m.edge.use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_move_to(cr, 50, 2);
    cairo_line_to(cr, 66, 6);
    cairo_line_to(cr, 50, 10);
    cairo_close_path(cr);
    s.colour("gem").use(cr);
    cairo_fill(cr);
}

}  // namespace

// Nothing paints a background here. Width and height fall back separately, so a section may give
// just one of them.
artkit::Raster drawTrophy(const artkit::Recipe& r, const artkit::RecipeSection& s) {
    const artkit::RecipeSection& all = r.section("trophies");
    const int width = s.integer("width", all.integer("width"));
    const int height = s.integer("height", all.integer("height"));
    artkit::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    // The design box scaled to fit, with room for the outlines, and centred.
    const double scale = std::min((width - 2) / kBoxWidth, (height - 2) / kBoxHeight);
    // The shift comes before the scale, so it is in pixels. For a 60 by 80 picture the scale is
    // min(58 / 100, 78 / 125) = 0.58; the box becomes 58 by 72.5 and moves by 1 and 3.75.
    cairo_translate(cr, (width - kBoxWidth * scale) / 2, (height - kBoxHeight * scale) / 2);
    cairo_scale(cr, scale, scale);
    const Metal metal = metalNamed(s);
    const std::string kind = s.text("kind");
    if (kind == "cup") {
        drawCup(cr, r, s, metal);
    } else if (kind == "key") {
        drawKey(cr, r, s, metal);
    } else if (kind == "medal") {
        drawMedal(cr, r, s, metal);
    } else if (kind == "castle") {
        drawCastle(cr, r, s, metal);
    } else {
        s.fail(s.find("kind"), "kind is key, cup, medal or castle");
    }
    return canvas.toRaster();
}

// The jobs keep references to the recipe and the sink and a pointer to the section, so all of
// these must stay alive and in place until the jobs have run.
void addTrophyJobs(const artkit::Recipe& trophies, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* trophy : trophies.ofKind("trophy"))
        jobs.add(trophy->name, [&trophies, trophy, &sink] {
            sink.image(trophy->name, "trophies", drawTrophy(trophies, *trophy));
        });
}

}  // namespace contentgen
