#pragma once
// A cairo drawing surface of one picture. cairo works premultiplied; the conversion to the game's
// straight alpha happens once, when the picture is taken out with toRaster.

#include <cairo.h>

#include "tools/artkit/Raster.h"

namespace artkit {

class Canvas {
public:
    // A transparent w x h surface.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    Raster toRaster() const;
    // Paints a straight-alpha raster with its top-left corner at (x, y), blended over what is there.
    void drawRaster(const Raster& raster, double x, double y, double opacity = 1.0);

private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// A premultiplied cairo surface holding a copy of the raster; the caller destroys it.
cairo_surface_t* surfaceFromRaster(const Raster& raster);
// The straight-alpha pixels of an ARGB32 cairo image surface.
Raster rasterFromSurface(cairo_surface_t* surface);

}  // namespace artkit
