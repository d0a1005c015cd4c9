#pragma once
// Rectangles and points of the 800 x 600 canvas. A rectangle covers x to x + width - 1 and
// y to y + height - 1; a width or height of 0 or less has no area.

#include "corelib/lang/Object.h"

namespace util {

class RectangleNM : public lang::Object {
public:
    RectangleNM() = default;
    RectangleNM(int x_, int y_, int width_, int height_) : x(x_), y(y_), width(width_), height(height_) {}
    RectangleNM(const RectangleNM& o) : Object(), x(o.x), y(o.y), width(o.width), height(o.height) {}
    explicit RectangleNM(const RectangleNM* o) : RectangleNM(o ? *o : RectangleNM()) {}
    RectangleNM& operator=(const RectangleNM& o) {
        x = o.x;
        y = o.y;
        width = o.width;
        height = o.height;
        return *this;
    }

    // Grows to the bounding box of both; an operand without area still counts.
    void add(const RectangleNM& o);
    // Shrinks to the common part; an empty result is always 0, 0, 0, 0.
    void intersect(const RectangleNM& o);
    RectangleNM intersection(const RectangleNM& o) const {
        RectangleNM r(*this);
        r.intersect(o);
        return r;
    }
    void move(int dx, int dy) {
        x += dx;
        y += dy;
    }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }

    int hashValue() const override;
    bool equals(const lang::Object& o) const override;
    bool typeof(const char* name) const override { return nameIs(name, "Rectangle") || Object::typeof(name); }
    const char* classname() const override { return "Rectangle"; }

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class Point : public lang::Object {
public:
    Point() = default;
    Point(int x_, int y_) : x(x_), y(y_) {}
    Point(const Point& o) : Object(), x(o.x), y(o.y) {}
    Point& operator=(const Point& o) {
        x = o.x;
        y = o.y;
        return *this;
    }
    bool typeof(const char* name) const override { return nameIs(name, "Point") || Object::typeof(name); }
    const char* classname() const override { return "Point"; }

    int x = 0;
    int y = 0;
};

}  // namespace util
