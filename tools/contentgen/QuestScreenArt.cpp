/*
 * Draws the pictures of the quest screens: the game parlor with its plaques, cover, locks and
 * hints, the puzzle chooser, the challenge dialogs, the trophy room and the closing
 * congratulations. addQuestScreenJobs queues named jobs; when one runs, it reads its recipe
 * sections, calls a draw function that paints on a canvas of its own, and passes the resulting
 * raster to the sink. The jobs hold references to the recipes and the sink, so both must outlive
 * the run. Most sizes, colours and texts come from the recipes, while small proportions are fixed
 * here. Painting order matters throughout, since later strokes cover earlier ones.
 */
#include "tools/contentgen/QuestScreenArt.h"

#include <cmath>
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
#include "tools/contentgen/DialogArt.h"
#include "tools/contentgen/HighScoreArt.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/LandscapeArt.h"
#include "tools/contentgen/Recipes.h"

namespace contentgen {

using artkit::Colour;
using artkit::kBlack;
using artkit::kWhite;

namespace {

constexpr double kPi = 3.14159265358979323846;
// The group under which this file's pictures go to the sink.
constexpr const char* kGroup = "quest screens";

// A rectangle in pixels. The wells of the parlor and the chooser are given relative to their card,
// so callers add the card's origin before drawing.
struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// Reads a rectangle from a recipe list. The count is checked first because the indexing after it
// has no bounds check of its own.
Box boxOf(const artkit::RecipeSection& s, const char* key) {
    const std::vector<double> v = s.numbers(key);
    if (v.size() != 4) s.fail(s.find(key), std::string(key) + " takes x y width height");
    return {v[0], v[1], v[2], v[3]};
}

// Splits at each '|' and keeps empty parts, so positions stay aligned: "a||b" gives "a", "" and
// "b". The result holds at least one line, even for empty text. drawParlor depends on this, as an
// empty caption has a meaning there.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (char c : text) {
        if (c == '|') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

// Builds a text style from the section of the given kind and name. It does so on every call, which
// is why drawParlor fetches its caption style once, ahead of the loop over the cards.
artkit::TextStyle style(const artkit::Recipe& r, const char* kind, const char* name) {
    return artkit::TextStyle::fromRecipe(r.section(kind, name));
}

// A rounded panel with a vertical gradient, a soft shadow, a dark outline and a gold inlay.
void panel(cairo_t* cr, const Box& b, double radius, const Colour& top, const Colour& bottom,
           const Colour& trim, const Colour& outline) {
    artkit::roundedRect(cr, b.x, b.y, b.w, b.h, radius);
    // The shadow is painted first so that the fill covers the part of it under the panel. The path
    // has to survive this call, because the fill and the outline below still use it.
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 3, 5);
    artkit::linearStops(cr, 0, b.y, 0, b.y + b.h, {{0, top}, {1, bottom}});
    cairo_fill_preserve(cr);
    outline.use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The inlay runs 4 pixels inside the outline, and its radius shrinks by the same 4 so that
    // both curves share their centres: 14 outside gives 10 inside. The floor of 2 keeps a small
    // radius from reaching zero or below.
    artkit::roundedRect(cr, b.x + 4, b.y + 4, b.w - 8, b.h - 8, std::max(2.0, radius - 4));
    trim.withAlpha(0.8).use(cr);
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
}

// A well sunk into a panel: dark glass lit from above.
void well(cairo_t* cr, const Box& b, double radius, const Colour& fill, const Colour& edge) {
    artkit::roundedRect(cr, b.x, b.y, b.w, b.h, radius);
    fill.use(cr);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The shade is 10 pixels deep whatever the well's height. Past its last stop the gradient
    // stays fully transparent, so the rest of the fill keeps its colour.
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, b.y, 0, b.y + 10);
    Colour{0, 0, 0, 0.45}.addStop(shade, 0);
    Colour{0, 0, 0, 0}.addStop(shade, 1);
    cairo_set_source(cr, shade);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(shade);
    // The clip must be gone before the edge is stroked, or the outer half of the line would be cut
    // away. The path is not part of the saved state, so it is still there for the stroke.
    cairo_restore(cr);
    edge.use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

// Frame `frame` of a vertical block strip of `size` pixels a block, at (x, y).
void paintBlock(cairo_t* cr, cairo_surface_t* strip, int size, int frame, double x, double y) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, size, size);
    cairo_clip(cr);
    // Moving the strip up by whole frames brings the wanted one to y: frame 2 at 12 pixels a block
    // puts the strip's top at y - 24. The clip hides the neighbouring frames, and adds to any clip
    // the caller has set.
    cairo_set_source_surface(cr, strip, x, y - double(frame) * size);
    cairo_paint(cr);
    cairo_restore(cr);
}

