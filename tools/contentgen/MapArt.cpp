/*
 * Paints the pictures of the area maps and the world map: nodes, buttons, flags, coins, set pieces
 * and ambience. addMapArtJobs reads the colours and words of the recipe once into a Look, then
 * queues jobs that share it by pointer and send their finished pictures to the sink. Animated
 * pictures go through frames, which calls a painter once per cell of a strip with the origin moved
 * to that cell. The painters build on small helpers that leave a path or a source in the cairo
 * context for the next call, so the order of calls matters throughout.
 */
#include "tools/contentgen/MapArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Rng.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;
using artkit::kBlack;
using artkit::kWhite;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The node's disc: 16 pixels above the frame's centre, where the click area lies.
constexpr double kDiscX = kNodeFrame / 2.0;
constexpr double kDiscY = kNodeFrame / 2.0 - 16;
constexpr int kTypes = 12;  // node types 0 to 11; 11 also stands for a flashlight challenge

// The values index Look::type and the names in readLook, and they are frame or row numbers in
// several strips, so the order here has to match those places. In strips of nine rows or frames,
// FLASHLIGHT (11) is stored at 8, right after MIXED (7).
enum Type {
    CLASSIC,
    RELAPSE,
    STRATEGY,
    PUZZLE,
    COUNTDOWN,
    SLIDER,
    NOTHING,
    MIXED,
    SHOP,
    CASINO,
    START,
    FLASHLIGHT
};

// What the painters need from the recipe. readLook fills it once and the jobs then only read it,
// through a pointer to const, so they need no lock around it.
struct Look {
    std::array<Colour, kTypes> type;
    Colour stoneTop, stoneBottom, stoneEdge, rimLight, rimDark, outline, star, starEdge;
    // Holds exactly 14 entries, one per frame of "inodetitle"; readLook checks the count.
    std::vector<std::string> titles;
    std::string play, replay, enter, nextArea, worldEnter;
};

using LookRef = std::shared_ptr<const Look>;

// Copies everything out of the recipe, so the jobs made later do not refer to it.
Look readLook(const artkit::Recipe& maps) {
    const artkit::RecipeSection& c = maps.section("node_colours");
    const char* names[kTypes] = {"classic", "relapse", "strategy", "puzzle", "countdown", "slider",
                                 "nothing", "mixed",   "shop",     "casino", "start",     "flashlight"};
    Look look;
    // Entry t of the names must be the section's key for the Type with value t; swapping two names
    // would swap the colours of two node types.
    for (int t = 0; t < kTypes; ++t) look.type[size_t(t)] = c.colour(names[t]);
    const artkit::RecipeSection& n = maps.section("node_look");
    look.stoneTop = n.colour("stone_top");
    look.stoneBottom = n.colour("stone_bottom");
    look.stoneEdge = n.colour("stone_edge");
    look.rimLight = n.colour("rim_light");
    look.rimDark = n.colour("rim_dark");
    look.outline = n.colour("outline");
    look.star = n.colour("star");
    look.starEdge = n.colour("star_edge");
    const std::string titles = maps.section("node_titles").text("titles");
    // Splits at each bar and keeps empty pieces: "a||b" gives "a", "" and "b". The last piece has
    // no bar after it and ends the loop, so even an empty text yields one entry.
    for (size_t from = 0;;) {
        const size_t bar = titles.find('|', from);
        look.titles.push_back(titles.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    // The title job reads entries 0 to 13 by frame number without a check of its own, so a wrong
    // count has to be caught here.
    if (look.titles.size() != 14) maps.section("node_titles").fail(nullptr, "titles takes 14 texts");
    const artkit::RecipeSection& b = maps.section("map_buttons");
    look.play = b.text("play");
    look.replay = b.text("replay");
    look.enter = b.text("enter");
    look.nextArea = b.text("next_area");
    look.worldEnter = b.text("world_enter");
    return look;
}

// A strip of columns x rows frames; draw(cr, column, row) paints one frame at the origin.
artkit::Raster frames(int w, int h, int columns, int rows,
                      const std::function<void(cairo_t*, int, int)>& draw) {
    // One canvas holds the whole strip, so 8 columns and 9 rows of 44 x 44 frames make a picture
    // of 352 x 396.
    artkit::Canvas canvas(w * columns, h * rows);
    cairo_t* cr = canvas.cr();
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            cairo_save(cr);
            // With 44 x 44 frames, column 3 of row 2 has its origin at (132, 88). The painter
            // itself works from (0, 0) in every frame.
            cairo_translate(cr, column * w, row * h);
            // Keeps shadows, glows and moving pieces that reach past the frame from showing up in
            // its neighbour.
            cairo_rectangle(cr, 0, 0, w, h);
            cairo_clip(cr);
            draw(cr, column, row);
            cairo_restore(cr);
            // cairo_restore does not bring back the path, so whatever a painter leaves behind
            // would otherwise become part of the next frame's first shape.
            cairo_new_path(cr);
        }
    }
    return canvas.toRaster();
}

// Uses up the current path. The line is centred on the path and painted second, so its inner half
// covers the edge of the fill. Colour and line width stay set for later strokes.
void fillAndOutline(cairo_t* cr, const Colour& fill, const Colour& line, double width) {
    fill.use(cr);
    cairo_fill_preserve(cr);
    line.use(cr);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Sets a ball-like gradient as the source but paints nothing; the caller fills. The bright spot
// sits up and to the left: for r = 34 it lies 11.9 pixels left of the centre and 13.6 above it.
// Past r the outer colour goes on.
void radial(cairo_t* cr, double cx, double cy, double r, const Colour& inner, const Colour& outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r);
    inner.addStop(p, 0);
    outer.addStop(p, 1);
    cairo_set_source(cr, p);
    // The context holds its own reference after cairo_set_source, so the pattern lives on until
    // the source is replaced.
    cairo_pattern_destroy(p);
}

// Adds a closed arrow to the path and leaves the painting to the caller. Angle 0 points right and,
// as y grows downwards, kPi / 2 points down. The tip is r from the centre and the tail 0.85 r
// behind it.
void arrowPath(cairo_t* cr, double cx, double cy, double r, double angle) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, r, 0);
    cairo_line_to(cr, 0, -r * 0.8);
    cairo_line_to(cr, 0, -r * 0.32);
    cairo_line_to(cr, -r * 0.85, -r * 0.32);
    cairo_line_to(cr, -r * 0.85, r * 0.32);
    cairo_line_to(cr, 0, r * 0.32);
    cairo_line_to(cr, 0, r * 0.8);
    cairo_close_path(cr);
    // Only the transform is undone; the points already added keep their place, so the outline is
    // later stroked in plain frame coordinates.
    cairo_restore(cr);
}

