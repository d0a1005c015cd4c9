/*
 * Computes union, intersection, hash and equality of rectangles from their edges. add and
 * intersect work in place and store nothing until each new edge is known, since the edges depend
 * on the old fields.
 */
#include "corelib/util/RectangleNM.h"

#include <algorithm>
#include <cstdint>

namespace util {

void RectangleNM::add(const RectangleNM& o) {
    const int left = std::min(x, o.x);
    const int top = std::min(y, o.y);
    const int right = std::max(x + width, o.x + o.width);
    const int bottom = std::max(y + height, o.y + o.height);
    x = left;
    y = top;
    width = right - left;
    height = bottom - top;
}

void RectangleNM::intersect(const RectangleNM& o) {
    const int left = std::max(x, o.x);
    const int top = std::max(y, o.y);
    const int w = std::min(x + width, o.x + o.width) - left;
    const int h = std::min(y + height, o.y + o.height) - top;
    // Rectangles that only touch have no common part: x 0 to 9 and x 10 to 14 give w = 10 - 10 =
    // 0.
    if (w < 1 || h <= 0) {
        x = y = width = height = 0;
        return;
    }
    x = left;
    y = top;
    width = w;
    height = h;
}

int RectangleNM::hashValue() const {
    // Unsigned, so that large or negative fields wrap instead of overflowing.
    const uint32_t h = (static_cast<uint32_t>(x) << 24) + (static_cast<uint32_t>(y) << 16) +
                       (static_cast<uint32_t>(width) << 8) + static_cast<uint32_t>(height);
    return static_cast<int>(h);
}

bool RectangleNM::equals(const lang::Object& o) const {
    if (&o == this) return true;
    if (!o.typeof("Rectangle")) return false;
    const auto& r = static_cast<const RectangleNM&>(o);
    return r.x == x && r.y == y && r.width == width && r.height == height;
}

}  // namespace util
