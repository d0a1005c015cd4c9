/*
 * Paints the shop's pictures with cairo from recipe sections and hands them to the sink under one
 * group. addShopJobs at the end registers the jobs; a job reads its sections, builds the palette
 * and, where item pictures are needed, an IconPainter, and passes the finished raster on. Some
 * measures are shared: the backdrop's cubby also sizes the item buttons, and IconPainter draws
 * both the icon sheets and the crystal in the display case. Noise and random numbers have fixed
 * seeds, so wood grain, stains and coin heap do not change from run to run.
 */
#include "tools/contentgen/ShopArt.h"
#include "tools/contentgen/ContentLookups.h"
#include "tools/contentgen/Gradients.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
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
#include "tools/contentgen/FontAssets.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/PanelArt.h"

namespace contentgen {

using artkit::Colour;

namespace {

constexpr const char* kGroup = "shop";
constexpr double kPi = std::numbers::pi;
// The number of items must equal columns times rows, 5 x 4 = 20. The icon sheet and the backdrop's
// cubbies both lay out item i at column i % 5 and row i / 5, so item 7 is in column 2 of row 1,
// counted from 0.
constexpr int kItems = 20;
constexpr int kIconColumns = 5;
constexpr int kIconRows = 4;

using Strings = std::map<std::string, std::string>;

// The text styles are sections of the one kind shop_text, told apart by name, so a new style needs
// a section there before it is asked for here.
artkit::TextStyle styleOf(const artkit::Recipe& r, const char* name) {
    return artkit::TextStyle::fromRecipe(r.section("shop_text", name));
}

// The colours shared by the backdrop, the icons and the dialogs. Pictures with colours of their
// own, such as the tags and the spinning coin, read them from their own sections instead.
struct Palette {
    Colour wallLight, wall, wallDark, cabinet, cabinetLight, trim, trimDark, velvet, velvetDark, brass,
        brassDark, parchment, parchmentDark, ink, floor, lantern;

    static Palette fromRecipe(const artkit::Recipe& r) {
        const artkit::RecipeSection& s = r.section("shop_palette");
        // The values are matched to the fields by position only. All have the same type, so a
        // swapped pair would compile and just paint wrong colours: keep this list in the order of
        // the declaration above.
        return {s.colour("wall_light"),     s.colour("wall"),  s.colour("wall_dark"),  s.colour("cabinet"),
                s.colour("cabinet_light"),  s.colour("trim"),  s.colour("trim_dark"),  s.colour("velvet"),
                s.colour("velvet_dark"),    s.colour("brass"), s.colour("brass_dark"), s.colour("parchment"),
                s.colour("parchment_dark"), s.colour("ink"),   s.colour("floor"),      s.colour("lantern")};
    }
};

// Stroking uses up the current path, so a caller that needs the shape again must build it anew.
// The width is taken in the coordinates in force at the call, so a squeezed or scaled drawing
// squeezes its lines too.
void stroke(cairo_t* cr, const Colour& colour, double width) {
    colour.use(cr);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A coin seen face on: gold with a raised rim and a star; squash < 1 turns it on its edge.
void drawCoin(cairo_t* cr, double cx, double cy, double r, double squash, const Colour& gold,
              const Colour& edge) {
    // The width never falls below 0.12 of the full one: a coin of radius 10 seen edge on still
    // shows 1.2 to either side. A scale of 0 would also leave cairo with a matrix it cannot
    // invert.
    const double w = std::max(0.12, std::abs(squash));
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, w, 1);
    // The edge shows as a darker band beside the face while the coin turns.
    if (w < 0.95) {
        cairo_save(cr);
        // The shift is made inside the squeezed coordinates, so dividing by w cancels the squeeze.
        // With r = 10 and w = 0.5 it is 2.2 here and 1.1 on the canvas. It shrinks to nothing as
        // the coin comes face on, and the sign of squash picks the side.
        cairo_translate(cr, (squash >= 0 ? 1 : -1) * r * 0.22 / w * (1 - w), 0);
        artkit::circlePath(cr, 0, 0, r);
        edge.use(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    artkit::circlePath(cr, 0, 0, r);
    radialStops(cr, -r * 0.35, -r * 0.4, 0, 0, r * 1.1,
                {{0, gold.lighter(0.55)}, {0.5, gold}, {1, gold.darker(0.3)}});
    cairo_fill_preserve(cr);
    // The floor of 1 keeps an outline on small coins: radius 7.5 would give 0.9 and gets 1, radius
    // 10 gives 1.2.
    stroke(cr, edge, std::max(1.0, r * 0.12));
    artkit::ringPath(cr, 0, 0, r * 0.78, r * 0.66);
    edge.withAlpha(0.55).use(cr);
    cairo_fill(cr);
    artkit::starPath(cr, 0, 0, r * 0.5, r * 0.22, 5);
    gold.lighter(0.35).use(cr);
    cairo_fill_preserve(cr);
    stroke(cr, edge.withAlpha(0.8), std::max(0.6, r * 0.06));
    cairo_restore(cr);
}

// ---- Item pictures

class IconPainter {
public:
    // The block pictures are rendered once, at the cell's size, and cut up later by draw. The
    // recipe section and the palette are kept as references, so both must outlive the painter.
    IconPainter(const artkit::RecipeSection& icons, const BlockPalette& blocks, const Palette& palette,
                int size)
        : icons_(icons), palette_(palette), s_(size), blocks_(drawBlockStrip(blocks, size)) {}

    // Picture i (shop item i + 1) with its cell's corner at the current origin.
    void draw(artkit::Canvas& canvas, const std::string& recipe, double x, double y) const {
        // An icon line is a kind, followed for some kinds by one argument, such as "unlock
        // slider". x and y are the cell's upper left corner, while the painting methods below take
        // the cell's centre.
        const std::vector<std::string> words = artkit::splitWords(recipe);
        if (words.empty()) throw std::runtime_error("shop_icons: an empty icon line");
        cairo_t* cr = canvas.cr();
        const double cx = x + s_ / 2.0, cy = y + s_ / 2.0;
        const std::string& kind = words[0];
        if (kind == "block") {
            if (words.size() != 2) throw std::runtime_error("shop_icons: block takes a block code");
            const int code = std::stoi(words[1]);
            // The range is checked before the crop because the code is turned straight into a
            // position in the strip.
            if (code < 0 || code >= kBlockFrames)
                throw std::runtime_error("shop_icons: no block " + words[1]);
            // The frames are stacked from the top down by code: with cells of 64, code 3 is cut
            // out at y = 192.
            canvas.drawRaster(blocks_.crop(0, code * s_, s_, s_), x, y);
        } else if (kind == "crystal") {
            crystal(cr, cx, cy);
        } else if (kind == "book") {
            book(cr, cx, cy);
        } else if (kind == "flashlight") {
            flashlight(cr, cx, cy);
        } else if (kind == "icebomb") {
            iceBomb(cr, cx, cy);
        } else if (kind == "pouch") {
            pouch(cr, cx, cy);
        } else if (kind == "unlock" && words.size() == 2) {
            // An unlock without its mode does not match here and ends in the unknown icon error
            // below.
            unlock(cr, cx, cy, words[1]);
        } else {
            throw std::runtime_error("shop_icons: unknown icon " + recipe);
        }
    }

private:
    // One unit is a 64th of the cell, so the same figures serve both sheet sizes: a cell of 32
    // gives 0.5, one of 96 gives 1.5. Write new lengths as multiples of it, or they will not
    // scale.
    double u() const { return s_ / 64.0; }

    void crystal(cairo_t* cr, double cx, double cy) const {
        const double r = 26 * u();
        const double topY = cy - r * 0.62, shoulderY = cy - r * 0.18, tipY = cy + r * 0.98;
        // The outline is needed twice, for the body and for the dark edge. The clip uses up the
        // first path, and the edge has to go on after the facets so that they do not paint over
        // it.
        auto outline = [&] {
            cairo_move_to(cr, cx - r * 0.55, topY);
            cairo_line_to(cr, cx + r * 0.55, topY);
            cairo_line_to(cr, cx + r, shoulderY);
            cairo_line_to(cr, cx, tipY);
            cairo_line_to(cr, cx - r, shoulderY);
            cairo_close_path(cr);
        };
        outline();
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 3 * u(), 3 * u());
        radialStops(
            cr, cx - r * 0.4, topY, cx, cy, r * 1.5,
            {{0, Colour::parse("#e8fcff")}, {0.35, Colour::parse("#7ad8ff")}, {1, Colour::parse("#5a2ad0")}});
        cairo_fill_preserve(cr);
        // Facets: light on the upper left, shade on the lower right.
        cairo_save(cr);
        // The path kept by the fill becomes the clip, which holds the facets and ridge lines
        // inside the crystal. It is lifted before the last outline, which would otherwise lose the
        // outer half of its width.
        cairo_clip(cr);
        // Each row is a triangle of three x, y pairs in units of r from the centre. They repeat
        // the outline's own corners (0.55, 0.62, 0.18 and 0.98), so a change to the outline's
        // shape must be made here as well.
        const double facets[][6] = {{-0.55, -0.62, -1.0, -0.18, 0, 0.98},
                                    {0.55, -0.62, 1.0, -0.18, 0, 0.98},
                                    {-0.55, -0.62, 0.0, -0.18, -1.0, -0.18},
                                    {0.55, -0.62, 0.0, -0.18, 1.0, -0.18}};
        // The sign picks the paint and the size its strength: 0.28 is white at 0.28, -0.3 is dark
        // violet at 0.3.
        const double alphas[] = {0.28, -0.3, 0.4, -0.12};
        for (int i = 0; i < 4; ++i) {
            const double* f = facets[i];
            cairo_move_to(cr, cx + f[0] * r, cy + f[1] * r);
            cairo_line_to(cr, cx + f[2] * r, cy + f[3] * r);
            cairo_line_to(cr, cx + f[4] * r, cy + f[5] * r);
            cairo_close_path(cr);
            (alphas[i] > 0 ? Colour{1, 1, 1, alphas[i]} : Colour{0.1, 0, 0.3, -alphas[i]}).use(cr);
            cairo_fill(cr);
        }
        // These lines follow the crystal's shoulder and the middle ridge down to its tip, still
        // inside the clip.
        cairo_move_to(cr, cx - r, shoulderY);
        cairo_line_to(cr, cx + r, shoulderY);
        cairo_move_to(cr, cx, shoulderY);
        cairo_line_to(cr, cx, tipY);
        stroke(cr, Colour{1, 1, 1, 0.35}, 1.2 * u());
        cairo_restore(cr);
        outline();
        stroke(cr, Colour::parse("#1a1450"), 1.6 * u());
        sparkle(cr, cx - r * 0.45, topY + r * 0.25, r * 0.32);
    }

    // A four-pointed star with an inner radius of only 18 percent of the outer, which gives thin
    // rays. It needs nothing of the painter's state.
    static void sparkle(cairo_t* cr, double x, double y, double r) {
        artkit::starPath(cr, x, y, r, r * 0.18, 4);
        Colour{1, 1, 1, 0.95}.use(cr);
        cairo_fill(cr);
    }

    void book(cairo_t* cr, double cx, double cy) const {
        // These are half sizes. The cover adds 2 units at each side, so it is 58 units wide and 46
        // high within the cell of 64.
        const double w = 27 * u(), h = 21 * u();
        // The cover under the pages.
        artkit::roundedRect(cr, cx - w - 2 * u(), cy - h + 2 * u(), 2 * w + 4 * u(), 2 * h + 4 * u(),
                            4 * u());
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 3 * u(), 3 * u());
        artkit::linearStops(cr, 0, cy - h, 0, cy + h,
                            {{0, palette_.velvet.lighter(0.2)}, {1, palette_.velvet.darker(0.3)}});
        cairo_fill_preserve(cr);
        stroke(cr, palette_.velvetDark, 1.4 * u());
        // The pages are one shape mirrored about the spine: each x offset is multiplied by side,
        // -1 for the left page and 1 for the right. The shading runs outwards from the spine too,
        // so both pages are darkest at the fold.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx, cy - h + 3 * u());
            cairo_curve_to(cr, cx + side * w * 0.4, cy - h - 2 * u(), cx + side * w * 0.8, cy - h - 1 * u(),
                           cx + side * w, cy - h + 1 * u());
            cairo_line_to(cr, cx + side * w, cy + h - 1 * u());
            cairo_curve_to(cr, cx + side * w * 0.8, cy + h - 3 * u(), cx + side * w * 0.4, cy + h - 4 * u(),
                           cx, cy + h);
            cairo_close_path(cr);
            artkit::linearStops(cr, cx, 0, cx + side * w, 0,
                                {{0, palette_.parchmentDark},
                                 {0.25, palette_.parchment},
                                 {1, palette_.parchment.lighter(0.3)}});
            cairo_fill_preserve(cr);
            stroke(cr, palette_.ink.withAlpha(0.7), 1 * u());
            // Lines of writing.
            for (int line = 0; line < 5; ++line) {
                const double ly = cy - h * 0.55 + line * h * 0.3;
                // The fifth line stops at 0.55 of the page's width instead of 0.82, like the short
                // last line of a paragraph.
                const double inner = cx + side * w * 0.18, outer = cx + side * w * (line == 4 ? 0.55 : 0.82);
                cairo_move_to(cr, inner, ly);
                cairo_line_to(cr, outer, ly);
            }
            // The five lines are gathered in one path and stroked together, once for each page.
            stroke(cr, palette_.ink.withAlpha(0.35), 1.3 * u());
        }
        // A gold question mark over the pages, for the hints they hold.
        artkit::TextStyle mark;
        mark.font.family = "DejaVu Serif";
        mark.font.bold = true;
        mark.size = 34 * u();
        mark.fillTop = palette_.trim.lighter(0.4);
        mark.fillBottom = palette_.trim.darker(0.1);
        mark.outline = 1.6 * u();
        mark.outlineColour = palette_.ink;
        mark.shadowDy = 1.5 * u();
        mark.shadowBlur = 1.5 * u();
        mark.shadowColour = Colour{0, 0, 0, 0.5};
        // The mark is centred on the right-hand page, half a page's width from the spine, and
        // drawn after the pages so that it lies on top of their writing.
        artkit::drawTextCentred(cr, mark, "?", cx + w * 0.5, cy - h * 0.15);
        // The ribbon.
        cairo_move_to(cr, cx - 2 * u(), cy + h - 2 * u());
        // The ribbon's end is a swallowtail: its corners hang 9 units below the page and the notch
        // between them 6. The tip is 30 units below the cell's centre, just inside the 32 there
        // are.
        cairo_line_to(cr, cx - 2 * u(), cy + h + 9 * u());
        cairo_line_to(cr, cx + 1.5 * u(), cy + h + 6 * u());
        cairo_line_to(cr, cx + 5 * u(), cy + h + 9 * u());
        cairo_line_to(cr, cx + 5 * u(), cy + h - 2 * u());
        cairo_close_path(cr);
        palette_.trim.darker(0.1).use(cr);
        cairo_fill(cr);
    }

