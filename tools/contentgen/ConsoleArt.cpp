/*
 * Paints the console around the game board and the pictures that go with it: plates, holders,
 * banners, mode titles, board backing and frame, and the darkness pieces. addConsoleJobs reads the
 * recipe and queues jobs that call the draw functions and hand the rasters to the sink by name.
 * The draw functions work on canvases of their own, so the jobs share just the recipe and the
 * sink. The board's rectangle, held in Hole, ties the sizes together: the face is cut around it,
 * and the backing, frame and overlay are sized from it.
 */
#include "tools/contentgen/ConsoleArt.h"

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
#include "tools/contentgen/Gradients.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kPulseFrames = 8;

// The board's opening in console pixels. The console leaves it unpainted, and the board pictures
// take their size from it, so they fit as long as they all read the same layout section.
struct Hole {
    int x, y, w, h;
    static Hole of(const artkit::RecipeSection& layout) {
        return {layout.integer("board_x"), layout.integer("board_y"), layout.integer("board_width"),
                layout.integer("board_height")};
    }
};

// The outline grows with the size, 15 / 12 = 1.25 pixels for a plate's label. Callers that want
// another font, glow or outline overwrite the fields afterwards.
artkit::TextStyle labelText(double size, const Colour& fill, const Colour& outline) {
    artkit::TextStyle t;
    t.font.bold = true;
    t.size = size;
    t.fillTop = fill;
    t.fillBottom = fill.darker(0.15);
    t.outline = size / 12;
    t.outlineColour = outline;
    t.shadowDy = 1.5;
    t.shadowBlur = 1.5;
    t.shadowColour = Colour{0, 0, 0, 0.6};
    return t;
}

// A rivet of the trim colour, lit from the top left.
void rivet(cairo_t* cr, const Colour& trim, double cx, double cy, double r) {
    // The dark disc goes first, one pixel lower and one larger, so that it shows as a shadow
    // around the rivet's lower edge.
    artkit::circlePath(cr, cx, cy + 1, r + 1);
    Colour{0, 0, 0, 0.5}.use(cr);
    cairo_fill(cr);
    artkit::circlePath(cr, cx, cy, r);
    // The gradient's centre is moved up and left by 0.4 of the radius, which puts the highlight
    // there while the outer circle stays on the rivet.
    radialStops(cr, cx - r * 0.4, cy - r * 0.4, cx, cy, r,
                {{0, trim.lighter(0.6)}, {0.55, trim}, {1, trim.darker(0.45)}});
    cairo_fill(cr);
}

// A recessed panel: darker inside, shadow along its top and left, light along its bottom and right.
void recess(cairo_t* cr, const Colour& deep, const Colour& trim, double x, double y, double w, double h) {
    artkit::roundedRect(cr, x, y, w, h, 10);
    deep.withAlpha(0.55).use(cr);
    cairo_fill_preserve(cr);
    // Clips only ever shrink in cairo, so the panel's clip is set inside a save and restore;
    // without them the later drawing would stay confined to this panel. The caller's clip, which
    // keeps the board's opening free, comes back with the restore.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 2, 3, 4, 4);
    cairo_restore(cr);
    // The current path is not part of the state that cairo_restore brings back, so the panel's
    // path has to be dropped here or it would be stroked along with the outline.
    cairo_new_path(cr);
    // Half a pixel further out than the panel, with the corner radius raised from 10 to 10.5 to
    // keep both curves parallel.
    artkit::roundedRect(cr, x - 0.5, y - 0.5, w + 1, h + 1, 10.5);
    trim.withAlpha(0.55).use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
}

}  // namespace

