/*
 * Converts colours between hex text, HSL, packed ARGB words and cairo gradient stops. Tone changes
 * take one of two routes: lighter and darker blend through mix, while saturated and hueShifted go
 * out through toHsl and back through fromHsl. Components are not clamped while blending; toArgb
 * limits them at the end.
 */
#include "tools/artkit/Colour.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artkit {

namespace {

double hexByte(const std::string& text, size_t at) {
    auto digit = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw std::invalid_argument("not a colour: " + text);
    };
    return (digit(text[at]) * 16 + digit(text[at + 1])) / 255.0;
}

// t is a hue in turns, at most a third outside 0..1, so one wrap is enough. The channel climbs
// from p to q in the first sixth, holds q up to a half, falls back by two thirds and then stays at
// p.
double hueToChannel(double p, double q, double t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.0 / 6) return p + (q - p) * 6 * t;
    if (t < 0.5) return q;
    if (t < 2.0 / 3) return p + (q - p) * (2.0 / 3 - t) * 6;
    return p;
}

double linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

}  // namespace

Colour Colour::parse(const std::string& text) {
    // The length check guarantees both digits for each hexByte call below.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        throw std::invalid_argument("not a colour: " + text);
    Colour c{hexByte(text, 1), hexByte(text, 3), hexByte(text, 5), 1};
    if (text.size() == 9) c.a = hexByte(text, 7);
    return c;
}

Colour Colour::fromHsl(double hue, double s, double l, double alpha) {
    // fmod keeps the sign, hence the added turn: -30 becomes 330, then 0.9167.
    hue = std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) / 360.0;
    s = std::clamp(s, 0.0, 1.0);
    l = std::clamp(l, 0.0, 1.0);
    if (s == 0) return {l, l, l, alpha};
    // q is the highest channel and p the lowest, with l midway: l 0.25 and s 1 give 0.5 and 0.
    const double q = l < 0.5 ? l * (1 + s) : l + s - l * s;
    const double p = 2 * l - q;
    return {hueToChannel(p, q, hue + 1.0 / 3), hueToChannel(p, q, hue), hueToChannel(p, q, hue - 1.0 / 3),
            alpha};
}

void Colour::toHsl(double& hue, double& s, double& l) const {
    const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
    l = (hi + lo) / 2;
    // Greys leave here because d would be 0 and the divisions below need it.
    if (hi == lo) {
        hue = 0;
        s = 0;
        return;
    }
    const double d = hi - lo;
    s = l > 0.5 ? d / (2 - hi - lo) : d / (hi + lo);
    // Hue counts in sixths of a turn; the 6 keeps it from going negative: (1, 0, 0.5) gives 5.5,
    // so 330 degrees.
    if (hi == r)
        hue = (g - b) / d + (g < b ? 6 : 0);
    else if (hi == g)
        hue = (b - r) / d + 2;
    else
        hue = (r - g) / d + 4;
    hue *= 60;
}

Colour Colour::lighter(double amount) const {
    return mix(*this, Colour{1, 1, 1, a}, amount);
}
Colour Colour::darker(double amount) const {
    return mix(*this, Colour{0, 0, 0, a}, amount);
}

Colour Colour::saturated(double factor) const {
    double h, s, l;
    toHsl(h, s, l);
    return fromHsl(h, s * factor, l, a);
}

Colour Colour::hueShifted(double degrees) const {
    double h, s, l;
    toHsl(h, s, l);
    return fromHsl(h + degrees, s, l, a);
}

double Colour::luminance() const {
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

uint32_t Colour::toArgb() const {
    // Without the clamp an out-of-range component would spill into its neighbours' bits.
    auto byte = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return (byte(a) << 24) | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

Colour mix(const Colour& from, const Colour& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

void linearStops(cairo_t* cr, double x0, double y0, double x1, double y1,
                 std::initializer_list<std::pair<double, Colour>> stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (const auto& [offset, colour] : stops) colour.addStop(p, offset);
    // cairo takes its own reference to the pattern, so ours can go.
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

}  // namespace artkit
