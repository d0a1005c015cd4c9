#pragma once
// Paths of the shapes the art is built from. Each adds a closed sub-path to the current path of cr.

#include <cairo.h>

#include <string>

namespace artkit {

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A regular star of `points` tips; rotation 0 puts a tip straight up.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation = 0);
void polygonPath(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation = 0);
void heartPath(cairo_t* cr, double cx, double cy, double size);
// A crescent moon opening to the right, filled with the winding rule.
void crescentPath(cairo_t* cr, double cx, double cy, double radius);
void ringPath(cairo_t* cr, double cx, double cy, double outer, double inner);
void circlePath(cairo_t* cr, double cx, double cy, double radius);
// The symbol shapes that tell the block colours apart: "heart", "star", "triangle", "diamond",
// "moon", "ring". Throws std::invalid_argument for another name.
void symbolPath(cairo_t* cr, const std::string& symbol, double cx, double cy, double size);

}  // namespace artkit