// The emblem of a node type, centred on (cx, cy) within radius r.
void emblem(cairo_t* cr, int type, double cx, double cy, double r, const Colour& ink, const Colour& line) {
    // The saved state also covers the line join, cap and fill rule that single cases change, so
    // callers get their own settings back.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Line width follows the emblem's size but not below 1.2: r = 20 gives 1.8, while the small
    // die on the casino tent, with r = 11, would get 0.99 and is raised to 1.2.
    const double w = std::max(1.2, r * 0.09);
    switch (type) {
        case CLASSIC: {
            // Three blocks of a group, the way the board shows them: two below, one on top.
            const double b = r * 0.7;
            // Centres in units of b. The lower two are 1.1 b apart and each block is 0.96 b wide,
            // which leaves a gap of 0.14 b; the third stands above the right one.
            const double at[3][2] = {{-0.55, 0.45}, {0.55, 0.45}, {0.55, -0.6}};
            for (const auto& p : at) {
                artkit::roundedRect(cr, cx + p[0] * b - b * 0.48, cy + p[1] * b - b * 0.48, b * 0.96,
                                    b * 0.96, b * 0.22);
                fillAndOutline(cr, ink, line, w);
            }
            break;
        }
        case RELAPSE:
            // One arrow up above the centre and one down below it, the second a little darker so
            // that the pair reads as two parts.
            arrowPath(cr, cx, cy - r * 0.38, r * 0.55, -kPi / 2);
            fillAndOutline(cr, ink, line, w);
            arrowPath(cr, cx, cy + r * 0.38, r * 0.55, kPi / 2);
            fillAndOutline(cr, ink.darker(0.15), line, w);
            break;
        case STRATEGY:
            for (double k : {0.85, 0.52}) {
                artkit::ringPath(cr, cx, cy, r * k, r * (k - 0.17));
                // With this rule the space between the two radii is filled and the middle stays
                // open. It also remains set for the disc after the loop, where a single circle
                // fills the same way under either rule.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                fillAndOutline(cr, ink, line, w);
            }
            artkit::circlePath(cr, cx, cy, r * 0.18);
            fillAndOutline(cr, ink, line, w);
            break;
        case PUZZLE: {
            const double s = r * 0.62;
            cairo_move_to(cr, cx - s, cy - s);
            cairo_line_to(cr, cx - s * 0.3, cy - s);
            // Angles grow clockwise on screen, so going from kPi to 2 kPi passes over the top and
            // the knob bulges out of the upper edge. The second arc does the same on the right
            // edge, and the other two edges stay straight.
            cairo_arc(cr, cx, cy - s, s * 0.32, kPi, 2 * kPi);
            cairo_line_to(cr, cx + s, cy - s);
            cairo_line_to(cr, cx + s, cy - s * 0.3);
            cairo_arc(cr, cx + s, cy, s * 0.32, -kPi / 2, kPi / 2);
            cairo_line_to(cr, cx + s, cy + s);
            cairo_line_to(cr, cx - s, cy + s);
            cairo_close_path(cr);
            fillAndOutline(cr, ink, line, w);
            break;
        }
        case COUNTDOWN:
            artkit::circlePath(cr, cx, cy, r * 0.78);
            fillAndOutline(cr, ink, line, w);
            artkit::circlePath(cr, cx, cy, r * 0.6);
            kWhite.withAlpha(0.9).use(cr);
            cairo_fill(cr);
            line.use(cr);
            cairo_set_line_width(cr, w * 1.3);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            // Both hands start at the centre as separate pieces of one path, so a single stroke
            // draws them with round ends.
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy - r * 0.45);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + r * 0.32, cy + r * 0.1);
            cairo_stroke(cr);
            break;
        case SLIDER:
            arrowPath(cr, cx + r * 0.38, cy, r * 0.55, 0);
            fillAndOutline(cr, ink, line, w);
            arrowPath(cr, cx - r * 0.38, cy, r * 0.55, kPi);
            fillAndOutline(cr, ink.darker(0.15), line, w);
            break;
        case NOTHING:
            // The circle is squashed to 0.55 of its height to make the eye. The restore comes
            // before the stroke, so that the outline keeps the same width all round instead of
            // being squashed too.
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_scale(cr, 1, 0.55);
            cairo_arc(cr, 0, 0, r * 0.8, 0, 2 * kPi);
            cairo_restore(cr);
            fillAndOutline(cr, kWhite, line, w);
            artkit::circlePath(cr, cx, cy, r * 0.3);
            fillAndOutline(cr, ink, line, w);
            break;
        case MIXED: {
            // The four quarters have fixed colours, so this emblem ignores the ink it is given.
            const Colour quarter[4] = {Colour::parse("#3f8cff"), Colour::parse("#f0483c"),
                                       Colour::parse("#f2c81a"), Colour::parse("#3fbf4a")};
            for (int q = 0; q < 4; ++q) {
                cairo_move_to(cr, cx, cy);
                // Each wedge is centred on an axis: quarter 0 runs from -45 to 45 degrees and
                // points right, then they follow clockwise to below, left and above.
                cairo_arc(cr, cx, cy, r * 0.78, q * kPi / 2 - kPi / 4, q * kPi / 2 + kPi / 4);
                cairo_close_path(cr);
                fillAndOutline(cr, quarter[q], line, w);
            }
            break;
        }
        case SHOP:
            // A bag of coins.
            cairo_move_to(cr, cx - r * 0.3, cy - r * 0.55);
            cairo_line_to(cr, cx + r * 0.3, cy - r * 0.55);
            // The two curves mirror each other about cx and meet at the bottom, so a change to one
            // needs the same change in the other.
            cairo_curve_to(cr, cx + r * 0.95, cy - r * 0.2, cx + r * 0.85, cy + r * 0.75, cx, cy + r * 0.75);
            cairo_curve_to(cr, cx - r * 0.85, cy + r * 0.75, cx - r * 0.95, cy - r * 0.2, cx - r * 0.3,
                           cy - r * 0.55);
            cairo_close_path(cr);
            fillAndOutline(cr, ink, line, w);
            artkit::circlePath(cr, cx, cy + r * 0.15, r * 0.28);
            fillAndOutline(cr, Colour::parse("#fff0a0"), line, w * 0.8);
            break;
        case CASINO: {
            artkit::roundedRect(cr, cx - r * 0.7, cy - r * 0.7, r * 1.4, r * 1.4, r * 0.3);
            fillAndOutline(cr, kWhite, line, w);
            // The five of a die, as shares of r from the centre.
            const double pips[5][2] = {{-0.35, -0.35}, {0.35, -0.35}, {0, 0}, {-0.35, 0.35}, {0.35, 0.35}};
            for (const auto& p : pips) {
                artkit::circlePath(cr, cx + p[0] * r, cy + p[1] * r, r * 0.13);
                ink.use(cr);
                cairo_fill(cr);
            }
            break;
        }
        case START:
            cairo_rectangle(cr, cx - r * 0.5, cy - r * 0.8, r * 0.12, r * 1.6);
            fillAndOutline(cr, Colour::parse("#6a4a2a"), line, w * 0.8);
            // The cloth starts at cx - 0.38 r, which is the right edge of the pole (-0.5 r plus
            // its width of 0.12 r).
            cairo_move_to(cr, cx - r * 0.38, cy - r * 0.8);
            cairo_curve_to(cr, cx, cy - r * 0.95, cx + r * 0.3, cy - r * 0.4, cx + r * 0.75, cy - r * 0.55);
            cairo_line_to(cr, cx + r * 0.6, cy + r * 0.05);
            cairo_curve_to(cr, cx + r * 0.2, cy + r * 0.15, cx, cy - r * 0.2, cx - r * 0.38, cy - r * 0.05);
            cairo_close_path(cr);
            fillAndOutline(cr, ink, line, w);
            break;
        // FLASHLIGHT is the one Type without a case of its own, so it is drawn here, and so would
        // be any value outside the enum.
        default: {
            // A lantern and its light.
            cairo_move_to(cr, cx - r * 0.35, cy - r * 0.2);
            cairo_line_to(cr, cx - r * 0.85, cy + r * 0.8);
            cairo_line_to(cr, cx + r * 0.85, cy + r * 0.8);
            cairo_line_to(cr, cx + r * 0.35, cy - r * 0.2);
            cairo_close_path(cr);
            Colour::parse("#fff4a0").withAlpha(0.6).use(cr);
            cairo_fill(cr);
            artkit::roundedRect(cr, cx - r * 0.35, cy - r * 0.75, r * 0.7, r * 0.6, r * 0.12);
            fillAndOutline(cr, Colour::parse("#ffd84a"), line, w);
            break;
        }
    }
    cairo_restore(cr);
}

// The closed node: a stone block with the type's panel and a padlock.
void closedBlock(cairo_t* cr, const Look& look, int type, double alpha = 1) {
    const Colour tint = look.type[size_t(type)];
    const double s = 74, x = kDiscX - s / 2, y = kDiscY - s / 2;
    // The block is painted into a group and laid down once at the end, so that alpha fades it as a
    // whole; fading each layer by itself would let the stone show through the panel and the
    // padlock.
    cairo_push_group(cr);
    artkit::roundedRect(cr, x, y, s, s, 12);
    // The fill after the shadow works on the same path, so this relies on paintSoftShadow leaving
    // the path in place. Most painters below use the same order: path, shadow, fill, outline.
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 2, 4, 3);
    // The stone takes on a little of the type's colour, more towards the lower right corner.
    artkit::linearStops(cr, x, y, x + s, y + s,
                        {{0, mix(look.stoneTop, tint, 0.12)}, {1, mix(look.stoneBottom, tint, 0.2)}});
    cairo_fill_preserve(cr);
    look.stoneEdge.use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    artkit::roundedRect(cr, x + 9, y + 9, s - 18, s - 18, 8);
    artkit::linearStops(cr, 0, y, 0, y + s, {{0, tint.darker(0.35)}, {1, tint.darker(0.55)}});
    cairo_fill_preserve(cr);
    Colour{0, 0, 0, 0.5}.use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // A dark, muted emblem on a dark panel marks the node as closed; medallion draws the same
    // emblem in white on a bright face.
    emblem(cr, type, kDiscX, kDiscY - 2, 20, tint.darker(0.1).saturated(0.7), Colour{0, 0, 0, 0.6});
    // Cracks in the stone, so that the burst that follows has something to break along.
    Colour{0, 0, 0, 0.3}.use(cr);
    cairo_set_line_width(cr, 1);
    cairo_move_to(cr, x + 6, y + s * 0.3);
    cairo_line_to(cr, x + 14, y + s * 0.38);
    cairo_line_to(cr, x + 11, y + s * 0.5);
    cairo_move_to(cr, x + s - 5, y + s * 0.7);
    cairo_line_to(cr, x + s - 13, y + s * 0.62);
    cairo_stroke(cr);
    // The padlock on the block's lower edge.
    const double lx = kDiscX + 22, ly = kDiscY + 24;
    // The upper half of a circle makes the shackle. Its ends stop at ly - 7, exactly where the top
    // of the lock's body begins.
    cairo_arc(cr, lx, ly - 7, 6, kPi, 2 * kPi);
    Colour::parse("#b0b4bc").use(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    artkit::roundedRect(cr, lx - 9, ly - 7, 18, 15, 3);
    fillAndOutline(cr, Colour::parse("#e8b838"), look.outline, 1.4);
    artkit::circlePath(cr, lx, ly - 1, 2.2);
    look.outline.use(cr);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// The open challenge: a bright medallion in a gold rim.
void medallion(cairo_t* cr, const Look& look, int type, double cx = kDiscX, double cy = kDiscY,
               double r = 34) {
    const Colour tint = look.type[size_t(type)];
    // The rim's disc reaches r + 4 and the face painted over it r - 2, so a ring 6 pixels wide
    // stays visible: from 32 to 38 at the usual r of 34.
    artkit::circlePath(cr, cx, cy, r + 4);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 1, 4, 3);
    cairo_pattern_t* rim = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    look.rimLight.addStop(rim, 0);
    look.rimDark.addStop(rim, 1);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    artkit::circlePath(cr, cx, cy, r - 2);
    // The gradient is sized by r although the face ends 2 pixels earlier, so the edge does not
    // quite reach the darkest tone.
    radial(cr, cx, cy, r, tint.lighter(0.45), tint.darker(0.25));
    cairo_fill_preserve(cr);
    look.outline.withAlpha(0.7).use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    emblem(cr, type, cx, cy, r * 0.62, kWhite, tint.darker(0.55));
    // Gloss.
    cairo_save(cr);
    // A flattened ellipse over the upper half, painted after the emblem so that it shines on both.
    // For r = 34 it is centred 15.3 pixels above the middle and about 49 wide and 22 high.
    cairo_translate(cr, cx, cy - r * 0.45);
    cairo_scale(cr, 1, 0.45);
    cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * kPi);
    cairo_restore(cr);
    Colour{1, 1, 1, 0.28}.use(cr);
    cairo_fill(cr);
}

