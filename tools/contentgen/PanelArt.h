#pragma once
// Whole dialog pictures of any size, worn like the game's bordered dialogs: the nine pieces of a
// [dialog] frame section laid out as the bordered dialog lays them out (corners, edges repeated along
// the sides, the centre tiled), and the sunken wells that lists, fields and switches sit in.

#include <cairo.h>

#include "tools/artkit/Colour.h"
#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

// The frame of the [dialog] section around a width x height picture.
artkit::Raster drawPanel(const artkit::RecipeSection& frame, int width, int height);

// A sunken rounded area: the fill, a shadow cast inwards from the top edge and light along the bottom.
void drawWell(cairo_t* cr, double x, double y, double w, double h, double radius, const artkit::Colour& fill);

}  // namespace contentgen