    void flashlight(cairo_t* cr, double cx, double cy) const {
        // The beam, from the lens up to the right.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        // The beam is laid out along the x axis and turned by minus 45 degrees. As y grows
        // downwards, that points it up and to the right.
        cairo_rotate(cr, -kPi / 4);
        cairo_move_to(cr, 8 * u(), -7 * u());
        cairo_line_to(cr, 31 * u(), -17 * u());
        cairo_curve_to(cr, 35 * u(), -6 * u(), 35 * u(), 6 * u(), 31 * u(), 17 * u());
        cairo_line_to(cr, 8 * u(), 7 * u());
        cairo_close_path(cr);
        // The light fades out at 34 units, just where the beam's curved end reaches farthest: its
        // control points at 31, 35, 35 and 31 give (31 + 3 x 35 + 3 x 35 + 31) / 8 = 34 at the
        // middle.
        cairo_pattern_t* beam = cairo_pattern_create_linear(8 * u(), 0, 34 * u(), 0);
        palette_.lantern.withAlpha(0.85).addStop(beam, 0);
        palette_.lantern.withAlpha(0).addStop(beam, 1);
        cairo_set_source(cr, beam);
        cairo_fill(cr);
        cairo_pattern_destroy(beam);
        cairo_restore(cr);

        // The body: a red barrel, a steel head and a glowing lens.
        cairo_save(cr);
        // This moves the body back about 5.7 units along its own axis. The lens, centred at 12
        // there, lies near 6.3 on the beam's axis and covers the beam's blunt start at 8. The beam
        // therefore has to be painted first.
        cairo_translate(cr, cx - 4 * u(), cy + 4 * u());
        cairo_rotate(cr, -kPi / 4);
        artkit::roundedRect(cr, -24 * u(), -7 * u(), 26 * u(), 14 * u(), 4 * u());
        // The shade is cast unturned: the path is already fixed on the canvas.
        cairo_save(cr);
        cairo_identity_matrix(cr);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 0, 3 * u(), 3 * u());
        // This brings back the turned coordinates but not an older path, since cairo does not save
        // the path with the state. The barrel's outline is thus still there to be filled.
        cairo_restore(cr);
        artkit::linearStops(
            cr, 0, -7 * u(), 0, 7 * u(),
            {{0, Colour::parse("#ff8a6a")}, {0.45, Colour::parse("#d8362a")}, {1, Colour::parse("#6a1008")}});
        cairo_fill_preserve(cr);
        stroke(cr, Colour::parse("#3a0804"), 1.4 * u());
        // Grip rings.
        for (int i = 0; i < 3; ++i) {
            // The rings start at -20, -14 and -8 units along the barrel, which itself runs from
            // -24 to 2.
            cairo_rectangle(cr, (-20 + 6 * i) * u(), -7 * u(), 2 * u(), 14 * u());
            Colour{0, 0, 0, 0.25}.use(cr);
            cairo_fill(cr);
        }
        // The head flares out.
        cairo_move_to(cr, 1 * u(), -8 * u());
        cairo_line_to(cr, 12 * u(), -12 * u());
        cairo_line_to(cr, 12 * u(), 12 * u());
        cairo_line_to(cr, 1 * u(), 8 * u());
        cairo_close_path(cr);
        artkit::linearStops(
            cr, 0, -12 * u(), 0, 12 * u(),
            {{0, Colour::parse("#f4f6fa")}, {0.5, Colour::parse("#a8b0c0")}, {1, Colour::parse("#4a5060")}});
        cairo_fill_preserve(cr);
        stroke(cr, Colour::parse("#20242c"), 1.4 * u());
        cairo_save(cr);
        cairo_scale(cr, 0.35, 1);
        // The x scale of 0.35 makes an ellipse of the circle. The centre is divided by the same
        // factor so that it still lands at 12 units, the wide end of the head.
        artkit::circlePath(cr, 12 * u() / 0.35, 0, 11 * u());
        cairo_restore(cr);
        // The scale has been undone by now, so the glow spreads evenly in all directions while the
        // path stays the narrow ellipse.
        radialStops(cr, 12 * u(), 0, 12 * u(), 0, 11 * u(),
                    {{0, Colour{1, 1, 0.95, 1}}, {1, palette_.lantern}});
        cairo_fill(cr);
        // A switch on the barrel.
        artkit::roundedRect(cr, -14 * u(), -9.5 * u(), 6 * u(), 4 * u(), 1.5 * u());
        Colour::parse("#20242c").use(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    void iceBomb(cairo_t* cr, double cx, double cy) const {
        // The ball sits 4 units below the cell's centre to make room for the cap and the fuse
        // above it.
        const double r = 21 * u(), by = cy + 4 * u();
        // Fuse and spark first, so the ball covers the fuse's root.
        cairo_move_to(cr, cx + r * 0.45, by - r * 0.8);
        cairo_curve_to(cr, cx + r * 0.7, by - r * 1.3, cx + r * 1.05, by - r * 1.2, cx + r * 1.1,
                       by - r * 1.45);
        stroke(cr, Colour::parse("#c9a26b"), 2.4 * u());
        artkit::starPath(cr, cx + r * 1.12, by - r * 1.5, 6 * u(), 2 * u(), 8);
        radialStops(
            cr, cx + r * 1.12, by - r * 1.5, cx + r * 1.12, by - r * 1.5, 6 * u(),
            {{0, Colour{1, 1, 1, 1}}, {0.5, Colour::parse("#a8f0ff")}, {1, Colour::parse("#4ab8ff")}});
        cairo_fill(cr);
        // The cap.
        artkit::roundedRect(cr, cx + r * 0.22, by - r * 1.02, r * 0.5, r * 0.34, 2 * u());
        Colour::parse("#6a7a90").use(cr);
        cairo_fill(cr);
        artkit::circlePath(cr, cx, by, r);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 3 * u(), 3 * u());
        radialStops(
            cr, cx - r * 0.4, by - r * 0.45, cx, by, r * 1.15,
            {{0, Colour::parse("#f0fcff")}, {0.4, Colour::parse("#8ad4f4")}, {1, Colour::parse("#1c4a8a")}});
        cairo_fill_preserve(cr);
        stroke(cr, Colour::parse("#0c2448"), 1.6 * u());
        // A snowflake on the front.
        cairo_save(cr);
        cairo_translate(cr, cx, by + 1 * u());
        // One arm with two barbs is laid down six times, 60 degrees apart. Points are transformed
        // as they are added, so undoing the rotation leaves the finished arm where it is.
        for (int arm = 0; arm < 6; ++arm) {
            cairo_save(cr);
            cairo_rotate(cr, arm * kPi / 3);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0, -r * 0.66);
            cairo_move_to(cr, 0, -r * 0.4);
            cairo_line_to(cr, -r * 0.16, -r * 0.56);
            cairo_move_to(cr, 0, -r * 0.4);
            cairo_line_to(cr, r * 0.16, -r * 0.56);
            cairo_restore(cr);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // A single stroke for the whole flake keeps the slightly transparent white even where the
        // arms meet; six separate strokes would build up in the middle.
        stroke(cr, Colour{1, 1, 1, 0.95}, 2.2 * u());
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_restore(cr);
        // Gloss.
        cairo_save(cr);
        cairo_translate(cr, cx - r * 0.38, by - r * 0.5);
        // Squashing to 0.6 of the height turns the circle into a lying oval, the usual shape of a
        // highlight on a ball.
        cairo_scale(cr, 1, 0.6);
        artkit::circlePath(cr, 0, 0, r * 0.3);
        cairo_restore(cr);
        Colour{1, 1, 1, 0.55}.use(cr);
        cairo_fill(cr);
    }

