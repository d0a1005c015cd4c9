/*
 * Paints the settings dialogs' panels, row strip, knob and switch marks from the sections of one
 * recipe. addSettingsJobs walks the sections by kind and registers one job for each picture; a job
 * calls a draw function, which paints on its own canvas and returns a raster for the sink. The
 * panel jobs share the dialog frame and the wells' colours. Positions come from the recipe as
 * plain number lists, which are checked for length before use.
 */
#include "tools/contentgen/SettingsArt.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Recipe.h"
#include "tools/artkit/Shapes.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/PanelArt.h"

namespace contentgen {

using artkit::Colour;

namespace {

constexpr const char* kGroup = "settings";

struct Size {
    int width = 0, height = 0;
};

// Fractions are cut off, so 120.7 becomes 120. The reads after the check rely on fail not
// returning, since a short list has no second number.
Size sizeOf(const artkit::RecipeSection& s) {
    const std::vector<double> n = s.numbers("size");
    if (n.size() != 2 || n[0] < 1 || n[1] < 1) s.fail(s.find("size"), "size wants a width and a height");
    return {int(n[0]), int(n[1])};
}

// The numbers of every value of key, each list of the expected length.
std::vector<std::vector<double>> shapes(const artkit::RecipeSection& s, const std::string& key,
                                        size_t count) {
    std::vector<std::vector<double>> out;
    for (const std::string& value : s.all(key)) {
        std::vector<double> n;
        // std::stod throws on a word that does not start with a number, which ends the drawing
        // instead of yielding a wrong shape.
        for (const std::string& word : artkit::splitWords(value)) n.push_back(std::stod(word));
        if (n.size() != count) s.fail(s.find(key), key + " wants " + std::to_string(count) + " numbers");
        out.push_back(n);
    }
    return out;
}

// A knob's groove: a dark slot with a lit lower lip and end caps, as wide as the knob's path.
void drawTrack(cairo_t* cr, const artkit::RecipeSection& wells, double x1, double x2, double y) {
    const double h = 10, pad = 8;
    // x1 and x2 are the ends of the path and the groove runs 8 past both: for 100 and 300 it
    // starts at 92 and is 216 wide.
    drawWell(cr, x1 - pad, y - h / 2, x2 - x1 + 2 * pad, h, h / 2, wells.colour("track"));
    // Tick marks under the groove, a quarter of the range apart.
    const Colour light = wells.colour("track_light");
    // Between 100 and 300 the ticks fall at 100, 150, 200, 250 and 300; those at the ends and the
    // middle are 6 tall, the two between them 4.
    for (int i = 0; i <= 4; ++i) {
        const double x = x1 + (x2 - x1) * i / 4;
        // Rounding puts the two-pixel tick on whole pixels when y is whole, so its edges stay
        // sharp.
        cairo_rectangle(cr, std::round(x) - 1, y + h / 2 + 4, 2, i % 2 == 0 ? 6 : 4);
    }
    light.withAlpha(0.6).use(cr);
    cairo_fill(cr);
}

artkit::Raster drawSettingsPanel(const artkit::RecipeSection& panel, const artkit::RecipeSection& frame,
                                 const artkit::RecipeSection& wells) {
    const Size size = sizeOf(panel);
    artkit::Canvas canvas(size.width, size.height);
    // The frame goes down first because the wells are sunk into it; drawn later it would cover
    // them.
    canvas.drawRaster(drawPanel(frame, size.width, size.height), 0, 0);
    cairo_t* cr = canvas.cr();
    const Colour fill = wells.colour("fill");
    // The lists read: a well is x, y, width, height and corner radius; a track is left end, right
    // end and centre height; a ring is centre and radius; a box is corner and side.
    for (const auto& w : shapes(panel, "well", 5)) drawWell(cr, w[0], w[1], w[2], w[3], w[4], fill);
    for (const auto& t : shapes(panel, "track", 3)) drawTrack(cr, wells, t[0], t[1], t[2]);
    // A ring is a square well whose corner radius is half its side: centre 50, 60 with radius 10
    // gives a 20 by 20 well at 40, 50.
    for (const auto& r : shapes(panel, "ring", 3))
        drawWell(cr, r[0] - r[2], r[1] - r[2], 2 * r[2], 2 * r[2], r[2], fill);
    for (const auto& b : shapes(panel, "box", 3)) drawWell(cr, b[0], b[1], b[2], b[2], 6, fill);
    return canvas.toRaster();
}

// Three frames side by side: up (a faint bar), pointer over (lit), chosen (gold, raised).
artkit::Raster drawRowStrip(const artkit::RecipeSection& s) {
    const Size size = sizeOf(s);
    // The recipe's size is that of one frame, so the strip is three times as wide.
    artkit::Canvas canvas(size.width * 3, size.height);
    cairo_t* cr = canvas.cr();
    // The bar rides high in its row, where the name's letters sit.
    const double inset = 2, r = 9, barHeight = s.number("bar_height");
    for (int frame = 0; frame < 3; ++frame) {
        const double x = frame * size.width + inset, y = 1, w = size.width - 2 * inset, h = barHeight;
        artkit::roundedRect(cr, x, y, w, h, r);
        // The path laid here serves both branches: the first two frames fill and outline it and go
        // on to the next, the chosen frame shades it below.
        if (frame < 2) {
            s.colour(frame == 0 ? "up" : "over").use(cr);
            cairo_fill_preserve(cr);
            Colour{1, 1, 1, frame == 0 ? 0.08 : 0.3}.use(cr);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            continue;
        }
        // The shadow comes before the fill so that the bar covers its inner part. The fill after
        // it relies on the path still being there.
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 1.5, 2);
        artkit::linearStops(cr, 0, y, 0, y + h,
                            {{0, s.colour("chosen_top")},
                             {0.55, s.colour("chosen_bottom")},
                             {1, s.colour("chosen_bottom").darker(0.2)}});
        cairo_fill_preserve(cr);
        s.colour("chosen_edge").use(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        artkit::roundedRect(cr, x + 3, y + 2, w - 6, h * 0.42, r - 3);
        artkit::linearStops(cr, 0, y, 0, y + h * 0.45,
                            {{0, Colour{1, 1, 1, 0.5}}, {1, Colour{1, 1, 1, 0.05}}});
        cairo_fill(cr);
    }
    return canvas.toRaster();
}

artkit::Raster drawKnob(const artkit::RecipeSection& s) {
    const Size size = sizeOf(s);
    artkit::Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    // The margins are 2 at the left, right and top but 3 at the bottom, which leaves room for the
    // shadow cast downwards.
    const double x = 2, y = 2, w = size.width - 4, h = size.height - 5;
    artkit::roundedRect(cr, x, y, w, h, 6);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 2, 1.5);
    // The gradient runs from left to right, although its colours are named top and bottom.
    artkit::linearStops(
        cr, x, 0, x + w, 0,
        {{0, s.colour("top").lighter(0.2)}, {0.45, s.colour("top")}, {1, s.colour("bottom")}});
    cairo_fill_preserve(cr);
    s.colour("edge").use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Grip: three grooves across the middle.
    for (int i = -1; i <= 1; ++i) {
        // The grooves lie 5 apart around the middle. Each is a dark line with a light one right
        // below it, which makes it look cut in.
        const double gy = y + h / 2 + i * 5;
        cairo_rectangle(cr, x + 5, gy - 1, w - 10, 1);
        s.colour("edge").withAlpha(0.7).use(cr);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 5, gy, w - 10, 1);
        Colour{1, 1, 1, 0.5}.use(cr);
        cairo_fill(cr);
    }
    return canvas.toRaster();
}

