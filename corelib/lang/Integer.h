#pragma once

#include "corelib/lang/Object.h"

namespace lang {

// A boxed int whose hash is its value.
class Integer : public Object {
public:
    explicit Integer(int value) : value_(value) {}
    int intValue() const { return value_; }

    int hashValue() const override { return value_; }
    bool equals(const Object& o) const override {
        return o.typeof("Integer") && static_cast<const Integer&>(o).value_ == value_;
    }
    bool typeof(const char* name) const override { return nameIs(name, "Integer") || Object::typeof(name); }
    const char* classname() const override { return "Integer"; }

    // Reads text as atol does: leading blanks, a sign, digits up to the first other character; 0 if none.
    static int parseInt(const char* text);

private:
    int value_;
};

class Math {
public:
    static constexpr double PI = 3.14159265358979;

    // A double in [0, 1) from a generator of its own, seeded from the clock on first use.
    static double random();
    static int abs(int n) { return n < 0 ? -n : n; }
};

}  // namespace lang
