/*
 * Draws the high score panel, the name prompt, the titles and the mode plates, and queues them
 * together with the buttons. Panel and prompt both start from composeFrame, which stretches the
 * nine dialog pieces to a wanted size by repeating the sides and the centre, and then paint their
 * own content on top. Sizes, labels and most positions come from the recipe sections, in pixels of
 * the image being drawn.
 */
#include "tools/contentgen/HighScoreArt.h"

#include <cmath>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/ButtonArt.h"
#include "tools/contentgen/DialogArt.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;

namespace {

constexpr const char* kGroup = "high scores";

artkit::TextStyle textStyle(const artkit::Recipe& r, const char* name) {
    return artkit::TextStyle::fromRecipe(r.section("highscore_text", name));
}

// Fills the rectangle with the raster repeated from (ox, oy).
void tile(cairo_t* cr, const artkit::Raster& piece, double x, double y, double w, double h, double ox,
          double oy) {
    // A frame exactly two corners wide or high has no middle, so there is nothing to fill.
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* surface = artkit::surfaceFromRaster(piece);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_matrix_t m;
    // A pattern matrix maps from the canvas to the pattern, hence the minus: with ox 20, canvas x
    // 20 reads column 0 of the piece.
    cairo_matrix_init_translate(&m, -ox, -oy);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(surface);
}

std::array<int, 4> quad(const artkit::RecipeSection& s, const char* key) {
    const std::vector<double> v = s.numbers(key);
    if (v.size() != 4) s.fail(s.find(key), std::string(key) + " takes x y width height");
    // Fractions are cut off, so 12.8 becomes 12.
    return {int(v[0]), int(v[1]), int(v[2]), int(v[3])};
}

// Draws text with its ink's left edge at x, centred on cy like drawTextCentred.
void drawTextLeft(cairo_t* cr, const artkit::TextStyle& style, const std::string& text, double x, double cy) {
    const artkit::TextExtents e = artkit::measureText(cr, style, text);
    // Half the ink width turns the left edge into a centre: ink from 2 to 62 is 60 wide, so the
    // centre passed on is x + 30.
    artkit::drawTextCentred(cr, style, text, x + (e.inkRight - e.inkLeft) / 2, cy);
}

artkit::Raster drawPanel(const artkit::Recipe& recipe, const artkit::Recipe& interface) {
    const artkit::RecipeSection& p = recipe.section("highscore_panel");
    const int width = p.integer("width"), height = p.integer("height");
    artkit::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    canvas.drawRaster(
        composeFrame(drawDialogPieces(interface.section("dialog", p.text("frame"))), width, height), 0, 0);

    // A soft light behind the title.
    cairo_pattern_t* light = cairo_pattern_create_radial(width / 2.0, 50, 10, width / 2.0, 50, width * 0.45);
    Colour{0.45, 0.35, 0.85, 0.35}.addStop(light, 0);
    // The outer stop keeps the same colour with alpha 0, so the light fades out without shifting
    // in hue.
    Colour{0.45, 0.35, 0.85, 0}.addStop(light, 1);
    cairo_set_source(cr, light);
    cairo_rectangle(cr, 22, 22, width - 44, 110);
    cairo_fill(cr);
    cairo_pattern_destroy(light);

    // The seat of the mode plate.
    const auto [px, py, pw, ph] = quad(p, "plate");
    artkit::roundedRect(cr, px, py, pw, ph, 10);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 0, 2, 3);

