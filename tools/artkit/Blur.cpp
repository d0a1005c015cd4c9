/*
 * Blurs cairo image surfaces in place and builds soft shadows on top of that. A shadow is the
 * current path drawn into a temporary alpha mask, blurred there and painted back through the mask
 * in the wanted colour. The blur runs a sliding box sum along rows and then columns, three times
 * over. The mask works in device pixels while the path is kept in user coordinates, so the order
 * of matrix changes and path calls matters.
 */
#include "tools/artkit/Blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace artkit {

namespace {

// One horizontal box pass over `count` values spaced `step` apart, with the edges held at zero.
void boxPass(uint8_t* data, int count, int step, int radius, std::vector<int>& line) {
    // Works from a copy, because the results overwrite data while the sliding sum still needs the
    // old values.
    line.assign(size_t(count), 0);
    for (int i = 0; i < count; ++i) line[size_t(i)] = data[size_t(i) * size_t(step)];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        if (i >= 0 && i < count) sum += line[size_t(i)];
    for (int i = 0; i < count; ++i) {
        // Divides by the full window even at the ends, so edges fade. With radius 1, the values 0,
        // 90, 0 each become (90 + 1) / 3 = 30.
        data[size_t(i) * size_t(step)] = uint8_t((sum + window / 2) / window);
        const int out = i - radius, in = i + radius + 1;
        if (out >= 0) sum -= line[size_t(out)];
        if (in < count) sum += line[size_t(in)];
    }
}

}  // namespace

// A radius of 10 gives r = lround(5.88) = 6; tiny positive radii still use 1. Channels are blurred
// separately with equal weights and rounding, so a premultiplied colour byte stays no larger than
// its alpha.
void blurSurface(cairo_surface_t* surface, double radius) {
    if (radius <= 0) return;
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int channels = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_A8 ? 1 : 4;
    uint8_t* data = cairo_image_surface_get_data(surface);
    // Three box passes of radius r approximate a Gaussian of sigma ~ r.
    const int r = std::max(1, int(std::lround(radius / 1.7)));
    std::vector<int> line;
    for (int pass = 0; pass < 3; ++pass) {
        for (int c = 0; c < channels; ++c) {
            for (int y = 0; y < height; ++y)
                boxPass(data + size_t(y) * size_t(stride) + size_t(c), width, channels, r, line);
            for (int x = 0; x < width; ++x)
                boxPass(data + size_t(x) * size_t(channels) + size_t(c), height, stride, r, line);
        }
    }
    cairo_surface_mark_dirty(surface);
}

void paintSoftShadow(cairo_t* cr, const Colour& colour, double dx, double dy, double blur,
                     double strokeWidth) {
    double x0, y0, x1, y1;
    if (strokeWidth > 0) {
        cairo_save(cr);
        cairo_set_line_width(cr, strokeWidth);
        cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
        cairo_restore(cr);
    } else {
        cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    }
    if (x1 <= x0 || y1 <= y0) return;
    // Two opposite corners are enough as long as nothing rotates; min and max below handle a
    // flipped axis.
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    // Room for the blur to spread: three passes reach 3r pixels, for a blur of 10 that is 18,
    // within the pad of 22.
    const int pad = int(std::ceil(blur * 2)) + 2;
    const int left = int(std::floor(std::min(x0, x1))) - pad, top = int(std::floor(std::min(y0, y1))) - pad;
    const int width = int(std::ceil(std::max(x0, x1))) + pad - left;
    const int height = int(std::ceil(std::max(y0, y1))) + pad - top;

    cairo_path_t* path = cairo_copy_path(cr);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* m = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    // Shifts the mask's origin to (left, top); scaling still applies to path and line width.
    matrix.x0 -= left;
    matrix.y0 -= top;
    cairo_set_matrix(m, &matrix);
    cairo_append_path(m, path);
    cairo_set_source_rgba(m, 0, 0, 0, 1);
    if (strokeWidth > 0) {
        cairo_set_line_width(m, strokeWidth);
        cairo_set_line_join(m, CAIRO_LINE_JOIN_ROUND);
        // Keeps the path for the fill that follows.
        cairo_stroke_preserve(m);
    }
    cairo_fill(m);
    cairo_destroy(m);
    blurSurface(mask, blur);

    cairo_save(cr);
    // The mask is already in device pixels, so it is placed without the caller's transformation.
    cairo_identity_matrix(cr);
    cairo_new_path(cr);
    colour.use(cr);
    cairo_mask_surface(cr, mask, left + dx, top + dy);
    cairo_restore(cr);
    // Must follow the restore: the copied path is in user coordinates and needs the caller's
    // matrix again. cairo_save does not keep the path.
    cairo_append_path(cr, path);
    cairo_path_destroy(path);
    cairo_surface_destroy(mask);
}

}  // namespace artkit
