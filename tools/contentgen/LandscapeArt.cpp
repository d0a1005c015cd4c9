/*
 * Paints landscape pictures from recipe scenes. paintScene makes a canvas and passes the scene's
 * layer entries, in recipe order, to ScenePainter::paint, which looks up the layer type in a table
 * and draws over what is already there. Order also matters for placement: ridge leaves the ground
 * line that trees, rocks and other standing things use, and ledges leaves the shelves for crystals
 * and drips. Random layers seed their own generator, so a rerun draws the same picture. Grain is
 * only noted while painting and applied to the finished, opaque raster. addLandscapeJobs queues
 * one job per scene.
 */
#include "tools/contentgen/LandscapeArt.h"
#include "tools/contentgen/Gradients.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/LayerLine.h"
#include "tools/artkit/Noise.h"
#include "tools/artkit/Rng.h"
#include "tools/artkit/Shapes.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/MapLayerArt.h"

namespace contentgen {

using artkit::Colour;
using artkit::kBlack;
using artkit::kWhite;
using artkit::linearStops;

namespace {

// The line that things stand on: the top of the most recent ridge, sampled every few pixels.
struct Ground {
    // Pixels between samples: y[i] is the height at x = i * 4. profile, groundPath, tufts and the
    // snow and rim of ridge convert with this constant too.
    static constexpr int kStep = 4;
    std::vector<double> y;
    double at(double x) const {
        // Without a ridge so far the ground is at 0, the top edge of the picture. Otherwise the
        // height is interpolated between two samples: x = 10 gives i = 2.5, halfway between y[2]
        // and y[3]. Positions outside the line take its first or last height, which spots relies
        // on for x from -10 to w_ + 10.
        if (y.empty()) return 0;
        const double i = std::clamp(x / kStep, 0.0, double(y.size() - 1));
        const size_t a = size_t(i), b = std::min(a + 1, y.size() - 1);
        return y[a] + (y[b] - y[a]) * (i - double(a));
    }
};

// Draws one picture's layers on a borrowed cairo context. Use one painter per scene: ground_,
// ledges_ and grain_ carry over from layer to layer and are never reset.
class ScenePainter {
public:
    ScenePainter(cairo_t* cr, int width, int height) : cr_(cr), w_(width), h_(height) {}

    double grain() const { return grain_; }

    void paint(const artkit::LayerLine& a) {
        // A new layer type needs an entry here and a member function of this signature. The table
        // is built once, on first use; C++ guards that initialisation when several scene jobs get
        // here together, and afterwards it is only read.
        static const std::map<std::string, void (ScenePainter::*)(const artkit::LayerLine&)> kPainters = {
            {"sky", &ScenePainter::sky},           {"glow", &ScenePainter::glow},
            {"sun", &ScenePainter::sun},           {"stars", &ScenePainter::stars},
            {"clouds", &ScenePainter::clouds},     {"ridge", &ScenePainter::ridge},
            {"strata", &ScenePainter::strata},     {"water", &ScenePainter::water},
            {"trees", &ScenePainter::trees},       {"flowers", &ScenePainter::flowers},
            {"rocks", &ScenePainter::rocks},       {"windmills", &ScenePainter::windmills},
            {"pyramids", &ScenePainter::pyramids}, {"islands", &ScenePainter::islands},
            {"rays", &ScenePainter::rays},         {"seaweed", &ScenePainter::seaweed},
            {"coral", &ScenePainter::coral},       {"bubbles", &ScenePainter::bubbles},
            {"walls", &ScenePainter::walls},       {"drips", &ScenePainter::drips},
            {"crystals", &ScenePainter::crystals}, {"lanterns", &ScenePainter::lanterns},
            {"tunnels", &ScenePainter::tunnels},   {"cracks", &ScenePainter::cracks},
            {"ledges", &ScenePainter::ledges},     {"ruins", &ScenePainter::ruins},
            {"castle", &ScenePainter::castle},     {"snow", &ScenePainter::snow},
            {"mist", &ScenePainter::mist},         {"vignette", &ScenePainter::vignette},
            {"trails", &ScenePainter::trails},     {"gems", &ScenePainter::gems},
            {"spot", &ScenePainter::spot},         {"grain", &ScenePainter::setGrain},
        };
        const auto found = kPainters.find(a.type());
        if (found == kPainters.end()) a.fail("unknown layer type " + a.type());
        // Clip, source, line width and fill rule set by a layer are undone by the restore below.
        // The path is not part of cairo's saved state, so cairo_new_path has to clear leftovers,
        // or they would join the next layer's first shape.
        cairo_save(cr_);
        (this->*found->second)(a);
        cairo_restore(cr_);
        cairo_new_path(cr_);
    }

private:
    // Recipes give most places as shares of the picture: X(0.5) is 400 in a picture 800 wide.
    // Radii, size, amp and the depth of standing things are used as pixels; water's depth and
    // mist's height are shares again.
    double X(double share) const { return share * w_; }
    double Y(double share) const { return share * h_; }

    void sky(const artkit::LayerLine& a) {
        const double until = Y(a.number("until", 1));
        // Paints the whole picture, not just down to until: cairo continues the last gradient
        // colour past its end, so the rest takes the bottom colour.
        linearStops(cr_, 0, 0, 0, until, {{0, a.colour("top")}, {1, a.colour("bottom")}});
        cairo_paint(cr_);
    }

    void glow(const artkit::LayerLine& a) {
        const double x = X(a.number("x")), y = Y(a.number("y")), r = a.number("r");
        const Colour c = a.colour("colour");
        radialStops(cr_, x, y, r, {{0, c}, {0.4, c.withAlpha(c.a * 0.45)}, {1, c.withAlpha(0)}});
        cairo_paint(cr_);
    }

    void sun(const artkit::LayerLine& a) {
        const double x = X(a.number("x")), y = Y(a.number("y")), r = a.number("r");
        const Colour c = a.colour("colour"), halo = a.colour("glow", c.withAlpha(0.5));
        radialStops(cr_, x, y, r * 5,
                    {{0, halo}, {0.25, halo.withAlpha(halo.a * 0.35)}, {1, halo.withAlpha(0)}});
        cairo_paint(cr_);
        artkit::circlePath(cr_, x, y, r);
        radialStops(cr_, x - r * 0.3, y - r * 0.3, r * 1.4,
                    {{0, c.lighter(0.5)}, {0.7, c}, {1, c.darker(0.1)}});
        cairo_fill(cr_);
    }

    void stars(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const double until = Y(a.number("until", 0.5));
        for (int i = 0; i < a.count(); ++i) {
            const double x = rng.range(0, w_), y = rng.range(0, until);
            // Stars dim on the way down: full strength at the top, 0.3 of it at until. About six
            // in a hundred also get a four-pointed sparkle, five times as long as the star's
            // radius.
            const double fade = 1 - y / until * 0.7;
            const double r = rng.range(0.4, 1.3);
            artkit::circlePath(cr_, x, y, r);
            kWhite.withAlpha(rng.range(0.3, 0.95) * fade).use(cr_);
            cairo_fill(cr_);
            if (rng.chance(0.06)) {
                artkit::starPath(cr_, x, y, r * 5, r * 0.6, 4);
                kWhite.withAlpha(0.5 * fade).use(cr_);
                cairo_fill(cr_);
            }
        }
    }

    // A cloud: puffs over a flat base, lit from above, drawn apart and softened before it is laid on.
    void cloud(double x, double y, double size, const Colour& light, const Colour& shade, artkit::Rng& rng) {
        const int side = int(size * 3.4);  // room for the widest cluster of puffs
        artkit::Canvas puff(side, side);
        cairo_t* c = puff.cr();
        const double cx = side / 2.0, cy = side * 0.6;
        // Five to eight puffs in a row, 0.3 size apart around cx. Those near the ends are smaller:
        // with five puffs the middle one is scaled by 1.1 and the outer ones by 1.1 - 2 / 5 = 0.7.
        const int puffs = 5 + rng.below(4);
        for (int i = 0; i < puffs; ++i) {
            const double px = cx + (i - (puffs - 1) / 2.0) * size * 0.3 + rng.range(-0.08, 0.08) * size;
            const double pr = size * rng.range(0.26, 0.42) * (1.1 - std::abs(i - (puffs - 1) / 2.0) / puffs);
            artkit::circlePath(c, px, cy - pr * 0.45, pr);
        }
        artkit::roundedRect(c, cx - size * 0.95, cy - size * 0.16, size * 1.9, size * 0.3, size * 0.15);
        // The puffs and the base overlap in one path. The winding rule fills the overlaps;
        // even-odd would cut holes there.
        cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
        linearStops(c, 0, cy - size * 0.75, 0, cy + size * 0.15, {{0, light}, {0.55, light}, {1, shade}});
        cairo_fill(c);
        artkit::blurSurface(puff.surface(), std::max(1.0, size * 0.025));
        cairo_set_source_surface(cr_, puff.surface(), x - cx, y - cy);
        cairo_paint(cr_);
    }