// Strokes the current path twice, first dark and then white on top, which leaves a dark border of
// 1.2 pixels on both sides of the white line. The path is used up afterwards.
void outlined(cairo_t* cr, double width) {
    Colour{0.05, 0.02, 0.05, 0.9}.use(cr);
    cairo_set_line_width(cr, width + 2.4);
    cairo_stroke_preserve(cr);
    kWhite.use(cr);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void arrow(cairo_t* cr, double x0, double y0, double x1, double y1) {
    const double a = std::atan2(y1 - y0, x1 - x0), head = 7;
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_move_to(cr, x1 - head * std::cos(a - 0.6), y1 - head * std::sin(a - 0.6));
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x1 - head * std::cos(a + 0.6), y1 - head * std::sin(a + 0.6));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    outlined(cr, 2.6);
}

// The sign of each mode over its miniature board, centred on (cx, cy).
void modeSign(cairo_t* cr, int mode, double cx, double cy) {
    // The mode is the card's index in drawParlor, 0 to 6, the same index that picks the row of
    // kMiniBoards. The default case therefore serves mode 6.
    switch (mode) {
        case 0:  // classic: new lines push in from below
            arrow(cr, cx, cy + 16, cx, cy - 14);
            break;
        case 1:  // relapse: from both sides
            arrow(cr, cx - 8, cy + 16, cx - 8, cy - 12);
            arrow(cr, cx + 8, cy - 16, cx + 8, cy + 12);
            break;
        case 2:  // strategy: think first
            artkit::starPath(cr, cx, cy, 15, 6, 5);
            Colour::parse("#ffe066").use(cr);
            cairo_fill_preserve(cr);
            outlined(cr, 1.2);
            break;
        case 3: {  // puzzle: a jigsaw piece
            // The body is a square of three units, 24 pixels, centred on (cx, cy). The arcs bulge
            // outwards from the middle third of the top and right sides, and start exactly where
            // the line before them ends, so the outline has no gaps.
            const double u = 8, x = cx - 1.5 * u, y = cy - 1.5 * u;
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + u, y);
            cairo_arc(cr, x + 1.5 * u, y, u * 0.5, kPi, 2 * kPi);
            cairo_line_to(cr, x + 3 * u, y);
            cairo_line_to(cr, x + 3 * u, y + u);
            cairo_arc(cr, x + 3 * u, y + 1.5 * u, u * 0.5, -kPi / 2, kPi / 2);
            cairo_line_to(cr, x + 3 * u, y + 3 * u);
            cairo_line_to(cr, x, y + 3 * u);
            cairo_close_path(cr);
            Colour::parse("#f2c24a").use(cr);
            cairo_fill_preserve(cr);
            outlined(cr, 1.2);
            break;
        }
        case 4:  // slider: rows slide
            arrow(cr, cx - 4, cy - 7, cx - 22, cy - 7);
            arrow(cr, cx + 4, cy + 7, cx + 22, cy + 7);
            break;
        case 5:  // continuous: no end
            // Four curves trace the right loop and then the left one. The control points on either
            // side of the centre lie on one straight line, (8, 12) opposite (-8, -12), so the
            // stroke passes through the crossing without a kink.
            cairo_new_path(cr);
            cairo_move_to(cr, cx, cy);
            cairo_curve_to(cr, cx + 8, cy - 12, cx + 22, cy - 12, cx + 22, cy);
            cairo_curve_to(cr, cx + 22, cy + 12, cx + 8, cy + 12, cx, cy);
            cairo_curve_to(cr, cx - 8, cy - 12, cx - 22, cy - 12, cx - 22, cy);
            cairo_curve_to(cr, cx - 22, cy + 12, cx - 8, cy + 12, cx, cy);
            outlined(cr, 3);
            break;
        default:  // countdown: a clock
            artkit::circlePath(cr, cx, cy, 15);
            Colour{1, 1, 1, 0.9}.use(cr);
            cairo_fill_preserve(cr);
            Colour{0.05, 0.02, 0.05, 0.9}.use(cr);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx, cy - 11);
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, cx + 8, cy + 3);
            Colour::parse("#c0302a").use(cr);
            cairo_set_line_width(cr, 2.2);
            cairo_stroke(cr);
            break;
    }
}

// Each mode's miniature board, 8 columns by 4 rows from the top: a digit is a colour, '.' empty.
constexpr const char* kMiniBoards[7][4] = {
    {"........", "..1.....", ".02.31..", "23105412"}, {"31025143", "2.....1.", "........", "40213052"},
    {"........", "0.2.1.3.", "1.3.0.2.", "2.0.3.1."}, {"...1....", "..121...", ".30213..", "0341230."},
    {"........", "..012345", "2345....", "...45301"}, {"........", ".1..2...", "20134521", "13420153"},
    {"........", "..3.....", "1.0.42..", "30215043"},
};

