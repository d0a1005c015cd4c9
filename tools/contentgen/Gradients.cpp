/*
 * Builds a cairo radial pattern from the stops and leaves it as the context's source, ready for
 * the caller's fill.
 */
#include "tools/contentgen/Gradients.h"

namespace contentgen {

void radialStops(cairo_t* cr, double fx, double fy, double cx, double cy, double radius,
                 std::initializer_list<std::pair<double, artkit::Colour>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(fx, fy, 0, cx, cy, radius);
    for (const auto& [offset, colour] : stops) colour.addStop(p, offset);
    cairo_set_source(cr, p);
    // The context holds its own reference, so the pattern lives on as the source after this.
    cairo_pattern_destroy(p);
}

void radialStops(cairo_t* cr, double cx, double cy, double radius,
                 std::initializer_list<std::pair<double, artkit::Colour>> stops) {
    radialStops(cr, cx, cy, cx, cy, radius, stops);
}

}  // namespace contentgen
