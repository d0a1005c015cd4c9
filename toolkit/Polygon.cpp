/*
 * Keeps its own copy of a polygon's points and works out the bounding box each time set replaces
 * them. For x values 10, 40 and 25, boundsX is 10 and boundsWidth is 30.
 */
#include "toolkit/Polygon.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace util {

Polygon::~Polygon() {
    delete[] xpoints;
    delete[] ypoints;
}

void Polygon::set(const int* xs, const int* ys, int count) {
    // The old arrays are freed before the copy, so xs and ys must not point into them.
    delete[] xpoints;
    delete[] ypoints;
    // With a count of 0 the pointers stay null, which delete[] accepts later.
    xpoints = ypoints = nullptr;
    npoints = std::max(count, 0);
    if (npoints > 0) {
        xpoints = new int[npoints];
        ypoints = new int[npoints];
        std::memcpy(xpoints, xs, sizeof(int) * static_cast<size_t>(npoints));
        std::memcpy(ypoints, ys, sizeof(int) * static_cast<size_t>(npoints));
    }
    int minX = 0x7FFFFFF;
    int minY = 0x7FFFFFF;
    int maxX = -3000000;
    int maxY = -3000000;
    for (int i = 0; i < npoints; ++i) {
        minX = std::min(minX, xpoints[i]);
        minY = std::min(minY, ypoints[i]);
        maxX = std::max(maxX, xpoints[i]);
        maxY = std::max(maxY, ypoints[i]);
    }
    boundsX = minX;
    boundsY = minY;
    // Wraps like 32-bit arithmetic for points at the far ends of the int range.
    boundsWidth = static_cast<int>(int64_t{maxX} - minX);
    boundsHeight = static_cast<int>(int64_t{maxY} - minY);
}

}  // namespace util