// A market stall (shop, open or shut), a striped tent (casino) or the camp (start).
void building(cairo_t* cr, const Look& look, int type, bool open) {
    const Colour tint = look.type[size_t(type)];
    // The ground line. The buildings are measured upwards from it, so moving base moves the whole
    // picture along with its shadow.
    const double cx = kDiscX, base = kDiscY + 34;
    cairo_save(cr);
    cairo_translate(cr, cx, base);
    // Flattens a circle of radius 44 into a ground shadow 88 wide and about 26 high.
    cairo_scale(cr, 1, 0.3);
    cairo_arc(cr, 0, 0, 44, 0, 2 * kPi);
    cairo_restore(cr);
    Colour{0, 0, 0, 0.3}.use(cr);
    cairo_fill(cr);
    // The flag `open` matters in this branch only; the tent and the camp look the same either way.
    if (type == SHOP) {
        // Counter and posts.
        cairo_rectangle(cr, cx - 36, base - 56, 5, 56);
        cairo_rectangle(cr, cx + 31, base - 56, 5, 56);
        fillAndOutline(cr, Colour::parse("#8a5a2a"), look.outline, 1.2);
        artkit::roundedRect(cr, cx - 40, base - 26, 80, 24, 4);
        fillAndOutline(cr, Colour::parse("#c08040"), look.outline, 1.4);
        if (open) {
            // Goods in two alternating colours stand along the counter, with a coin in the type's
            // colour on its front.
            for (int k = 0; k < 4; ++k) {
                artkit::circlePath(cr, cx - 24 + k * 16, base - 30, 6);
                fillAndOutline(cr, k % 2 ? Colour::parse("#ff7060") : Colour::parse("#7ad050"), look.outline,
                               1);
            }
            artkit::circlePath(cr, cx, base - 14, 7);
            fillAndOutline(cr, tint.lighter(0.3), look.outline, 1.2);
        } else {
            // Three boards close the stall. Each is 8 high and they are set 9 apart, from base -
            // 52 down to base - 26, where the counter begins.
            for (int k = 0; k < 3; ++k) {
                cairo_rectangle(cr, cx - 34, base - 52 + k * 9, 68, 8);
                fillAndOutline(cr, Colour::parse("#9a7a5a"), look.outline, 1);
            }
        }
        // Striped awning.
        for (int k = 0; k < 6; ++k) {
            // Each stripe is 14.7 wide at the bottom and 13.3 at the top, so the six together
            // narrow from about 88 to 80 pixels and the awning seems to lean back.
            cairo_move_to(cr, cx - 44 + k * 14.7, base - 56);
            cairo_line_to(cr, cx - 44 + (k + 1) * 14.7, base - 56);
            cairo_line_to(cr, cx - 40 + (k + 1) * 13.3, base - 72);
            cairo_line_to(cr, cx - 40 + k * 13.3, base - 72);
            cairo_close_path(cr);
            // The stripes start and alternate with the type's colour; on a shut shop they are
            // muted and darkened, as is the fringe below.
            const Colour stripe = k % 2 ? kWhite : tint;
            (open ? stripe : stripe.saturated(0.3).darker(0.2)).use(cr);
            cairo_fill(cr);
        }
        cairo_move_to(cr, cx - 44, base - 56);
        // From 0 to kPi an arc runs through the lower half, so each one hangs under its stripe.
        // cairo joins the arcs with lines along the awning's lower edge, which add no area.
        for (int k = 0; k < 6; ++k) cairo_arc(cr, cx - 44 + k * 14.7 + 7.35, base - 56, 7.35, 0, kPi);
        (open ? tint : tint.saturated(0.3).darker(0.2)).use(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, cx - 44, base - 72, 88, 16);
        look.outline.use(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    } else if (type == CASINO) {
        cairo_move_to(cr, cx - 42, base - 4);
        cairo_line_to(cr, cx - 30, base - 52);
        cairo_line_to(cr, cx, base - 78);
        cairo_line_to(cr, cx + 30, base - 52);
        cairo_line_to(cr, cx + 42, base - 4);
        cairo_close_path(cr);
        cairo_save(cr);
        cairo_clip_preserve(cr);
        // Nine stripes of 11 pixels reach 49.5 to each side, more than the tent's 42, and the clip
        // cuts them off. For negative odd k the remainder is -1, which still counts as true, so
        // the colours alternate evenly across the middle.
        for (int k = -4; k < 5; ++k) {
            cairo_rectangle(cr, cx + k * 11 - 5.5, base - 80, 11, 80);
            (k % 2 ? kWhite : tint).use(cr);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        look.outline.use(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 10, base - 4);
        cairo_line_to(cr, cx, base - 30);
        cairo_line_to(cr, cx + 10, base - 4);
        cairo_close_path(cr);
        fillAndOutline(cr, Colour::parse("#3a1020"), look.outline, 1);
        emblem(cr, CASINO, cx, base - 50, 11, tint, look.outline);
        // The short pole is stroked with the width of 1 set for the entrance, since emblem
        // restores the line width it changes.
        cairo_move_to(cr, cx, base - 78);
        cairo_line_to(cr, cx, base - 84);
        look.outline.use(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, cx, base - 84);
        cairo_line_to(cr, cx + 10, base - 81);
        cairo_line_to(cr, cx, base - 78);
        cairo_close_path(cr);
        Colour::parse("#ffd84a").use(cr);
        cairo_fill(cr);
    } else {
        // The camp: a tent and a signpost.
        cairo_move_to(cr, cx - 40, base - 2);
        // Reached for START, as the callers pass only SHOP, CASINO and START. The signpost stands
        // to the right of the tent, with its arrow pointing right.
        cairo_line_to(cr, cx - 8, base - 58);
        cairo_line_to(cr, cx + 24, base - 2);
        cairo_close_path(cr);
        artkit::linearStops(cr, cx - 40, 0, cx + 24, 0, {{0, tint.lighter(0.3)}, {1, tint.darker(0.2)}});
        cairo_fill_preserve(cr);
        look.outline.use(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - 18, base - 2);
        cairo_line_to(cr, cx - 8, base - 30);
        cairo_line_to(cr, cx + 2, base - 2);
        cairo_close_path(cr);
        fillAndOutline(cr, tint.darker(0.55), look.outline, 1);
        cairo_rectangle(cr, cx + 30, base - 50, 4, 50);
        fillAndOutline(cr, Colour::parse("#6a4a2a"), look.outline, 1);
        arrowPath(cr, cx + 36, base - 42, 12, 0);
        fillAndOutline(cr, Colour::parse("#e8c890"), look.outline, 1.2);
    }
}

// The common lettering of title plates, banners and signs. The fill darkens slightly towards the
// bottom, and the outline colour is left to the caller so that it can match the plate behind.
artkit::TextStyle labelStyle(double size, const Colour& fill, const Colour& outline) {
    artkit::TextStyle t;
    t.font.bold = true;
    t.size = size;
    t.fillTop = fill;
    t.fillBottom = fill.darker(0.12);
    t.outline = 1.6;
    t.outlineColour = outline;
    t.shadowDy = 1.5;
    t.shadowBlur = 1.2;
    t.shadowColour = Colour{0, 0, 0, 0.5};
    return t;
}

// A star of five points, turned by angle, with a gem of the type's colour.
void star(cairo_t* cr, const Look& look, const Colour& gem, double cx, double cy, double r, double angle,
          double glint) {
    // The inner radius is 0.45 r, and the gem in the middle takes 0.3 r, so it stays within the
    // body of the star.
    artkit::starPath(cr, cx, cy, r, r * 0.45, 5, angle);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 1, 2, 1.5);
    radial(cr, cx, cy, r, look.star.lighter(0.5), look.star.darker(0.1));
    cairo_fill_preserve(cr);
    look.starEdge.use(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    artkit::circlePath(cr, cx, cy, r * 0.3);
    fillAndOutline(cr, gem.lighter(0.2), look.starEdge, 1);
    // Glint is the length of the twinkle as a share of its full size, and 0 leaves it out. With r
    // = 17 a glint of 1 gives arms of 11.9 pixels, set towards the upper left where the star is
    // brightest.
    if (glint > 0) {
        artkit::starPath(cr, cx - r * 0.35, cy - r * 0.35, r * 0.7 * glint, r * 0.08, 4);
        Colour{1, 1, 1, 0.9}.use(cr);
        cairo_fill(cr);
    }
}

// Pieces of the block flying apart: progress 0 to 1.
void shards(cairo_t* cr, const Look& look, int type, double progress) {
    // The seed depends on the type but not on the progress, so every frame of one burst gets the
    // same pieces with the same directions. For that to hold, the number of draws per piece must
    // not depend on progress.
    artkit::Rng rng(uint32_t(7 + type));
    const Colour tint = look.type[size_t(type)];
    const double fade = 1 - progress;
    for (int i = 0; i < 16; ++i) {
        const double angle = rng.range(0, 2 * kPi), speed = rng.range(20, 52), size = rng.range(7, 15);
        // Pieces start 10 pixels from the centre and also drop with the square of the progress. A
        // piece of speed 40 is 10 + 20 = 30 pixels out at progress 0.5 and has fallen 6.5 pixels.
        const double d = speed * progress;
        const double x = kDiscX + std::cos(angle) * (10 + d),
                     y = kDiscY + std::sin(angle) * (10 + d) + 26 * progress * progress;
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, angle + progress * rng.range(-4, 4));
        cairo_move_to(cr, -size / 2, -size / 3);
        cairo_line_to(cr, size / 2, -size / 2);
        cairo_line_to(cr, size / 3, size / 2);
        cairo_line_to(cr, -size / 2, size / 3);
        cairo_close_path(cr);
        cairo_restore(cr);
        (i % 3 ? mix(look.stoneTop, look.stoneBottom, rng.range(0, 1)) : tint.darker(0.3))
            .withAlpha(fade)
            .use(cr);
        cairo_fill_preserve(cr);
        look.stoneEdge.withAlpha(fade).use(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The flash of the burst.
    artkit::circlePath(cr, kDiscX, kDiscY, 20 + 40 * progress);
    radial(cr, kDiscX, kDiscY, 20 + 40 * progress, Colour{1, 1, 0.85, 0.8 * fade}, Colour{1, 0.8, 0.4, 0});
    cairo_fill(cr);
}

// The key is centred near (cx, cy) and narrowed by scaleX to suggest turning. The group lets alpha
// fade shadow, metal and outline together.
void keyShape(cairo_t* cr, const Look& look, double cx, double cy, double scaleX, double alpha) {
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The sign is dropped, so a key turned past its edge looks like one before it. The floor of
    // 0.08 leaves a thin sliver at the edge-on point; a scale of zero cannot be inverted and would
    // put the cairo context into an error state.
    cairo_scale(cr, std::max(0.08, std::abs(scaleX)), 1);
    artkit::ringPath(cr, 0, -18, 12, 6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // The shaft starts at -7, just inside the ring's lower edge at -6, so that the two join. The
    // two short rectangles are the teeth on its right side.
    cairo_rectangle(cr, -3.5, -7, 7, 34);
    cairo_rectangle(cr, 3.5, 14, 8, 5);
    cairo_rectangle(cr, 3.5, 22, 6, 5);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 2, 1.5);
    artkit::linearStops(
        cr, cx - 12, cy - 30, cx + 12, cy + 30,
        {{0, Colour::parse("#fff2a0")}, {0.5, Colour::parse("#f0b828")}, {1, Colour::parse("#a06a08")}});
    cairo_fill_preserve(cr);
    look.outline.use(cr);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
}

// A flag on a pole; phase 0 to 1 moves the wave along the cloth.
void wavingFlag(cairo_t* cr, double poleX, double top, double height, double clothW, double clothH,
                double phase, const Colour& cloth, const Colour& line) {
    cairo_rectangle(cr, poleX - 1.5, top, 3, height);
    fillAndOutline(cr, Colour::parse("#e8e0d0"), line, 1);
    artkit::circlePath(cr, poleX, top, 3);
    fillAndOutline(cr, Colour::parse("#ffd84a"), line, 1);
    const int steps = 12;
    // u runs from 0 at the pole to 1 at the free end. The final factor u keeps the cloth still at
    // the pole and lets it swing most at the end, by up to 0.12 of its height. A phase of 1 is a
    // whole period, so frames at f / 8 loop without a jump.
    auto wave = [&](double u) { return std::sin((u * 1.6 - phase) * 2 * kPi) * clothH * 0.12 * u; };
    cairo_move_to(cr, poleX + 1.5, top + 3);
    // The upper edge runs outwards from the point already set at the pole, and the lower edge
    // below runs back, which makes one closed outline. Both use the same wave, so the cloth keeps
    // its height everywhere.
    for (int i = 1; i <= steps; ++i) {
        const double u = double(i) / steps;
        cairo_line_to(cr, poleX + 1.5 + u * clothW, top + 3 + wave(u));
    }
    for (int i = steps; i >= 0; --i) {
        const double u = double(i) / steps;
        cairo_line_to(cr, poleX + 1.5 + u * clothW, top + 3 + clothH + wave(u));
    }
    cairo_close_path(cr);
    artkit::linearStops(cr, poleX, top, poleX + clothW, top + clothH,
                        {{0, cloth.lighter(0.25)}, {1, cloth.darker(0.2)}});
    cairo_fill_preserve(cr);
    line.use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // The star takes the wave's offset at its own position, 0.45 along the cloth, and so rides up
    // and down with it.
    artkit::starPath(cr, poleX + clothW * 0.45, top + 3 + clothH / 2 + wave(0.45), clothH * 0.28,
                     clothH * 0.12, 5);
    Colour::parse("#ffe680").use(cr);
    cairo_fill(cr);
}

// A banner button: a rounded plate with a label; frame 0 up, 1 pointer over.
void banner(cairo_t* cr, double x, double y, double w, double h, const std::string& label,
            const Colour& colour, bool over, bool pointDown) {
    // The pointer over the button brightens both ends of the gradient; the outline colour is the
    // same in both states.
    const Colour top = over ? colour.lighter(0.3) : colour.lighter(0.1);
    const Colour bottom = over ? colour.lighter(0.05) : colour.darker(0.2);
    artkit::roundedRect(cr, x, y, w, h, h * 0.4);
    // A little pointer towards the node.
    const double px = x + w / 2;
    // Plate and pointer go into one path, so shadow, gradient and outline treat them together. The
    // pointer starts 1 pixel inside the plate and its tip stands 9 pixels beyond it, which the
    // caller's frame must leave room for.
    if (pointDown) {
        cairo_move_to(cr, px - 8, y + h - 1);
        cairo_line_to(cr, px, y + h + 9);
        cairo_line_to(cr, px + 8, y + h - 1);
    } else {
        cairo_move_to(cr, px - 8, y + 1);
        cairo_line_to(cr, px, y - 9);
        cairo_line_to(cr, px + 8, y + 1);
    }
    cairo_close_path(cr);
    // The dark shadow gives way to a glow in a light tone of the button's own colour, with no
    // offset, so that it shows on all sides.
    if (over) {
        artkit::paintSoftShadow(cr, colour.lighter(0.6).withAlpha(0.9), 0, 0, 4);
    } else {
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 2, 2);
    }
    artkit::linearStops(cr, 0, y, 0, y + h, {{0, top}, {1, bottom}});
    cairo_fill_preserve(cr);
    colour.darker(0.6).use(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // A lighter band over the upper part of the plate, painted before the label so that it does
    // not dull the letters.
    artkit::roundedRect(cr, x + 3, y + 2, w - 6, h * 0.42, h * 0.3);
    Colour{1, 1, 1, over ? 0.45 : 0.3}.use(cr);
    cairo_fill(cr);
    artkit::drawTextCentred(cr, labelStyle(h * 0.52, kWhite, colour.darker(0.65)), label, x + w / 2,
                            y + h / 2);
}

void nodeButton(AssetSink& sink, const std::string& item, const std::string& label, const Colour& colour,
                bool top) {
    // Centred on the node; the banner above (or below) the node's picture.
    const int w = 130, h = 190;
    // One column and two rows: row 0 is up and row 1 is over. In a frame 190 high the upper banner
    // lies at 4 to 36 with its tip at 45, the lower one at 150 to 182 with its tip at 141; the
    // space between is left clear.
    sink.image(item, "map buttons",
               frames(w, h, 1, 2,
                      [&](cairo_t* cr, int, int row) {
                          if (top) {
                              banner(cr, 15, 4, w - 30, 32, label, colour, row == 1, true);
                          } else {
                              banner(cr, 15, h - 40, w - 30, 32, label, colour, row == 1, false);
                          }
                      }),
               1, 2, {{"states", "up,over"}});
}

// The map places the four arrows 23 to 51 pixels apart as a cross at the window's corner: each is
// small enough to keep clear of its neighbours and of the window's edges.
void roundArrowButton(AssetSink& sink, const std::string& item, double angle) {
    // The disc has a radius of 13 in a frame of 32, which leaves 3 pixels around it for the
    // outline and the glow.
    const int s = 32;
    sink.image(item, "map buttons",
               frames(s, s, 3, 1,
                      [&](cairo_t* cr, int frame, int) {
                          // Frame 2 is the disabled state: grey here and faded to 0.55 at the end.
                          // The group makes that fade act on disc and arrow as one.
                          const Colour body =
                              frame == 2 ? Colour::parse("#8a8a90") : Colour::parse("#ffb02e");
                          const Colour face = frame == 1 ? body.lighter(0.3) : body;
                          cairo_push_group(cr);
                          artkit::circlePath(cr, s / 2.0, s / 2.0, 13);
                          if (frame == 1) {
                              artkit::paintSoftShadow(cr, Colour{1, 0.9, 0.5, 0.9}, 0, 0, 3);
                          } else {
                              artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 2, 2);
                          }
                          radial(cr, s / 2.0, s / 2.0, 13, face.lighter(0.4), face.darker(0.3));
                          cairo_fill_preserve(cr);
                          // The outline comes from the body colour rather than the brightened
                          // face, so it stays the same when the pointer is over the button.
                          body.darker(0.6).use(cr);
                          cairo_set_line_width(cr, 2);
                          cairo_stroke(cr);
                          arrowPath(cr, s / 2.0, s / 2.0, 8, angle);
                          fillAndOutline(cr, kWhite, body.darker(0.6), 1.4);
                          cairo_pop_group_to_source(cr);
                          cairo_paint_with_alpha(cr, frame == 2 ? 0.55 : 1.0);
                      }),
               3, 1, {{"states", "up,over,disabled"}});
}

void coinFace(cairo_t* cr, double cx, double cy, double r, double turn) {
    // A turning coin seen from the front is as wide as the cosine of its turn. The floor of 0.1
    // leaves the edge visible, where a plain cosine would shrink the coin to nothing.
    const double sx = std::max(0.1, std::abs(std::cos(turn)));
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, sx, 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
    // Back to even scaling before painting, so that the outline of a narrow coin is not thinned at
    // the sides.
    cairo_restore(cr);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 0.5, 1.5, 1.2);
    radial(cr, cx, cy, r, Colour::parse("#fff4a8"), Colour::parse("#d88a10"));
    cairo_fill_preserve(cr);
    Colour::parse("#7a4a00").use(cr);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
    // The star is left out when the coin is too narrow to show it. In the eight frames of
    // "imapcoin" that is only frame 4, edge-on; frames 3 and 5 have a width of 0.38 and keep it.
    if (sx > 0.35) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, sx, 1);
        artkit::starPath(cr, 0, 0, r * 0.55, r * 0.25, 5);
        cairo_restore(cr);
        Colour::parse("#b86a00").withAlpha(0.8).use(cr);
        cairo_fill(cr);
    }
}