// Paints the whole 800 by 600 console as one picture, so that gradient and grain run on without a
// seam across the pieces that addConsoleJobs cuts from it.
artkit::Raster drawConsole(const artkit::RecipeSection& layout, const artkit::RecipeSection& palette) {
    const Hole hole = Hole::of(layout);
    const Colour panel = palette.colour("panel"), trim = palette.colour("trim"),
                 deep = palette.colour("deep");
    artkit::Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_rectangle(cr, hole.x, hole.y, hole.w, hole.h);
    // Under the even-odd rule a point inside both rectangles counts as outside, so the clip keeps
    // the face and leaves out the board's opening.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);

    // The face: lit from the top, with a grain of the area's material.
    artkit::linearStops(cr, 0, 0, 0, kHeight,
                        {{0, panel.lighter(0.18)}, {0.5, panel}, {1, panel.darker(0.3)}});
    cairo_paint(cr);
    artkit::Raster grain(kWidth, kHeight);
    // The seed comes from the palette's name, so a console keeps its grain from run to run, and
    // renaming a palette changes its grain.
    const artkit::Noise noise(artkit::seedOf(palette.name));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Dividing x by 90 but y by 14 stretches the noise sideways into long horizontal
            // streaks.
            const double n = noise.fbm(x / 90.0, y / 14.0, 4);
            // The sign picks light or dark and the amount becomes the opacity: 0.5 gives white at
            // 0.035, -0.5 gives black at 0.06. Dark streaks are the stronger ones.
            const Colour c = n > 0 ? Colour{1, 1, 1, n * 0.07} : Colour{0, 0, 0, -n * 0.12};
            grain.at(x, y) = c.toArgb();
        }
    canvas.drawRaster(grain, 0, 0);

    // Inlaid trim along the outer edge and the side panels' wells.
    artkit::roundedRect(cr, 5.5, 5.5, kWidth - 11, kHeight - 11, 12);
    // The wide dark stroke is laid first and the narrow bright one over it, which leaves (3 - 1.4)
    // / 2 = 0.8 pixels of dark edge on both sides of the trim.
    trim.darker(0.5).use(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    trim.use(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    // Both wells stop 10 pixels short of the board and 12 short of the screen's edge: the left one
    // runs from 12 to hole.x - 10, the right one from sideRight to 788.
    const double sideLeft = 12, sideRight = hole.x + hole.w + 10;
    recess(cr, deep, trim, sideLeft, 14, hole.x - 22, kHeight - 28);
    recess(cr, deep, trim, sideRight, 14, kWidth - sideRight - 12, kHeight - 28);
    // The rivets sit 10 pixels in from the corners of the two wells, so these numbers have to
    // follow any change to the recess calls above.
    for (double x : {sideLeft + 10, hole.x - 20.0, sideRight + 10, kWidth - 22.0})
        for (double y : {24.0, kHeight - 24.0}) rivet(cr, trim, x, y, 4);

    // The board's bevel: a dark lip inside the hole's edge, light on the console around it.
    cairo_reset_clip(cr);
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    cairo_rectangle(cr, hole.x, hole.y, hole.w, hole.h);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    // Keeps the bevel out of the opening: the shapes below reach around the board, and whatever
    // falls inside it is cut away.
    cairo_clip(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, hole.x - 3, hole.y - 3, hole.w + 6, hole.h + 6);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.7}, 0, 0, 5, 6);
    cairo_rectangle(cr, hole.x - 2, hole.y - 2, hole.w + 4, hole.h + 4);
    trim.withAlpha(0.8).use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return canvas.toRaster();
}

namespace {

// The board's backing: dark glass with a faint grid of its cells.
artkit::Raster drawBoardBack(const Hole& hole, int blockSize) {
    artkit::Canvas canvas(hole.w, hole.h);
    cairo_t* cr = canvas.cr();
    artkit::linearStops(cr, 0, 0, 0, hole.h,
                        {{0, Colour{0.05, 0.05, 0.14, 0.92}}, {1, Colour{0.02, 0.02, 0.07, 0.96}}});
    cairo_paint(cr);
    Colour{1, 1, 1, 0.05}.use(cr);
    cairo_set_line_width(cr, 1);
    // The added 0.5 centres a one-pixel line on a pixel column, so it stays sharp instead of
    // spreading over two.
    for (int x = blockSize; x < hole.w; x += blockSize) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, hole.h);
    }
    // Rows are counted up from the bottom, so the preview row is a whole block high and a
    // remainder ends up at the top: height 250 with blocks of 40 gives lines at 210, 170 and on to
    // 10.
    for (int y = hole.h - blockSize; y > 0; y -= blockSize) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, hole.w, y + 0.5);
    }
    // One stroke for the whole grid keeps the crossings as faint as the lines; separate strokes
    // would add up there.
    cairo_stroke(cr);
    // The preview row at the bottom sits apart.
    cairo_rectangle(cr, 0, hole.h - blockSize, hole.w, blockSize);
    Colour{1, 1, 1, 0.04}.use(cr);
    cairo_fill(cr);
    return canvas.toRaster();
}

