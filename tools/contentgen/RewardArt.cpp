#include "tools/contentgen/RewardArt.h"

#include <algorithm>
#include <cmath>

#include "tools/artkit/Canvas.h"
#include "tools/artkit/Colour.h"
#include "tools/artkit/Shapes.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

namespace {

using artkit::Colour;

// An ellipse of the coin's outline, squeezed across by the turn.
void coinOutline(cairo_t* cr, double cx, double cy, double r, double squeeze) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, std::max(squeeze, 0.02), 1);
    artkit::circlePath(cr, 0, 0, r);
    cairo_restore(cr);
}

void drawCoinFrame(cairo_t* cr, const artkit::RecipeSection& coin, double turn) {
    const double size = coin.integer("size");
    const Colour gold = coin.colour("gold"), rim = coin.colour("rim"), edge = coin.colour("edge");
    const Colour shine = coin.colour("shine");
    const double r = size / 2 - 2;
    const double c = std::cos(turn);
    const double squeeze = std::abs(c);
    // The rim's thickness shows beside the face as the coin turns away: the face slides towards the
    // side that comes forward.
    const double thickness = r * 0.16 * std::sin(turn);
    const double cx = size / 2, cy = size / 2;

    // A soft shadow below, then the rim band from the back face to the front.
    coinOutline(cr, cx + 1, cy + 2, r, std::max(squeeze, 0.18));
    Colour{0, 0, 0, 0.35}.use(cr);
    cairo_fill(cr);
    for (int step = 0; step <= 6; ++step) {
        const double t = step / 6.0;
        coinOutline(cr, cx - thickness / 2 + thickness * t, cy, r, squeeze);
        mix(edge, rim, t).use(cr);
        cairo_fill(cr);
    }
    const double fx = cx + thickness / 2;
    // The face: a bevelled rim ring and a lighter field, darker on its back.
    const Colour face = c >= 0 ? gold : gold.darker(0.12);
    coinOutline(cr, fx, cy, r, squeeze);
    artkit::linearStops(cr, fx - r, cy - r, fx + r, cy + r,
                        {{0, face.lighter(0.45)}, {0.5, face}, {1, face.darker(0.35)}});
    cairo_fill(cr);
    coinOutline(cr, fx, cy, r * 0.8, squeeze);
    artkit::linearStops(cr, fx - r, cy - r, fx + r, cy + r,
                        {{0, face.darker(0.25)}, {0.55, face.lighter(0.15)}, {1, face.lighter(0.4)}});
    cairo_fill(cr);
    coinOutline(cr, fx, cy, r * 0.74, squeeze);
    artkit::linearStops(cr, fx - r, cy - r, fx + r, cy + r, {{0, face.lighter(0.3)}, {1, face.darker(0.15)}});
    cairo_fill(cr);
    if (squeeze > 0.3) {
        cairo_save(cr);
        cairo_translate(cr, fx, cy);
        cairo_scale(cr, squeeze, 1);
        artkit::starPath(cr, 0.6, 1.2, r * 0.5, r * 0.22, 5);
        edge.withAlpha(0.35).use(cr);
        cairo_fill(cr);
        artkit::starPath(cr, 0, 0, r * 0.5, r * 0.22, 5);
        rim.darker(0.1).use(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // The glint: a light band across the face while it looks at the player.
    if (c > 0.55) {
        cairo_save(cr);
        coinOutline(cr, fx, cy, r - 1, squeeze);
        cairo_clip(cr);
        const double band = (1 - c) * 2.2 - 0.35;  // sweeps across as the face comes round
        cairo_pattern_t* p = cairo_pattern_create_linear(fx - r, cy - r, fx + r, cy + r);
        shine.withAlpha(0).addStop(p, std::clamp(band - 0.12, 0.0, 1.0));
        shine.withAlpha(0.75).addStop(p, std::clamp(band, 0.0, 1.0));
        shine.withAlpha(0).addStop(p, std::clamp(band + 0.12, 0.0, 1.0));
        cairo_set_source(cr, p);
        cairo_paint(cr);
        cairo_pattern_destroy(p);
        cairo_restore(cr);
    }
    // The coin's outer line.
    coinOutline(cr, fx, cy, r, squeeze);
    edge.withAlpha(0.8).use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A twinkle on the rim once a turn, as the face comes full on.
    if (c > 0.97) {
        artkit::starPath(cr, cx + r * 0.55, cy - r * 0.6, r * 0.42, r * 0.06, 4);
        shine.use(cr);
        cairo_fill(cr);
    }
}

}  // namespace

artkit::Raster drawCoinWinStrip(const artkit::RecipeSection& coin) {
    const int size = coin.integer("size"), frames = coin.integer("frames");
    artkit::Raster strip(size * frames, size);
    for (int f = 0; f < frames; ++f) {
        artkit::Canvas canvas(size, size);
        drawCoinFrame(canvas.cr(), coin, 2 * M_PI * f / frames);
        strip.paste(canvas.toRaster(), f * size, 0);
    }
    return strip;
}

void addRewardJobs(const artkit::Recipe& rewards, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* coin : rewards.ofKind("coin_win")) {
        jobs.add(coin->name, [coin, &sink] {
            sink.image(coin->name, "rewards", drawCoinWinStrip(*coin), coin->integer("frames"), 1);
        });
    }
}

}  // namespace contentgen
