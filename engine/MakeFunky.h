#pragma once
// Recolours a rectangle of an image into a rainbow that turns six times around (cx, cy), keeping each
// pixel's brightness (its largest channel) and its alpha.

#include "corelib/util/RectangleNM.h"

namespace window {
class Image;
}

// The rectangle is cut to the image. Returns 1.
int makeFunky(window::Image* image, util::RectangleNM& rect, int cx, int cy);
