#pragma once
// What an area's background shows of its map: the trails the flag walks, painted from the map's own
// flag-path file so that the picture and the walks always agree, and the places the map's rules fix
// (the crystals that glint, the spot that hides easter coins). Scene layers:
//   trails file edge colour dots [width]   file: the flag-path file relative to the recipe's folder
//   gems at colours [size] [seed]          at: x,y/x,y/... crystal clusters standing on those points
//   spot x y w h kind [colour]             kind: pot, shell, stump; a small hint filling the rectangle

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artkit/Colour.h"

namespace contentgen {

struct TrailPoint {
    double x, y;
};

// The polylines of a flag-path file: per line, the x y pairs after the two node numbers, less the
// stretches an earlier line already gives (a walk through a shop or casino repeats two others), so
// that each stretch is painted once. Throws std::runtime_error when the file cannot be read.
std::vector<std::vector<TrailPoint>> readTrails(const std::filesystem::path& file);

// A worn path under each polyline: a soft dark edge, the path, and a row of light dots along it.
void paintTrails(cairo_t* cr, const std::vector<std::vector<TrailPoint>>& trails, const artkit::Colour& edge,
                 const artkit::Colour& path, const artkit::Colour& dots, double width);

// Small crystal clusters whose feet stand on the points.
void paintGems(cairo_t* cr, const std::vector<TrailPoint>& at, const std::vector<artkit::Colour>& colours,
               double size, uint32_t seed);

// A small thing that hints at a secret in the rectangle: "pot", "shell" or "stump".
void paintSpot(cairo_t* cr, double x, double y, double w, double h, const std::string& kind,
               const artkit::Colour& colour);

}  // namespace contentgen