    void pouch(cairo_t* cr, double cx, double cy) const {
        const double w = 22 * u(), top = cy - 10 * u(), bottom = cy + 24 * u();
        const Colour leather = Colour::parse("#b8783a");
        auto body = [&] {
            // The body starts and ends at the neck, 0.45 of w from the middle. The neck drawn
            // further down begins at the same two points, so a change to one must be made to the
            // other.
            cairo_move_to(cr, cx - w * 0.45, top);
            cairo_curve_to(cr, cx - w * 1.25, top + 10 * u(), cx - w * 1.1, bottom, cx, bottom);
            cairo_curve_to(cr, cx + w * 1.1, bottom, cx + w * 1.25, top + 10 * u(), cx + w * 0.45, top);
            cairo_close_path(cr);
        };
        body();
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 3 * u(), 3 * u());
        radialStops(cr, cx - w * 0.4, top + 8 * u(), cx, cy + 6 * u(), w * 1.4,
                    {{0, leather.lighter(0.35)}, {0.55, leather}, {1, leather.darker(0.45)}});
        cairo_fill_preserve(cr);
        stroke(cr, Colour::parse("#3a1c08"), 1.6 * u());
        // Stitches along the seam.
        cairo_save(cr);
        const double dash[] = {2.5 * u(), 2.5 * u()};
        // The dashes belong to the saved state. Without the restore after this stroke, the
        // outlines drawn later would be dashed as well.
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, cx - w * 0.75, top + 12 * u());
        cairo_curve_to(cr, cx - w * 0.7, bottom - 4 * u(), cx + w * 0.7, bottom - 4 * u(), cx + w * 0.75,
                       top + 12 * u());
        stroke(cr, Colour::parse("#f2d8a0").withAlpha(0.8), 1.1 * u());
        cairo_restore(cr);
        // The gathered neck, the cord and its tassel.
        cairo_move_to(cr, cx - w * 0.45, top);
        cairo_curve_to(cr, cx - w * 0.7, top - 9 * u(), cx - w * 0.2, top - 12 * u(), cx, top - 7 * u());
        cairo_curve_to(cr, cx + w * 0.2, top - 12 * u(), cx + w * 0.7, top - 9 * u(), cx + w * 0.45, top);
        cairo_close_path(cr);
        artkit::linearStops(cr, 0, top - 12 * u(), 0, top,
                            {{0, leather.lighter(0.2)}, {1, leather.darker(0.2)}});
        cairo_fill_preserve(cr);
        stroke(cr, Colour::parse("#3a1c08"), 1.3 * u());
        // The cord is 4 units high and lies across the line where neck and body meet, so it hides
        // the joint. It must come after both.
        artkit::roundedRect(cr, cx - w * 0.55, top - 2 * u(), w * 1.1, 4 * u(), 2 * u());
        palette_.trim.darker(0.15).use(cr);
        cairo_fill_preserve(cr);
        stroke(cr, palette_.trimDark.darker(0.4), 0.8 * u());
        cairo_move_to(cr, cx + w * 0.5, top);
        cairo_curve_to(cr, cx + w * 0.9, top + 4 * u(), cx + w * 0.8, top + 10 * u(), cx + w * 0.95,
                       top + 14 * u());
        stroke(cr, palette_.trim.darker(0.15), 1.6 * u());
        // A gold coin on the front, for what the pouch holds.
        drawCoin(cr, cx, cy + 9 * u(), 7.5 * u(), 1, palette_.trim, palette_.trimDark);
    }

    void unlock(cairo_t* cr, double cx, double cy, const std::string& mode) const {
        // The mode's name is also the key of its colour in the icons' section, so a new mode needs
        // a colour there as well as an emblem below.
        const Colour colour = icons_.colour(mode);
        const double r = 23 * u(), my = cy - 2 * u();
        artkit::circlePath(cr, cx, my, r);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 3 * u(), 3 * u());
        radialStops(cr, cx - r * 0.4, my - r * 0.4, cx, my, r * 1.1,
                    {{0, colour.lighter(0.5)}, {0.55, colour}, {1, colour.darker(0.45)}});
        cairo_fill_preserve(cr);
        // The gold ring is 3 units wide and centred on the medal's edge, so it ends 1.5 units
        // outside it. The thin dark ring is drawn at just that radius to close it off.
        stroke(cr, palette_.trim, 3 * u());
        artkit::circlePath(cr, cx, my, r + 1.5 * u());
        stroke(cr, palette_.trimDark.darker(0.4), 1 * u());
        // The mode's emblem in white.
        cairo_save(cr);
        cairo_translate(cr, cx, my);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (mode == "slider") {
            // Rows sliding both ways.
            for (int row = -1; row <= 1; row += 2) {
                // The direction is the row's own sign: the upper row is mirrored and points left,
                // the lower one points right.
                const double y = row * 6 * u(), dir = row;
                cairo_move_to(cr, -13 * u() * dir, y);
                cairo_line_to(cr, 13 * u() * dir, y);
                cairo_move_to(cr, 8 * u() * dir, y - 5 * u());
                cairo_line_to(cr, 13 * u() * dir, y);
                cairo_line_to(cr, 8 * u() * dir, y + 5 * u());
            }
        } else if (mode == "continuous") {
            // Endless play.
            cairo_move_to(cr, 0, 0);
            // Four curves start at the middle, pass through the right loop and then the left, and
            // come back to the middle, so the whole figure is one unbroken line.
            cairo_curve_to(cr, 6 * u(), -10 * u(), 15 * u(), -8 * u(), 15 * u(), 0);
            cairo_curve_to(cr, 15 * u(), 8 * u(), 6 * u(), 10 * u(), 0, 0);
            cairo_curve_to(cr, -6 * u(), -10 * u(), -15 * u(), -8 * u(), -15 * u(), 0);
            cairo_curve_to(cr, -15 * u(), 8 * u(), -6 * u(), 10 * u(), 0, 0);
        } else if (mode == "countdown") {
            // A stopwatch.
            cairo_arc(cr, 0, 2 * u(), 11 * u(), 0, 2 * kPi);
            // The dial is centred 2 units down with a radius of 11, so its top is at -9, where the
            // stem begins. Moving to the start first keeps cairo from joining the stem to the end
            // of the arc.
            cairo_move_to(cr, 0, -9 * u());
            cairo_line_to(cr, 0, -13 * u());
            cairo_move_to(cr, -3 * u(), -13.5 * u());
            cairo_line_to(cr, 3 * u(), -13.5 * u());
            cairo_move_to(cr, 0, 2 * u());
            cairo_line_to(cr, 0, -5 * u());
            cairo_move_to(cr, 0, 2 * u());
            cairo_line_to(cr, 5 * u(), 5 * u());
        } else {
            // Reaching this means the section has a colour for the mode but no emblem was written
            // for it.
            throw std::runtime_error("shop_icons: no emblem for the mode " + mode);
        }
        // The branches above only lay out a path. It is stroked here twice, dark at 5.5 units and
        // white at 3.2, so a soft dark border of 1.15 units remains on either side.
        Colour{0, 0, 0, 0.35}.use(cr);
        cairo_set_line_width(cr, 5.5 * u());
        cairo_stroke_preserve(cr);
        stroke(cr, Colour{1, 1, 1, 1}, 3.2 * u());
        cairo_restore(cr);
    }

