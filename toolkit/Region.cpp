/*
 * Keeps an area as a pixman 32-bit region and changes it by union, intersection and subtraction of
 * rectangles. Rectangles to add, cut or test first become a Box with clamped edges, so pixman sees
 * only coordinates within kLimit. A null handle means empty; makeHandle creates one on demand and
 * reset frees it. A handle can also exist without any area, so emptiness has to be asked through
 * isEmpty.
 */
#include "toolkit/Region.h"

#include <pixman.h>

#include <algorithm>
#include <cstdint>

namespace util {

namespace {

// A rectangle as pixman's box, its edges held within the region's limits.
struct Box {
    // The sums are made in 64 bits. With x and width both 2000000000, both edges clamp to
    // 1073741824 and the box has no area.
    Box(int64_t x, int64_t y, int64_t width, int64_t height)
        : x1(clampEdge(x)), y1(clampEdge(y)), x2(clampEdge(x + width)), y2(clampEdge(y + height)) {}

    static int32_t clampEdge(int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, -Region::kLimit, Region::kLimit));
    }
    bool hasArea() const { return x2 > x1 && y2 > y1; }
    // A box from -kLimit to kLimit is 2147483648 wide, which fits unsigned but not int.
    unsigned width() const { return static_cast<unsigned>(int64_t{x2} - x1); }
    unsigned height() const { return static_cast<unsigned>(int64_t{y2} - y1); }

    int32_t x1, y1, x2, y2;
};

RectangleNM toRectangle(const pixman_box32_t& b) {
    return RectangleNM(b.x1, b.y1, b.x2 - b.x1, b.y2 - b.y1);
}

}  // namespace

Region::Region(const Region& other) : Object() {
    *this = other;
}

Region& Region::operator=(const Region& other) {
    if (this == &other) return *this;
    if (!other.handle_) {
        // The copy gives up its handle too, so getHandle returns null for both.
        reset();
        return *this;
    }
    makeHandle();
    pixman_region32_copy(handle_, other.handle_);
    return *this;
}

Region::~Region() {
    Region::reset();
}

void Region::makeHandle() {
    if (handle_) return;
    handle_ = new pixman_region32_t;
    pixman_region32_init(handle_);
}

void Region::addRect(RectangleNM* r) {
    if (r) addRect(r->x, r->y, r->width, r->height);
}

void Region::addRect(int x, int y, int width, int height) {
    makeHandle();
    const Box b(x, y, width, height);
    if (b.hasArea()) pixman_region32_union_rect(handle_, handle_, b.x1, b.y1, b.width(), b.height());
}

void Region::move(int dx, int dy) {
    if (!handle_) return;
    // What would leave the limits is cut away first, so that the shift itself stays in range.
    const int64_t left = std::max<int64_t>(-kLimit, int64_t{-kLimit} - dx);
    const int64_t top = std::max<int64_t>(-kLimit, int64_t{-kLimit} - dy);
    const Box keep(left, top, std::min<int64_t>(kLimit, int64_t{kLimit} - dx) - left,
                   std::min<int64_t>(kLimit, int64_t{kLimit} - dy) - top);
    pixman_region32_intersect_rect(handle_, handle_, keep.x1, keep.y1, keep.width(), keep.height());
    pixman_region32_translate(handle_, dx, dy);
}

void Region::reset() {
    if (!handle_) return;
    pixman_region32_fini(handle_);
    delete handle_;
    handle_ = nullptr;
}

bool Region::inRegion(const RectangleNM& r) {
    if (r.width < 1 || r.height < 1 || !handle_) return false;
    const Box b(r.x, r.y, r.width, r.height);
    if (!b.hasArea()) return false;
    const pixman_box32_t box{b.x1, b.y1, b.x2, b.y2};
    // Partial overlap counts as well as full. Right and bottom edges are exclusive, so rectangles
    // that merely touch do not share a pixel.
    return pixman_region32_contains_rectangle(handle_, &box) != PIXMAN_REGION_OUT;
}

RgnHandle Region::getHandle() {
    return handle_;
}

bool Region::isEmpty() const {
    return !handle_ || !pixman_region32_not_empty(handle_);
}

void Region::addRegion(Region& other) {
    if (!other.handle_) return;
    makeHandle();
    pixman_region32_union(handle_, handle_, other.handle_);
}

void Region::intersectRect(int x, int y, int width, int height) {
    if (!handle_) return;
    const Box b(x, y, width, height);
    // A rectangle wholly beyond the limits also loses its area in the clamping and empties the
    // region.
    if (width <= 0 || height <= 0 || !b.hasArea()) {
        reset();
        return;
    }
    pixman_region32_intersect_rect(handle_, handle_, b.x1, b.y1, b.width(), b.height());
}

void Region::subtractRect(int x, int y, int width, int height) {
    const Box b(x, y, width, height);
    if (!handle_ || !b.hasArea()) return;
    // The rectangle is subtracted as a temporary region, which has to be released with fini
    // afterwards.
    pixman_region32_t cut;
    pixman_region32_init_rect(&cut, b.x1, b.y1, b.width(), b.height());
    pixman_region32_subtract(handle_, handle_, &cut);
    pixman_region32_fini(&cut);
}

RectangleNM Region::getBounds() const {
    // Also keeps a null handle away from pixman_region32_extents.
    if (isEmpty()) return RectangleNM();
    return toRectangle(*pixman_region32_extents(handle_));
}

int Region::getRectCount() const {
    if (!handle_) return 0;
    int count = 0;
    pixman_region32_rectangles(handle_, &count);
    return count;
}

RectangleNM Region::getRect(int i) const {
    int count = 0;
    // Without a handle count stays 0, so any index gives the empty rectangle.
    const pixman_box32_t* boxes = handle_ ? pixman_region32_rectangles(handle_, &count) : nullptr;
    if (i < 0 || i >= count) return RectangleNM();
    return toRectangle(boxes[i]);
}

}  // namespace util