// A gilt ring around the board, drawn over the blocks' edges.
artkit::Raster drawBoardFrame(const Hole& hole) {
    // The ring lies outside the board, so the picture is 6 pixels larger on each side and has to
    // be placed 6 pixels left of and above the opening.
    const int m = 6;
    artkit::Canvas canvas(hole.w + 2 * m, hole.h + 2 * m);
    cairo_t* cr = canvas.cr();
    cairo_rectangle(cr, 0.5, 0.5, hole.w + 2 * m - 1, hole.h + 2 * m - 1);
    cairo_rectangle(cr, m, m, hole.w, hole.h);
    // With the even-odd rule the fill below covers just the ring and leaves the board's area
    // clear.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    const Colour gold{0.95, 0.76, 0.29, 1};
    artkit::linearStops(cr, 0, 0, hole.w, hole.h,
                        {{0, gold.lighter(0.4)}, {0.5, gold}, {1, gold.darker(0.45)}});
    cairo_fill(cr);
    // A 1.5 pixel line centred 1.5 pixels outside the board darkens the ring near its inner edge,
    // from 0.75 to 2.25 pixels out.
    cairo_rectangle(cr, m - 1.5, m - 1.5, hole.w + 3, hole.h + 3);
    Colour{0.2, 0.1, 0.02, 0.9}.use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return canvas.toRaster();
}

// A plate of the left console: its label above a dark well that its number shows in.
artkit::Raster drawPlate(const artkit::RecipeSection& style, const std::string& label) {
    const int w = style.integer("width"), h = style.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    artkit::roundedRect(cr, 1, 1, w - 2, h - 2, 12);
    style.colour("face").use(cr);
    cairo_fill_preserve(cr);
    const Colour rim = style.colour("rim");
    // The same two-stroke rim as on the console: a dark line of 2.4 with a bright one of 1.1 on
    // top leaves a thin dark edge on either side.
    rim.darker(0.45).use(cr);
    cairo_set_line_width(cr, 2.4);
    cairo_stroke_preserve(cr);
    rim.use(cr);
    cairo_set_line_width(cr, 1.1);
    cairo_stroke(cr);
    artkit::drawTextCentred(cr, labelText(15, style.colour("label"), style.colour("label_outline")), label,
                            w / 2.0, 16);
    // The well starts below the label, which is centred at 16, and ends 10 pixels above the
    // plate's bottom, so a plate must be more than 40 high to have one.
    artkit::roundedRect(cr, 10, 30, w - 20, h - 40, 8);
    style.colour("well").use(cr);
    cairo_fill_preserve(cr);
    Colour{1, 1, 1, 0.18}.use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.toRaster();
}

// A holder of the right console: a label over a recessed tray.
artkit::Raster drawHolder(const artkit::RecipeSection& holder, const artkit::RecipeSection& plate) {
    // The size and label come from the holder's own section, the colours from the plate style, so
    // holders and plates match. No rim is drawn here; drawHolderRim makes it as a separate
    // picture.
    const int w = holder.integer("width"), h = holder.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    artkit::roundedRect(cr, 1, 1, w - 2, h - 2, 14);
    plate.colour("face").use(cr);
    cairo_fill(cr);
    artkit::drawTextCentred(cr, labelText(15, plate.colour("label"), plate.colour("label_outline")),
                            holder.text("label"), w / 2.0, 16);
    artkit::roundedRect(cr, 9, 30, w - 18, h - 39, 10);
    plate.colour("well").use(cr);
    cairo_fill(cr);
    return canvas.toRaster();
}