    void clouds(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour light = a.colour("colour"), shade = a.colour("shade", light.darker(0.25));
        const double scale = a.number("scale", 1);
        for (int i = 0; i < a.count(); ++i) {
            const double y = Y(rng.range(a.number("from"), a.number("to")));
            cloud(rng.range(-50, w_ + 50), y, rng.range(60, 120) * scale, light, shade, rng);
        }
    }

    std::vector<double> profile(const artkit::LayerLine& a) const {
        const artkit::Noise noise(a.seed());
        const double base = Y(a.number("y")), amp = a.number("amp"), scale = a.number("scale");
        // rough 0 gives two octaves, the default 0.5 gives 2 + int(2.5) = 4 and 1 gives 7. More
        // octaves add finer jags to the broad outline.
        const int octaves = 2 + int(a.number("rough", 0.5) * 5);
        std::vector<double> ys;
        // Runs one step past the right edge, so the line covers the full width: for w_ = 800 the
        // samples go from 0 to 804, 202 in all. The result is never empty, which min_element in
        // ridge needs.
        for (int x = 0; x <= w_ + Ground::kStep; x += Ground::kStep)
            ys.push_back(base + amp * 1.8 * noise.fbm(x / scale, octaves, 0.5));  // fbm rarely leaves +-0.55
        return ys;
    }

    // Leaves the land as a closed path without filling it, so that ridge can both fill and clip
    // with it. The two pixels below the picture keep the bottom edge of the shape out of sight.
    void groundPath(const std::vector<double>& ys) {
        cairo_move_to(cr_, 0, h_ + 2);
        for (size_t i = 0; i < ys.size(); ++i) cairo_line_to(cr_, double(i) * Ground::kStep, ys[i]);
        cairo_line_to(cr_, w_ + Ground::kStep, h_ + 2);
        cairo_close_path(cr_);
    }

    // Called inside ridge's clip: specks are scattered over the full rectangle from top to the
    // bottom, and the clip removes those that fall above the land line. The seed is altered by
    // different numbers here, in mottle and in tufts, so that the three scatterings do not line
    // up.
    void speckle(const artkit::LayerLine& a, const Colour& base, double top, int count) {
        artkit::Rng rng(a.seed() * 7 + 3);
        for (int i = 0; i < count; ++i) {
            const double x = rng.range(0, w_), y = rng.range(top, h_);
            cairo_save(cr_);
            cairo_translate(cr_, x, y);
            cairo_scale(cr_, rng.range(2, 6), rng.range(0.8, 2));
            artkit::circlePath(cr_, 0, 0, 1);
            cairo_restore(cr_);
            (rng.chance(0.5) ? base.lighter(0.25) : base.darker(0.25))
                .withAlpha(rng.range(0.15, 0.35))
                .use(cr_);
            cairo_fill(cr_);
        }
    }

    // Broad light and dark patches, so that no stretch of land is one flat colour.
    void mottle(const artkit::LayerLine& a, const Colour& base, double top) {
        artkit::Rng rng(a.seed() * 13 + 1);
        // One patch per 6000 square pixels plus 4: land 800 wide and 300 high gets 44. The
        // constant keeps shallow strips from going without.
        const int count = int(w_ * (h_ - top) / 6000) + 4;
        for (int i = 0; i < count; ++i) {
            const double x = rng.range(0, w_), y = rng.range(top, h_), r = rng.range(40, 140);
            cairo_save(cr_);
            cairo_translate(cr_, x, y);
            cairo_scale(cr_, 1.0, rng.range(0.3, 0.6));
            // The gradient is set while the context is squashed vertically, and cairo fixes a
            // pattern to the space in force when it is set, so the round gradient turns into a
            // flat patch.
            const Colour tone = rng.chance(0.5) ? base.lighter(0.18) : base.darker(0.18);
            radialStops(cr_, 0, 0, r, {{0, tone.withAlpha(rng.range(0.15, 0.35))}, {1, tone.withAlpha(0)}});
            cairo_rectangle(cr_, -r, -r, 2 * r, 2 * r);
            cairo_fill(cr_);
            cairo_restore(cr_);
        }
    }

    // Blades of grass along and below the ridge line.
    void tufts(const artkit::LayerLine& a, const Colour& base, const std::vector<double>& ys, int count) {
        artkit::Rng rng(a.seed() * 17 + 5);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        for (int i = 0; i < count; ++i) {
            const double x = rng.range(0, w_);
            // The sample at or just left of x, held to the last index. Multiplying two random
            // draws below favours small drops, so the tufts crowd near the ridge line and thin out
            // down to 60 pixels.
            const size_t at = std::min(ys.size() - 1, size_t(x / Ground::kStep));
            const double y = ys[at] + rng.range(1, 60) * rng.uniform();
            const double height = rng.range(3, 8);
            for (int b = -1; b <= 1; ++b) {
                cairo_move_to(cr_, x + b * 1.5, y);
                cairo_line_to(cr_, x + b * 3, y - height * (b == 0 ? 1.2 : 0.8));
            }
            base.lighter(rng.range(0.1, 0.35)).withAlpha(0.75).use(cr_);
            cairo_set_line_width(cr_, 1.1);
            cairo_stroke(cr_);
        }
    }

    // Order matters here: the fill keeps the path for the clip, the land's texture and snow are
    // drawn inside the clip, and the rim follows once the clip is lifted. A ridge replaces the
    // ground line of an earlier one, so later trees, rocks or flowers stand on the latest.
    void ridge(const artkit::LayerLine& a) {
        const std::vector<double> ys = profile(a);
        const double top = *std::min_element(ys.begin(), ys.end());
        const Colour colour = a.colour("colour"), topColour = a.colour("top", colour.lighter(0.15));
        groundPath(ys);
        // The lower end is at least one pixel below top, so the gradient keeps a length even when
        // the whole ridge lies below the picture.
        linearStops(cr_, 0, top, 0, std::max(top + 1, double(h_)), {{0, topColour}, {1, colour}});
        cairo_fill_preserve(cr_);
        cairo_save(cr_);
        cairo_clip(cr_);
        mottle(a, colour, top);
        if (a.has("speckle")) speckle(a, colour, top, int(a.number("speckle") * w_ * (h_ - top) / 10000));
        if (a.has("tufts")) tufts(a, colour, ys, int(a.number("tufts") * w_ / 100));
        if (a.has("snow")) {
            // Snow on the parts that rise above the middle of the line.
            const double base = Y(a.number("y")), amp = a.number("amp");
            const artkit::Noise noise(a.seed() + 11);
            cairo_move_to(cr_, 0, ys[0]);
            for (size_t i = 0; i < ys.size(); ++i) cairo_line_to(cr_, double(i) * Ground::kStep, ys[i] - 1);
            for (size_t i = ys.size(); i-- > 0;) {
                // The snow gets deeper with the height above a level amp / 10 over the base, y
                // growing downwards. With base 400, amp 100 and a sample at 310, height is 80 and
                // the snow reaches down to 310 + 80 * 0.55 = 354 before noise. Lower samples give
                // 0 and leave only a sliver that the clip hides.
                const double height = std::max(0.0, base - amp * 0.1 - ys[i]);
                cairo_line_to(cr_, double(i) * Ground::kStep,
                              ys[i] + height * (0.55 + 0.3 * noise.at(double(i) * Ground::kStep / 30.0)));
            }
            cairo_close_path(cr_);
            const Colour snowColour = a.colour("snow");
            linearStops(cr_, 0, top, 0, base, {{0, snowColour.lighter(0.3)}, {1, snowColour}});
            cairo_fill(cr_);
        }
        cairo_restore(cr_);
        if (a.has("rim")) {
            cairo_new_path(cr_);
            // The offset of 0.8 is half the line width, so the rim's outer edge runs along the
            // ridge line. With no current point, cairo_line_to begins the path like cairo_move_to.
            for (size_t i = 0; i < ys.size(); ++i) cairo_line_to(cr_, double(i) * Ground::kStep, ys[i] + 0.8);
            a.colour("rim").use(cr_);
            cairo_set_line_width(cr_, 1.6);
            cairo_stroke(cr_);
        }
        ground_.y = ys;
    }