public:
    // The open padlock of a mode unlock where it sits on the unlock's picture in the cell at (x, y): a
    // picture of its own, so that a bought unlock shows without it.
    void drawPadlock(artkit::Canvas& canvas, double x, double y) const {
        // The 23 repeats the radius of the medal in unlock; change them together. In a cell of 64
        // at the origin the lock's centre is near 50, 51 and its body ends near 57 at the right
        // and 59 at the bottom, inside the cell.
        const double r = 23 * u(), cx = x + s_ / 2.0, cy = y + s_ / 2.0;
        padlock(canvas.cr(), cx + r * 0.78, cy + r * 0.82, 9 * u());
    }

private:

    // An open padlock: the shackle lifted out of the body on its right.
    void padlock(cairo_t* cr, double cx, double cy, double h) const {
        // The shackle is drawn before the body. Its left leg runs on below the body's upper edge
        // and is hidden there, while the right leg stops a quarter of h above that edge, which is
        // what makes the lock look open.
        cairo_save(cr);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, cx - h * 0.45, cy - h * 0.2);
        cairo_line_to(cr, cx - h * 0.45, cy - h * 0.75);
        cairo_arc(cr, cx, cy - h * 0.75, h * 0.45, kPi, 2 * kPi);
        cairo_line_to(cr, cx + h * 0.45, cy - h * 0.55);
        Colour::parse("#2a1408").use(cr);
        cairo_set_line_width(cr, h * 0.34);
        // Dark at 0.34 of h and then steel at 0.2 over the same path leaves a dark border of 0.07
        // of h on either side.
        cairo_stroke_preserve(cr);
        stroke(cr, Colour::parse("#c8ccd8"), h * 0.2);
        cairo_restore(cr);
        artkit::roundedRect(cr, cx - h * 0.75, cy - h * 0.3, h * 1.5, h * 1.15, h * 0.22);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 1.5 * u(), 1.5 * u());
        artkit::linearStops(cr, 0, cy - h * 0.3, 0, cy + h * 0.85,
                            {{0, palette_.trim.lighter(0.35)}, {1, palette_.trim.darker(0.3)}});
        cairo_fill_preserve(cr);
        stroke(cr, Colour::parse("#2a1408"), 1.2 * u());
        artkit::circlePath(cr, cx, cy + h * 0.2, h * 0.16);
        Colour::parse("#2a1408").use(cr);
        cairo_fill(cr);
    }

    const artkit::RecipeSection& icons_;
    const Palette& palette_;
    int s_;
    // The rendered blocks, s_ wide, with one s_ by s_ frame for each block code below the other.
    artkit::Raster blocks_;
};

artkit::Raster drawIcons(const artkit::RecipeSection& icons, const BlockPalette& blocks,
                         const Palette& palette, int size) {
    const std::vector<std::string> recipes = icons.all("icon");
    // The count is checked before anything is drawn, because the loop below takes one line for
    // each of the 20 cells and would otherwise read past the end of a shorter list.
    if (recipes.size() != size_t(kItems)) icons.fail(icons.find("icon"), "one icon per shop item, 20");
    const IconPainter painter(icons, blocks, palette, size);
    // With cells of 64 the sheet is 320 by 256, and item 7 has its corner at 128, 64.
    artkit::Canvas canvas(size * kIconColumns, size * kIconRows);
    for (int i = 0; i < kItems; ++i)
        painter.draw(canvas, recipes[size_t(i)], i % kIconColumns * size, i / kIconColumns * size);
    return canvas.toRaster();
}

artkit::Raster drawPadlock(const artkit::RecipeSection& icons, const BlockPalette& blocks, const Palette& palette,
                           int size) {
    const IconPainter painter(icons, blocks, palette, size);
    // The canvas is a whole cell with the lock off its middle. Laid over an unlock's cell corner
    // to corner, at the same size, the lock therefore lands in the right place without an offset.
    artkit::Canvas canvas(size, size);
    painter.drawPadlock(canvas, 0, 0);
    return canvas.toRaster();
}

// ---- The backdrop

struct Backdrop {
    // The members are references, so what they refer to must live until draw is done. addShopJobs
    // fills them by position, so the order here matters there too.
    const artkit::RecipeSection& s;
    const Palette& p;
    const IconPainter& icons;
    const artkit::TextStyle& signStyle;
    const std::string& signText;
    const artkit::TextStyle& plateStyle;
    const std::string& displayText;

    void draw(artkit::Canvas& canvas) const {
        cairo_t* cr = canvas.cr();
        const std::vector<double> size = numbersOf(s, "size", 2);
        // The parts are painted from back to front. The wall has to come first as it fills the
        // canvas; the counter then stands on the floor band, and the sign and the coin plate hang
        // over what is behind them.
        wall(cr, size[0], size[1]);
        cabinet(canvas);
        card(cr);
        counter(cr, size[0]);
        sign(cr);
        coinPlate(cr);
        // The lantern's light from the upper left, and the room's corners in shade.
        radialStops(cr, 150, 330, 150, 330, 520,
                    {{0, p.lantern.withAlpha(0.16)}, {1, p.lantern.withAlpha(0)}});
        // Painting without a path tints the whole canvas, so both washes of light must stay after
        // the objects they fall on. Their centres and radii are fixed pixels and do not follow the
        // size in the recipe.
        cairo_paint(cr);
        // The shade is clear out to 55 percent of 560, that is 308 from the centre, and then
        // deepens. A point 500 away gets about 0.34 of black.
        radialStops(cr, 400, 300, 400, 300, 560, {{0.55, Colour{0, 0, 0, 0}}, {1, Colour{0, 0, 0, 0.45}}});
        cairo_paint(cr);
    }