// Paints the backdrop, the title and then seven cards, each with a panel, a well, a miniature
// board, a sign and a caption. The canvas takes its size from the backdrop scene. The strip in
// blocks must have been drawn at the size the section's "block" key gives, because paintBlock
// steps through it by that amount.
artkit::Raster drawParlor(const Recipes& recipes, const artkit::Raster& blocks) {
    const artkit::Recipe& r = recipes.questscreens;
    const artkit::RecipeSection& p = r.section("parlor");
    const artkit::Raster back = paintScene(r.section("backdrop", p.text("backdrop")));
    artkit::Canvas canvas(back.width, back.height);
    cairo_t* cr = canvas.cr();
    canvas.drawRaster(back, 0, 0);
    artkit::drawTextCentred(cr, style(r, "parlor_text", "title"), p.text("title"), back.width / 2.0, 36);

    const std::vector<double> size = p.numbers("card");
    // The card origins form a flat list of x and y pairs: card 3 takes entries 6 and 7. This is
    // why the check below asks for 14 numbers.
    const std::vector<double> origins = p.numbers("cards");
    const std::vector<Colour> jewels = p.colours("jewels");
    const std::vector<std::string> captions = splitLines(p.text("captions"));
    const Box w = boxOf(p, "well");
    const int bs = p.integer("block");
    if (origins.size() != 14 || jewels.size() != 7 || captions.size() != 7)
        p.fail(p.find("cards"), "seven cards, jewels and captions");
    // One surface serves all the cards, so it is released after the loop and not inside it.
    cairo_surface_t* strip = artkit::surfaceFromRaster(blocks);
    const artkit::TextStyle caption = style(r, "parlor_text", "caption");
    for (int k = 0; k < 7; ++k) {
        const double x = origins[size_t(2 * k)], y = origins[size_t(2 * k + 1)];
        panel(cr, {x, y, size[0], size[1]}, 14, p.colour("card_top"), p.colour("card_bottom"),
              p.colour("trim"), p.colour("outline"));
        // The mode's jewel light behind its miniature.
        const Box wb{x + w.x, y + w.y, w.w, w.h};
        well(cr, wb, 8, p.colour("well_fill"), p.colour("trim").withAlpha(0.6));
        // The rounded clip keeps the jewel light and the blocks from spilling over the well's
        // corners. It is dropped before the sign is drawn.
        cairo_save(cr);
        artkit::roundedRect(cr, wb.x, wb.y, wb.w, wb.h, 8);
        cairo_clip(cr);
        // The light is centred on the middle of the well's floor and fades out at 0.7 of its
        // width, so it seems to rise from behind the blocks.
        cairo_pattern_t* glow = cairo_pattern_create_radial(wb.x + wb.w / 2, wb.y + wb.h, 4, wb.x + wb.w / 2,
                                                            wb.y + wb.h, wb.w * 0.7);
        jewels[size_t(k)].withAlpha(0.55).addStop(glow, 0);
        jewels[size_t(k)].withAlpha(0).addStop(glow, 1);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        // The eight columns are centred across the well, and the four rows end 6 pixels above its
        // floor. With 12-pixel blocks in a well 140 wide, the board starts 22 from the left and 54
        // above the bottom.
        const double bx = wb.x + (wb.w - 8 * bs) / 2, by = wb.y + wb.h - 4 * bs - 6;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 8; ++col) {
                const char c = kMiniBoards[k][row][col];
                // A digit is the frame number in the block strip, so '3' paints frame 3. Any other
                // character leaves the cell showing the lit well.
                if (c >= '0' && c <= '5') paintBlock(cr, strip, bs, c - '0', bx + col * bs, by + row * bs);
            }
        cairo_restore(cr);
        // Relapse's sign stands between its two stacks.
        modeSign(cr, k, k == 1 ? wb.x + wb.w / 2 : wb.x + wb.w - 26, k == 1 ? by + 2 * bs : wb.y + 22);
        // An empty entry in the captions marks a card that shows the picker label instead, at a
        // height of its own.
        if (!captions[size_t(k)].empty()) {
            artkit::drawTextCentred(cr, caption, captions[size_t(k)], x + size[0] / 2,
                                    y + p.number("caption_y"));
        } else {
            artkit::drawTextCentred(cr, caption, p.text("picker_label"), x + size[0] / 2,
                                    y + p.number("picker_label_y"));
        }
    }
    cairo_surface_destroy(strip);
    return canvas.toRaster();
}

// The seven plaques, each two frames side by side: open, then locked.
void drawPlaques(const artkit::Recipe& r, AssetSink& sink) {
    // The names do double duty: each one is the text written on the plaque and, after the prefix,
    // the name of its picture.
    const artkit::RecipeSection& s = r.section("parlor_plaques");
    const int w = s.integer("width"), h = s.integer("height");
    for (const std::string& name : s.list("names")) {
        artkit::Canvas canvas(2 * w, h);
        cairo_t* cr = canvas.cr();
        for (int frame = 0; frame < 2; ++frame) {
            // The look is also the start of the colour keys, so the two frames read "open_top" and
            // "locked_top", and likewise for the bottom and the edge.
            const char* look = frame == 0 ? "open" : "locked";
            const double x = frame * w;
            // A radius of half the shape's height turns the ends into half circles. The inner line
            // below does the same for its own smaller height.
            artkit::roundedRect(cr, x + 1.5, 1.5, w - 3, h - 3, (h - 3) / 2.0);
            artkit::linearStops(
                cr, 0, 0, 0, h,
                {{0, s.colour(std::string(look) + "_top")}, {1, s.colour(std::string(look) + "_bottom")}});
            cairo_fill_preserve(cr);
            s.colour(std::string(look) + "_edge").use(cr);
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
            artkit::roundedRect(cr, x + 4.5, 4.5, w - 9, h - 9, (h - 9) / 2.0);
            Colour{1, 1, 1, 0.35}.use(cr);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            artkit::drawTextCentred(cr, style(r, "parlor_text", frame == 0 ? "plaque" : "plaque_locked"),
                                    name, x + w / 2.0, h / 2.0);
        }
        sink.image(s.text("prefix") + name, kGroup, canvas.toRaster(), 2, 1);
    }
}