    void strata(const artkit::LayerLine& a) {
        const std::vector<Colour> colours = a.colours("colours");
        const artkit::Noise noise(a.seed());
        const double from = Y(a.number("from")), to = Y(a.number("to"));
        const int bands = int(colours.size());
        for (int b = 0; b < bands; ++b) {
            const double y0 = from + (to - from) * b / bands, y1 = from + (to - from) * (b + 1) / bands;
            // Both bands at a boundary use the same y, x and k for it: band b ends on edge(y1, x,
            // b + 1), which is how band b + 1 begins, so no gaps open between them. k shifts the
            // noise, so the boundaries do not run parallel. The last band ends in a straight line.
            auto edge = [&](double y, double x, int k) { return y + 14 * noise.fbm(x / 160.0 + k * 9.1, 4); };
            cairo_move_to(cr_, 0, edge(y0, 0, b));
            for (int x = 0; x <= w_; x += 8) cairo_line_to(cr_, x, edge(y0, x, b));
            for (int x = w_; x >= 0; x -= 8) cairo_line_to(cr_, x, b == bands - 1 ? y1 : edge(y1, x, b + 1));
            cairo_close_path(cr_);
            linearStops(cr_, 0, y0, 0, y1,
                        {{0, colours[size_t(b)].lighter(0.08)}, {1, colours[size_t(b)].darker(0.12)}});
            cairo_fill(cr_);
        }
        artkit::Rng rng(a.seed() + 5);
        for (int i = 0; i < int((to - from) * w_ / 900); ++i) {
            cairo_save(cr_);
            cairo_translate(cr_, rng.range(0, w_), rng.range(from, to));
            cairo_rotate(cr_, rng.range(-0.4, 0.4));
            cairo_scale(cr_, rng.range(2, 7), rng.range(1, 3));
            artkit::circlePath(cr_, 0, 0, 1);
            cairo_restore(cr_);
            kBlack.withAlpha(rng.range(0.15, 0.4)).use(cr_);
            cairo_fill(cr_);
        }
    }

    void water(const artkit::LayerLine& a) {
        const double y = Y(a.number("y")), depth = Y(a.number("depth"));
        const Colour c = a.colour("colour"), deep = a.colour("deep", c.darker(0.35));
        cairo_rectangle(cr_, 0, y, w_, depth);
        linearStops(cr_, 0, y, 0, y + depth, {{0, c.lighter(0.15)}, {1, deep}});
        cairo_fill(cr_);
        artkit::Rng rng(a.seed());
        const Colour shine = a.colour("shine", kWhite.withAlpha(0.35));
        for (int i = 0; i < int(w_ * depth / 900); ++i) {
            const double sy = rng.range(y + 2, y + depth - 2), sx = rng.range(0, w_);
            // Glints grow towards the lower edge, which reads as nearer: 0.5 of the drawn length
            // at the waterline and 1.5 at the bottom.
            const double len = rng.range(8, 40) * (0.5 + (sy - y) / depth);
            cairo_move_to(cr_, sx, sy);
            cairo_line_to(cr_, sx + len, sy);
            shine.withAlpha(shine.a * rng.range(0.4, 1)).use(cr_);
            cairo_set_line_width(cr_, 1.2);
            cairo_stroke(cr_);
        }
        cairo_move_to(cr_, 0, y + 0.5);
        cairo_line_to(cr_, w_, y + 0.5);
        shine.use(cr_);
        cairo_set_line_width(cr_, 1.5);
        cairo_stroke(cr_);
    }

    // Positions on the ground, back ones first so that nearer things overlap them.
    std::vector<std::pair<double, double>> spots(int count, double depth, artkit::Rng& rng) const {
        // Each x is drawn at random, up to 10 pixels outside the picture, and y lies 2 or more
        // pixels below the ground line there. A depth under 3 is raised to 3 so that the range
        // stays the right way round. Callers get pairs sorted by y and draw them in that order.
        std::vector<std::pair<double, double>> list;
        for (int i = 0; i < count; ++i) {
            const double x = rng.range(-10, w_ + 10);
            list.emplace_back(x, ground_.at(x) + rng.range(2, std::max(3.0, depth)));
        }
        std::sort(list.begin(), list.end(), [](const auto& p, const auto& q) { return p.second < q.second; });
        return list;
    }

    void shadowUnder(double x, double y, double width) {
        cairo_save(cr_);
        // The ellipse sits to the right of the foot because the standing shapes are lit from the
        // left. The scaling ends before the shadow is painted, so the blur is not stretched with
        // it, and the ellipse's path is dropped afterwards so that the caller's next fill does not
        // include it.
        cairo_translate(cr_, x + width * 0.15, y);
        cairo_scale(cr_, width * 0.6, width * 0.14);
        artkit::circlePath(cr_, 0, 0, 1);
        cairo_restore(cr_);
        artkit::paintSoftShadow(cr_, kBlack.withAlpha(0.28), 0, 0, width * 0.08);
        cairo_new_path(cr_);
    }