void sparkle(cairo_t* cr, double cx, double cy, double r, const Colour& colour) {
    // A radius of 0.2 or less, negative ones included, paints nothing, so a caller may let a
    // sparkle shrink away without a check.
    if (r <= 0.2) return;
    artkit::starPath(cr, cx, cy, r, r * 0.16, 4);
    artkit::paintSoftShadow(cr, colour.withAlpha(0.9), 0, 0, r * 0.25);
    kWhite.use(cr);
    cairo_fill(cr);
}

// Puffy cloud shapes of n circles, filled with what the caller sets.
void cloudPath(cairo_t* cr, double cx, double cy, double w, double h, uint32_t seed) {
    // The seed fixes the outline: the same seed and size give the same cloud again.
    artkit::Rng rng(seed);
    for (int i = 0; i < 7; ++i) {
        const double u = (i + 0.5) / 7;
        // The circles are largest in the middle of the cloud. Before the random factor the radius
        // is 0.5 h at the centre and about 0.33 h for the two at the ends.
        const double r = h * (0.28 + 0.22 * std::sin(u * kPi)) * rng.range(0.85, 1.1);
        artkit::circlePath(cr, cx - w / 2 + u * w, cy + h * 0.12 - r * 0.3, r);
    }
    // Under the winding rule the places where circles overlap count as filled. The rule stays set
    // on return, since the caller does the painting.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

// Item must be 0 to 23, as it indexes both tables here without a check. The disc is the same for
// all items; a bomb or one of the node emblems goes on top of it.
void itemIcon(cairo_t* cr, int item, double cx, double cy) {
    static const char* const kColours[24] = {
        "#7ae8ff", "#d8b060", "#ffe060", "#3f8cff", "#f0483c", "#3fbf4a", "#f2c81a", "#a35cff",
        "#ff9a1c", "#c0a080", "#ff5ab8", "#ffe8a0", "#505868", "#ff7030", "#ff4030", "#7ac8ff",
        "#f2c81a", "#c08a4a", "#30c0a0", "#f0483c", "#3f8cff", "#a35cff", "#16b3a4", "#ff9a1c"};
    const Colour c = Colour::parse(kColours[item]);
    const Colour line = Colour::parse("#2a1e10");
    artkit::circlePath(cr, cx, cy, 26);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 0, 2, 2);
    radial(cr, cx, cy, 26, c.lighter(0.55), c.darker(0.2));
    cairo_fill_preserve(cr);
    line.use(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    // Items 3 to 8, 12 and 15 are drawn as bombs. Their places in the emblem table further down
    // hold 0 as filler and are not read, so a change to this condition needs a change there too.
    if ((item >= 3 && item <= 8) || item == 12 || item == 15) {
        // Bombs: a dark ball with a fuse; the avalanche superbomb wears a snowflake.
        artkit::circlePath(cr, cx, cy + 3, 14);
        fillAndOutline(cr, item == 15 ? Colour::parse("#d8f0ff") : Colour::parse("#2a2a34"), line, 1.4);
        cairo_move_to(cr, cx + 8, cy - 9);
        cairo_curve_to(cr, cx + 12, cy - 16, cx + 16, cy - 14, cx + 18, cy - 19);
        line.use(cr);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        sparkle(cr, cx + 18, cy - 19, 6, Colour::parse("#ffb040"));
        if (item == 15) {
            // Three lines through the centre, 60 degrees apart, give the six arms of the flake,
            // each 9 pixels long.
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, cx + 9 * std::cos(k * kPi / 3), cy + 3 + 9 * std::sin(k * kPi / 3));
                cairo_line_to(cr, cx - 9 * std::cos(k * kPi / 3), cy + 3 - 9 * std::sin(k * kPi / 3));
            }
            Colour::parse("#3a80c0").use(cr);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        } else if (item != 12) {
            // A spot in the item's colour tells the bombs 3 to 8 apart; item 12 stays plain dark.
            artkit::circlePath(cr, cx - 4, cy, 4);
            c.use(cr);
            cairo_fill(cr);
        }
    } else {
        const int types[24] = {CLASSIC, COUNTDOWN, PUZZLE, 0,          0,       0,       0,        0,
                               0,       STRATEGY,  MIXED,  FLASHLIGHT, 0,       SLIDER,  RELAPSE,  0,
                               SLIDER,  SHOP,      MIXED,  COUNTDOWN,  CLASSIC, RELAPSE, STRATEGY, PUZZLE};
        emblem(cr, types[item], cx, cy, 15, kWhite, line);
    }
}