// The size comes from the parlor's "card" entry and the radius of 14 matches the cards' panels, so
// the cover fits over a card exactly. Change the two together.
artkit::Raster drawCover(const artkit::Recipe& r) {
    const artkit::RecipeSection& s = r.section("parlor_cover");
    const std::vector<double> size = r.section("parlor").numbers("card");
    const double w = size[0], h = size[1];
    artkit::Canvas canvas{int(w), int(h)};
    cairo_t* cr = canvas.cr();
    artkit::roundedRect(cr, 0, 0, w, h, 14);
    s.colour("veil").use(cr);
    cairo_fill_preserve(cr);
    // This clip stays for the rest of the picture. The save and restore around each board bring
    // the context back to it, so both boards end at the card's rounded outline.
    cairo_clip(cr);
    // Two boards nailed across the card, trimmed to it.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // The origin moves to 20 pixels below the card's middle before the turn, so each board is
        // drawn as a level plank around (0, 0). The opposite angles of the two passes make them
        // cross there.
        cairo_translate(cr, w / 2, h / 2 + 20);
        cairo_rotate(cr, side * 0.62);
        // The plank is longer than the card is wide so that its ends are cut off by the clip. On a
        // card 200 wide, half a plank is 124 long and at 0.62 radians reaches about 101 sideways,
        // just past the edge at 100.
        artkit::roundedRect(cr, -w * 0.62, -12, w * 1.24, 24, 3);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 3, 3);
        artkit::linearStops(cr, 0, -12, 0, 12,
                            {{0, s.colour("board").lighter(0.2)},
                             {0.5, s.colour("board")},
                             {1, s.colour("board").darker(0.35)}});
        cairo_fill_preserve(cr);
        s.colour("board_edge").use(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The wood grain is a row of 11-pixel dashes, one every 19 pixels. The remainder by 5
        // shifts their heights without random numbers: at -110, -91 and -72 the dashes lie at -6,
        // -5 and -4.
        for (double gx = -w * 0.55; gx < w * 0.55; gx += 19) {
            cairo_move_to(cr, gx, -6 + std::fmod(std::abs(gx), 5));
            cairo_line_to(cr, gx + 11, -6 + std::fmod(std::abs(gx), 5));
        }
        s.colour("board_edge").withAlpha(0.35).use(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        for (double nx : {-w * 0.45, w * 0.45}) {
            artkit::circlePath(cr, nx, 0, 2.6);
            s.colour("nail").use(cr);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    return canvas.toRaster();
}

// A padlock filling w x h: the shackle above, the body with its keyhole below.
artkit::Raster drawPadlock(int w, int h, const Colour& metal, const Colour& dark, const Colour& shackle) {
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // The proportions follow the width and height given, as the same drawing serves both the
    // parlor's and the chooser's lock.
    const double bodyTop = h * 0.42, sw = w * 0.13;
    cairo_new_path(cr);
    // Angles grow clockwise on the screen, so this is the upper half of the circle. Its centre
    // lies on the body's top edge, and the body is painted later, covering the shackle's ends. In
    // a 40 x 50 picture the body starts at 21 and the arc peaks at 9.
    cairo_arc(cr, w / 2.0, bodyTop, w * 0.3, kPi, 2 * kPi);
    shackle.darker(0.5).use(cr);
    // The darker stroke is 2 pixels wider than the one over it, which leaves a rim of one pixel
    // along both sides of the shackle.
    cairo_set_line_width(cr, sw + 2);
    cairo_stroke_preserve(cr);
    shackle.use(cr);
    cairo_set_line_width(cr, sw);
    cairo_stroke(cr);
    artkit::roundedRect(cr, 2, bodyTop, w - 4, h - bodyTop - 2, w * 0.14);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 2, 2);
    artkit::linearStops(cr, 2, 0, w - 2, 0, {{0, dark}, {0.3, metal.lighter(0.35)}, {0.6, metal}, {1, dark}});
    cairo_fill_preserve(cr);
    dark.darker(0.5).use(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // The keyhole sits 42 percent of the way down the body. Its slot starts at the circle's centre
    // and widens towards the bottom.
    const double kx = w / 2.0, ky = bodyTop + (h - bodyTop) * 0.42;
    artkit::circlePath(cr, kx, ky, w * 0.08);
    cairo_move_to(cr, kx - w * 0.04, ky);
    cairo_line_to(cr, kx - w * 0.06, ky + h * 0.16);
    cairo_line_to(cr, kx + w * 0.06, ky + h * 0.16);
    cairo_line_to(cr, kx + w * 0.04, ky);
    cairo_close_path(cr);
    dark.darker(0.7).use(cr);
    cairo_fill(cr);
    return canvas.toRaster();
}

// Draws one hint bubble. Size and colours come from the shared style section, and just the text
// comes from the hint's own, so all the hints look alike whatever they say.
artkit::Raster drawHint(const artkit::Recipe& r, const artkit::RecipeSection& hint) {
    const artkit::RecipeSection& s = r.section("parlor_hint_style");
    const int w = s.integer("width"), h = s.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const double tip = 10;
    artkit::roundedRect(cr, 3, tip, w - 6, h - tip - 4, 10);
    // The pointer rises from the top of the box to y = 1. Its base reaches half a pixel into the
    // box, so that no gap shows between the two shapes.
    cairo_move_to(cr, w / 2.0 - 9, tip + 0.5);
    cairo_line_to(cr, w / 2.0, 1);
    cairo_line_to(cr, w / 2.0 + 9, tip + 0.5);
    cairo_close_path(cr);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 2, 3);
    s.colour("fill").use(cr);
    cairo_fill_preserve(cr);
    s.colour("edge").use(cr);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);
    artkit::TextStyle text;
    text.font.bold = true;
    text.size = 12.5;
    // Giving the top and the bottom of the fill the same colour makes the lettering flat instead
    // of shaded.
    text.fillTop = s.colour("text");
    text.fillBottom = s.colour("text");
    const std::vector<std::string> lines = splitLines(hint.text("text"));
    // Centres the block of lines in the box. At a height of 64 the box's middle is at 35: a single
    // line sits there, and three lines sit at 19, 35 and 51.
    const double pitch = 16, top = tip + (h - tip - 4) / 2.0 - pitch * (double(lines.size()) - 1) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        artkit::drawTextCentred(cr, text, lines[i], w / 2.0, top + pitch * double(i));
    return canvas.toRaster();
}