    void trees(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const std::string kind = a.text("kind");
        // The last branch below draws a palm for whatever is not round or a pine, so unknown kinds
        // have to be stopped here.
        if (kind != "round" && kind != "pine" && kind != "palm" && kind != "snowpine")
            a.fail("unknown tree kind " + kind);
        const Colour leaf = a.colour("colour"), trunk = a.colour("trunk", Colour{0.36, 0.24, 0.14, 1});
        for (const auto& [x, y] : spots(a.count(), a.number("depth", 20), rng)) {
            const double s = a.number("size") * rng.range(0.75, 1.25);
            const Colour c = leaf.hueShifted(rng.range(-8, 8)).lighter(rng.range(0, 0.1));
            shadowUnder(x, y, s * 0.6);
            if (kind == "round") {
                cairo_rectangle(cr_, x - s * 0.06, y - s * 0.5, s * 0.12, s * 0.5);
                linearStops(cr_, x - s * 0.06, 0, x + s * 0.06, 0,
                            {{0, trunk.lighter(0.2)}, {1, trunk.darker(0.3)}});
                cairo_fill(cr_);
                const double puff[4][3] = {
                    {0, -0.75, 0.36}, {-0.22, -0.6, 0.26}, {0.22, -0.58, 0.27}, {0.02, -0.95, 0.24}};
                // A dark rim first, then the lit crown inside it, so that only the outer edge shows.
                for (const auto& p : puff) artkit::circlePath(cr_, x + p[0] * s, y + p[1] * s, p[2] * s + 1);
                // As in cloud, the overlapping puffs need the winding rule to fill as one crown.
                // The rim's circles are one pixel larger in radius, and that pixel is what stays
                // visible.
                cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
                c.darker(0.55).use(cr_);
                cairo_fill(cr_);
                for (const auto& p : puff) artkit::circlePath(cr_, x + p[0] * s, y + p[1] * s, p[2] * s);
                radialStops(cr_, x - s * 0.15, y - s * 0.95, s * 0.8,
                            {{0, c.lighter(0.35)}, {0.6, c}, {1, c.darker(0.4)}});
                cairo_fill(cr_);
                for (const auto& p : puff) {
                    artkit::circlePath(cr_, x + p[0] * s - p[2] * s * 0.3, y + p[1] * s - p[2] * s * 0.3,
                                       p[2] * s * 0.35);
                }
                c.lighter(0.3).withAlpha(0.35).use(cr_);
                cairo_fill(cr_);
            } else if (kind == "pine" || kind == "snowpine") {
                cairo_rectangle(cr_, x - s * 0.04, y - s * 0.2, s * 0.08, s * 0.2);
                trunk.use(cr_);
                cairo_fill(cr_);
                // Tiers go from the bottom up, each over the tip of the one below. Their bases lie
                // at 0.15, 0.40 and 0.65 s above the foot and each is 0.42 s tall, so they overlap
                // and the top is at 1.07 s.
                for (int tier = 0; tier < 3; ++tier) {
                    const double base = y - s * (0.15 + tier * 0.25), half = s * (0.32 - tier * 0.08);
                    cairo_move_to(cr_, x - half, base);
                    cairo_line_to(cr_, x, base - s * 0.42);
                    cairo_line_to(cr_, x + half, base);
                    cairo_close_path(cr_);
                    linearStops(cr_, x - half, 0, x + half, 0,
                                {{0, c.lighter(0.2)}, {0.5, c}, {1, c.darker(0.4)}});
                    cairo_fill(cr_);
                    if (kind == "snowpine") {
                        // At 0.24 of its 0.42 height a tier has narrowed to about 0.43 of its base
                        // width, so corners at 0.45 put the cap's ends on the slopes.
                        cairo_move_to(cr_, x - half * 0.45, base - s * 0.24);
                        cairo_line_to(cr_, x, base - s * 0.42);
                        cairo_line_to(cr_, x + half * 0.45, base - s * 0.24);
                        cairo_curve_to(cr_, x + half * 0.2, base - s * 0.2, x - half * 0.2, base - s * 0.28,
                                       x - half * 0.45, base - s * 0.24);
                        kWhite.withAlpha(0.92).use(cr_);
                        cairo_fill(cr_);
                    }
                }
            } else {
                const double lean = rng.range(-0.25, 0.25) * s;
                cairo_move_to(cr_, x, y);
                cairo_curve_to(cr_, x, y - s * 0.4, x + lean, y - s * 0.7, x + lean, y - s);
                trunk.lighter(0.15).use(cr_);
                cairo_set_line_width(cr_, s * 0.07);
                cairo_stroke(cr_);
                // Fronds: leaf-shaped arcs drooping from the crown.
                const double crownX = x + lean, crownY = y - s;
                for (int f = 0; f < 7; ++f) {
                    // Seven angles from 0.05 pi to 0.95 pi fan the fronds from right to left, with
                    // f = 3 pointing straight up. dir is the side a frond falls to and keeps the
                    // leaf's curve points on the inner side of its end.
                    const double angle = M_PI * (0.05 + 0.9 * f / 6.0);
                    const double dir = std::cos(angle) >= 0 ? 1 : -1;
                    const double reach = s * rng.range(0.45, 0.6);
                    const double ex = crownX + std::cos(angle) * reach * 1.1;
                    // Side fronds hang, the middle one does not: with reach 100 the first ends 35
                    // - 0.156 * 35, about 30 pixels, below the crown, and the upright one level
                    // with it.
                    const double ey = crownY - std::sin(angle) * reach * 0.35 + reach * 0.35;
                    const double mx = crownX + std::cos(angle) * reach * 0.6,
                                 my = crownY - std::sin(angle) * reach * 0.55;
                    cairo_move_to(cr_, crownX, crownY);
                    cairo_curve_to(cr_, mx, my - s * 0.08, ex - dir * s * 0.05, ey - s * 0.06, ex, ey);
                    cairo_curve_to(cr_, ex - dir * s * 0.12, ey - s * 0.01, mx, my + s * 0.07, crownX,
                                   crownY + s * 0.03);
                    cairo_close_path(cr_);
                    (f % 2 ? c : c.lighter(0.18)).use(cr_);
                    cairo_fill_preserve(cr_);
                    c.darker(0.45).withAlpha(0.6).use(cr_);
                    cairo_set_line_width(cr_, 0.8);
                    cairo_stroke(cr_);
                }
                for (int k = 0; k < 3; ++k) {
                    artkit::circlePath(cr_, crownX + (k - 1) * s * 0.04, crownY + s * 0.04, s * 0.03);
                }
                Colour{0.4, 0.26, 0.1, 1}.use(cr_);
                cairo_fill(cr_);
            }
        }
    }

    void flowers(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const std::vector<Colour> colours = a.colours("colours");
        for (const auto& [x, y] : spots(a.count(), a.number("depth", 60), rng)) {
            const Colour c = colours[size_t(rng.below(int(colours.size())))];
            const double r = rng.range(1.5, 3.2);
            for (int p = 0; p < 5; ++p) {
                const double an = p * 2 * M_PI / 5;
                artkit::circlePath(cr_, x + std::cos(an) * r, y + std::sin(an) * r, r * 0.8);
            }
            c.use(cr_);
            cairo_fill(cr_);
            artkit::circlePath(cr_, x, y, r * 0.55);
            Colour{1, 0.9, 0.4, 1}.use(cr_);
            cairo_fill(cr_);
        }
    }

    void rocks(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (const auto& [x, y] : spots(a.count(), a.number("depth", 40), rng)) {
            const double s = a.number("size") * rng.range(0.6, 1.3);
            shadowUnder(x, y, s);
            cairo_move_to(cr_, x - s * 0.5, y);
            cairo_curve_to(cr_, x - s * 0.55, y - s * 0.4, x - s * 0.2, y - s * 0.65, x + s * 0.05,
                           y - s * 0.6);
            cairo_curve_to(cr_, x + s * 0.4, y - s * 0.55, x + s * 0.6, y - s * 0.25, x + s * 0.5, y);
            cairo_close_path(cr_);
            linearStops(cr_, x - s * 0.4, y - s * 0.6, x + s * 0.4, y,
                        {{0, c.lighter(0.35)}, {1, c.darker(0.35)}});
            cairo_fill(cr_);
        }
    }

    void windmills(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (const auto& [x, y] : spots(a.count(), 10, rng)) {
            const double s = a.number("size") * rng.range(0.8, 1.2);
            shadowUnder(x, y, s * 0.5);
            cairo_move_to(cr_, x - s * 0.16, y);
            cairo_line_to(cr_, x - s * 0.1, y - s * 0.7);
            cairo_line_to(cr_, x + s * 0.1, y - s * 0.7);
            cairo_line_to(cr_, x + s * 0.16, y);
            cairo_close_path(cr_);
            linearStops(cr_, x - s * 0.16, 0, x + s * 0.16, 0, {{0, c.lighter(0.3)}, {1, c.darker(0.3)}});
            cairo_fill(cr_);
            cairo_move_to(cr_, x - s * 0.13, y - s * 0.7);
            cairo_line_to(cr_, x, y - s * 0.84);
            cairo_line_to(cr_, x + s * 0.13, y - s * 0.7);
            cairo_close_path(cr_);
            Colour{0.55, 0.2, 0.15, 1}.use(cr_);
            cairo_fill(cr_);
            artkit::roundedRect(cr_, x - s * 0.04, y - s * 0.22, s * 0.08, s * 0.16, s * 0.03);
            Colour{0.3, 0.2, 0.12, 1}.use(cr_);
            cairo_fill(cr_);
            // A quarter turn is the whole range needed, since four sails at right angles look the
            // same again after it.
            const double turn = rng.range(0, M_PI / 2);
            for (int k = 0; k < 4; ++k) {
                cairo_save(cr_);
                cairo_translate(cr_, x, y - s * 0.72);
                cairo_rotate(cr_, turn + k * M_PI / 2);
                cairo_rectangle(cr_, s * 0.04, -s * 0.05, s * 0.52, s * 0.1);
                cairo_restore(cr_);
            }
            Colour{0.95, 0.92, 0.85, 0.95}.use(cr_);
            cairo_fill_preserve(cr_);
            Colour{0.35, 0.25, 0.18, 1}.use(cr_);
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
        }
    }

    void pyramids(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (const auto& [x, y] : spots(a.count(), 6, rng)) {
            const double s = a.number("size") * rng.range(0.7, 1.2);
            // Two faces share the edge from the apex down to (x + 0.1 s, y + 0.04 s): the broad
            // lit one on the left, the narrow dark one on the right. The front corner lies
            // slightly lower than the other two, which gives the base its depth.
            cairo_move_to(cr_, x - s * 0.6, y);
            cairo_line_to(cr_, x, y - s * 0.55);
            cairo_line_to(cr_, x + s * 0.1, y + s * 0.04);
            cairo_close_path(cr_);
            c.lighter(0.2).use(cr_);
            cairo_fill(cr_);
            cairo_move_to(cr_, x + s * 0.1, y + s * 0.04);
            cairo_line_to(cr_, x, y - s * 0.55);
            cairo_line_to(cr_, x + s * 0.6, y);
            cairo_close_path(cr_);
            c.darker(0.3).use(cr_);
            cairo_fill(cr_);
            // Lines between the stone courses, each as wide as the outline at its height: row 3
            // lies half way up and is half the base width.
            for (int row = 1; row < 6; ++row) {
                const double ry = y - s * 0.55 * row / 6;
                const double half = s * 0.6 * (1 - double(row) / 6);
                cairo_move_to(cr_, x - half, ry);
                cairo_line_to(cr_, x + half, ry);
            }
            c.darker(0.45).withAlpha(0.4).use(cr_);
            cairo_set_line_width(cr_, 0.8);
            cairo_stroke(cr_);
        }
    }

