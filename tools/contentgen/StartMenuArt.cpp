/*
 * A single job draws the title, the panel and the bomb, each on its own canvas, and passes the
 * finished pictures to the sink under fixed names. Colours, the title's words and the panel's size
 * come from the recipe section; the other measures are fixed here. Each picture is painted from
 * back to front, with shadows first and highlights or trim last.
 */
#include "tools/contentgen/StartMenuArt.h"

#include <cmath>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/TitleLettering.h"

namespace contentgen {

using artkit::Colour;

namespace {

artkit::Raster drawTitle(const artkit::RecipeSection& s) {
    artkit::Canvas canvas(640, 130);
    artkit::drawTextCentred(canvas.cr(), titleLettering(80, 12, Colour{0.55, 0.4, 0.95, 0.75}),
                            s.text("title"), 320, 62);
    return canvas.toRaster();
}

artkit::Raster drawPanel(const artkit::RecipeSection& s) {
    const int w = s.integer("panel_width"), h = s.integer("panel_height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Colour trim = s.colour("panel_trim");
    // The panel sits 6 pixels in from the edge to leave room for its shadow. This one path serves
    // the shadow, the fill and both strokes, so it must survive until the last stroke.
    artkit::roundedRect(cr, 6, 6, w - 12, h - 12, 22);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.55}, 0, 4, 5);
    artkit::linearStops(cr, 0, 0, 0, h, {{0, s.colour("panel").lighter(0.08)}, {1, s.colour("panel")}});
    cairo_fill_preserve(cr);
    trim.darker(0.5).use(cr);
    cairo_set_line_width(cr, 3.5);
    cairo_stroke_preserve(cr);
    // The thinner trim over the darker 3.5 pixel line leaves one pixel of dark edge on either
    // side.
    trim.use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    artkit::roundedRect(cr, 14, 14, w - 28, h - 28, 16);
    trim.withAlpha(0.35).use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return canvas.toRaster();
}

// A round bomb with a shine, its cap and a curling fuse.
artkit::Raster drawBomb(const artkit::RecipeSection& s) {
    const int w = 84, h = 96;
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    const Colour body = s.colour("bomb"), fuse = s.colour("fuse");
    // The ball spans 8 to 72 across and 26 to 90 down, leaving the top for cap and fuse.
    const double cx = 40, cy = 58, r = 32;
    artkit::circlePath(cr, cx, cy, r);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.6}, 2, 4, 4);
    // The inner circle sits up and to the left, so the light seems to come from there.
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.45, 2, cx, cy, r);
    body.lighter(0.55).addStop(p, 0);
    body.addStop(p, 0.5);
    body.darker(0.6).addStop(p, 1);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.42, cy - r * 0.42);
    cairo_rotate(cr, -0.7);
    cairo_scale(cr, 1, 0.55);
    artkit::circlePath(cr, 0, 0, r * 0.28);
    // Restoring drops the tilt and squash but keeps the path, which stays an ellipse.
    cairo_restore(cr);
    Colour{1, 1, 1, 0.45}.use(cr);
    cairo_fill(cr);
    artkit::roundedRect(cr, cx + 8, cy - r - 6, 18, 14, 3);
    artkit::linearStops(cr, cx + 8, 0, cx + 26, 0,
                        {{0, Colour{0.75, 0.75, 0.8, 1}}, {1, Colour{0.35, 0.35, 0.42, 1}}});
    cairo_fill(cr);
    // The fuse starts at the middle of the cap's top edge and curls up to (78, 2).
    cairo_move_to(cr, cx + 17, cy - r - 6);
    cairo_curve_to(cr, cx + 20, cy - r - 22, cx + 34, cy - r - 16, cx + 38, cy - r - 24);
    fuse.darker(0.5).use(cr);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    fuse.use(cr);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    return canvas.toRaster();
}

}  // namespace

void addStartMenuJobs(const artkit::Recipe& console, AssetSink& sink, JobRunner& jobs) {
    // The job keeps this reference, so the recipe must outlive it.
    const artkit::RecipeSection& menu = console.section("start_menu");
    jobs.add("start menu", [&menu, &sink] {
        sink.image("iStartTitle", "start menu", drawTitle(menu));
        sink.image("iStartPanel", "start menu", drawPanel(menu));
        sink.image("iBomb", "start menu", drawBomb(menu));
    });
}

}  // namespace contentgen