// Draws the whole 800 x 600 page of the chooser: a backdrop, eight cards in two rows of four, and
// the title. Every card has a well marked with a grid and a plate beneath its own fixed offsets.
artkit::Raster drawChooser(const artkit::Recipe& r) {
    const artkit::RecipeSection& s = r.section("chooser");
    artkit::Canvas canvas(800, 600);
    cairo_t* cr = canvas.cr();
    artkit::linearStops(cr, 0, 0, 0, 600, {{0, s.colour("top")}, {1, s.colour("bottom")}});
    cairo_paint(cr);
    // A faint lattice of diamonds, and stars.
    artkit::Rng rng(artkit::seedOf("chooser"));
    // The generator is seeded from a fixed word, so the stars do not depend on what else has been
    // drawn.
    for (int i = 0; i < 120; ++i) {
        artkit::circlePath(cr, rng.range(0, 800), rng.range(0, 600), rng.range(0.4, 1.3));
        Colour{1, 1, 1, rng.range(0.1, 0.4)}.use(cr);
        cairo_fill(cr);
    }
    const std::vector<double> slot = s.numbers("slot");
    const Box card = boxOf(s, "card"), w = boxOf(s, "well"), plate = boxOf(s, "plate");
    for (int k = 0; k < 8; ++k) {
        // The slot is the distance from one card to the next, and the whole-number division picks
        // the row: card 6 falls in column 2 of row 1.
        const double px = slot[0] * (k % 4), py = slot[1] * (k / 4);
        panel(cr, {px + card.x, py + card.y, card.w, card.h}, 10, s.colour("card_fill").lighter(0.12),
              s.colour("card_fill").darker(0.2), s.colour("trim"), kBlack);
        // The well is drawn 2 pixels larger on all sides, so that its edge lies outside the area
        // the grid divides.
        well(cr, {px + w.x - 2, py + w.y - 2, w.w + 4, w.h + 4}, 4, s.colour("well_fill"),
             s.colour("trim").withAlpha(0.5));
        // Lines go between cells, not around them: 11 upright and 15 level ones split the well
        // into 12 columns and 16 rows of 12 pixels. They fit evenly when the recipe's well is 144
        // x 192.
        for (int c = 1; c < 12; ++c) {
            cairo_rectangle(cr, px + w.x + c * 12, py + w.y, 1, w.h);
            s.colour("grid").use(cr);
            cairo_fill(cr);
        }
        for (int row = 1; row < 16; ++row) {
            cairo_rectangle(cr, px + w.x, py + w.y + row * 12, w.w, 1);
            s.colour("grid").use(cr);
            cairo_fill(cr);
        }
        artkit::roundedRect(cr, px + plate.x, py + plate.y, plate.w, plate.h, plate.h / 2);
        Colour{0, 0, 0, 0.45}.use(cr);
        cairo_fill(cr);
    }
    artkit::drawTextCentred(cr, style(r, "chooser_text", "title"), s.text("title"), 400, s.number("title_y"));
    // The page picture is drawn with its alpha channel off: it must be opaque.
    artkit::Raster out = canvas.toRaster();
    // The alpha is the top byte of a pixel; the colour bits below it are left as they are.
    for (uint32_t& p : out.pixels) p |= 0xFF000000u;
    return out;
}