    void islands(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour rock = a.colour("colour"), grass = a.colour("top");
        for (int i = 0; i < a.count(); ++i) {
            const double x = rng.range(0.04, 0.96) * w_,
                         y = Y(rng.range(a.number("from", 0.3), a.number("to", 0.8)));
            const double s = a.number("size") * rng.range(0.6, 1.3);
            cairo_move_to(cr_, x - s, y);
            const int teeth = 7;
            for (int k = 1; k < teeth; ++k) {
                const double tx = x - s + 2 * s * k / teeth;
                // Hanging teeth, deepest under the middle: the sine makes the first about 0.58 s
                // deep and the third and fourth about 0.98 s, before the random factor.
                const double depth = s * (0.25 + 0.75 * std::sin(M_PI * k / teeth)) * rng.range(0.7, 1.1);
                cairo_line_to(cr_, tx, y + depth);
            }
            cairo_line_to(cr_, x + s, y);
            cairo_close_path(cr_);
            linearStops(cr_, x - s, y, x + s, y + s, {{0, rock.lighter(0.2)}, {1, rock.darker(0.5)}});
            cairo_fill(cr_);
            cairo_save(cr_);
            cairo_translate(cr_, x, y);
            cairo_scale(cr_, s * 1.04, s * 0.18);
            artkit::circlePath(cr_, 0, 0, 1);
            cairo_restore(cr_);
            linearStops(cr_, 0, y - s * 0.18, 0, y + s * 0.18,
                        {{0, grass.lighter(0.3)}, {1, grass.darker(0.2)}});
            cairo_fill(cr_);
            for (int t = 0; t < 1 + int(s / 40); ++t) {
                const double tx = x + rng.range(-0.7, 0.7) * s, ts = s * rng.range(0.35, 0.5);
                artkit::circlePath(cr_, tx, y - ts * 0.5, ts * 0.32);
                artkit::circlePath(cr_, tx - ts * 0.2, y - ts * 0.35, ts * 0.24);
                artkit::circlePath(cr_, tx + ts * 0.2, y - ts * 0.35, ts * 0.24);
                radialStops(cr_, tx - ts * 0.1, y - ts * 0.7, ts * 0.7,
                            {{0, grass.lighter(0.35)}, {1, grass.darker(0.35)}});
                cairo_fill(cr_);
            }
        }
    }

    void rays(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (int i = 0; i < a.count(); ++i) {
            const double x = rng.range(-0.1, 1.0) * w_, width = rng.range(20, 70), slant = w_ * 0.25;
            cairo_move_to(cr_, x, 0);
            cairo_line_to(cr_, x + width, 0);
            // A beam 40 wide at the top is 100 wide at the bottom, shifted right by a quarter of
            // the picture's width; the gradient lets it fade out at 0.8 of the height.
            cairo_line_to(cr_, x + width * 2.5 + slant, h_);
            cairo_line_to(cr_, x + slant, h_);
            cairo_close_path(cr_);
            linearStops(cr_, 0, 0, 0, h_ * 0.8, {{0, c}, {1, c.withAlpha(0)}});
            cairo_fill(cr_);
        }
    }

    void seaweed(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (const auto& [x, y] : spots(a.count(), 30, rng)) {
            const double height = a.number("height", 120) * rng.range(0.5, 1.2);
            const double phase = rng.range(0, 6.28);
            const Colour tone = c.hueShifted(rng.range(-15, 15)).lighter(rng.range(0, 0.15));
            const int segments = 14;
            // A cairo stroke has one width, so the stem is drawn as 14 short strokes that thin
            // from 6 to about 1.5 pixels; the round caps hide the joints. The sway is multiplied
            // by the height share, so the root stays at x.
            for (int k = 0; k < segments; ++k) {
                const double t0 = double(k) / segments, t1 = double(k + 1) / segments;
                cairo_move_to(cr_, x + std::sin(phase + t0 * 5) * 10 * t0, y - height * t0);
                cairo_line_to(cr_, x + std::sin(phase + t1 * 5) * 10 * t1, y - height * t1);
                tone.use(cr_);
                cairo_set_line_width(cr_, 6 * (1 - t0 * 0.8));
                cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
                cairo_stroke(cr_);
            }
        }
    }

    void branch(double x, double y, double angle, double length, int depth, const Colour& c,
                artkit::Rng& rng) {
        // Draws one twig, then two shorter, lighter and thinner ones from its end, spread to both
        // sides. depth counts down and stops the recursion: coral starts with 3, which gives 1 + 2
        // + 4 + 8 = 15 strokes, from 6.8 to 2 pixels wide.
        const double ex = x + std::cos(angle) * length, ey = y + std::sin(angle) * length;
        cairo_move_to(cr_, x, y);
        cairo_line_to(cr_, ex, ey);
        c.use(cr_);
        cairo_set_line_width(cr_, 2 + depth * 1.6);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr_);
        if (depth == 0) return;
        for (int k = 0; k < 2; ++k)
            branch(ex, ey, angle + (k ? 1 : -1) * rng.range(0.25, 0.6), length * rng.range(0.6, 0.8),
                   depth - 1, c.lighter(0.08), rng);
    }

    void coral(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const std::vector<Colour> colours = a.colours("colours");
        for (const auto& [x, y] : spots(a.count(), 30, rng)) {
            const Colour c = colours[size_t(rng.below(int(colours.size())))];
            branch(x, y, -M_PI / 2 + rng.range(-0.3, 0.3), a.number("size", 26) * rng.range(0.7, 1.2), 3, c,
                   rng);
        }
    }

    void bubbles(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (int i = 0; i < a.count(); ++i) {
            const double x = rng.range(0, w_), y = rng.range(0, h_), r = rng.range(2, 7);
            artkit::circlePath(cr_, x, y, r);
            c.withAlpha(c.a * 0.3).use(cr_);
            cairo_fill_preserve(cr_);
            c.use(cr_);
            cairo_set_line_width(cr_, 1);
            cairo_stroke(cr_);
            artkit::circlePath(cr_, x - r * 0.35, y - r * 0.35, r * 0.3);
            kWhite.withAlpha(0.8).use(cr_);
            cairo_fill(cr_);
        }
    }

    void walls(const artkit::LayerLine& a) {
        const artkit::Noise noise(a.seed());
        const Colour c = a.colour("colour");
        const double depth = a.number("depth", 0.12) * w_;
        for (int side = 0; side < 2; ++side) {
            // x of the rock face at a given y. side * 40 moves the second wall to another stretch
            // of the noise, so the two are not mirror images; the same function draws the body and
            // the bright edge line, so they coincide.
            auto edge = [&](double y) {
                const double reach = depth * (0.6 + 0.5 * noise.fbm(y / 140.0 + side * 40, 4));
                return side == 0 ? reach : w_ - reach;
            };
            const double outer = side == 0 ? -2 : w_ + 2;
            cairo_move_to(cr_, outer, -2);
            for (int y = 0; y <= h_; y += 6) cairo_line_to(cr_, edge(y), y);
            cairo_line_to(cr_, outer, h_ + 2);
            cairo_close_path(cr_);
            linearStops(cr_, outer, 0, side == 0 ? depth * 1.1 : w_ - depth * 1.1, 0,
                        {{0, c.darker(0.5)}, {1, side == 0 ? c.lighter(0.12) : c.darker(0.15)}});
            cairo_fill(cr_);
            cairo_new_path(cr_);
            for (int y = 0; y <= h_; y += 6) cairo_line_to(cr_, edge(y), y);
            c.lighter(side == 0 ? 0.35 : 0.05).withAlpha(0.6).use(cr_);
            cairo_set_line_width(cr_, 2);
            cairo_stroke(cr_);
        }
    }

    void drips(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (int i = 0; i < a.count(); ++i) {
            double x = rng.range(0, w_), y = Y(rng.range(a.number("from", 0), a.number("to", 1)));
            // Once a ledges layer has been painted, drips ignore from and to and hang from a
            // random shelf. They start 4 pixels above its under line, so that no gap shows at the
            // root.
            if (!ledges_.empty()) {
                const Ledge& l = ledges_[size_t(rng.below(int(ledges_.size())))];
                x = rng.range(l.x0, l.x1);
                y = l.under - 4;
            }
            const double s = a.number("size", 40) * rng.range(0.5, 1.3), half = s * rng.range(0.12, 0.2);
            cairo_move_to(cr_, x - half, y);
            cairo_curve_to(cr_, x - half * 0.4, y + s * 0.5, x - 1, y + s * 0.9, x, y + s);
            cairo_curve_to(cr_, x + 1, y + s * 0.9, x + half * 0.4, y + s * 0.5, x + half, y);
            cairo_close_path(cr_);
            linearStops(cr_, x - half, 0, x + half, 0, {{0, c.lighter(0.3)}, {0.6, c}, {1, c.darker(0.4)}});
            cairo_fill(cr_);
        }
    }