// Queues the pictures that belong to single nodes. Each job copies the pointer to the look but
// refers to the sink, so the sink must outlive the jobs.
void addNodeJobs(const LookRef& look, AssetSink& sink, JobRunner& jobs) {
    jobs.add("inodetype", [look, &sink] {
        sink.image("inodetype", "map nodes",
                   frames(kNodeFrame, kNodeFrame, 13, 1,
                          [&](cairo_t* cr, int f, int) {
                              // Frame 8 is the shut shop and the extra frame 12 the open one.
                              // Frames 9 and 10 are the casino and the start; the rest, 0 to 7 and
                              // 11, are closed blocks.
                              if (f == SHOP || f == 12) {
                                  building(cr, *look, SHOP, f == 12);
                              } else if (f == CASINO || f == START) {
                                  building(cr, *look, f, true);
                              } else {
                                  closedBlock(cr, *look, f);
                              }
                          }),
                   13, 1, {{"frames", "type,11 flashlight,12 open shop"}});
    });
    jobs.add("inodecompletemarker", [look, &sink] {
        // Frames 0 to 7 are the types of the same number and frame 8 is the flashlight. Shop,
        // casino and start have no medallion here.
        sink.image(
            "inodecompletemarker", "map nodes",
            frames(kNodeFrame, kNodeFrame, 9, 1,
                   [&](cairo_t* cr, int f, int) { medallion(cr, *look, f == 8 ? int(FLASHLIGHT) : f); }),
            9, 1);
    });
    jobs.add("inodecompletestar", [look, &sink] {
        sink.image("inodecompletestar", "map nodes",
                   frames(44, 44, 8, 9,
                          [&](cairo_t* cr, int f, int row) {
                              // Rows 0 to 7 are types and row 8 is the flashlight, as in the strip
                              // of the bursting blocks.
                              const Colour gem = look->type[size_t(row == 8 ? int(FLASHLIGHT) : row)];
                              // A star of five points looks the same after a fifth of a turn, so
                              // eight frames of 9 degrees each loop smoothly. The glint grows and
                              // fades over the same frames, with its peak at frame 4; frame 0 is
                              // upright without one.
                              const double turn = f == 0 ? 0 : f * 2 * kPi / 5 / 8;
                              star(cr, *look, gem, 22, 22, 17, turn, f == 0 ? 0 : std::sin(f * kPi / 8));
                          }),
                   8, 9, {{"rows", "type,8 flashlight"}});
    });
    jobs.add("inodearrow", [look, &sink] {
        sink.image("inodearrow", "map nodes",
                   frames(36, 48, 8, 1,
                          [&](cairo_t* cr, int f, int) {
                              // One full sine over eight frames, so the strip loops. As y grows
                              // downwards, the arrow is lowest at frame 2 and highest at frame 6,
                              // and its tip reaches y = 45 at most in a frame 48 high.
                              const double bob = std::sin(f * 2 * kPi / 8) * 5;
                              arrowPath(cr, 18, 26 + bob, 14, kPi / 2);
                              artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 0, 2, 1.5);
                              artkit::linearStops(
                                  cr, 0, 10, 0, 42,
                                  {{0, Colour::parse("#fff2a0")}, {1, Colour::parse("#f08a10")}});
                              cairo_fill_preserve(cr);
                              look->outline.use(cr);
                              cairo_set_line_width(cr, 1.6);
                              cairo_stroke(cr);
                          }),
                   8, 1);
    });
    jobs.add("inodetitle", [look, &sink] {
        // The plate sits at the top of a frame that is taller than it: the map places the frame its
        // own height below the node's top. Each plate is only as wide as its words, so that it stays
        // clear of the neighbouring nodes and of the window's edges.
        sink.image(
            "inodetitle", "map nodes",
            frames(
                176, 80, 14, 1,
                [&](cairo_t* cr, int f, int) {
                    // Frames 11, 12 and 13 are further titles that borrow the colours of START,
                    // NOTHING and SHOP. Frames 0 to 10 use the type of their own number, but frame
                    // 8 is given a brown of its own on the next line.
                    const int type = f == 12 ? int(NOTHING) : f == 13 ? int(SHOP) : f == 11 ? int(START) : f;
                    const Colour tint = f == 8 ? Colour::parse("#7a6a58") : look->type[size_t(type)];
                    const artkit::TextStyle style = labelStyle(13, kWhite, tint.darker(0.7));
                    const double words = artkit::measureText(cr, style, look->titles[size_t(f)]).advance;
                    // The words get 24 pixels of room in total, and the cap of 164 leaves 6 pixels
                    // on each side of the frame for the shadow. An advance of 70.3 gives 71 + 24 =
                    // 95. The cap limits the plate only, not the letters.
                    const double width = std::min(164.0, std::ceil(words) + 24);
                    artkit::roundedRect(cr, 88 - width / 2, 3, width, 26, 11);
                    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 2, 2);
                    artkit::linearStops(cr, 0, 3, 0, 29, {{0, tint.lighter(0.2)}, {1, tint.darker(0.35)}});
                    cairo_fill_preserve(cr);
                    tint.darker(0.65).use(cr);
                    cairo_set_line_width(cr, 1.6);
                    cairo_stroke(cr);
                    artkit::drawTextCentred(cr, style, look->titles[size_t(f)], 88, 16);
                }),
            14, 1);
    });
    jobs.add("inodeshadow", [&sink] {
        artkit::Canvas canvas(100, 34);
        cairo_t* cr = canvas.cr();
        cairo_save(cr);
        cairo_translate(cr, 50, 17);
        cairo_scale(cr, 1, 0.3);
        cairo_arc(cr, 0, 0, 40, 0, 2 * kPi);
        cairo_restore(cr);
        // The ellipse is never filled: the soft shadow of the path is the whole picture.
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 0, 0, 5);
        sink.image("inodeshadow", "map nodes", canvas.toRaster());
    });
    jobs.add("inodeblockexplosion", [look, &sink] {
        sink.image("inodeblockexplosion", "map nodes",
                   frames(kNodeFrame, kNodeFrame, 6, 9,
                          [&](cairo_t* cr, int f, int row) {
                              const int type = row == 8 ? int(FLASHLIGHT) : row;
                              // In the first frame the whole block still lies under the pieces, so
                              // the burst starts from the closed node; from frame 1 on only pieces
                              // and flash remain.
                              if (f == 0) closedBlock(cr, *look, type);
                              // Taking the middle of each step gives progress from 0.08 to 0.92.
                              // At exactly 1 the fade would be 0 and the last frame would be
                              // empty.
                              shards(cr, *look, type, (f + 0.5) / 6.0);
                          }),
                   6, 9, {{"rows", "type,8 flashlight"}});
    });
    jobs.add("inodeconfetti", [&sink] {
        static const char* const kColours[6] = {"#ff5a5a", "#ffd84a", "#5ad85a",
                                                "#5ab0ff", "#d87aff", "#ffffff"};
        sink.image(
            "inodeconfetti", "map nodes",
            frames(150, 150, 10, 1,
                   [&](cairo_t* cr, int f, int) {
                       // Seeded afresh with the same number in every frame, so that piece i keeps
                       // its direction, speed and spin, and only t moves it.
                       artkit::Rng rng(99);
                       const double t = (f + 1) / 10.0;
                       for (int i = 0; i < 40; ++i) {
                           const double angle = rng.range(0, 2 * kPi), speed = rng.range(25, 68);
                           const double x = 75 + std::cos(angle) * speed * t;
                           const double y = 75 + std::sin(angle) * speed * t + 30 * t * t;
                           const double spin = rng.range(0, kPi) + t * rng.range(-8, 8);
                           cairo_save(cr);
                           cairo_translate(cr, x, y);
                           cairo_rotate(cr, spin);
                           cairo_rectangle(cr, -3.5, -1.8, 7, 3.6);
                           cairo_restore(cr);
                           // Full colour in the first four frames, then fading: 1.6 - 1.4 t is 0.9
                           // at t = 0.5 and 0.2 in the last frame, where t is 1.
                           Colour::parse(kColours[i % 6]).withAlpha(std::min(1.0, 1.6 - t * 1.4)).use(cr);
                           cairo_fill(cr);
                       }
                   }),
            10, 1);
    });
    jobs.add("inodekey", [look, &sink] {
        // 0 to 9 the key floats in, 10 to 21 it turns in the lock, 22 and 23 it rests turned.
        sink.image("inodekey", "map nodes",
                   frames(48, 72, 24, 1,
                          [&](cairo_t* cr, int f, int) {
                              // The key sinks from y = 24 to 38.4 while its alpha rises from 0.1
                              // to 1, and the next phase starts at 40 without a visible jump.
                              if (f < 10) {
                                  keyShape(cr, *look, 24, 24 + f * 1.6, 1, (f + 1) / 10.0);
                              } else if (f < 22) {
                                  // The cosine goes from 1 at frame 10 to 0 at frame 21, a quarter
                                  // turn in 11 steps, and keyShape then holds the width at its
                                  // floor. Sparks join in from frame 17 and move to the right.
                                  keyShape(cr, *look, 24, 40, std::cos((f - 10) * kPi / 2 / 11), 1);
                                  if (f > 16) sparkle(cr, 24 + (f - 16) * 2, 30, 5, Colour::parse("#fff0a0"));
                              } else {
                                  // The turned key stays a thin sliver, while the spark shrinks
                                  // from 9 to 5 pixels.
                                  keyShape(cr, *look, 24, 40, 0.12, 1);
                                  sparkle(cr, 24, 38, 9 - (f - 22) * 4, Colour::parse("#fff0a0"));
                              }
                          }),
                   24, 1);
    });
    jobs.add("inextareanode", [look, &sink] {
        artkit::Canvas canvas(170, 110);
        cairo_t* cr = canvas.cr();
        // The post is painted first; its top at 64 is hidden behind the board, which reaches down
        // to 76.
        cairo_rectangle(cr, 80, 64, 8, 44);
        fillAndOutline(cr, Colour::parse("#7a5028"), look->outline, 1.2);
        artkit::roundedRect(cr, 4, 10, 160, 66, 10);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 3, 2);
        artkit::linearStops(cr, 0, 10, 0, 76, {{0, Colour::parse("#e8b870")}, {1, Colour::parse("#a8743a")}});
        cairo_fill_preserve(cr);
        look->outline.use(cr);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Three grooves make the board look like planks. They are drawn before the words, which
        // lie over them.
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, 10, 28 + k * 18);
            cairo_line_to(cr, 158, 28 + k * 18);
        }
        Colour{0.35, 0.2, 0.08, 0.35}.use(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        const artkit::TextStyle text = labelStyle(12, Colour::parse("#fff6d0"), Colour::parse("#4a2a08"));
        // The text breaks at its first space only: "To the sea" becomes "To" above "the sea".
        // Without a space, substr takes the whole text for the upper line and the lower one is
        // skipped.
        const size_t space = look->nextArea.find(' ');
        artkit::drawTextCentred(cr, text, look->nextArea.substr(0, space), 40, 32);
        if (space != std::string::npos)
            artkit::drawTextCentred(cr, text, look->nextArea.substr(space + 1), 40, 52);
        sink.image("inextareanode", "map nodes", canvas.toRaster());
    });
    jobs.add("inextareaarrows", [look, &sink] {
        // Directions 0 right, 1 up, 2 left, 3 down; three frames each, the arrow pushing outwards.
        sink.image("inextareaarrows", "map nodes",
                   frames(56, 56, 12, 1,
                          [&](cairo_t* cr, int f, int) {
                              // Frame 7, for example, is direction 2 (left) at step 1.
                              const int direction = f / 3, step = f % 3;
                              const double angles[4] = {0, -kPi / 2, kPi, kPi / 2};
                              const double a = angles[direction];
                              // Steps 0, 1 and 2 put the arrow 3 pixels back, in the middle and 3
                              // pixels forward along its own direction, while the glow gets a
                              // little stronger each time.
                              const double push = step * 3 - 3;
                              arrowPath(cr, 28 + std::cos(a) * push, 28 + std::sin(a) * push, 17, a);
                              artkit::paintSoftShadow(cr, Colour{1, 0.95, 0.5, 0.7 + 0.1 * step}, 0, 0, 3);
                              artkit::linearStops(
                                  cr, 0, 10, 0, 46,
                                  {{0, Colour::parse("#a8ff70")}, {1, Colour::parse("#2aa020")}});
                              cairo_fill_preserve(cr);
                              look->outline.use(cr);
                              cairo_set_line_width(cr, 1.6);
                              cairo_stroke(cr);
                          }),
                   12, 1, {{"frames", "3 per direction: right, up, left, down"}});
    });
}