// Draws the frame that marks a selected card, transparent inside. The five glow strokes are 10 to
// 2 pixels wide and overlap: near the line all of them add up to an alpha of about 0.47, at the
// rim the widest alone gives 0.12. The inset of 5 is half the widest stroke, so the glow ends at
// the picture's border.
artkit::Raster drawSelection(const artkit::RecipeSection& s) {
    const int w = s.integer("width"), h = s.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // A glow of widening faint strokes, then the frame itself.
    for (int i = 5; i >= 1; --i) {
        artkit::roundedRect(cr, 5, 5, w - 10, h - 10, 12);
        s.colour("glow").withAlpha(0.12).use(cr);
        cairo_set_line_width(cr, 2.0 * i);
        cairo_stroke(cr);
    }
    artkit::roundedRect(cr, 5, 5, w - 10, h - 10, 12);
    s.colour("glow").use(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    artkit::roundedRect(cr, 5, 5, w - 10, h - 10, 12);
    kWhite.withAlpha(0.8).use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.toRaster();
}

// Draws a line reaching half to either side of cx, then a small four-sided ornament on top that
// hides the line's middle.
void divider(cairo_t* cr, double cx, double y, double half, const Colour& trim) {
    cairo_move_to(cr, cx - half, y);
    cairo_line_to(cr, cx + half, y);
    trim.withAlpha(0.7).use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    artkit::polygonPath(cr, cx, y, 5, 4);
    trim.use(cr);
    cairo_fill(cr);
}

// Draws a challenge dialog's background: the frame, the heading and a divider. The section names a
// [dialog] frame from the interface recipe, so a change to that frame, its trim colour included,
// shows here as well.
artkit::Raster drawPanel(const Recipes& recipes, const artkit::RecipeSection& s) {
    const int w = s.integer("width"), h = s.integer("height");
    const artkit::RecipeSection& frame = recipes.interface.section("dialog", s.text("frame"));
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    canvas.drawRaster(composeFrame(drawDialogPieces(frame), w, h), 0, 0);
    artkit::drawTextCentred(cr, style(recipes.questscreens, "panel_text", "heading"), s.text("heading"),
                            w / 2.0, 46);
    divider(cr, w / 2.0, 70, w * 0.3, frame.colour("trim"));
    return canvas.toRaster();
}

void coin(cairo_t* cr, double cx, double cy, double r) {
    artkit::circlePath(cr, cx, cy, r);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 1.5, 1.5);
    // The highlight's centre is shifted up and to the left. At radius 12 the shift is about 6.8
    // pixels, which stays within the coin, so the gradient covers the whole disc.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, 0, cx, cy, r);
    Colour::parse("#fff6c0").addStop(p, 0);
    Colour::parse("#ffc828").addStop(p, 0.6);
    Colour::parse("#b87a08").addStop(p, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // The context keeps its own reference to the source, so the pattern can be released as soon as
    // it has been used.
    cairo_pattern_destroy(p);
    Colour::parse("#5a3604").use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    artkit::starPath(cr, cx, cy, r * 0.55, r * 0.25, 5);
    Colour::parse("#d89a18").use(cr);
    cairo_fill(cr);
}

// Draws a message on a transparent ground. Line centres fall at 14, 36, 58 and so on. A coin's top
// edge is at 54, so a message with a price has room for two lines above it.
artkit::Raster drawMessage(const artkit::Recipe& r, const artkit::RecipeSection& s) {
    const int w = s.integer("width"), h = s.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const artkit::TextStyle text = style(r, "panel_text", "message");
    const std::vector<std::string> lines = splitLines(s.text("text"));
    for (size_t i = 0; i < lines.size(); ++i)
        artkit::drawTextCentred(cr, text, lines[i], w / 2.0, 14 + 22.0 * double(i));
    // The price stands right of the coin: the number sprite's x is the picture's centre.
    if (s.integer("coin")) coin(cr, w / 2.0 - 16, 66, 12);
    return canvas.toRaster();
}

// Paints the room from back to front: wall, seams, title plaque, cabinet, light, and at last the
// shelves with the shadows on them. The page size and the light's position are fixed, while the
// shelves follow the recipe.
artkit::Raster drawTrophyRoom(const artkit::Recipe& r) {
    const artkit::RecipeSection& s = r.section("trophy_room");
    artkit::Canvas canvas(800, 600);
    cairo_t* cr = canvas.cr();
    // A panelled wall of dark wood, its grain running up and down.
    const artkit::Noise grain(artkit::seedOf("trophy wall"));
    artkit::Raster wall(800, 600);
    const Colour top = s.colour("wall_top"), bottom = s.colour("wall_bottom");
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) {
            // Dividing x by 9 but y by 160 stretches the noise into long upright streaks, which
            // read as wood grain.
            const double n = grain.fbm(x / 9.0, y / 160.0, 3);
            const Colour c = mix(top, bottom, y / 600.0);
            // Positive noise lightens the wall and negative noise darkens it somewhat more
            // strongly; the minus sign keeps the amount positive. A value of 0.5 lightens by 0.04,
            // and -0.5 darkens by 0.06.
            wall.at(x, y) = (n > 0 ? c.lighter(n * 0.08) : c.darker(-n * 0.12)).toArgb();
        }
    canvas.drawRaster(wall, 0, 0);
    // Seams stand every 160 pixels, centred on their x, so the first and the last are half outside
    // the picture.
    for (double x = 0; x <= 800; x += 160) {
        cairo_rectangle(cr, x - 1, 0, 2, 600);
        Colour{0, 0, 0, 0.35}.use(cr);
        cairo_fill(cr);
    }
    // The title plaque.
    panel(cr, {250, 8, 300, 48}, 16, Colour::parse("#4a1a3a"), Colour::parse("#2a0c22"), s.colour("trim"),
          kBlack);
    artkit::drawTextCentred(cr, style(r, "trophy_room_text", "title"), s.text("title"), 400, 32);
    // The cabinet's back, then the shelves the trophies stand on.
    const std::vector<double> tops = s.numbers("shelf_tops");
    const std::vector<double> span = s.numbers("shelf_span");
    // The back spans 14 pixels beyond the shelves on both sides, and from 84 above the first shelf
    // to 16 below the top of the last. With shelves from 200 to 440 it runs from 116 to 456. The
    // shelf list must not be empty and has to go from top to bottom.
    cairo_rectangle(cr, span[0] - 14, tops.front() - 84, span[1] - span[0] + 28,
                    tops.back() - tops.front() + 100);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.7}, 0, 4, 8);
    Colour::parse("#2a1208").use(cr);
    cairo_fill(cr);
    cairo_pattern_t* light = cairo_pattern_create_radial(400, 260, 40, 400, 300, 380);
    Colour{1, 0.85, 0.55, 0.14}.addStop(light, 0);
    Colour{1, 0.85, 0.55, 0}.addStop(light, 1);
    cairo_set_source(cr, light);
    // The same rectangle as the back, so the warm light falls inside the cabinet and leaves the
    // wall alone. A change to one must be made to the other.
    cairo_rectangle(cr, span[0] - 14, tops.front() - 84, span[1] - span[0] + 28,
                    tops.back() - tops.front() + 100);
    cairo_fill(cr);
    cairo_pattern_destroy(light);
    for (double y : tops) {
        cairo_rectangle(cr, span[0] - 14, y, span[1] - span[0] + 28, 9);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 3, 3);
        artkit::linearStops(cr, 0, y, 0, y + 9,
                            {{0, s.colour("shelf").lighter(0.3)},
                             {0.3, s.colour("shelf")},
                             {1, s.colour("shelf").darker(0.4)}});
        cairo_fill_preserve(cr);
        s.colour("shelf_edge").use(cr);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // A flat shadow marks each place where a trophy stands; the slots are shared by all the
        // shelves.
        for (double x : s.numbers("slots")) {
            cairo_save(cr);
            cairo_translate(cr, x, y + 1);
            cairo_scale(cr, 1, 0.16);
            artkit::circlePath(cr, 0, 0, 26);
            // The scale flattens the circle to about 4 pixels above and below its centre. Points
            // are transformed as they are added to the path, so the ellipse keeps its shape after
            // the restore, and the fill happens in normal coordinates.
            cairo_restore(cr);
            Colour{0, 0, 0, 0.3}.use(cr);
            cairo_fill(cr);
        }
    }
    return canvas.toRaster();
}

