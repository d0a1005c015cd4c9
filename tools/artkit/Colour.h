#pragma once
// Colours as cairo takes them (components 0 to 1, straight alpha), with the shading steps the art
// uses: lighter and darker tones, mixing, and hue or saturation changes in HSL.

#include <cairo.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace artkit {

struct Colour {
    double r = 0, g = 0, b = 0, a = 1;

    // "#rrggbb" or "#rrggbbaa"; throws std::invalid_argument for anything else.
    static Colour parse(const std::string& text);
    static Colour fromHsl(double hueDegrees, double saturation, double lightness, double alpha = 1);

    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Towards white (amount 0..1) or black.
    Colour lighter(double amount) const;
    Colour darker(double amount) const;
    Colour saturated(double factor) const;
    Colour hueShifted(double degrees) const;
    void toHsl(double& hueDegrees, double& saturation, double& lightness) const;
    // Relative luminance of the sRGB colour (0 black to 1 white).
    double luminance() const;
    uint32_t toArgb() const;

    void use(cairo_t* cr) const { cairo_set_source_rgba(cr, r, g, b, a); }
    void addStop(cairo_pattern_t* pattern, double offset) const {
        cairo_pattern_add_color_stop_rgba(pattern, offset, r, g, b, a);
    }
};

Colour mix(const Colour& from, const Colour& to, double t);

inline const Colour kWhite{1, 1, 1, 1};
inline const Colour kBlack{0, 0, 0, 1};

// Makes a linear gradient through the stops (offset, colour) the source of cr.
void linearStops(cairo_t* cr, double x0, double y0, double x1, double y1,
                 std::initializer_list<std::pair<double, Colour>> stops);

}  // namespace artkit
