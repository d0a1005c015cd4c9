#pragma once
// The point list of the polygon drawing operations, with its bounding box.

#include "corelib/lang/Object.h"

namespace util {

class Polygon : public lang::Object {
public:
    Polygon(const int* xs, const int* ys, int count) { set(xs, ys, count); }
    Polygon(const Polygon&) = delete;
    Polygon& operator=(const Polygon&) = delete;
    ~Polygon() override;

    // Copies the points; a count below 0 counts as 0.
    void set(const int* xs, const int* ys, int count);

    bool typeof(const char* name) const override { return nameIs(name, "Polygon") || Object::typeof(name); }
    const char* classname() const override { return "Polygon"; }

    int* xpoints = nullptr;
    int* ypoints = nullptr;
    int npoints = 0;
    // The box starts from the extremes 0x7FFFFFF and -3000000, so a polygon without points has the box
    // 0x7FFFFFF, 0x7FFFFFF with a width and height of -3000000 - 0x7FFFFFF.
    int boundsX = 0;
    int boundsY = 0;
    int boundsWidth = 0;
    int boundsHeight = 0;
};

}  // namespace util