// Queues the pictures of the map screen around the nodes: flags, scroll arrows, coins, buttons and
// set pieces. As with the nodes, the sink is held by reference.
void addMapScreenJobs(const LookRef& look, AssetSink& sink, JobRunner& jobs) {
    jobs.add("iflagarea", [look, &sink] {
        sink.image("iflagarea", "map flags",
                   frames(56, 76, 8, 1,
                          [&](cairo_t* cr, int f, int) {
                              cairo_save(cr);
                              // The shadow lies at the foot of the pole, which starts at 6 and is
                              // 66 long, so the two must move together.
                              cairo_translate(cr, 14, 72);
                              cairo_scale(cr, 1, 0.3);
                              cairo_arc(cr, 0, 0, 10, 0, 2 * kPi);
                              cairo_restore(cr);
                              Colour{0, 0, 0, 0.35}.use(cr);
                              cairo_fill(cr);
                              wavingFlag(cr, 14, 6, 66, 36, 26, f / 8.0, Colour::parse("#e8342c"),
                                         look->outline);
                          }),
                   8, 1);
    });
    jobs.add("iflagworld", [look, &sink] {
        // The flag fills the top half of its frame: centred on a disc, it stands on the disc's upper
        // half, clear of the start plate across the lower one.
        sink.image("iflagworld", "map flags",
                   frames(38, 110, 8, 1,
                          [&](cairo_t* cr, int f, int) {
                              wavingFlag(cr, 10, 4, 44, 24, 17, f / 8.0, Colour::parse("#e8342c"),
                                         look->outline);
                          }),
                   8, 1);
    });
    jobs.add("scroll arrows", [&sink] {
        // One job makes all four buttons, since they differ only in the angle passed on. Up is
        // -kPi / 2 because y grows downwards.
        roundArrowButton(sink, "imapscrollleft", kPi);
        roundArrowButton(sink, "imapscrollright", 0);
        roundArrowButton(sink, "imapscrollup", -kPi / 2);
        roundArrowButton(sink, "imapscrolldown", kPi / 2);
    });
    jobs.add("imapcoin", [&sink] {
        // Eight frames cover half a turn, which is enough for a loop: a coin turned by kPi looks
        // the same as at the start.
        sink.image(
            "imapcoin", "map coins",
            frames(28, 28, 8, 1, [&](cairo_t* cr, int f, int) { coinFace(cr, 14, 14, 11, f * kPi / 8); }), 8,
            1);
    });
    jobs.add("imapcoinx", [&sink] {
        artkit::Canvas canvas(14, 14);
        cairo_t* cr = canvas.cr();
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 3.5, 3.5);
        cairo_line_to(cr, 10.5, 10.5);
        cairo_move_to(cr, 10.5, 3.5);
        cairo_line_to(cr, 3.5, 10.5);
        Colour::parse("#2a1e10").use(cr);
        cairo_set_line_width(cr, 4);
        // The path is kept and stroked twice, 4 wide in dark and then 2 wide in white, which
        // leaves a dark border of 1 pixel around the cross.
        cairo_stroke_preserve(cr);
        kWhite.use(cr);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        sink.image("imapcoinx", "map coins", canvas.toRaster());
    });
    jobs.add("node buttons", [look, &sink] {
        // Play and replay come in two pictures, with the banner above or below the node; enter
        // exists only with the banner above.
        nodeButton(sink, "inodeplay_top", look->play, Colour::parse("#3fbf4a"), true);
        nodeButton(sink, "inodeplay_bottom", look->play, Colour::parse("#3fbf4a"), false);
        nodeButton(sink, "inodereplay_top", look->replay, Colour::parse("#e8a020"), true);
        nodeButton(sink, "inodereplay_bottom", look->replay, Colour::parse("#e8a020"), false);
        nodeButton(sink, "inodeenter", look->enter, Colour::parse("#3f8cff"), true);
    });
    jobs.add("isunshopitem", [&sink] {
        // The frame number is the item number, so the 24 frames have to match the length of the
        // tables in itemIcon.
        sink.image("isunshopitem", "map set pieces",
                   frames(64, 64, 24, 1, [&](cairo_t* cr, int f, int) { itemIcon(cr, f, 32, 32); }), 24, 1,
                   {{"frames", "item index"}});
    });
    jobs.add("ilastlevelcover", [&sink] {
        // A storm of light over the castle while the last level waits.
        artkit::Canvas canvas(340, 300);
        cairo_t* cr = canvas.cr();
        cairo_arc(cr, 170, 160, 150, 0, 2 * kPi);
        // A warm light in the middle that turns violet and clear towards its edge; the bolts are
        // painted over it.
        radial(cr, 170, 175, 150, Colour{1, 0.85, 0.5, 0.55}, Colour{0.5, 0.3, 0.9, 0});
        cairo_fill(cr);
        artkit::Rng rng(31);
        for (int bolt = 0; bolt < 4; ++bolt) {
            double x = rng.range(40, 300), y = 0;
            cairo_move_to(cr, x, y);
            // Each bolt walks down in steps of 14 to 26 pixels with a random shift to either side,
            // so it has 6 to 11 pieces and ends between y = 150 and 176.
            while (y < 150) {
                x += rng.range(-18, 18);
                y += rng.range(14, 26);
                cairo_line_to(cr, x, y);
            }
            // Round joins keep the sharp bends of the bolt from growing long spikes.
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            artkit::paintSoftShadow(cr, Colour{0.8, 0.7, 1, 0.9}, 0, 0, 4, 3);
            Colour{1, 1, 1, 0.9}.use(cr);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
        sink.image("ilastlevelcover", "map set pieces", canvas.toRaster());
    });
    jobs.add("isnowworldiceboulder", [look, &sink] {
        artkit::Canvas canvas(96, 84);
        cairo_t* cr = canvas.cr();
        // Three curves, each starting where the last one ended, form a lopsided boulder that
        // closes at its lower left.
        cairo_move_to(cr, 8, 70);
        cairo_curve_to(cr, 0, 40, 20, 8, 46, 6);
        cairo_curve_to(cr, 72, 4, 96, 30, 90, 62);
        cairo_curve_to(cr, 86, 80, 20, 84, 8, 70);
        cairo_close_path(cr);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0.2, 0.5}, 2, 4, 3);
        radial(cr, 48, 42, 52, Colour::parse("#ffffff"), Colour::parse("#6aa0d8"));
        cairo_fill_preserve(cr);
        look->outline.withAlpha(0.6).use(cr);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        Colour{1, 1, 1, 0.7}.use(cr);
        cairo_set_line_width(cr, 1.2);
        // Three bent white streaks, collected into one path and stroked once, suggest cracks in
        // the ice.
        for (const double x : {30.0, 52.0, 70.0}) {
            cairo_move_to(cr, x, 20);
            cairo_line_to(cr, x + 6, 44);
            cairo_line_to(cr, x - 2, 62);
        }
        cairo_stroke(cr);
        sparkle(cr, 34, 22, 8, Colour::parse("#c0e8ff"));
        sink.image("isnowworldiceboulder", "map set pieces", canvas.toRaster());
    });
    jobs.add("iCoalMineOverlay", [look, &sink] {
        // The boarded-up mouth of the mine on the hill.
        artkit::Canvas canvas(120, 110);
        cairo_t* cr = canvas.cr();
        // The layers go on from back to front: hill, dark opening, level boards, crossed planks
        // and last the sign, which hides the middle of the cross.
        cairo_move_to(cr, 2, 108);
        cairo_curve_to(cr, 4, 40, 30, 6, 62, 4);
        cairo_curve_to(cr, 96, 6, 118, 44, 118, 108);
        cairo_close_path(cr);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 1, 3, 3);
        artkit::linearStops(cr, 0, 0, 0, 110, {{0, Colour::parse("#8a7a66")}, {1, Colour::parse("#4a4038")}});
        cairo_fill_preserve(cr);
        look->outline.use(cr);
        cairo_set_line_width(cr, 1.6);
        cairo_stroke(cr);
        cairo_move_to(cr, 28, 108);
        cairo_line_to(cr, 28, 52);
        cairo_curve_to(cr, 28, 34, 92, 34, 92, 52);
        cairo_line_to(cr, 92, 108);
        cairo_close_path(cr);
        Colour::parse("#1a1410").use(cr);
        cairo_fill(cr);
        // Boards 10 high are set 14 apart, so strips of 4 pixels show the dark behind them. They
        // reach 6 pixels past the opening on both sides, as if nailed to the rock.
        for (int k = 0; k < 4; ++k) {
            artkit::roundedRect(cr, 22, 50 + k * 14, 76, 10, 2);
            fillAndOutline(cr, Colour::parse("#a87a4a"), look->outline, 1.2);
        }
        cairo_move_to(cr, 26, 52);
        cairo_line_to(cr, 94, 104);
        cairo_move_to(cr, 94, 52);
        cairo_line_to(cr, 26, 104);
        Colour::parse("#7a5230").use(cr);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        artkit::roundedRect(cr, 40, 62, 40, 20, 3);
        fillAndOutline(cr, Colour::parse("#ffd84a"), look->outline, 1.2);
        // These words are fixed in the code, unlike the labels that come from the recipe through
        // the look.
        artkit::drawTextCentred(cr, labelStyle(10, Colour::parse("#c02020"), Colour::parse("#ffd84a")),
                                "KEEP OUT", 60, 72);
        sink.image("iCoalMineOverlay", "map set pieces", canvas.toRaster());
    });
}