// The glass in which a trophy's title and description show: a picture of its own, which the room's
// data places and the layout check takes as the texts' box.
artkit::Raster drawTrophyGlass(const artkit::RecipeSection& s) {
    const std::vector<double> size = s.numbers("glass_size");
    if (size.size() != 2) s.fail(s.find("glass_size"), "glass_size takes width height");
    artkit::Canvas canvas{int(size[0]), int(size[1])};
    // The well's edge is stroked on its outline: half a line inside the picture.
    well(canvas.cr(), {1, 1, size[0] - 2, size[1] - 2}, 10, s.colour("glass_fill"), s.colour("trim"));
    return canvas.toRaster();
}

artkit::Raster drawCongrats(const artkit::Recipe& r) {
    const artkit::RecipeSection& s = r.section("congrats");
    const int w = s.integer("width"), h = s.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // A ribbon across the bottom with folded ends, stars above the title.
    const double ry = h * 0.62, rh = 44;
    for (int side : {-1, 1}) {
        // The side mirrors one drawing. In a picture 400 wide the right end runs from 390 in to
        // 330, the left from 10 to 70. The point at x0 - side * 18 cuts the notch inwards, to 372
        // on the right.
        const double x0 = w / 2.0 + side * (w / 2.0 - 10), x1 = w / 2.0 + side * (w / 2.0 - 70);
        cairo_move_to(cr, x0, ry + 12);
        cairo_line_to(cr, x1, ry + 12);
        cairo_line_to(cr, x1, ry + 12 + rh);
        cairo_line_to(cr, x0, ry + 12 + rh);
        cairo_line_to(cr, x0 - side * 18, ry + 12 + rh / 2);
        cairo_close_path(cr);
        s.colour("ribbon").darker(0.3).use(cr);
        cairo_fill_preserve(cr);
        s.colour("ribbon_edge").use(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The main band comes after the ends and covers their inner 20 pixels and upper part. Since
    // the ends hang 12 pixels lower, they look folded behind it.
    artkit::roundedRect(cr, 50, ry, w - 100, rh, 4);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 3, 4);
    artkit::linearStops(cr, 0, ry, 0, ry + rh,
                        {{0, s.colour("ribbon").lighter(0.25)},
                         {0.5, s.colour("ribbon")},
                         {1, s.colour("ribbon").darker(0.3)}});
    cairo_fill_preserve(cr);
    // No line width is set for this stroke, so it takes the one left in the context by the
    // ribbon's ends.
    s.colour("ribbon_edge").use(cr);
    cairo_stroke(cr);
    for (int i = -2; i <= 2; ++i) {
        // The stars shrink and sink away from the middle, forming an arch: size 20 at height 20,
        // then 15 at 26, then 11 at 32, with 46 pixels between neighbours.
        const double size = i == 0 ? 20 : std::abs(i) == 1 ? 15 : 11;
        artkit::starPath(cr, w / 2.0 + i * 46, 20 + std::abs(i) * 6, size, size * 0.45, 5);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 2, 2);
        Colour::parse("#ffe066").use(cr);
        cairo_fill_preserve(cr);
        Colour::parse("#8a5a08").use(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
    }
    artkit::drawTextCentred(cr, style(r, "congrats_text", "title"), s.text("title"), w / 2.0, h * 0.38);
    artkit::drawTextCentred(cr, style(r, "congrats_text", "subtitle"), s.text("subtitle"), w / 2.0,
                            ry + rh / 2);
    return canvas.toRaster();
}

}  // namespace