    void wall(cairo_t* cr, double w, double h) const {
        const artkit::Noise grain(artkit::seedOf("shop wall"));
        const double plank = 50;
        // A last plank may run past the right edge, where the canvas cuts it off, so the width
        // need not be a multiple of 50.
        for (double x = 0; x < w; x += plank) {
            // The noise is sampled once for each plank, so neighbouring planks differ a little in
            // tone while a plank keeps one tone along its length.
            const double shade = grain.at(x * 0.37, 3.1) * 0.08;
            cairo_rectangle(cr, x, 0, plank, h);
            artkit::linearStops(cr, x, 0, x + plank, 0,
                                {{0, p.wall.lighter(0.06 + shade)},
                                 {0.5, p.wall.lighter(shade)},
                                 {1, p.wall.darker(0.12 - shade)}});
            cairo_fill(cr);
            // Grain lines along the plank.
            artkit::Rng rng(artkit::seedOf("shop plank") + uint32_t(x));
            // The generator is seeded anew from the plank's own x, so changing what one plank
            // draws leaves the others as they were. The lines start at least 6 away from the
            // seams.
            for (int i = 0; i < 7; ++i) {
                const double gx = x + rng.range(6, plank - 6);
                cairo_move_to(cr, gx, 0);
                for (double y = 0; y <= h; y += 20)
                    cairo_line_to(cr, gx + grain.at(gx * 0.05, y * 0.01) * 4, y);
                stroke(cr, p.wallDark.withAlpha(rng.range(0.12, 0.28)), rng.range(0.6, 1.4));
            }
            cairo_rectangle(cr, x, 0, 1.5, h);
            p.wallDark.withAlpha(0.85).use(cr);
            cairo_fill(cr);
        }
        // The floor band under the counter and shelves.
        cairo_rectangle(cr, 0, 536, w, h - 536);
        // The floor's edge at 536 is a fixed figure that counter() uses as well for the foot of
        // its front. Move both together, or the counter floats or sinks.
        artkit::linearStops(cr, 0, 536, 0, h, {{0, p.floor.lighter(0.12)}, {1, p.floor}});
        cairo_fill(cr);
        // The strip covers 534 to 537 and so hides the joint between wall and floor.
        cairo_rectangle(cr, 0, 534, w, 3);
        p.trimDark.use(cr);
        cairo_fill(cr);
    }

    void cabinet(artkit::Canvas& canvas) const {
        cairo_t* cr = canvas.cr();
        const std::vector<double> c = numbersOf(s, "cabinet", 4);
        artkit::roundedRect(cr, c[0], c[1], c[2], c[3], 10);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 4, 6);
        artkit::linearStops(cr, 0, c[1], 0, c[1] + c[3], {{0, p.cabinetLight}, {1, p.cabinet}});
        cairo_fill_preserve(cr);
        stroke(cr, p.wallDark.darker(0.5), 2);
        artkit::roundedRect(cr, c[0] + 4, c[1] + 4, c[2] - 8, c[3] - 8, 7);
        stroke(cr, p.trim.withAlpha(0.55), 1.5);

