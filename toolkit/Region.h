#pragma once
// An area of pixels made of rectangles: the dirty area of a frame and the clip of a drawing surface.
// Its rectangles are handed out top to bottom, then left to right, and never overlap, so a draw through
// each of them touches every pixel of the area once.

#include "corelib/lang/Object.h"
#include "corelib/util/RectangleNM.h"

struct pixman_region32;

namespace util {

// A pixman region allocated with new and initialised; owned by the Region that holds it.
using RgnHandle = pixman_region32*;

class Region : public lang::Object {
public:
    // Coordinates are 32-bit: cut to 16 bits, a rectangle far off the canvas would wrap onto it. Every
    // edge is held within +-kLimit, far beyond any surface, so that pixman's arithmetic never overflows.
    static constexpr int kLimit = 1 << 30;

    Region() = default;
    // Takes ownership of the handle.
    explicit Region(RgnHandle handle) : handle_(handle) {}
    // A region of its own with the same area.
    Region(const Region& other);
    Region& operator=(const Region& other);
    ~Region() override;

    // Union of a rectangle into the region; the first call makes the handle, even for a rectangle
    // without area.
    virtual void addRect(RectangleNM* r);
    virtual void addRect(int x, int y, int width, int height);
    virtual void move(int dx, int dy);
    // Gives the handle back: the region is empty again.
    virtual void reset();
    // Whether the rectangle shares a pixel with the region.
    virtual bool inRegion(const RectangleNM& r);
    // Possibly null.
    virtual RgnHandle getHandle();

    bool isEmpty() const;
    void addRegion(Region& other);
    // Cuts the region to the rectangle; a rectangle without area resets it.
    void intersectRect(int x, int y, int width, int height);
    void subtractRect(int x, int y, int width, int height);
    // The bounding box; 0, 0, 0, 0 when empty.
    RectangleNM getBounds() const;
    int getRectCount() const;
    // Rectangle i of getRectCount(), in the order above.
    RectangleNM getRect(int i) const;

    bool typeof(const char* name) const override { return nameIs(name, "Region") || Object::typeof(name); }
    const char* classname() const override { return "Region"; }

private:
    void makeHandle();

    RgnHandle handle_ = nullptr;
};

}  // namespace util
