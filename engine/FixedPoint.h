#pragma once
// 16.16 fixed point, as the effects and the scaler move and sample in it, and the conversions from
// floating point into it. A plain conversion of a double beyond int is undefined, and zooms, radii and
// speeds from data or long runs can get there, so every conversion here saturates.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace sprite {

constexpr int kFixedOne = 65536;

// v truncated towards zero, saturated at the ends of int; NaN gives 0.
inline int truncToInt(double v) {
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// v saturated at the ends of int.
inline int clampToInt(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

// v in 16.16, truncated.
inline int toFixed(double v) {
    return truncToInt(v * kFixedOne);
}

}  // namespace sprite