        // The grid gives the first cubby's corner, the pitch the step from one cubby to the next
        // and cubby the size of one. The gap between two cubbies is thus the pitch less the size.
        const std::vector<double> grid = numbersOf(s, "grid", 2), cubby = numbersOf(s, "cubby", 2),
                                  pitch = numbersOf(s, "pitch", 2);
        // Both are heights measured from a cubby's own top, not from the canvas.
        const double plateTop = s.number("plate_top"), plateBottom = s.number("plate_bottom");
        // One cell holds the display case instead of an item for sale. A number outside 0 to 19
        // matches no cell, and then no case is drawn.
        const int display = s.integer("display_cell");
        for (int cell = 0; cell < kItems; ++cell) {
            // The remainder and the whole division are done before the multiplication: cell 7 lies
            // two steps to the right and one step down from the grid's corner.
            const double x = grid[0] + cell % kIconColumns * pitch[0],
                         y = grid[1] + cell / kIconColumns * pitch[1];
            const double w = cubby[0], h = cubby[1];
            // The velvet hollow, lit from above.
            drawWell(cr, x, y, w, h, 8, p.velvet);
            cairo_save(cr);
            artkit::roundedRect(cr, x, y, w, h, 8);
            // The glow is painted without a path, so this clip to the cubby's rounded shape is
            // what keeps it off the cabinet. The restore lifts it again before the next parts.
            cairo_clip(cr);
            radialStops(cr, x + w / 2, y + 10, x + w / 2, y + 30, w * 0.8,
                        {{0, p.velvet.lighter(0.25).withAlpha(0.9)}, {1, p.velvetDark.withAlpha(0.6)}});
            cairo_paint(cr);
            cairo_restore(cr);
            // The brass price plate along the bottom.
            artkit::roundedRect(cr, x + 5, y + plateTop, w - 10, plateBottom - plateTop, 5);
            artkit::linearStops(cr, 0, y + plateTop, 0, y + plateBottom,
                                {{0, p.brass.lighter(0.2)}, {0.5, p.brass}, {1, p.brassDark}});
            cairo_fill_preserve(cr);
            stroke(cr, p.brassDark.darker(0.4), 1);
            // Rivets at the plate's ends.
            for (double rx : {x + 10, x + w - 10}) {
                artkit::circlePath(cr, rx, y + (plateTop + plateBottom) / 2, 1.6);
                p.brassDark.darker(0.3).use(cr);
                cairo_fill(cr);
            }
            // The dark field lies 3 inside the plate on all four sides, which leaves a brass frame
            // around it.
            artkit::roundedRect(cr, x + 8, y + plateTop + 3, w - 16, plateBottom - plateTop - 6, 3);
            p.velvetDark.withAlpha(0.78).use(cr);
            cairo_fill(cr);
            if (cell == display) displayCase(canvas, x, y, w, plateTop, plateBottom);
        }
    }

    // The crystal the shop never sells, under a glass dome.
    void displayCase(artkit::Canvas& canvas, double x, double y, double w, double plateTop,
                     double plateBottom) const {
        cairo_t* cr = canvas.cr();
        // The 64 centres a picture of that width. The painter draws at the size it was built with,
        // so the size in the icons' section and this figure must agree.
        icons.draw(canvas, "crystal", x + (w - 64) / 2, y + 6);
        cairo_move_to(cr, x + 12, y + plateTop - 4);
        cairo_line_to(cr, x + 12, y + 30);
        // With y growing downwards, the angles from pi to 2 pi pass over the top. In a cubby 100
        // wide the dome has a radius of 38 and spans 12 to 88.
        cairo_arc(cr, x + w / 2, y + 30, w / 2 - 12, kPi, 2 * kPi);
        cairo_line_to(cr, x + w - 12, y + plateTop - 4);
        cairo_close_path(cr);
        Colour{0.8, 0.92, 1, 0.16}.use(cr);
        cairo_fill_preserve(cr);
        stroke(cr, Colour{1, 1, 1, 0.55}, 1.4);
        cairo_move_to(cr, x + 20, y + plateTop - 12);
        cairo_line_to(cr, x + 20, y + 30);
        // The highlight lies 8 inside the glass and stops at 1.4 pi, before the top, so only the
        // left side seems to catch the light.
        cairo_arc(cr, x + w / 2, y + 30, w / 2 - 20, kPi, kPi * 1.4);
        stroke(cr, Colour{1, 1, 1, 0.5}, 2);
        // The base is drawn last because it covers the dome's lower edge, which ends 4 above the
        // plate while the base starts 6 above it.
        artkit::roundedRect(cr, x + 8, y + plateTop - 6, w - 16, 6, 2);
        p.cabinet.use(cr);
        cairo_fill(cr);
        artkit::drawTextCentred(cr, plateStyle, displayText, x + w / 2, y + (plateTop + plateBottom) / 2);
    }

    void card(cairo_t* cr) const {
        const std::vector<double> c = numbersOf(s, "card", 4);
        artkit::roundedRect(cr, c[0], c[1], c[2], c[3], 6);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 2, 4, 6);
        artkit::linearStops(cr, c[0], c[1], c[0] + c[2] * 0.3, c[1] + c[3],
                            {{0, p.parchment.lighter(0.3)}, {0.6, p.parchment}, {1, p.parchmentDark}});
        cairo_fill_preserve(cr);
        // Aged edges.
        cairo_save(cr);
        cairo_clip_preserve(cr);
        artkit::Noise stain(artkit::seedOf("shop card"));
        // Each stain seeds its own generator from its number, so a stain keeps its place when the
        // number of stains changes.
        for (int i = 0; i < 900; ++i) {
            artkit::Rng rng(uint64_t(i) * 7919u + 17u);
            const double sx = c[0] + rng.uniform() * c[2], sy = c[1] + rng.uniform() * c[3];
            // This is the distance to the nearest of the card's four sides.
            const double edge = std::min({sx - c[0], c[0] + c[2] - sx, sy - c[1], c[1] + c[3] - sy});
            // Stains get stronger towards the sides: before the noise is added they have 0.15
            // right at an edge, 0.1 at 15 inside and 0.05 from 30 inwards.
            const double a =
                0.05 + 0.1 * std::max(0.0, 1 - edge / 30) + 0.03 * stain.at(sx * 0.05, sy * 0.05);
            artkit::circlePath(cr, sx, sy, rng.range(1, 3.5));
            p.parchmentDark.darker(0.25).withAlpha(std::max(0.0, a)).use(cr);
            cairo_fill(cr);
        }
        cairo_restore(cr);
        stroke(cr, p.parchmentDark.darker(0.45), 1.5);
        artkit::roundedRect(cr, c[0] + 7, c[1] + 7, c[2] - 14, c[3] - 14, 4);
        stroke(cr, p.ink.withAlpha(0.35), 1);
        // Brass pins at the top corners.
        for (double px : {c[0] + 16, c[0] + c[2] - 16}) {
            artkit::circlePath(cr, px, c[1] + 14, 4.5);
            artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 1.5, 1.5);
            radialStops(cr, px - 1.5, c[1] + 12.5, px, c[1] + 14, 4.5,
                        {{0, p.brass.lighter(0.6)}, {1, p.brassDark}});
            cairo_fill(cr);
        }
        // A faint rule above the card's last line.
        cairo_move_to(cr, c[0] + 40, c[1] + c[3] - 48);
        cairo_line_to(cr, c[0] + c[2] - 40, c[1] + c[3] - 48);
        stroke(cr, p.ink.withAlpha(0.25), 1);
    }

    void counter(cairo_t* cr, double w) const {
        const double top = s.number("counter");
        const std::vector<double> chest = numbersOf(s, "chest", 4);
        // The counter ends 6 short of the cabinet, so moving the cabinet in the recipe moves the
        // counter's end along with it.
        const double right = numbersOf(s, "cabinet", 4)[0] - 6;
        (void)w;
        // The counter: a thick plank with a front of panels.
        cairo_rectangle(cr, 0, top, right, 536 - top);
        artkit::linearStops(cr, 0, top, 0, 536,
                            {{0, p.cabinetLight.darker(0.1)}, {1, p.cabinet.darker(0.3)}});
        cairo_fill(cr);
        // Panels are 80 wide with gaps of 12, and only whole ones are drawn. With the end at 300
        // they start at 12, 104 and 196; a fourth would reach 368 and is left out.
        for (double px = 12; px + 80 <= right; px += 92) {
            artkit::roundedRect(cr, px, top + 22, 80, 536 - top - 32, 4);
            stroke(cr, p.wallDark.darker(0.3).withAlpha(0.8), 2);
        }
        // The board starts 4 outside the canvas, which hides its rounded left corners, and it ends
        // exactly at the cabinet's left side: -4 + right + 10 is right + 6.
        artkit::roundedRect(cr, -4, top - 8, right + 10, 14, 4);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 3, 3);
        artkit::linearStops(cr, 0, top - 8, 0, top + 6, {{0, p.cabinetLight.lighter(0.2)}, {1, p.cabinet}});
        cairo_fill_preserve(cr);
        stroke(cr, p.wallDark.darker(0.5), 1.2);

        // The chest of coins on the counter.
        const double cx = chest[0], cy = chest[1], cw = chest[2], ch = chest[3];
        // The chest's height sets only the lid and where the box begins. The box's foot follows
        // the counter: for y = 300 and a height of 100 the lid measures 42, the box starts near
        // 323 and it ends 2 above the counter.
        const double lidH = ch * 0.42, boxY = cy + lidH * 0.55;
        // The lid, thrown open behind the heap: its velvet lining faces us.
        auto lid = [&] {
            cairo_move_to(cr, cx + 4, boxY + 2);
            cairo_line_to(cr, cx - 8, cy - lidH * 0.5);
            cairo_curve_to(cr, cx + cw * 0.15, cy - lidH * 1.25, cx + cw * 0.85, cy - lidH * 1.25,
                           cx + cw + 8, cy - lidH * 0.5);
            cairo_line_to(cr, cx + cw - 4, boxY + 2);
            cairo_close_path(cr);
        };
        lid();
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 2, 4);
        artkit::linearStops(cr, 0, cy - lidH * 1.1, 0, boxY,
                            {{0, p.velvet.lighter(0.15)}, {1, p.velvetDark}});
        cairo_fill_preserve(cr);
        // The gold rim and the dark line are strokes of the same shape. Because the first uses up
        // the path, the lid is laid out again for the second.
        stroke(cr, p.trim, 3.5);
        lid();
        stroke(cr, p.wallDark.darker(0.5), 1);
        // The heap of coins.
        artkit::Rng rng(artkit::seedOf("shop chest"));
        for (int i = 0; i < 46; ++i) {
            // t is the coin's place across the chest. The sine makes the heap highest in the
            // middle, where a coin may lie up to 0.9 of the lid's height above the rim, and flat
            // at both ends.
            const double t = rng.uniform();
            const double hx = cx + 14 + t * (cw - 28);
            const double hump = std::sin(t * kPi) * lidH * 0.9;
            const double hy = boxY + 4 - rng.uniform() * hump;
            drawCoin(cr, hx, hy, rng.range(7, 10), rng.range(0.45, 1), p.trim, p.trimDark);
        }
        // The box.
        artkit::roundedRect(cr, cx, boxY, cw, top - boxY - 2, 6);
        // The box comes after the heap and covers the lower coins, so they seem to lie inside it.
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 3, 4);
        artkit::linearStops(cr, 0, boxY, 0, top,
                            {{0, p.cabinetLight.lighter(0.15)}, {1, p.cabinet.darker(0.2)}});
        cairo_fill_preserve(cr);
        stroke(cr, p.wallDark.darker(0.5), 1.5);
        // Both bands are 8 wide and stand 18 in from the box's sides, hence the 26 on the right.
        for (double bx : {cx + 18, cx + cw - 26}) {
            cairo_rectangle(cr, bx, boxY, 8, top - boxY - 2);
            artkit::linearStops(cr, bx, 0, bx + 8, 0, {{0, p.trim.lighter(0.3)}, {1, p.trimDark}});
            cairo_fill(cr);
        }
        // The lock plate.
        artkit::roundedRect(cr, cx + cw / 2 - 10, boxY + 6, 20, 22, 4);
        artkit::linearStops(cr, 0, boxY + 6, 0, boxY + 28, {{0, p.trim.lighter(0.35)}, {1, p.trimDark}});
        cairo_fill_preserve(cr);
        stroke(cr, p.trimDark.darker(0.5), 1);
        artkit::circlePath(cr, cx + cw / 2, boxY + 15, 2.5);
        p.wallDark.darker(0.5).use(cr);
        cairo_fill(cr);
        // A few coins spilt beside it.
        drawCoin(cr, cx + cw + 16, top - 5, 8, 0.35, p.trim, p.trimDark);
        drawCoin(cr, cx + cw + 30, top - 4, 8, 0.3, p.trim, p.trimDark);
        drawCoin(cr, cx - 12, top - 5, 8, 0.32, p.trim, p.trimDark);
    }

    void sign(cairo_t* cr) const {
        const std::vector<double> g = numbersOf(s, "sign", 4);
        // The first two numbers are the sign's centre, unlike those of the cabinet and the card,
        // which give a corner. The coin plate is given by its centre too.
        const double cx = g[0], cy = g[1], w = g[2], h = g[3];
        // Ropes up to the top edge.
        for (double rx : {cx - w * 0.35, cx + w * 0.35}) {
            cairo_move_to(cr, rx, 0);
            // The ropes end 4 below the board's upper edge and are drawn before the board, which
            // hides their ends.
            cairo_line_to(cr, rx, cy - h / 2 + 4);
            stroke(cr, Colour::parse("#c9a26b"), 3);
        }
        artkit::roundedRect(cr, cx - w / 2, cy - h / 2, w, h, 8);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 4, 5);
        artkit::linearStops(cr, 0, cy - h / 2, 0, cy + h / 2,
                            {{0, p.cabinetLight.lighter(0.15)}, {1, p.cabinet}});
        cairo_fill_preserve(cr);
        stroke(cr, p.wallDark.darker(0.6), 2);
        artkit::roundedRect(cr, cx - w / 2 + 4, cy - h / 2 + 4, w - 8, h - 8, 5);
        stroke(cr, p.trim, 1.5);
        artkit::drawTextCentred(cr, signStyle, signText, cx, cy);
    }

    void coinPlate(cairo_t* cr) const {
        const std::vector<double> c = numbersOf(s, "coin_plate", 4);
        // A corner radius of half the height rounds the ends fully.
        artkit::roundedRect(cr, c[0] - c[2] / 2, c[1] - c[3] / 2, c[2], c[3], c[3] / 2);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 2, 3);
        artkit::linearStops(cr, 0, c[1] - c[3] / 2, 0, c[1] + c[3] / 2,
                            {{0, p.cabinet.darker(0.2)}, {1, p.floor}});
        cairo_fill_preserve(cr);
        stroke(cr, p.trim, 1.8);
    }
};