    void crystal(double x, double y, double angle, double length, double width, const Colour& c) {
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        // Built around its foot at the origin with the tip at -length, so angle 0 stands upright.
        cairo_rotate(cr_, angle);
        cairo_move_to(cr_, -width / 2, 0);
        cairo_line_to(cr_, -width / 2, -length * 0.75);
        cairo_line_to(cr_, 0, -length);
        cairo_line_to(cr_, width / 2, -length * 0.75);
        cairo_line_to(cr_, width / 2, 0);
        cairo_close_path(cr_);
        // The jump between the stops at 0.45 and 0.5 makes the ridge between a lit and a dark
        // facet.
        linearStops(cr_, -width / 2, 0, width / 2, 0,
                    {{0, c.lighter(0.55)}, {0.45, c}, {0.5, c.darker(0.2)}, {1, c.darker(0.5)}});
        cairo_fill_preserve(cr_);
        c.lighter(0.7).withAlpha(0.8).use(cr_);
        cairo_set_line_width(cr_, 1);
        cairo_stroke(cr_);
        cairo_restore(cr_);
    }

    void crystals(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const std::vector<Colour> colours = a.colours("colours");
        for (int i = 0; i < a.count(); ++i) {
            double x = rng.range(0, w_), y = Y(rng.range(a.number("from", 0), a.number("to", 1)));
            // As with drips, shelves take precedence over from and to; here the foot sinks 4
            // pixels below the stored top so that the cluster grows out of the rock.
            if (!ledges_.empty()) {
                const Ledge& l = ledges_[size_t(rng.below(int(ledges_.size())))];
                x = rng.range(l.x0, l.x1);
                y = l.top + 4;
            }
            const double s = a.number("size", 40) * rng.range(0.6, 1.3);
            const Colour c = colours[size_t(rng.below(int(colours.size())))];
            artkit::circlePath(cr_, x, y - s * 0.4, s * 0.9);
            radialStops(cr_, x, y - s * 0.4, s * 0.9, {{0, c.withAlpha(0.45)}, {1, c.withAlpha(0)}});
            cairo_fill(cr_);
            const int shards = 3 + rng.below(3);
            for (int k = 0; k < shards; ++k)
                crystal(x + rng.range(-0.2, 0.2) * s, y, rng.range(-0.7, 0.7), s * rng.range(0.5, 1.0),
                        s * rng.range(0.18, 0.28), c.hueShifted(rng.range(-10, 10)));
        }
    }

    void lanterns(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (int i = 0; i < a.count(); ++i)
            lantern(rng.range(0.08, 0.92) * w_, Y(rng.range(a.number("from", 0), a.number("to", 1))), c);
    }

    void timber(double x0, double y0, double w, double h, const Colour& c) {
        cairo_rectangle(cr_, x0, y0, w, h);
        linearStops(cr_, x0, y0, x0 + w, y0 + h, {{0, c.lighter(0.25)}, {1, c.darker(0.35)}});
        cairo_fill_preserve(cr_);
        c.darker(0.6).use(cr_);
        cairo_set_line_width(cr_, 1.2);
        cairo_stroke(cr_);
    }

    void lantern(double x, double y, const Colour& c) {
        // The glow fades to clear at 80 pixels, half the side of the square filled with it. (x, y)
        // is near the middle of the lamp: its hanger starts at y - 14 and its body spans y - 8 to
        // y + 6, so tunnels passes top + 22 to keep it below the beam.
        radialStops(cr_, x, y, 80, {{0, c.withAlpha(0.55)}, {0.4, c.withAlpha(0.18)}, {1, c.withAlpha(0)}});
        cairo_rectangle(cr_, x - 80, y - 80, 160, 160);
        cairo_fill(cr_);
        cairo_move_to(cr_, x, y - 14);
        cairo_line_to(cr_, x, y - 8);
        Colour{0.2, 0.15, 0.1, 1}.use(cr_);
        cairo_set_line_width(cr_, 1.2);
        cairo_stroke(cr_);
        artkit::roundedRect(cr_, x - 5, y - 8, 10, 14, 2);
        radialStops(cr_, x, y - 1, 8, {{0, Colour{1, 1, 0.85, 1}}, {1, c}});
        cairo_fill_preserve(cr_);
        Colour{0.25, 0.18, 0.1, 1}.use(cr_);
        cairo_set_line_width(cr_, 1.4);
        cairo_stroke(cr_);
    }

    // Mine galleries across the rock: a dark passage with rails, timber props and lanterns.
    void tunnels(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const artkit::Noise noise(a.seed());
        const Colour wood = a.colour("colour"), light = a.colour("light", Colour{1, 0.7, 0.3, 1});
        const int count = a.count();
        for (int i = 0; i < count; ++i) {
            const double from = a.number("from", 0), to = a.number("to", 1);
            // Galleries share the stretch evenly: with from 0, to 1 and two of them, the middles
            // lie at 0.25 and 0.75 of the height, moved by up to 20 pixels. half is half the
            // passage height, which is about 84 in total.
            const double mid = Y(from + (to - from) * (i + 0.5) / count) + rng.range(-20, 20), half = 42;
            // Passage, sleepers, rails and props take their heights from these two functions, so
            // they follow the same uneven rock. The i terms give a gallery a shape different from
            // its neighbour's.
            auto ceiling = [&](double x) { return mid - half + 8 * noise.fbm(x / 90.0 + i * 7, 3); };
            auto floor = [&](double x) { return mid + half + 3 * noise.fbm(x / 120.0 + i * 3, 2); };
            cairo_move_to(cr_, 0, ceiling(0));
            for (int x = 0; x <= w_; x += 6) cairo_line_to(cr_, x, ceiling(x));
            for (int x = w_; x >= 0; x -= 6) cairo_line_to(cr_, x, floor(x));
            cairo_close_path(cr_);
            linearStops(cr_, 0, mid - half, 0, mid + half,
                        {{0, Colour{0.06, 0.04, 0.04, 0.95}},
                         {0.7, Colour{0.16, 0.11, 0.09, 0.95}},
                         {1, Colour{0.24, 0.17, 0.12, 1}}});
            cairo_fill(cr_);
            // Rails and sleepers along the floor.
            for (double x = 4; x < w_; x += 14) {
                cairo_rectangle(cr_, x, floor(x) - 7, 8, 4);
            }
            Colour{0.33, 0.22, 0.14, 1}.use(cr_);
            cairo_fill(cr_);
            for (double offset : {-8.0, -4.0}) {
                cairo_move_to(cr_, 0, floor(0) + offset);
                for (int x = 0; x <= w_; x += 8) cairo_line_to(cr_, x, floor(x) + offset);
            }
            Colour{0.62, 0.6, 0.58, 1}.use(cr_);
            cairo_set_line_width(cr_, 1.6);
            cairo_stroke(cr_);
            // Timber frames at uneven distances of 150 to 210 pixels. Two posts, 61 apart, carry a
            // beam 80 wide that is drawn last to cover their tops; about six frames in ten get a
            // lantern.
            for (double x = rng.range(40, 120); x < w_ - 30; x += rng.range(150, 210)) {
                const double top = ceiling(x) + 4, bottom = floor(x) - 6;
                timber(x - 34, top, 7, bottom - top, wood);
                timber(x + 27, top, 7, bottom - top, wood);
                timber(x - 40, top - 4, 80, 9, wood);
                if (rng.chance(0.6)) lantern(x, top + 22, light);
            }
        }
    }

