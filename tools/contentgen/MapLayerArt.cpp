/*
 * Turns a map's flag-path text into polylines and draws map details onto a cairo context that the
 * caller supplies. The point lists from readTrails are in the form paintTrails strokes, while
 * paintGems and paintSpot work from bare points or a rectangle. Each painter builds a path, lays a
 * soft shadow from it and then fills or strokes that same path, so the shadow call has to leave
 * the path in place.
 */
#include "tools/contentgen/MapLayerArt.h"

#include <array>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Rng.h"
#include "tools/artkit/Shapes.h"

namespace contentgen {

std::vector<std::vector<TrailPoint>> readTrails(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the flag paths " + file.string());
    std::vector<std::vector<TrailPoint>> trails;
    // Stretches already drawn, each by its two ends in either order.
    std::set<std::array<double, 4>> drawn;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double n; words >> n;) numbers.push_back(n);
        // Two node numbers and one x y pair are the least a usable line holds, so blank lines and
        // lines with only a ; remark drop out here.
        if (numbers.size() < 4) continue;
        std::vector<TrailPoint> points;
        // For "7 8 10 20 30 40" this gives (10, 20) and (30, 40); an odd number left over at the
        // end is ignored.
        for (size_t i = 2; i + 1 < numbers.size(); i += 2) points.push_back({numbers[i], numbers[i + 1]});
        // A lone point forms no stretch, so the loop below would lose it.
        if (points.size() == 1) {
            trails.push_back(std::move(points));
            continue;
        }
        std::vector<TrailPoint> trail;
        for (size_t i = 1; i < points.size(); ++i) {
            const TrailPoint& a = points[i - 1];
            const TrailPoint& b = points[i];
            // Storing both directions lets a later walk the opposite way count as a repeat. A
            // repeat cuts the line: if B-C is already drawn, A-B-C-D yields the trails A-B and
            // C-D.
            if (drawn.insert({a.x, a.y, b.x, b.y}).second && drawn.insert({b.x, b.y, a.x, a.y}).second) {
                if (trail.empty()) trail.push_back(a);
                trail.push_back(b);
            } else if (!trail.empty()) {
                trails.push_back(std::move(trail));
                // A moved-from vector has no guaranteed contents, so it is emptied before the next
                // stretch tests it.
                trail.clear();
            }
        }
        if (!trail.empty()) trails.push_back(std::move(trail));
    }
    return trails;
}

void paintTrails(cairo_t* cr, const std::vector<std::vector<TrailPoint>>& trails, const artkit::Colour& edge,
                 const artkit::Colour& path, const artkit::Colour& dots, double width) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    auto trace = [&] {
        cairo_new_path(cr);
        for (const std::vector<TrailPoint>& trail : trails) {
            if (trail.empty()) continue;
            cairo_move_to(cr, trail[0].x, trail[0].y);
            for (size_t i = 1; i < trail.size(); ++i) cairo_line_to(cr, trail[i].x, trail[i].y);
        }
    };
    trace();
    artkit::paintSoftShadow(cr, edge, 0, 1.5, width * 0.35, width * 1.6);
    path.use(cr);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
    // Round caps turn the 0.1 long dashes into dots as wide as the pen. At width 10 they are about
    // 4.5 across and start 17.1 apart.
    const double dash[] = {0.1, width * 1.7};
    cairo_set_dash(cr, dash, 2, 0);
    // The stroke above consumed the path, so it has to be traced again.
    trace();
    dots.use(cr);
    cairo_set_line_width(cr, width * 0.45);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// The colours are used in turn and start over when they run out, so the list must not be empty if