// ---- Small pictures

// Three frames side by side: up (a breath of light, so that the whole cubby takes presses), pointer
// over (a warm glow inside a gold rim) and disabled (shaded).
artkit::Raster drawItemButton(const artkit::RecipeSection& button, const artkit::RecipeSection& backdrop) {
    // The button takes its size from the backdrop's cubby and uses the same corner radius of 8, so
    // it fits over the hollow without a size of its own to keep in step.
    const std::vector<double> cubby = numbersOf(backdrop, "cubby", 2);
    const int w = int(cubby[0]), h = int(cubby[1]);
    const Colour glow = button.colour("glow");
    artkit::Canvas canvas(3 * w, h);
    cairo_t* cr = canvas.cr();
    for (int frame = 0; frame < 3; ++frame) {
        const double x = frame * w;
        artkit::roundedRect(cr, x, 0, w, h, 8);
        (frame == 2 ? Colour{0, 0, 0, 0.3} : Colour{1, 1, 1, 0.04}).use(cr);
        cairo_fill(cr);
        // Only the middle frame, pointer over, gets the glow and the rim.
        if (frame != 1) continue;
        cairo_save(cr);
        artkit::roundedRect(cr, x, 0, w, h, 8);
        cairo_clip(cr);
        radialStops(cr, x + w / 2.0, h * 0.35, x + w / 2.0, h * 0.35, w * 0.75,
                    {{0, glow.withAlpha(0.5)}, {1, glow.withAlpha(0.06)}});
        cairo_paint(cr);
        cairo_restore(cr);
        artkit::roundedRect(cr, x + 1.5, 1.5, w - 3, h - 3, 7);
        stroke(cr, glow, 3);
    }
    return canvas.toRaster();
}

artkit::Raster drawCoinSpin(const artkit::RecipeSection& coins) {
    // Frame f shows the coin at f / frames of a turn, and the cosine of that angle is its squash.
    // Eight frames give 1, 0.71, 0, -0.71, -1 and back, so the last one is a step before the first
    // and the loop closes without a repeated picture.
    const int size = coins.integer("spin_size"), frames = coins.integer("frames");
    artkit::Canvas canvas(size * frames, size);
    for (int f = 0; f < frames; ++f)
        drawCoin(canvas.cr(), f * size + size / 2.0, size / 2.0, size / 2.0 - 2,
                 std::cos(f * 2 * kPi / frames), coins.colour("gold"), coins.colour("edge"));
    return canvas.toRaster();
}

artkit::Raster drawSmallCoin(const artkit::RecipeSection& coins) {
    // The coin is drawn with a squash of 1, face on, so it has no band at its side.
    const int size = coins.integer("small_size");
    artkit::Canvas canvas(size, size);
    artkit::circlePath(canvas.cr(), size / 2.0, size / 2.0 + 0.5, size / 2.0 - 1.5);
    artkit::paintSoftShadow(canvas.cr(), Colour{0, 0, 0, 0.5}, 0, 1, 1);
    drawCoin(canvas.cr(), size / 2.0, size / 2.0, size / 2.0 - 1.5, 1, coins.colour("gold"),
             coins.colour("edge"));
    return canvas.toRaster();
}

artkit::Raster drawTimes(const artkit::RecipeSection& coins) {
    const int size = coins.integer("times_size");
    artkit::Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double m = size * 0.24;
    cairo_move_to(cr, m, m);
    cairo_line_to(cr, size - m, size - m);
    cairo_move_to(cr, size - m, m);
    cairo_line_to(cr, m, size - m);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The cross is laid out twice because the stroke uses up the path. At a size of 20 the dark
    // one is 5.2 wide and the light one 2.6, which leaves a border of 1.3. The round ends set
    // above hold for both.
    stroke(cr, coins.colour("edge").darker(0.5), size * 0.26);
    cairo_move_to(cr, m, m);
    cairo_line_to(cr, size - m, size - m);
    cairo_move_to(cr, size - m, m);
    cairo_line_to(cr, m, size - m);
    stroke(cr, coins.colour("gold").lighter(0.5), size * 0.13);
    return canvas.toRaster();
}

artkit::Raster drawTag(const artkit::RecipeSection& tag, const artkit::TextStyle& style,
                       const Strings& strings) {
    const std::vector<double> size = numbersOf(tag, "size", 2);
    artkit::Canvas canvas{int(size[0]), int(size[1])};
    cairo_t* cr = canvas.cr();
    const Colour fill = tag.colour("fill"), edge = tag.colour("edge");
    // The outline is 1.5 wide, and setting the shape in by 1.5 keeps it off the picture's border.
    artkit::roundedRect(cr, 1.5, 1.5, size[0] - 3, size[1] - 3, (size[1] - 3) / 2);
    artkit::linearStops(cr, 0, 0, 0, size[1], {{0, fill.lighter(0.3)}, {0.5, fill}, {1, fill.darker(0.25)}});
    cairo_fill_preserve(cr);
    stroke(cr, edge, 1.5);
    artkit::roundedRect(cr, 3.5, 3, size[0] - 7, size[1] * 0.38, (size[1] - 7) / 2);
    Colour{1, 1, 1, 0.3}.use(cr);
    cairo_fill(cr);
    // The recipe holds a key into the string tables rather than the words themselves.
    artkit::drawTextCentred(cr, style, textOf(strings, tag.text("text"), tag.name), size[0] / 2, size[1] / 2);
    return canvas.toRaster();
}

// Frame 0 sold out, frame 1 full: an ink stamp, slightly turned.
artkit::Raster drawStamps(const artkit::RecipeSection& stamps, const artkit::TextStyle& style,
                          const Strings& strings) {
    const std::vector<double> size = numbersOf(stamps, "size", 2);
    const double w = size[0], h = size[1];
    artkit::Canvas canvas(int(w), int(h) * 2);
    cairo_t* cr = canvas.cr();
    // The order here is the order of the frames in the picture, so swapping the two pairs would
    // swap the stamps for whoever shows them by number.
    const std::pair<const char*, const char*> kinds[] = {{"sold_out", "sold_out_colour"},
                                                         {"full", "full_colour"}};
    for (int f = 0; f < 2; ++f) {
        const Colour colour = stamps.colour(kinds[f].second);
        cairo_save(cr);
        // The origin moves to the middle of the frame, so both stamps are drawn with the same
        // coordinates: with a height of 40 the second one is centred at y = 60.
        cairo_translate(cr, w / 2, h * f + h / 2);
        artkit::roundedRect(cr, -w / 2 + 2, -h / 2 + 2, w - 4, h - 4, 5);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 1, 1.5);
        colour.withAlpha(0.92).use(cr);
        cairo_fill_preserve(cr);
        stroke(cr, Colour{1, 1, 1, 0.85}, 1.5);
        artkit::roundedRect(cr, -w / 2 + 4.5, -h / 2 + 4.5, w - 9, h - 9, 3);
        stroke(cr, Colour{1, 1, 1, 0.45}, 1);
        artkit::drawTextCentred(cr, style, textOf(strings, stamps.text(kinds[f].first), stamps.name), 0, 0);
        cairo_restore(cr);
    }
    return canvas.toRaster();
}

