/*
 * Paints the two pictures of the loading screen with cairo and queues one job for each. The logo
 * job renders the strip of blocks from the palette and passes it to drawLogo, which paints sky,
 * stars, blocks, words and the empty trough; the other job paints the bar alone with
 * drawProgressBar. Both painters take bar_width and bar_height from the same section, and the
 * trough is placed by the kBarX and kBarY that go out with the bar, so the two must change
 * together.
 */
#include "tools/contentgen/LoadingArt.h"

#include <cmath>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Rng.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/BlockArt.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/TitleLettering.h"

namespace contentgen {

using artkit::Colour;

namespace {

// The positions below are literals made for this size (400 is the middle across), so a new size
// needs new positions too.
constexpr int kWidth = 800, kHeight = 600;

// Paints frame `frame` of the block strip scaled to `size`, centred on (cx, cy).
void paintBlock(cairo_t* cr, cairo_surface_t* strip, int blockSize, int frame, double cx, double cy,
                double size, double angle, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // From here on one unit is a strip pixel.
    const double scale = size / blockSize;
    cairo_scale(cr, scale, scale);
    // The clip hides the strip's other frames, which the paint below would also cover.
    cairo_rectangle(cr, -blockSize / 2.0, -blockSize / 2.0, blockSize, blockSize);
    cairo_clip(cr);
    // Frames lie one under another. With blocks of 40, frame 2 puts the strip's top at -20 - 80 =
    // -100, so its rows 80 to 119 land on -20 to 20.
    cairo_set_source_surface(cr, strip, -blockSize / 2.0, -blockSize / 2.0 - frame * blockSize);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

}  // namespace

artkit::Raster drawLogo(const artkit::RecipeSection& s, const artkit::Raster& blockStrip, int blockSize) {
    artkit::Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    cairo_pattern_t* sky = cairo_pattern_create_radial(400, 230, 20, 400, 300, 560);
    s.colour("glow").addStop(sky, 0);
    s.colour("background_top").addStop(sky, 0.45);
    s.colour("background_bottom").addStop(sky, 1);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);

    // Stars and blocks draw from one generator, so another number of stars also moves the blocks.
    artkit::Rng rng(4);
    for (int i = 0; i < 160; ++i) {
        artkit::circlePath(cr, rng.range(0, kWidth), rng.range(0, kHeight), rng.range(0.4, 1.4));
        Colour{1, 1, 1, rng.range(0.15, 0.6)}.use(cr);
        cairo_fill(cr);
    }
    // Blocks tumbling through the dark, faint and out of the way of the title.
    cairo_surface_t* strip = artkit::surfaceFromRaster(blockStrip);
    for (int i = 0; i < 28; ++i) {
        const double x = rng.range(10, kWidth - 10), y = rng.range(10, kHeight - 10);
        // Leaves out blocks centred between x 70 and 730 and y 100 and 400, so fewer than 28 may
        // appear: (200, 300) is dropped, (200, 420) stays.
        if (std::abs(y - 250) < 150 && std::abs(x - 400) < 330) continue;
        paintBlock(cr, strip, blockSize, rng.below(6), x, y, rng.range(20, 46), rng.range(-0.6, 0.6),
                   rng.range(0.25, 0.55));
    }

    artkit::drawTextCentred(cr, titleLettering(88, 14, s.colour("glow").lighter(0.3).withAlpha(0.8)),
                            s.text("title"), 400, 160);

    artkit::TextStyle tagline;
    tagline.font.italic = true;
    tagline.size = 21;
    tagline.fillTop = tagline.fillBottom = Colour{0.92, 0.88, 1, 1};
    tagline.shadowDy = 2;
    tagline.shadowBlur = 2;
    tagline.shadowColour = Colour{0, 0, 0, 0.7};
    artkit::drawTextCentred(cr, tagline, s.text("tagline"), 400, 226);

    // The six colours in a row above the bar.
    for (int c = 0; c < 6; ++c) paintBlock(cr, strip, blockSize, c, 400 + (c - 2.5) * 44, 266, 36, 0, 1);
    cairo_surface_destroy(strip);

