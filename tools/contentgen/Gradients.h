#pragma once
// Radial gradients through a list of stops (offset, colour), made the source of a cairo context; the
// linear form is artkit::linearStops.

#include <cairo.h>

#include <initializer_list>
#include <utility>

#include "tools/artkit/Colour.h"

namespace contentgen {

// Lit from the focus (fx, fy) out to the circle of radius about (cx, cy).
void radialStops(cairo_t* cr, double fx, double fy, double cx, double cy, double radius,
                 std::initializer_list<std::pair<double, artkit::Colour>> stops);
// From the centre out.
void radialStops(cairo_t* cr, double cx, double cy, double radius,
                 std::initializer_list<std::pair<double, artkit::Colour>> stops);

}  // namespace contentgen