// Frame k lights k of the pips: the pouch's level.
artkit::Raster drawPouchLevel(const artkit::RecipeSection& level) {
    const std::vector<double> size = numbersOf(level, "size", 2);
    const int pips = level.integer("pips");
    const double w = size[0], h = size[1];
    // There is one frame more than there are pips, because a level of 0 with none lit needs a
    // picture too.
    artkit::Canvas canvas(int(w), int(h) * (pips + 1));
    cairo_t* cr = canvas.cr();
    for (int f = 0; f <= pips; ++f) {
        const double y = f * h;
        artkit::roundedRect(cr, 0.5, y + 0.5, w - 1, h - 1, (h - 1) / 2);
        Colour{0.08, 0.04, 0.02, 0.85}.use(cr);
        cairo_fill_preserve(cr);
        stroke(cr, level.colour("lit").withAlpha(0.6), 1);
        for (int i = 0; i < pips; ++i) {
            // The pips are spread evenly about the middle, with 4 kept free at either end: five
            // pips in a width of 68 are 12 apart and lie at 10, 22, 34, 46 and 58.
            const double px = w / 2 + (i - (pips - 1) / 2.0) * (w - 8) / pips;
            artkit::polygonPath(cr, px, y + h / 2, h * 0.3, 4);
            // Frame 0 lights none and the last frame lights all, filling up from the left.
            if (i < f) {
                radialStops(cr, px - 1, y + h / 2 - 1, px, y + h / 2, h * 0.3,
                            {{0, Colour{1, 1, 0.9, 1}}, {1, level.colour("lit")}});
            } else {
                level.colour("unlit").use(cr);
            }
            cairo_fill(cr);
        }
    }
    return canvas.toRaster();
}

artkit::Raster drawCardText(const artkit::RecipeSection& line, const artkit::RecipeSection& texts,
                            const artkit::TextStyle& style, const Strings& strings) {
    // The lines share the size given in the common section, so they can take each other's place on
    // the card.
    const std::vector<double> size = numbersOf(texts, "size", 2);
    artkit::Canvas canvas{int(size[0]), int(size[1])};
    const std::string& text = textOf(strings, line.text("text"), line.name);
    // Text that is too wide stops the job here instead of being cut off at the picture's edge. A
    // line exactly as wide as the picture still passes.
    if (artkit::measureText(canvas.cr(), style, text).advance > size[0])
        line.fail(line.find("text"), "the card's line does not fit its picture");
    artkit::drawTextCentred(canvas.cr(), style, text, size[0] / 2, size[1] / 2);
    return canvas.toRaster();
}

artkit::Raster drawDialog(const artkit::RecipeSection& d, const artkit::Recipe& shop, const Palette& p,
                          const Strings& strings) {
    const std::vector<double> size = numbersOf(d, "size", 2);
    artkit::Raster panel = drawPanel(shop.section("dialog", "shop"), int(size[0]), int(size[1]));
    artkit::Canvas canvas(panel.width, panel.height);
    canvas.drawRaster(panel, 0, 0);
    cairo_t* cr = canvas.cr();
    artkit::drawTextCentred(cr, styleOf(shop, "dialog_heading"), textOf(strings, d.text("heading"), d.name),
                            size[0] / 2, 42);
    // The plate and the body text are both optional; a dialog without them gets only its panel and
    // heading.
    if (d.has("plate")) {
        const std::vector<double> plate = numbersOf(d, "plate", 4);
        drawWell(cr, plate[0], plate[1], plate[2], plate[3], plate[3] / 2, p.floor);
    }
    if (d.has("body")) {
        const artkit::TextStyle body = styleOf(shop, "dialog_body");
        const std::string& text = textOf(strings, d.text("body"), d.name);
        // This leaves at least 20 free on either side: a panel 300 wide takes up to 260 of text.
        if (artkit::measureText(cr, body, text).advance > size[0] - 40)
            d.fail(d.find("body"), "the dialog's text does not fit its panel");
        // With a plate the text moves up from 86 to 72.
        artkit::drawTextCentred(cr, body, text, size[0] / 2, d.has("plate") ? 72 : 86);
    }
    return canvas.toRaster();
}

artkit::Raster drawBlackdrop(const artkit::RecipeSection& b) {
    const std::vector<double> size = numbersOf(b, "size", 2);
    // One flat colour needs no canvas, so the raster is simply created filled with it.
    return artkit::Raster(int(size[0]), int(size[1]), b.colour("colour").toArgb());
}

}  // namespace

// The jobs refer to the recipes, the strings and the sink they were given, without copies, so
// these must stay alive and unchanged until the jobs have run.
void addShopJobs(const artkit::Recipe& shop, const artkit::Recipe& blocks, const artkit::Recipe& interface,
                 const Strings& strings, AssetSink& sink, JobRunner& jobs) {
    jobs.add("shop backdrop", [&] {
        // The palette, the styles and the painter are made inside the job because the backdrop
        // only refers to them; here they last until the picture has been handed over.
        const Palette palette = Palette::fromRecipe(shop);
        const artkit::RecipeSection& icons = shop.section("shop_icons");
        const IconPainter painter(icons, BlockPalette::fromRecipe(blocks), palette, icons.integer("size"));
        const artkit::RecipeSection& b = shop.section("shop_backdrop");
        const artkit::TextStyle signStyle = styleOf(shop, "sign");
        const artkit::TextStyle plateStyle = styleOf(shop, "plate");
        const Backdrop backdrop{b,
                                palette,
                                painter,
                                signStyle,
                                textOf(strings, b.text("sign_text"), b.name),
                                plateStyle,
                                textOf(strings, b.text("display_text"), b.name)};
        const std::vector<double> size = numbersOf(b, "size", 2);
        artkit::Canvas canvas{int(size[0]), int(size[1])};
        backdrop.draw(canvas);
        sink.image(b.text("item"), kGroup, canvas.toRaster());
    });
    for (const char* key : {"item", "preview"}) {
        // The key is captured by value, since the loop variable is gone by the time the job runs.
        // It names the picture's entry in the section and also selects the size: "item" reads
        // size, "preview" reads preview_size.
        jobs.add(std::string("shop icons ") + key, [&shop, &blocks, &sink, key] {
            const artkit::RecipeSection& icons = shop.section("shop_icons");
            const int size = icons.integer(std::string(key) == "item" ? "size" : "preview_size");
            sink.image(icons.text(key), kGroup,
                       drawIcons(icons, BlockPalette::fromRecipe(blocks), Palette::fromRecipe(shop), size),
                       kIconColumns, kIconRows);
        });
    }
    // The padlock is drawn at the same size as the cells of the item sheet, so that it fits over
    // an unlock's picture there.
    jobs.add("shop padlock", [&shop, &blocks, &sink] {
        const artkit::RecipeSection& icons = shop.section("shop_icons");
        sink.image(icons.text("padlock"), kGroup,
                   drawPadlock(icons, BlockPalette::fromRecipe(blocks), Palette::fromRecipe(shop), icons.integer("size")));
    });
    jobs.add("shop small pictures", [&] {
        const artkit::RecipeSection& button = shop.section("shop_item_button");
        sink.image(button.text("item"), kGroup, drawItemButton(button, shop.section("shop_backdrop")), 3, 1,
                   {{"states", "up,over,disabled"}});
        const artkit::RecipeSection& coins = shop.section("shop_coins");
        // The frame count passed on must be the one drawCoinSpin used, so both read it from the
        // same section.
        sink.image(coins.text("spin"), kGroup, drawCoinSpin(coins), coins.integer("frames"), 1);
        sink.image(coins.text("small"), kGroup, drawSmallCoin(coins));
        sink.image(coins.text("times"), kGroup, drawTimes(coins));
        const artkit::TextStyle tagStyle = styleOf(shop, "tag");
        for (const artkit::RecipeSection* tag : shop.ofKind("shop_tag"))
            sink.image(tag->name, kGroup, drawTag(*tag, tagStyle, strings));
        const artkit::RecipeSection& stamps = shop.section("shop_stamps");
        sink.image(stamps.text("item"), kGroup, drawStamps(stamps, styleOf(shop, "stamp"), strings), 1, 2);
        const artkit::RecipeSection& level = shop.section("shop_pouch_level");
        // The number of rows repeats the pips + 1 frames that drawPouchLevel stacks up; change the
        // two together.
        sink.image(level.text("item"), kGroup, drawPouchLevel(level), 1, level.integer("pips") + 1);
        const artkit::RecipeSection& texts = shop.section("shop_card_texts");
        const artkit::TextStyle cardStyle = styleOf(shop, "card");
        for (const artkit::RecipeSection* line : shop.ofKind("shop_card_text"))
            sink.image(line->name, kGroup, drawCardText(*line, texts, cardStyle, strings));
        const artkit::RecipeSection& blackdrop = shop.section("shop_blackdrop");
        sink.image(blackdrop.text("item"), kGroup, drawBlackdrop(blackdrop));
    });
    jobs.add("shop dialogs", [&] {
        const Palette palette = Palette::fromRecipe(shop);
        // The dialogs are drawn one after another in a single job, so one that fails its width
        // check also keeps those after it from being drawn.
        for (const artkit::RecipeSection* d : shop.ofKind("shop_dialog"))
            sink.image(d->name, kGroup, drawDialog(*d, shop, palette, strings));
    });
    addFontJobs(shop, sink, jobs);
    // The buttons need the interface recipe next to the shop's own, unlike the fonts, which are
    // made from the shop's recipe alone.
    addButtonJobs(shop, interface, sink, jobs);
}

}  // namespace contentgen