    // Rock shelves growing from the cave walls; crystals grow on them and drips hang below.
    void ledges(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (int i = 0; i < a.count(); ++i) {
            const double length = rng.range(0.3, 0.6) * w_, thickness = rng.range(44, 72);
            const bool left = i % 2 == 0;
            const double x0 = left ? -10 : w_ - length, x1 = left ? length : w_ + 10;
            const double top =
                Y(a.number("from", 0) + (a.number("to", 1) - a.number("from", 0)) * (i + 0.5) / a.count()) +
                rng.range(-30, 30);
            const double tip = left ? x1 : x0;
            cairo_move_to(cr_, x0, top);
            for (int k = 1; k <= 8; ++k) cairo_line_to(cr_, x0 + (x1 - x0) * k / 8, top + rng.range(-4, 4));
            cairo_line_to(cr_, tip + (left ? 10 : -10), top + thickness * 0.4);
            for (int k = 8; k >= 0; --k) {
                const double x = x0 + (x1 - x0) * k / 8;
                // Share of the thickness left at this x: 1 at the wall, 0.4 at the free end. k
                // counts from left to right in both cases, so the formula is mirrored for the
                // right side.
                const double taper = left ? 1 - double(k) / 8 * 0.6 : 0.4 + double(k) / 8 * 0.6;
                cairo_line_to(cr_, x, top + thickness * taper + rng.range(-6, 6));
            }
            cairo_close_path(cr_);
            linearStops(cr_, 0, top, 0, top + thickness,
                        {{0, c.lighter(0.3)}, {0.25, c}, {1, c.darker(0.45)}});
            cairo_fill(cr_);
            cairo_move_to(cr_, x0, top);
            cairo_line_to(cr_, x1, top);
            c.lighter(0.55).withAlpha(0.55).use(cr_);
            cairo_set_line_width(cr_, 1.5);
            cairo_stroke(cr_);
            // Records where things may be attached, 20 pixels in from both ends or from the
            // picture's edge: a left ledge 300 long is stored as 20 to 280. under is half the
            // thickness down, because the rock thins towards its tip and drips at full depth would
            // hang in the air there.
            ledges_.push_back(
                {std::max(0.0, x0) + 20, std::min(double(w_), x1) - 20, top + 2, top + thickness * 0.5});
        }
    }

    void cracks(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (int i = 0; i < a.count(); ++i) {
            double x = rng.range(0, w_), y = Y(rng.range(a.number("from", 0), a.number("to", 1)));
            double angle = rng.range(0, M_PI * 2);
            cairo_move_to(cr_, x, y);
            for (int k = 0; k < 6; ++k) {
                // The direction is carried on and bent by up to 0.7 radians per step, so the crack
                // wanders instead of jumping about. Steps are longer in x than in y, which keeps
                // cracks rather flat.
                angle += rng.range(-0.7, 0.7);
                x += std::cos(angle) * rng.range(10, 26);
                y += std::sin(angle) * rng.range(6, 16);
                cairo_line_to(cr_, x, y);
            }
            artkit::paintSoftShadow(cr_, c.withAlpha(0.8), 0, 0, 5, 3);
            c.lighter(0.5).use(cr_);
            cairo_set_line_width(cr_, 1.6);
            cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr_);
        }
    }

    void ruins(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        const Colour c = a.colour("colour");
        for (const auto& [x, y] : spots(a.count(), 12, rng)) {
            const double s = a.number("size") * rng.range(0.7, 1.2);
            // Four or five steps, each 0.16 s high and 0.2 s narrower than the one below: half
            // widths go 0.6, 0.5, 0.4, 0.3 and, with five, 0.2 s.
            const int steps = 4 + rng.below(2);
            for (int k = 0; k < steps; ++k) {
                const double half = s * (0.6 - k * 0.1), top = y - s * 0.16 * (k + 1);
                cairo_rectangle(cr_, x - half, top, half * 2, s * 0.16);
                linearStops(cr_, x - half, 0, x + half, 0,
                            {{0, c.lighter(0.25)}, {0.6, c}, {1, c.darker(0.35)}});
                cairo_fill_preserve(cr_);
                c.darker(0.5).use(cr_);
                cairo_set_line_width(cr_, 1);
                cairo_stroke(cr_);
            }
            artkit::roundedRect(cr_, x - s * 0.07, y - s * 0.3, s * 0.14, s * 0.3, s * 0.05);
            Colour{0.08, 0.06, 0.04, 0.9}.use(cr_);
            cairo_fill(cr_);
            for (int v = 0; v < 4; ++v) {
                const double vx = x + rng.range(-0.5, 0.5) * s;
                cairo_move_to(cr_, vx, y - s * rng.range(0.5, 0.8));
                cairo_curve_to(cr_, vx + 6, y - s * 0.4, vx - 6, y - s * 0.2, vx + rng.range(-4, 4), y);
            }
            Colour{0.2, 0.45, 0.15, 0.9}.use(cr_);
            cairo_set_line_width(cr_, 2);
            cairo_stroke(cr_);
        }
    }

    void castle(const artkit::LayerLine& a) {
        const double x = X(a.number("x")), y = Y(a.number("y")), s = a.number("size");
        const Colour c = a.colour("colour"), windows = a.colour("windows", Colour{1, 0.85, 0.4, 1});
        // A tower stands on y, so its tip lies at y - height - roof; the pennants below repeat
        // these sums. The roof overhangs the wall a little, 0.62 against 0.5 of the width to a
        // side. The three windows start at 0.2, 0.48 and 0.76 of the height from the top.
        auto tower = [&](double cx, double width, double height, double roof) {
            cairo_rectangle(cr_, cx - width / 2, y - height, width, height);
            linearStops(cr_, cx - width / 2, 0, cx + width / 2, 0,
                        {{0, c.lighter(0.22)}, {0.6, c}, {1, c.darker(0.35)}});
            cairo_fill(cr_);
            cairo_move_to(cr_, cx - width * 0.62, y - height);
            cairo_line_to(cr_, cx, y - height - roof);
            cairo_line_to(cr_, cx + width * 0.62, y - height);
            cairo_close_path(cr_);
            linearStops(cr_, cx - width, 0, cx + width, 0,
                        {{0, Colour{0.55, 0.2, 0.35, 1}}, {1, Colour{0.25, 0.08, 0.18, 1}}});
            cairo_fill(cr_);
            for (int k = 0; k < 3; ++k) {
                artkit::roundedRect(cr_, cx - width * 0.1, y - height + height * (0.2 + k * 0.28),
                                    width * 0.2, height * 0.12, width * 0.08);
                windows.use(cr_);
                cairo_fill(cr_);
            }
        };
        // The crag the castle is built on, reaching down into the land below.
        const Colour rock = c.darker(0.35);
        cairo_move_to(cr_, x - s * 0.75, y);
        cairo_curve_to(cr_, x - s * 0.9, y + s * 0.5, x - s * 1.4, y + s * 1.1, x - s * 2.0, y + s * 1.6);
        cairo_line_to(cr_, x + s * 2.0, y + s * 1.6);
        cairo_curve_to(cr_, x + s * 1.4, y + s * 1.1, x + s * 0.9, y + s * 0.5, x + s * 0.75, y);
        cairo_close_path(cr_);
        linearStops(cr_, x - s, y, x + s, y + s * 1.6,
                    {{0, rock.lighter(0.25)}, {0.5, rock}, {1, rock.darker(0.5)}});
        // Fills the crag and keeps its path as a clip, so that the flecks scattered over its full
        // rectangle stay on the rock.
        cairo_fill_preserve(cr_);
        cairo_save(cr_);
        cairo_clip(cr_);
        // This layer takes its seed from the castle's position, not from the layer's own seed:
        // moving the castle can also change the flecks.
        artkit::Rng rng(uint64_t(x + y));
        for (int i = 0; i < int(s * 1.2); ++i) {
            cairo_save(cr_);
            cairo_translate(cr_, x + rng.range(-2, 2) * s, y + rng.range(0, 1.6) * s);
            cairo_rotate(cr_, rng.range(-0.5, 0.5));
            cairo_scale(cr_, rng.range(4, 14), rng.range(1.5, 4));
            artkit::circlePath(cr_, 0, 0, 1);
            cairo_restore(cr_);
            (rng.chance(0.5) ? rock.lighter(0.2) : rock.darker(0.3)).withAlpha(rng.range(0.2, 0.5)).use(cr_);
            cairo_fill(cr_);
        }
        cairo_restore(cr_);
        // The wall between the towers, with battlements.
        cairo_rectangle(cr_, x - s * 0.55, y - s * 0.35, s * 1.1, s * 0.35);
        linearStops(cr_, 0, y - s * 0.35, 0, y, {{0, c.lighter(0.1)}, {1, c.darker(0.3)}});
        cairo_fill(cr_);
        // The wall is 1.1 s wide, eleven slots of 0.1 s. Even slots 0 to 10 get a merlon, so both
        // ends of the wall carry one. A merlon reaches 0.01 s into the wall, so no seam shows.
        for (int k = 0; k < 11; k += 2) {
            cairo_rectangle(cr_, x - s * 0.55 + k * s * 0.1, y - s * 0.41, s * 0.1, s * 0.07);
        }
        c.use(cr_);
        cairo_fill(cr_);
        artkit::roundedRect(cr_, x - s * 0.09, y - s * 0.22, s * 0.18, s * 0.22, s * 0.09);
        Colour{0.1, 0.06, 0.08, 1}.use(cr_);
        cairo_fill(cr_);
        tower(x - s * 0.55, s * 0.2, s * 0.6, s * 0.25);
        tower(x + s * 0.55, s * 0.2, s * 0.6, s * 0.25);
        tower(x - s * 0.22, s * 0.18, s * 0.8, s * 0.26);
        tower(x + s * 0.22, s * 0.18, s * 0.8, s * 0.26);
        tower(x, s * 0.26, s * 1.05, s * 0.36);
        // Pennants.
        for (double tx : {x - s * 0.22, x, x + s * 0.22}) {
            // Roof tips from the tower calls above: 1.05 + 0.36 = 1.41 for the middle and 0.8 +
            // 0.26 = 1.06 for the inner pair. The comparison with x is exact because the list
            // holds x itself. Change a tower's height or roof and these need to follow.
            const double top = y - (tx == x ? s * 1.41 : s * 1.06);
            cairo_move_to(cr_, tx, top);
            cairo_line_to(cr_, tx, top - s * 0.12);
            Colour{0.2, 0.15, 0.1, 1}.use(cr_);
            cairo_set_line_width(cr_, 1.5);
            cairo_stroke(cr_);
            cairo_move_to(cr_, tx, top - s * 0.12);
            cairo_line_to(cr_, tx + s * 0.1, top - s * 0.09);
            cairo_line_to(cr_, tx, top - s * 0.06);
            cairo_close_path(cr_);
            windows.use(cr_);
            cairo_fill(cr_);
        }
    }