    // The well: dark glass with a gold rim, the header band across its top and faint bands behind
    // every other row.
    const auto [wx, wy, ww, wh] = quad(p, "well");
    const double radius = 10;
    artkit::roundedRect(cr, wx, wy, ww, wh, radius);
    // The rounded path has to survive the shadow, because the fill and the clip below still use
    // it.
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 2, 4);
    p.colour("well_fill").use(cr);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // Keeps the header and the row bands inside the well's rounded corners until the restore.
    cairo_clip(cr);
    const int header = p.integer("header_height");
    artkit::linearStops(cr, 0, wy, 0, wy + header,
                        {{0, p.colour("header_top")}, {1, p.colour("header_bottom")}});
    cairo_rectangle(cr, wx, wy, ww, header);
    cairo_fill(cr);
    cairo_rectangle(cr, wx, wy + header - 1, ww, 1.5);
    p.colour("well_edge").withAlpha(0.7).use(cr);
    cairo_fill(cr);
    const int first = p.integer("first_row"), pitch = p.integer("row_pitch"), rows = p.integer("rows");
    // Rows count from 0 and the odd ones get a band. With first_row 150 and row_pitch 24 the bands
    // start at 174 and 222, measured from the top of the panel and not of the well.
    for (int r = 1; r < rows; r += 2) {
        cairo_rectangle(cr, wx + 4, first + r * pitch, ww - 8, pitch);
        p.colour("band").use(cr);
        cairo_fill(cr);
    }
    // Light falls into the well from the top.
    cairo_pattern_t* inner = cairo_pattern_create_linear(0, wy + header, 0, wy + header + 10);
    // Darkest right under the header and gone 10 pixels further down, which makes the header seem
    // to stand above the rows.
    Colour{0, 0, 0, 0.35}.addStop(inner, 0);
    Colour{0, 0, 0, 0}.addStop(inner, 1);
    cairo_set_source(cr, inner);
    cairo_rectangle(cr, wx, wy + header, ww, 10);
    cairo_fill(cr);
    cairo_pattern_destroy(inner);
    cairo_restore(cr);
    // Drawn after the restore and last of the well, so the rim lies over the ends of the header
    // band.
    artkit::roundedRect(cr, wx + 0.75, wy + 0.75, ww - 1.5, wh - 1.5, radius);
    p.colour("well_edge").use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    const artkit::TextStyle label = textStyle(recipe, "header");
    // Dividing by 2.0 keeps the half pixel of an odd header height.
    const double cy = wy + header / 2.0;
    const double nameX = p.number("name_x");
    // The rank, level and score positions are column centres, while name_x is the left edge of the
    // text.
    artkit::drawTextCentred(cr, label, p.text("rank_label"), p.number("rank_x"), cy);
    drawTextLeft(cr, label, p.text("name_label"), nameX, cy);
    artkit::drawTextCentred(cr, label, p.text("level_label"), p.number("level_x"), cy);
    artkit::drawTextCentred(cr, label, p.text("score_label"), p.number("score_x"), cy);

    // The groove the scroll buttons run along.
    const std::vector<double> g = p.numbers("groove");
    if (g.size() != 3) p.fail(p.find("groove"), "groove takes x, from y, to y");
    // The bar is 6 wide and centred on x, with a radius of 3 for round ends. The values 560, 150,
    // 400 give a bar from 557 to 563 that is 250 high, so the upper y has to come first.
    artkit::roundedRect(cr, g[0] - 3, g[1], 6, g[2] - g[1], 3);
    Colour{0, 0, 0, 0.5}.use(cr);
    cairo_fill_preserve(cr);
    p.colour("well_edge").withAlpha(0.45).use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.toRaster();
}

artkit::Raster drawTitle(const artkit::RecipeSection& t, const artkit::TextStyle& style) {
    artkit::Canvas canvas(t.integer("width"), t.integer("height"));
    artkit::drawTextCentred(canvas.cr(), style, t.text("text"), canvas.width() / 2.0, canvas.height() / 2.0);
    return canvas.toRaster();
}

// The frames stacked top to bottom: a plate with the mode's jewel and name.
artkit::Raster drawModes(const artkit::RecipeSection& m, const artkit::TextStyle& style) {
    const std::vector<std::string> names = m.list("names");
    const std::vector<Colour> jewels = m.colours("jewels");
    // The loop indexes both lists with the same i, so their lengths must agree.
    if (jewels.size() != names.size()) m.fail(m.find("jewels"), "one jewel per mode name");
    const int w = m.integer("width"), h = m.integer("height");
    artkit::Canvas canvas(w, h * int(names.size()));
    cairo_t* cr = canvas.cr();
    for (size_t i = 0; i < names.size(); ++i) {
        // Frames follow each other without a gap: at height 40 the third one starts at 80. The
        // gradient below uses the same y and so starts afresh on each plate.
        const double y = double(h) * double(i);
        artkit::roundedRect(cr, 1, y + 1, w - 2, h - 2, (h - 2) / 2.0);
        artkit::linearStops(cr, 0, y, 0, y + h, {{0, m.colour("plate_top")}, {1, m.colour("plate_bottom")}});
        cairo_fill_preserve(cr);
        m.colour("plate_edge").use(cr);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        const double jx = 20, jy = y + h / 2.0, r = h * 0.24;
        // The dark shape is 1.2 larger than the jewel drawn over it and shows as a thin rim.
        artkit::polygonPath(cr, jx, jy, r + 1.2, 4);
        Colour{0.04, 0.06, 0.19, 1}.use(cr);
        cairo_fill(cr);
        artkit::polygonPath(cr, jx, jy, r, 4);
        cairo_pattern_t* gem = cairo_pattern_create_radial(jx - r * 0.3, jy - r * 0.35, 0, jx, jy, r);
        jewels[i].lighter(0.6).addStop(gem, 0);
        jewels[i].addStop(gem, 0.55);
        jewels[i].darker(0.35).addStop(gem, 1);
        cairo_set_source(cr, gem);
        cairo_fill(cr);
        cairo_pattern_destroy(gem);
        // The name sits 8 pixels right of the middle, away from the jewel at the left end.
        artkit::drawTextCentred(cr, style, names[i], w / 2.0 + 8, jy);
    }
    return canvas.toRaster();
}