// The mark at the left of a picture as wide as the switch and its label.
artkit::Raster drawMark(const artkit::RecipeSection& s) {
    const Size size = sizeOf(s);
    artkit::Canvas canvas(size.width, size.height);
    cairo_t* cr = canvas.cr();
    const Colour colour = s.colour("colour"), glow = s.colour("glow");
    // Half the height serves as both x and y of the dot's centre, so the dot keeps to the square
    // at the left however wide the picture is.
    const double c = size.height / 2.0;
    const std::string kind = s.text("kind");
    if (kind == "dot") {
        artkit::circlePath(cr, c, c, c * 0.42);
        artkit::paintSoftShadow(cr, glow.withAlpha(0.9), 0, 0, 3);
        cairo_pattern_t* p = cairo_pattern_create_radial(c - 2, c - 2, 0, c, c, c * 0.42);
        colour.lighter(0.6).addStop(p, 0);
        colour.addStop(p, 0.6);
        glow.addStop(p, 1);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    } else if (kind == "tick") {
        // The tick is laid out on a grid of 28 units to the picture's height: at 28 pixels a unit
        // is 1, at 56 it is 2.
        const double u = size.height / 28.0;
        cairo_move_to(cr, 6 * u, 14 * u);
        cairo_line_to(cr, 12 * u, 21 * u);
        cairo_line_to(cr, 24 * u, 5 * u);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.7}, 0, 1.5, 1.5, 5 * u);
        // The same path is stroked twice, 5.5 units wide and then 3, which leaves 1.25 units of
        // the glow colour on either side.
        glow.use(cr);
        cairo_set_line_width(cr, 5.5 * u);
        cairo_stroke_preserve(cr);
        colour.use(cr);
        cairo_set_line_width(cr, 3 * u);
        cairo_stroke(cr);
    } else {
        s.fail(s.find("kind"), "kind is dot or tick");
    }
    return canvas.toRaster();
}

}  // namespace

// The jobs keep pointers and references into the recipe and to the sink, so both must outlive the
// run of the jobs.
void addSettingsJobs(const artkit::Recipe& settings, AssetSink& sink, JobRunner& jobs) {
    const artkit::RecipeSection& frame = settings.section("dialog", "settings");
    const artkit::RecipeSection& wells = settings.section("wells");
    for (const artkit::RecipeSection* panel : settings.ofKind("panel")) {
        jobs.add(panel->name, [panel, &frame, &wells, &sink] {
            sink.image(panel->name, kGroup, drawSettingsPanel(*panel, frame, wells));
        });
    }
    for (const artkit::RecipeSection* rows : settings.ofKind("rows")) {
        jobs.add(rows->name, [rows, &sink] {
            sink.image(rows->name, kGroup, drawRowStrip(*rows), 3, 1, {{"states", "up,over,chosen"}});
        });
    }
    for (const artkit::RecipeSection* knob : settings.ofKind("knob"))
        jobs.add(knob->name, [knob, &sink] { sink.image(knob->name, kGroup, drawKnob(*knob)); });
    for (const artkit::RecipeSection* mark : settings.ofKind("mark"))
        jobs.add(mark->name, [mark, &sink] { sink.image(mark->name, kGroup, drawMark(*mark)); });
}

}  // namespace contentgen
