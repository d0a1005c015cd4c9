#pragma once
// A colour value 0xAARRGGBB with straight alpha, with the named colours of the toolkit.

#include <cstdint>

#include "corelib/lang/Object.h"

namespace window {

class Color : public lang::Object {
public:
    // Transparent black.
    Color() = default;
    // The channels are not clamped: a red of 300 leaves 44 in its byte, and the bits above a byte are
    // or-ed into the next one.
    Color(int red, int green, int blue)
        : value_(0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
                 static_cast<uint32_t>(blue)) {}
    // Always opaque.
    Color(int rgb) : value_(static_cast<uint32_t>(rgb) | 0xFF000000u) {}
    Color(const Color& other) : Object(), value_(other.value_) {}
    Color& operator=(const Color& other) {
        value_ = other.value_;
        return *this;
    }

    uint32_t getValue() const { return value_; }
    int getAlpha() const { return static_cast<int>(value_ >> 24); }
    int getRed() const { return static_cast<int>((value_ >> 16) & 0xFF); }
    int getGreen() const { return static_cast<int>((value_ >> 8) & 0xFF); }
    int getBlue() const { return static_cast<int>(value_ & 0xFF); }

    int hashValue() const override { return static_cast<int>(value_); }
    bool equals(const lang::Object& other) const override;
    bool typeof(const char* name) const override { return nameIs(name, "Color") || Object::typeof(name); }
    const char* classname() const override { return "Color"; }

    static const Color blue;
    static const Color red;
    static const Color green;
    static const Color black;
    static const Color white;
    static const Color orange;
    static const Color yellow;

private:
    uint32_t value_ = 0;
};

}  // namespace window
