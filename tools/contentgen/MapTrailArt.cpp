/*
 * Reads flag-path text into polylines and strokes them as a shaded path with dots along it.
 * readTrails makes one polyline from each line that holds at least one point, keeping stretches
 * that several lines share, and paintTrails draws a list of that form in two passes over the same
 * geometry.
 */
#include "tools/contentgen/MapTrailArt.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tools/artkit/Blur.h"

namespace contentgen {

std::vector<std::vector<TrailPoint>> readTrails(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read the flag paths " + file.string());
    std::vector<std::vector<TrailPoint>> trails;
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::vector<double> numbers;
        for (double n; words >> n;) numbers.push_back(n);
        // Skips lines without two node numbers and at least one full x y pair, blank ones
        // included.
        if (numbers.size() < 4) continue;
        std::vector<TrailPoint> trail;
        for (size_t i = 2; i + 1 < numbers.size(); i += 2) trail.push_back({numbers[i], numbers[i + 1]});
        trails.push_back(std::move(trail));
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
    const double dash[] = {0.1, width * 1.7};
    cairo_set_dash(cr, dash, 2, 0);
    // Stroking clears cairo's current path, so the dots need a fresh trace; the dash set just
    // before affects only this second stroke.
    trace();
    dots.use(cr);
    cairo_set_line_width(cr, width * 0.45);
    cairo_stroke(cr);
    cairo_restore(cr);
}

}  // namespace contentgen