// there are points. The same seed gives the same shards.
void paintGems(cairo_t* cr, const std::vector<TrailPoint>& at, const std::vector<artkit::Colour>& colours,
               double size, uint32_t seed) {
    artkit::Rng rng(seed);
    size_t k = 0;
    for (const TrailPoint& p : at) {
        const artkit::Colour colour = colours[k++ % colours.size()];
        for (int shard = 0; shard < 3; ++shard) {
            const double lean = rng.range(-0.45, 0.45), h = size * rng.range(0.6, 1.1), w = h * 0.32;
            const double foot = p.x + (shard - 1) * w * 0.9;
            cairo_save(cr);
            cairo_translate(cr, foot, p.y);
            cairo_rotate(cr, lean);
            cairo_move_to(cr, -w / 2, 0);
            cairo_line_to(cr, -w / 2, -h * 0.75);
            cairo_line_to(cr, 0, -h);
            cairo_line_to(cr, w / 2, -h * 0.75);
            cairo_line_to(cr, w / 2, 0);
            cairo_close_path(cr);
            // The path keeps its tilt after the restore, while the gradient and outline below use
            // the unrotated axes, so light falls alike on each shard.
            cairo_restore(cr);
            artkit::paintSoftShadow(cr, colour.withAlpha(0.6), 0, 0, 4);
            artkit::linearStops(cr, p.x - w, p.y - h, p.x + w, p.y,
                                {{0, colour.lighter(0.6)}, {0.5, colour}, {1, colour.darker(0.4)}});
            cairo_fill_preserve(cr);
            colour.darker(0.6).use(cr);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }
    }
}

void paintSpot(cairo_t* cr, double x, double y, double w, double h, const std::string& kind,
               const artkit::Colour& colour) {
    const double cx = x + w / 2, cy = y + h / 2, r = std::min(w, h) / 2;
    const artkit::Colour line = colour.darker(0.6);
    cairo_save(cr);
    if (kind == "pot") {
        cairo_move_to(cr, cx - r * 0.5, cy - r * 0.6);
        cairo_curve_to(cr, cx - r * 1.1, cy - r * 0.2, cx - r * 0.9, cy + r * 0.9, cx, cy + r * 0.9);
        cairo_curve_to(cr, cx + r * 0.9, cy + r * 0.9, cx + r * 1.1, cy - r * 0.2, cx + r * 0.5,
                       cy - r * 0.6);
        cairo_close_path(cr);
    } else if (kind == "shell") {
        // Five wedges of 0.55 radians fan out from a hinge near the bottom, from -3.05 to -0.3,
        // which is upwards because y grows downwards. Closing each one separately makes the
        // outline draw the ribs.
        for (int k = 0; k < 5; ++k) {
            cairo_move_to(cr, cx, cy + r * 0.8);
            cairo_arc(cr, cx, cy + r * 0.8, r * 1.1, -3.05 + k * 0.55, -2.5 + k * 0.55);
            cairo_close_path(cr);
        }
    } else if (kind == "stump") {
        cairo_rectangle(cr, cx - r * 0.7, cy - r * 0.3, r * 1.4, r * 1.1);
        cairo_save(cr);
        cairo_translate(cr, cx, cy - r * 0.3);
        // The squash applies only while the arc is added, so the circle becomes a flat ellipse on
        // the stump's top edge but the later outline keeps an even thickness.
        cairo_scale(cr, 1, 0.35);
        cairo_arc(cr, 0, 0, r * 0.7, 0, 2 * 3.14159265358979);
        cairo_restore(cr);
    } else {
        throw std::runtime_error("unknown spot kind " + kind);
    }
    artkit::paintSoftShadow(cr, artkit::Colour{0, 0, 0, 0.35}, 1, 2, 2);
    artkit::linearStops(cr, x, y, x + w, y + h, {{0, colour.lighter(0.35)}, {1, colour.darker(0.25)}});
    cairo_fill_preserve(cr);
    line.use(cr);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A glint for the sharp-eyed.
    artkit::starPath(cr, cx + r * 0.35, cy - r * 0.25, std::max(2.0, r * 0.4), std::max(0.4, r * 0.07), 4);
    artkit::Colour{1, 1, 1, 0.85}.use(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace contentgen