    // The trough the progress bar fills.
    const double w = s.integer("bar_width"), h = s.integer("bar_height");
    // The plate stands 3 pixels out from the bar and the inset below 1 pixel, which leaves a rim 2
    // pixels wide.
    artkit::roundedRect(cr, kBarX - 3, kBarY - 3, w + 6, h + 6, (h + 6) / 2);
    artkit::paintSoftShadow(cr, Colour{1, 1, 1, 0.25}, 0, 1, 1);
    Colour{0.04, 0.02, 0.1, 0.9}.use(cr);
    cairo_fill(cr);
    artkit::roundedRect(cr, kBarX - 1, kBarY - 1, w + 2, h + 2, (h + 2) / 2);
    cairo_pattern_t* inset = cairo_pattern_create_linear(0, kBarY, 0, kBarY + h);
    Colour{0, 0, 0, 0.8}.addStop(inset, 0);
    Colour{0.16, 0.12, 0.26, 0.9}.addStop(inset, 1);
    cairo_set_source(cr, inset);
    cairo_fill(cr);
    cairo_pattern_destroy(inset);

    artkit::TextStyle status;
    status.size = 17;
    status.font.bold = true;
    status.fillTop = status.fillBottom = Colour{0.85, 0.8, 1, 1};
    status.shadowDy = 1;
    status.shadowBlur = 1.5;
    status.shadowColour = Colour{0, 0, 0, 0.8};
    artkit::drawTextCentred(cr, status, s.text("status"), 400, kBarY + h + 28);
    return canvas.toRaster();
}

artkit::Raster drawProgressBar(const artkit::RecipeSection& s) {
    const int w = s.integer("bar_width"), h = s.integer("bar_height");
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    artkit::roundedRect(cr, 0, 0, w, h, h / 2.0);
    // Holds for the stripes and the shading too, so they may run past the rounded ends.
    cairo_clip(cr);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, w, 0);
    s.colour("bar_from").addStop(fill, 0);
    s.colour("bar_to").addStop(fill, 1);
    cairo_set_source(cr, fill);
    cairo_paint(cr);
    cairo_pattern_destroy(fill);
    // Slanted stripes give the bar a sense of motion.
    for (double x = -h; x < w + h; x += 18) {
        // Each stripe leans right by the bar's height. Starting at -h lets the first one end at
        // the top left corner, so no gap is left there.
        cairo_move_to(cr, x, h);
        cairo_line_to(cr, x + 9, h);
        cairo_line_to(cr, x + 9 + h, 0);
        cairo_line_to(cr, x + h, 0);
        cairo_close_path(cr);
    }
    Colour{1, 1, 1, 0.13}.use(cr);
    cairo_fill(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, 0, 0, h);
    Colour{1, 1, 1, 0.6}.addStop(shade, 0);
    Colour{1, 1, 1, 0.1}.addStop(shade, 0.45);
    Colour{0, 0, 0, 0}.addStop(shade, 0.55);
    Colour{0, 0, 0, 0.3}.addStop(shade, 1);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    return canvas.toRaster();
}

void addLoadingJobs(const artkit::Recipe& interface, const artkit::Recipe& blocks, AssetSink& sink,
                    JobRunner& jobs) {
    // The jobs keep a reference to this section, so the recipe must outlive them; the palette is
    // copied.
    const artkit::RecipeSection& loading = interface.section("loading");
    const BlockPalette palette = BlockPalette::fromRecipe(blocks);
    jobs.add("logo", [&loading, palette, &sink] {
        sink.image("logo", "loading", drawLogo(loading, drawBlockStrip(palette, palette.size), palette.size));
    });
    jobs.add("loading", [&loading, &sink] {
        sink.image("loading", "loading", drawProgressBar(loading), 1, 1,
                   {{"drawn_at", std::to_string(kBarX) + "," + std::to_string(kBarY)}});
    });
}

}  // namespace contentgen
