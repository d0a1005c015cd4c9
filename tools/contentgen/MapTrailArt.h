#pragma once
// The trails the flag walks on an area map, painted into the area's background from the map's own
// flag-path file, so that the picture and the walks always agree. A scene layer:
//   trails file edge colour dots [width]
// where file is the flag-path file relative to the recipe's folder ("../maps/control_1.txt").

#include <cairo.h>

#include <filesystem>
#include <vector>

#include "tools/artkit/Colour.h"

namespace contentgen {

struct TrailPoint {
    double x, y;
};

// The polylines of a flag-path file: per line, the x y pairs after the two node numbers. Throws
// std::runtime_error when the file cannot be read.
std::vector<std::vector<TrailPoint>> readTrails(const std::filesystem::path& file);

// A worn path under each polyline: a soft dark edge, the path, and a row of light dots along it.
void paintTrails(cairo_t* cr, const std::vector<std::vector<TrailPoint>>& trails, const artkit::Colour& edge,
                 const artkit::Colour& path, const artkit::Colour& dots, double width);

}  // namespace contentgen
