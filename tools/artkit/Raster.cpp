/*
 * Copies rectangles between rasters row by row and finds the area that holds visible pixels. Rows
 * lie back to back, so each row start is computed from that raster's own width.
 */
#include "tools/artkit/Raster.h"

#include <algorithm>
#include <stdexcept>

namespace artkit {

bool Raster::opaque() const {
    return std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return alphaOf(p) == 255; });
}

void Raster::paste(const Raster& source, int x, int y) {
    // The overlap is in this raster's coordinates; x0 - x and row - y lead back to the source.
    // With x = -3 the copy starts at source column 3.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(width, x + source.width), y1 = std::min(height, y + source.height);
    for (int row = y0; row < y1; ++row) {
        const uint32_t* from = &source.pixels[size_t(row - y) * size_t(source.width) + size_t(x0 - x)];
        std::copy(from, from + (x1 - x0), &at(x0, row));
    }
}

Raster Raster::crop(int x, int y, int w, int h) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > width || y + h > height)
        throw std::out_of_range("crop outside the raster");
    Raster out(w, h);
    for (int row = 0; row < h; ++row) {
        const uint32_t* from = &pixels[size_t(y + row) * size_t(width) + size_t(x)];
        std::copy(from, from + w, &out.at(0, row));
    }
    return out;
}

PixelBox inkBox(const Raster& raster, uint8_t threshold) {
    // The limits start inside out, so right stays -1 when no pixel qualifies. Both ends are
    // inclusive, hence the + 1 in the sizes.
    int left = raster.width, right = -1, top = raster.height, bottom = -1;
    for (int y = 0; y < raster.height; ++y)
        for (int x = 0; x < raster.width; ++x)
            if (alphaOf(raster.at(x, y)) > threshold) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace artkit