// The holder's rim, drawn over its contents.
artkit::Raster drawHolderRim(int w, int h, const Colour& rim) {
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    // The inset of 1.5 is half the stroke's width, so the 3 pixel line just touches the picture's
    // edge and is not cut off.
    artkit::roundedRect(cr, 1.5, 1.5, w - 3, h - 3, 14);
    rim.darker(0.45).use(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke_preserve(cr);
    rim.use(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
    return canvas.toRaster();
}

// Frames of a glow that swells and fades around the holder, side by side.
artkit::Raster drawHolderPulse(int w, int h, const Colour& glow) {
    artkit::Raster strip(w * kPulseFrames, h);
    for (int f = 0; f < kPulseFrames; ++f) {
        artkit::Canvas canvas(w, h);
        cairo_t* cr = canvas.cr();
        // One full cosine wave over the strip: frame 0 gives 0, frame 2 gives 0.5, frame 4 gives
        // 1, and frame 7 is falling back towards frame 0, so the loop has no jump. The glow's
        // opacity thus runs from 0.2 to 0.8.
        const double strength = 0.5 - 0.5 * std::cos(2 * M_PI * f / kPulseFrames);
        artkit::roundedRect(cr, 5, 5, w - 10, h - 10, 12);
        artkit::paintSoftShadow(cr, glow.withAlpha(0.2 + 0.6 * strength), 0, 0, 4, 3);
        strip.paste(canvas.toRaster(), f * w, 0);
    }
    return strip;
}

// A ribbon across the board with its text.
artkit::Raster drawBanner(const artkit::RecipeSection& style, const artkit::RecipeSection& banner) {
    const int w = style.integer("width"), h = style.integer("height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Colour c = banner.colour("colour");
    const double top = h * 0.2, bottom = h * 0.8;
    // Tails folded behind the ribbon's ends.
    for (int side : {0, 1}) {
        // A tail spans 40 pixels from its outer end, and the ribbon drawn later starts at 30, so
        // it hides the tail's inner 14 pixels. The point at 20 cuts the notch into the outer end.
        const double x0 = side ? w - 4 : 4, x1 = side ? w - 44 : 44;
        cairo_move_to(cr, x0, top + 10);
        cairo_line_to(cr, x1, top + 10);
        cairo_line_to(cr, x1, bottom + 10);
        cairo_line_to(cr, x0, bottom + 10);
        cairo_line_to(cr, side ? w - 20 : 20, (top + bottom) / 2 + 10);
        cairo_close_path(cr);
        c.darker(0.45).use(cr);
        cairo_fill(cr);
    }
    artkit::roundedRect(cr, 30, top, w - 60, bottom - top, 8);
    // The shadow is painted before the ribbon's fill, which then covers the part that falls inside
    // the ribbon; the path is still in place for that fill.
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 4, 6);
    artkit::linearStops(cr, 0, top, 0, bottom, {{0, c.lighter(0.35)}, {0.5, c}, {1, c.darker(0.3)}});
    cairo_fill_preserve(cr);
    Colour{1, 0.93, 0.6, 1}.use(cr);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The outline is set to a fixed 2.2 below, in place of the share of the size from labelText,
    // so it keeps its width when the loop makes the text smaller.
    artkit::TextStyle text =
        labelText(style.number("text_size"), style.colour("text_top"), style.colour("outline"));
    text.font.family = "DejaVu Serif";
    text.fillBottom = style.colour("text_bottom");
    text.outline = 2.2;
    text.shadowDy = 3;
    text.shadowBlur = 3;
    // Long texts shrink until they fit the ribbon between its ends.
    while (artkit::measureText(cr, text, banner.text("text")).advance > w - 100) text.size *= 0.95;
    artkit::drawTextCentred(cr, text, banner.text("text"), w / 2.0, (top + bottom) / 2);
    return canvas.toRaster();
}

// Splits the titles at each bar sign and stacks one frame per title in their written order, so a
// title's place in the text is its frame number.
artkit::Raster drawModeTitles(const artkit::RecipeSection& section) {
    const int w = section.integer("width"), h = section.integer("height");
    std::vector<std::string> titles;
    const std::string all = section.text("titles");
    // The piece after the last bar sign is taken too, so "A||B" gives "A", an empty title and "B",
    // and a text without a bar sign gives one title.
    for (size_t from = 0;;) {
        const size_t bar = all.find('|', from);
        titles.push_back(all.substr(from, bar == std::string::npos ? std::string::npos : bar - from));
        if (bar == std::string::npos) break;
        from = bar + 1;
    }
    artkit::Raster strip(w, h * int(titles.size()));
    artkit::TextStyle text = labelText(38, Colour{1, 0.98, 0.9, 1}, Colour{0.1, 0.05, 0.2, 1});
    text.font.family = "DejaVu Serif";
    text.fillBottom = Colour{0.8, 0.86, 1, 1};
    text.glow = 8;
    text.glowColour = Colour{0.3, 0.5, 1, 0.7};
    // The title lies over the board for the whole game: blocks that rise under it must show through.
    const double opacity = section.number("opacity", 1.0);
    for (size_t i = 0; i < titles.size(); ++i) {
        // An empty title keeps its blank frame, so the frames after it do not move up.
        if (titles[i].empty()) continue;
        artkit::Canvas canvas(w, h);
        artkit::drawTextCentred(canvas.cr(), text, titles[i], w / 2.0, h / 2.0);
        // Fading the finished picture treats glow, outline and fill as one; drawing each of them
        // half transparent would let the lower layers show through the upper ones.
        artkit::Canvas faded(w, h);
        faded.drawRaster(canvas.toRaster(), 0, 0, opacity);
        strip.paste(faded.toRaster(), 0, int(i) * h);
    }
    return strip;
}

// Darkness with a soft round light in its middle.
artkit::Raster drawFlashlight(int size, const Colour& dark) {
    artkit::Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double c = size / 2.0;
    // The light is clear out to 0.18 of the size and fully dark from 0.5 on. For size 200 that is
    // 36 and 100 pixels, with the middle stop at 36 + 0.6 * 64 = 74.4. Cairo extends a gradient's
    // last colour outwards, so the corners are dark as well.
    cairo_pattern_t* p = cairo_pattern_create_radial(c, c, size * 0.18, c, c, size * 0.5);
    // Alpha 0 of the same colour, so the fade changes opacity alone and brings in no other tint.
    dark.withAlpha(0).addStop(p, 0);
    dark.withAlpha(dark.a * 0.6).addStop(p, 0.6);
    dark.addStop(p, 1);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    // The context holds its own reference to its source, so this gives up just the one from the
    // create call.
    cairo_pattern_destroy(p);
    return canvas.toRaster();
}

// A glowing stroke through a piece, horizontal or vertical, or a glowing dot for an intersection.
artkit::Raster drawOutlinePiece(int w, int h, const Colour& line, const Colour& glow) {
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    if (w == h) {
        artkit::circlePath(cr, w / 2.0, h / 2.0, 2.6);
    } else if (w > h) {
        // The bar runs one pixel past both ends, so the picture's edge cuts it and neighbouring
        // pieces join without a visible end. In a height of 12 it covers 4.5 to 7.5.
        cairo_rectangle(cr, -1, h / 2.0 - 1.5, w + 2, 3);
    } else {
        cairo_rectangle(cr, w / 2.0 - 1.5, -1, 3, h + 2);
    }
    artkit::paintSoftShadow(cr, glow.withAlpha(0.9), 0, 0, 2.5, 2);
    line.use(cr);
    cairo_fill(cr);
    return canvas.toRaster();
}

artkit::Raster drawPauseMeter() {
    artkit::Canvas canvas(170, 14);
    cairo_t* cr = canvas.cr();
    // Inset by half the line's width, so the one-pixel border falls on whole pixels; the radius of
    // 6.5 is half the height and makes round ends.
    artkit::roundedRect(cr, 0.5, 0.5, 169, 13, 6.5);
    artkit::linearStops(cr, 0, 0, 170, 0, {{0, Colour::parse("#7ad0ff")}, {1, Colour::parse("#3a6aff")}});
    cairo_fill_preserve(cr);
    Colour{1, 1, 1, 0.7}.use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.toRaster();
}

}  // namespace

// The jobs hold references and pointers to the recipe's sections and to the sink, so both must
// live until the last job has run. Hole is copied into them, as it is a local variable here.
void addConsoleJobs(const artkit::Recipe& console, AssetSink& sink, JobRunner& jobs) {
    const artkit::RecipeSection& layout = console.section("console_layout");
    const Hole hole = Hole::of(layout);
    for (const artkit::RecipeSection* palette : console.ofKind("console")) {
        jobs.add("console " + palette->name, [&layout, palette, hole, &sink] {
            const artkit::Raster all = drawConsole(layout, *palette);
            const std::string n = palette->name;
            // Top and bottom are as wide as the board while left and right take the full height,
            // so the four pieces meet around the opening without overlapping.
            sink.image("iConsoleTop" + n, "console", all.crop(hole.x, 0, hole.w, hole.y));
            sink.image("iConsoleBottom" + n, "console",
                       all.crop(hole.x, hole.y + hole.h, hole.w, kHeight - hole.y - hole.h));
            sink.image("iConsoleLeft" + n, "console", all.crop(0, 0, hole.x, kHeight));
            sink.image("iConsoleRight" + n, "console",
                       all.crop(hole.x + hole.w, 0, kWidth - hole.x - hole.w, kHeight));
        });
    }
    const artkit::RecipeSection& plate = console.section("plate_style");
    jobs.add("console plates", [&console, &plate, &sink, hole] {
        for (const artkit::RecipeSection* p : console.ofKind("plate"))
            sink.image(p->name, "console", drawPlate(plate, p->text("label")));
        for (const artkit::RecipeSection* holder : console.ofKind("holder"))
            sink.image(holder->name, "console", drawHolder(*holder, plate));
        // This holder is looked up by name because its rim and pulse are separate pictures of the
        // same size as the holder, to be laid exactly over it.
        const artkit::RecipeSection& trophies = console.section("holder", "iConsoleTrophyHolder");
        const int w = trophies.integer("width"), h = trophies.integer("height");
        sink.image("iConsoleTrophyHolderBevel", "console", drawHolderRim(w, h, plate.colour("rim")));
        sink.image("iConsoleTrophyHolderPulse", "console", drawHolderPulse(w, h, plate.colour("rim")),
                   kPulseFrames, 1);
        sink.image("iPauseMeter", "console", drawPauseMeter());
        sink.image("iBoardBack", "board",
                   drawBoardBack(hole, console.section("console_layout").integer("block_size")));
        sink.image("iConsoleFrame", "board", drawBoardFrame(hole));
    });
    const artkit::RecipeSection& bannerStyle = console.section("banner_style");
    for (const artkit::RecipeSection* banner : console.ofKind("banner")) {
        // The banner pointer is captured by value because the loop changes it for the next job.
        jobs.add(banner->name, [&bannerStyle, banner, &sink] {
            sink.image(banner->name, "banners", drawBanner(bannerStyle, *banner));
        });
    }
    for (const artkit::RecipeSection* titles : console.ofKind("mode_titles")) {
        jobs.add(titles->name, [titles, &sink] {
            const artkit::Raster strip = drawModeTitles(*titles);
            // The number of rows is worked out from the strip, one row per title, so adding a
            // title to the recipe needs no change here.
            sink.image(titles->name, "banners", strip, 1, strip.height / titles->integer("height"));
        });
    }
    jobs.add("darkness and outline", [&console, &sink, hole] {
        const artkit::RecipeSection& dark = console.section("darkness");
        // One shade serves the overlay and both flashlights, so the edge of a light matches the
        // plain darkness around it.
        const Colour shade = dark.colour("overlay");
        // The overlay reaches 17 pixels past the board's opening on each side, which adds 34 to
        // its width and height.
        constexpr int kInset = 17;
        sink.image("iPlayAreaOverlay", "board",
                   artkit::Raster(hole.w + 2 * kInset, hole.h + 2 * kInset, shade.toArgb()));
        sink.image("iFlashlight", "board", drawFlashlight(dark.integer("flashlight"), shade));
        sink.image("iFlashlightLarge", "board", drawFlashlight(dark.integer("flashlight_large"), shade));
        const artkit::RecipeSection& outline = console.section("outline");
        const Colour line = outline.colour("colour"), glow = outline.colour("glow");
        // The sizes pick the shapes in drawOutlinePiece: 12 by 12 the dot, 12 by 22 the vertical
        // line, 22 by 12 the horizontal one. All share the thickness of 12, so line and dot
        // centres agree.
        sink.image("iHintIntersectLL", "board", drawOutlinePiece(12, 12, line, glow));
        sink.image("iHintRightEdge", "board", drawOutlinePiece(12, 22, line, glow));
        sink.image("iHintTopEdge", "board", drawOutlinePiece(22, 12, line, glow));
    });
}

}  // namespace contentgen