// Queues the jobs without drawing anything itself. A missing or malformed recipe entry therefore
// comes to light when the job that reads it runs, not here.
void addQuestScreenJobs(const Recipes& recipes, AssetSink& sink, JobRunner& jobs) {
    const artkit::Recipe& r = recipes.questscreens;
    jobs.add("game parlor", [&recipes, &sink] {
        const BlockPalette palette = BlockPalette::fromRecipe(recipes.blocks);
        // drawParlor reads the same "block" entry, and the strip has to be drawn at exactly that
        // size for its frames to line up.
        const int size = recipes.questscreens.section("parlor").integer("block");
        sink.image(recipes.questscreens.section("parlor").text("item"), kGroup,
                   drawParlor(recipes, drawBlockStrip(palette, size)));
    });
    jobs.add("parlor plaques", [&r, &sink] { drawPlaques(r, sink); });
    jobs.add("parlor cover", [&r, &sink] {
        sink.image(r.section("parlor_cover").text("item"), kGroup, drawCover(r));
        const artkit::RecipeSection& lock = r.section("parlor_lock");
        sink.image(lock.text("item"), kGroup,
                   drawPadlock(lock.integer("width"), lock.integer("height"), lock.colour("metal"),
                               lock.colour("metal_dark"), lock.colour("shackle")));
        // The chooser's lock has its own name and size but borrows its colours from the parlor's
        // lock, so recolouring one recolours both.
        const artkit::RecipeSection& small = r.section("chooser_lock");
        sink.image(small.text("item"), kGroup,
                   drawPadlock(small.integer("width"), small.integer("height"), lock.colour("metal"),
                               lock.colour("metal_dark"), lock.colour("shackle")));
    });
    jobs.add("parlor hints", [&r, &sink] {
        // Each section of this kind becomes a picture named after it, so a new hint needs a recipe
        // entry and no code. The panels and messages below work the same way.
        for (const artkit::RecipeSection* hint : r.ofKind("parlor_hint"))
            sink.image(hint->name, kGroup, drawHint(r, *hint));
    });
    jobs.add("puzzle chooser", [&r, &sink] {
        sink.image(r.section("chooser").text("item"), kGroup, drawChooser(r));
        const artkit::RecipeSection& selection = r.section("chooser_selection");
        sink.image(selection.text("item"), kGroup, drawSelection(selection));
    });
    jobs.add("challenge dialogs", [&recipes, &r, &sink] {
        for (const artkit::RecipeSection* p : r.ofKind("panel"))
            sink.image(p->name, kGroup, drawPanel(recipes, *p));
        for (const artkit::RecipeSection* m : r.ofKind("message"))
            sink.image(m->name, kGroup, drawMessage(r, *m));
    });
    jobs.add("trophy room", [&r, &sink] {
        const artkit::RecipeSection& room = r.section("trophy_room");
        sink.image(room.text("item"), kGroup, drawTrophyRoom(r));
        sink.image(room.text("glass"), kGroup, drawTrophyGlass(room));
    });
    jobs.add("quest end",
             [&r, &sink] { sink.image(r.section("congrats").text("item"), kGroup, drawCongrats(r)); });
}

}  // namespace contentgen