    void snow(const artkit::LayerLine& a) {
        artkit::Rng rng(a.seed());
        for (int i = 0; i < a.count(); ++i) {
            const double x = rng.range(0, w_), y = Y(rng.range(a.number("from", 0), a.number("to", 1)));
            artkit::circlePath(cr_, x, y, rng.range(0.8, 2.4));
            kWhite.withAlpha(rng.range(0.4, 0.9)).use(cr_);
            cairo_fill(cr_);
        }
    }

    void mist(const artkit::LayerLine& a) {
        // y is the middle of the band, where the colour is strongest: y 0.5 and height 0.2 in a
        // picture 600 high cover 240 to 360, fading to clear at both ends.
        const double y = Y(a.number("y")), height = Y(a.number("height"));
        const Colour c = a.colour("colour");
        cairo_rectangle(cr_, 0, y - height / 2, w_, height);
        linearStops(cr_, 0, y - height / 2, 0, y + height / 2,
                    {{0, c.withAlpha(0)}, {0.5, c}, {1, c.withAlpha(0)}});
        cairo_fill(cr_);
    }

    void vignette(const artkit::LayerLine& a) {
        // Half the diagonal, so the corners are where full strength is reached. For 800 by 600 r
        // is 500, and the picture stays untouched within 0.55 * 500 = 275 pixels of its centre.
        const double r = std::hypot(w_, h_) / 2;
        cairo_pattern_t* p = cairo_pattern_create_radial(w_ / 2.0, h_ / 2.0, r * 0.55, w_ / 2.0, h_ / 2.0, r);
        kBlack.withAlpha(0).addStop(p, 0);
        kBlack.withAlpha(a.number("strength")).addStop(p, 1);
        cairo_set_source(cr_, p);
        cairo_paint(cr_);
        cairo_pattern_destroy(p);
    }

    // Only stores the amount; paintScene reads it after the last layer, so the place of this layer
    // in the recipe does not matter. If there are several, the last one counts.
    void setGrain(const artkit::LayerLine& a) { grain_ = a.number("amount"); }

    // The flag's walks of the area's map, read from its flag-path file (MapLayerArt.h).
    void trails(const artkit::LayerLine& a) {
        // The file name is taken relative to the folder of the section's own file, not to the
        // working directory.
        const std::filesystem::path file =
            std::filesystem::path(a.section().file).parent_path() / a.text("file");
        paintTrails(cr_, readTrails(file), a.colour("edge"), a.colour("colour"), a.colour("dots"),
                    a.number("width", 7));
    }

    void gems(const artkit::LayerLine& a) {
        std::vector<TrailPoint> at;
        const std::string list = a.text("at");
        // Splits at slashes: 10,20/30,40 gives two points. For the last point find returns npos
        // and end falls back to the list's size, so from passes the end and the loop stops. A
        // piece without a comma fails, also an empty one between two slashes; std::stod throws if
        // a number is missing. The coordinates are passed on unscaled, as are those of spot,
        // unlike the shares other layers use.
        for (size_t from = 0; from < list.size();) {
            const size_t end = std::min(list.find('/', from), list.size());
            const std::string point = list.substr(from, end - from);
            const size_t comma = point.find(',');
            if (comma == std::string::npos) a.fail("gems takes at=x,y/x,y/...");
            at.push_back({std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1))});
            from = end + 1;
        }
        paintGems(cr_, at, a.colours("colours"), a.number("size", 22), a.seed());
    }

    void spot(const artkit::LayerLine& a) {
        paintSpot(cr_, a.number("x"), a.number("y"), a.number("w"), a.number("h"), a.text("kind"),
                  a.colour("colour", artkit::Colour::parse("#c08a4a")));
    }

    // A shelf as crystals and drips see it: x0 to x1 is the stretch they may use, top the height
    // where crystals stand and under the height where drips hang.
    struct Ledge {
        double x0, x1, top, under;
    };

    cairo_t* cr_;
    int w_, h_;
    // ground_ holds the latest ridge alone, while ledges_ gathers the shelves of every ledges
    // layer painted so far.
    Ground ground_;
    std::vector<Ledge> ledges_;
    double grain_ = 0;
};

// Fine noise over the finished picture; seeded by the picture's name so every run is the same.
void addGrain(artkit::Raster& raster, double amount, uint32_t seed) {
    artkit::Rng rng(seed);
    for (uint32_t& p : raster.pixels) {
        // One shift for red, green and blue, so a pixel gets lighter or darker and, clamping
        // aside, keeps its tint. amount is a share of the full range: 0.02 moves a channel by at
        // most 5 of 255. Clamping keeps it from wrapping round at black and white.
        const int d = int(std::lround(rng.range(-amount, amount) * 255));
        auto shift = [d](unsigned c) { return unsigned(std::clamp(int(c) + d, 0, 255)); };
        p = artkit::argb(artkit::alphaOf(p), shift(artkit::redOf(p)), shift(artkit::greenOf(p)),
                         shift(artkit::blueOf(p)));
    }
}

}  // namespace

artkit::Raster paintScene(const artkit::RecipeSection& scene) {
    const int width = scene.integer("width"), height = scene.integer("height");
    artkit::Canvas canvas(width, height);
    ScenePainter painter(canvas.cr(), width, height);
    // Entries with other keys, such as width and height, are skipped. A layer is painted over
    // those before it, so the recipe lists them from back to front.
    for (const artkit::RecipeEntry& entry : scene.entries)
        if (entry.key == "layer") painter.paint(artkit::LayerLine(scene, entry));
    artkit::Raster raster = canvas.toRaster();
    // Backgrounds are opaque: whatever a scene leaves clear becomes its darkest layer's black.
    for (uint32_t& p : raster.pixels) p |= 0xFF000000u;
    // Grain comes after the alpha has been forced to full, and it leaves alpha alone, so the
    // result stays opaque.
    if (painter.grain() > 0) addGrain(raster, painter.grain(), artkit::seedOf(scene.name));
    return raster;
}

void addLandscapeJobs(const artkit::Recipe& areas, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* scene : areas.ofKind("scene")) {
        // The job runs later and keeps a pointer into areas and a reference to sink, so both have
        // to outlive JobRunner::run. A scene without a group entry is filed under areas.
        jobs.add(scene->name, [scene, &sink] {
            sink.image(scene->name, scene->text("group", "areas"), paintScene(*scene));
        });
    }
}

}  // namespace contentgen
