/*
 * Owns a cairo surface with its drawing context and converts pixels between straight and
 * premultiplied alpha. Rasters are premultiplied on their way into cairo, for instance when
 * drawRaster paints one, and divided by their alpha on the way out through toRaster. Both
 * conversions round to 8 bits, so repeated round trips can change colours.
 */
#include "tools/artkit/Canvas.h"

#include <stdexcept>

namespace artkit {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // The destructor does not run when the constructor throws, so the surface is released
        // here.
        cairo_surface_destroy(surface_);
        throw std::runtime_error("cannot make a drawing surface");
    }
    cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

Raster Canvas::toRaster() const {
    return rasterFromSurface(surface_);
}

void Canvas::drawRaster(const Raster& raster, double x, double y, double opacity) {
    cairo_surface_t* source = surfaceFromRaster(raster);
    cairo_save(cr_);
    cairo_set_source_surface(cr_, source, x, y);
    cairo_paint_with_alpha(cr_, opacity);
    cairo_restore(cr_);
    cairo_surface_destroy(source);
}

cairo_surface_t* surfaceFromRaster(const Raster& raster) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, raster.width, raster.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < raster.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < raster.width; ++x) {
            const uint32_t p = raster.at(x, y);
            const unsigned a = alphaOf(p);
            // Rounds to nearest: a colour of 200 at alpha 128 gives (25600 + 127) / 255 = 100.
            auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
            row[x] = argb(a, pre(redOf(p)), pre(greenOf(p)), pre(blueOf(p)));
        }
    }
    // Tells cairo that the pixels were changed behind its back.
    cairo_surface_mark_dirty(surface);
    return surface;
}

Raster rasterFromSurface(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    Raster raster(width, height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const unsigned a = alphaOf(p);
            // Fully transparent pixels have no colour to recover, and the division below would be
            // by zero.
            if (a == 0) {
                raster.at(x, y) = 0;
                continue;
            }
            // Capped at 255 when the colour reaches the alpha. Otherwise 100 at alpha 128 gives
            // (25500 + 64) / 128 = 199, one less than the 200 it may have started as.
            auto straight = [a](unsigned c) { return c >= a ? 255u : (c * 255 + a / 2) / a; };
            raster.at(x, y) = argb(a, straight(redOf(p)), straight(greenOf(p)), straight(blueOf(p)));
        }
    }
    return raster;
}

}  // namespace artkit