// Makes the small moving things of the maps in a single job, one picture after another. Nothing
// here depends on the recipe, so no look is passed in.
void addAmbientJobs(AssetSink& sink, JobRunner& jobs) {
    jobs.add("ambient", [&sink] {
        {
            artkit::Canvas canvas(24, 24);
            cairo_t* cr = canvas.cr();
            artkit::circlePath(cr, 12, 12, 10);
            // A bubble is almost clear in the middle and denser at its rim, the reverse of the
            // other balls drawn with radial.
            radial(cr, 12, 12, 10, Colour{1, 1, 1, 0.15}, Colour{0.8, 0.95, 1, 0.5});
            cairo_fill_preserve(cr);
            Colour{1, 1, 1, 0.8}.use(cr);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
            artkit::circlePath(cr, 8, 8, 2.5);
            kWhite.use(cr);
            cairo_fill(cr);
            sink.image("iambientbubble", "map ambience", canvas.toRaster());
        }
        for (int k = 1; k <= 2; ++k) {
            const int w = k == 1 ? 280 : 220, h = k == 1 ? 120 : 96;
            artkit::Canvas canvas(w, h);
            cairo_t* cr = canvas.cr();
            // The cloud takes 0.8 of the width and 0.7 of the height, which leaves a margin for
            // the blur. The two sizes also get different seeds, so their outlines differ.
            cloudPath(cr, w / 2.0, h / 2.0, w * 0.8, h * 0.7, uint32_t(k * 17));
            // Only the blurred shadow of the path is painted, never the cloud itself.
            artkit::paintSoftShadow(cr, Colour{0, 0, 0.1, 0.22}, 0, 0, 10);
            sink.image("iambientcloudshadow" + std::to_string(k), "map ambience", canvas.toRaster());
        }
        {
            artkit::Canvas canvas(300, 130);
            cairo_t* cr = canvas.cr();
            cloudPath(cr, 150, 70, 250, 90, 5);
            artkit::paintSoftShadow(cr, Colour{0.3, 0.4, 0.6, 0.3}, 0, 8, 6);
            artkit::linearStops(cr, 0, 20, 0, 120,
                                {{0, Colour{1, 1, 1, 0.97}}, {1, Colour{0.85, 0.9, 0.98, 0.95}}});
            cairo_fill(cr);
            sink.image("iambientcloud", "map ambience", canvas.toRaster());
        }
        const double flake[3] = {1.2, 1.8, 2.6};
        for (int k = 0; k < 3; ++k) {
            // The picture is the flake's diameter plus at least 2 pixels, rounded up, so that its
            // soft edge is not cut: radii of 1.2, 1.8 and 2.6 give sides of 5, 6 and 8.
            const int s = int(std::ceil(flake[k] * 2 + 2));
            artkit::Canvas canvas(s, s);
            cairo_t* cr = canvas.cr();
            artkit::circlePath(cr, s / 2.0, s / 2.0, flake[k]);
            radial(cr, s / 2.0, s / 2.0, flake[k], Colour{1, 1, 1, 1}, Colour{0.6, 0.7, 0.9, 0.6});
            cairo_fill(cr);
            sink.image("iambientsnow" + std::to_string(k + 1), "map ambience", canvas.toRaster());
        }
        sink.image("iambientbombfuse", "map ambience",
                   frames(28, 28, 8, 1,
                          [&](cairo_t* cr, int f, int) {
                              // Here the seed changes with the frame, unlike in the confetti, so
                              // the sparks jump about and the fuse flickers instead of flying
                              // apart in order.
                              artkit::Rng rng(uint32_t(f + 3));
                              for (int i = 0; i < 6; ++i) {
                                  const double a = rng.range(0, 2 * kPi), d = rng.range(3, 11);
                                  artkit::circlePath(cr, 14 + std::cos(a) * d, 14 + std::sin(a) * d,
                                                     rng.range(0.8, 1.8));
                                  Colour{1, rng.range(0.6, 0.95), 0.3, 0.9}.use(cr);
                                  cairo_fill(cr);
                              }
                              // The core pulses through radii 6, 8 and 10, over the sparks.
                              sparkle(cr, 14, 14, 6 + (f % 3) * 2, Colour::parse("#ff8020"));
                          }),
                   8, 1);
        sink.image("iambientcrystalbling", "map ambience",
                   frames(28, 28, 12, 1,
                          [&](cairo_t* cr, int f, int) {
                              // Half a sine from frame to frame: the radius grows from about 1.6
                              // to 11.9 in frames 5 and 6 and shrinks back the same way. The half
                              // step keeps the first frame from being empty.
                              const double r = 12 * std::sin((f + 0.5) * kPi / 12);
                              sparkle(cr, 14, 14, r, Colour::parse("#c8a0ff"));
                          }),
                   12, 1);
    });
}