artkit::Raster drawPrompt(const artkit::Recipe& recipe, const artkit::Recipe& interface) {
    const artkit::RecipeSection& p = recipe.section("highscore_prompt");
    const int w = p.integer("width"), h = p.integer("height");
    artkit::Canvas canvas(w, h);
    canvas.drawRaster(composeFrame(drawDialogPieces(interface.section("dialog", p.text("frame"))), w, h), 0,
                      0);
    cairo_t* cr = canvas.cr();
    // The text heights are fixed and do not follow the height in the recipe, so a much lower
    // prompt would need new ones.
    artkit::drawTextCentred(cr, textStyle(recipe, "prompt_heading"), p.text("heading"), w / 2.0, 46);
    const artkit::TextStyle body = textStyle(recipe, "prompt_body");
    artkit::drawTextCentred(cr, body, p.text("body"), w / 2.0, 82);
    artkit::drawTextCentred(cr, body, p.text("body2"), w / 2.0, 103);
    return canvas.toRaster();
}

}  // namespace

// Pieces come in kDialogPieces order. Corners are taken to be square and the sides as thick as a
// corner is wide, so only the first piece is measured. Width and height should be at least two
// corners, or the corners overlap.
artkit::Raster composeFrame(const std::array<artkit::Raster, 9>& pieces, int width, int height) {
    artkit::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    const int c = pieces[0].width;
    const int right = width - c, bottom = height - c;
    // Each strip starts its pattern at its own top left corner. At width 300 with corners of 20
    // the top strip covers 20 to 280, and a piece cut short at the far end does not show because
    // sides are uniform along their length.
    tile(cr, pieces[8], c, c, width - 2 * c, height - 2 * c, c, c);
    tile(cr, pieces[1], c, 0, width - 2 * c, c, c, 0);
    tile(cr, pieces[3], right, c, c, height - 2 * c, right, c);
    tile(cr, pieces[5], c, bottom, width - 2 * c, c, c, bottom);
    tile(cr, pieces[7], 0, c, c, height - 2 * c, 0, c);
    canvas.drawRaster(pieces[0], 0, 0);
    canvas.drawRaster(pieces[2], right, 0);
    canvas.drawRaster(pieces[4], right, bottom);
    canvas.drawRaster(pieces[6], 0, bottom);
    return canvas.toRaster();
}

void addHighScoreJobs(const artkit::Recipe& highscores, const artkit::Recipe& interface, AssetSink& sink,
                      JobRunner& jobs) {
    // These jobs run after this function has returned. Capturing by reference works for its
    // reference parameters, whose objects belong to the caller, but would not for a local
    // variable.
    jobs.add("high-score panel", [&] { sink.image("iHsPanel", kGroup, drawPanel(highscores, interface)); });
    jobs.add("high-score prompt", [&] {
        sink.image(highscores.section("highscore_prompt").text("item"), kGroup,
                   drawPrompt(highscores, interface));
    });
    jobs.add("high-score titles", [&] {
        // All titles share one job, so their text style is read just once.
        const artkit::TextStyle style = textStyle(highscores, "title");
        for (const artkit::RecipeSection* title : highscores.ofKind("highscore_title"))
            sink.image(title->name, kGroup, drawTitle(*title, style));
    });
    jobs.add("high-score modes", [&] {
        const artkit::RecipeSection& modes = highscores.section("highscore_modes");
        // Must equal the number of plates drawModes stacks, which comes from the same list.
        const int frames = int(modes.list("names").size());
        sink.image(modes.text("item"), kGroup, drawModes(modes, textStyle(highscores, "mode")), 1, frames);
    });
    for (const artkit::RecipeSection* button : highscores.ofKind("highscore_button")) {
        const artkit::RecipeSection& style = interface.section("button_style", button->text("style"));
        // The button pointer is a loop variable and is therefore copied, while style refers to a
        // section inside the interface recipe.
        jobs.add(button->name, [button, &style, &sink] {
            sink.image(button->name, "buttons", drawButtonImage(style, button->text("label"), ""), 3, 1,
                       {{"states", "up,over,disabled"}});
        });
    }
}

}  // namespace contentgen
