#pragma once
// Soft edges for shadows and glows: a repeated box blur, which is close to a Gaussian.

#include <cairo.h>

#include "tools/artkit/Colour.h"

namespace artkit {

// Blurs an A8 or ARGB32 image surface in place (premultiplied data blurs correctly as it is).
void blurSurface(cairo_surface_t* surface, double radius);

// Paints a blurred copy of the current path, filled (and stroked with strokeWidth when above 0), in
// the colour, moved by (dx, dy) device pixels. The path stays as it was. The transformation may
// translate and scale but not rotate.
void paintSoftShadow(cairo_t* cr, const Colour& colour, double dx, double dy, double blur,
                     double strokeWidth = 0);

}  // namespace artkit