// Queues one job for the world map's own pictures: the ring over a land, the start plate and the
// castle's pennants.
void addWorldMapButtonJobs(const LookRef& look, AssetSink& sink, JobRunner& jobs) {
    jobs.add("world map buttons", [look, &sink] {
        {
            // Over a land's disc: filled faintly, so that the whole disc takes the press.
            artkit::Canvas canvas(64, 64);
            cairo_t* cr = canvas.cr();
            artkit::circlePath(cr, 32, 32, 28);
            Colour{1, 1, 0.8, 0.12}.use(cr);
            cairo_fill(cr);
            artkit::ringPath(cr, 32, 32, 30, 26);
            // Leaves the middle of the ring open, so that the glow and the bright colour do not
            // cover the faint disc beneath.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            artkit::paintSoftShadow(cr, Colour{1, 0.9, 0.4, 0.9}, 0, 0, 3);
            Colour{1, 0.95, 0.6, 0.9}.use(cr);
            cairo_fill(cr);
            sink.image("iworldareabutton", "world map", canvas.toRaster());
        }
        {
            // The map centres it on the area's disc, as it centres the flag: the plate lies across the
            // disc's lower half, below the foot of the flag.
            artkit::Canvas canvas(110, 60);
            // The plate spans y = 24 to 54 and its pointer reaches up to 15, towards the flag. It
            // has a single state, so it is not made as a strip.
            banner(canvas.cr(), 8, 24, 94, 30, look->worldEnter, Colour::parse("#3fbf4a"), false, false);
            sink.image("iworldmapstart", "world map", canvas.toRaster());
        }
        static const char* const kPennants[4] = {"#e8342c", "#3f8cff", "#f2c81a", "#3fbf4a"};
        sink.image("icastleflags", "world map",
                   frames(16, 14, 6, 4,
                          [&](cairo_t* cr, int f, int row) {
                              // The row picks the colour and the frame the phase; sixths of a
                              // period loop like the eighths of the larger flags. The cloth ends
                              // at 3 + 1.5 + 11 = 15.5, just within the frame of 16.
                              wavingFlag(cr, 3, 2, 12, 11, 6, f / 6.0, Colour::parse(kPennants[row]),
                                         look->outline);
                          }),
                   6, 4, {{"rows", "one pennant each"}});
    });
}

}  // namespace

// The entry point: reads the recipe once, before the first job is queued, and shares the result.
// The recipe is not needed after the return, but the sink must last until the jobs have run.
void addMapArtJobs(const artkit::Recipe& maps, AssetSink& sink, JobRunner& jobs) {
    // Every job holds the look, so that it lives as long as the last of them.
    const LookRef look = std::make_shared<const Look>(readLook(maps));
    addNodeJobs(look, sink, jobs);
    addMapScreenJobs(look, sink, jobs);
    addAmbientJobs(sink, jobs);
    addWorldMapButtonJobs(look, sink, jobs);
}

}  // namespace contentgen
