/*
 * Works in place on the locked pixel buffer, one pixel at a time: the angle around the centre
 * gives the hue, the largest channel gives the value, and rainbowPixel turns the two into a
 * colour.
 */
#include "engine/MakeFunky.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "corelib/lang/Integer.h"
#include "corelib/lang/Lock.h"
#include "toolkit/Image.h"

namespace {

// The pixel's colour at the hue (degrees) with saturation 0.99 and value v (0 to 1), alpha kept.
uint32_t rainbowPixel(uint32_t pixel, float hue, float v) {
    // Hue 90 gives h = 1.5, so sector 1 and f = 0.5; with v = 1 the colour is q, v, p = 0.505, 1,
    // 0.01, or 128, 255, 2 as channels.
    const float h = hue / 60.0f;
    const float sector = std::floor(h);
    const float f = h - sector;
    const float p = v * 0.00999999f;
    const float q = v * (1.0f - 0.99f * f);
    const float t = v * (1.0f - 0.99f * (1.0f - f));
    // By sector of the wheel; the last row also takes any sector beyond it.
    const float sectors[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const float* rgb = sectors[std::min(static_cast<int>(sector), 5)];
    const auto channel = [](float c) { return static_cast<uint32_t>(static_cast<int>(c * 255.0f)) & 0xFFu; };
    return (pixel & 0xFF000000u) | channel(rgb[0]) << 16 | channel(rgb[1]) << 8 | channel(rgb[2]);
}

}  // namespace

int makeFunky(window::Image* image, util::RectangleNM& rect, int cx, int cy) {
    if (!image) return 1;
    lang::Lock lock(*image, true);
    uint32_t* pixels = image->getImageBuffer();
    if (!pixels) return 1;
    // The buffer width is in bytes, at four a pixel.
    const int64_t stride = image->getImageBufferWidth() / 4;
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    // Summed in 64 bits, so a huge rectangle cannot overflow before it is cut.
    const int64_t right =
        std::min<int64_t>(int64_t{rect.x} + rect.width, std::min<int64_t>(image->getWidth(), stride));
    const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, image->getHeight());
    for (int64_t py = top; py < bottom; ++py) {
        uint32_t* row = pixels + py * stride;
        for (int64_t px = left; px < right; ++px) {
            const uint32_t pixel = row[px];
            // Black has value 0 and therefore stays black.
            const int brightest = std::max({(pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF});
            const float v = static_cast<float>(brightest) / 255.0f;
            const double angle = std::atan2(static_cast<double>(py - cy), static_cast<double>(px - cx));
            // Right of the centre the angle is 0, giving 180 * 6 = 1080, which wraps to hue 0,
            // red; straight below, 270 * 6 = 1620 wraps to 180, cyan.
            float hue = static_cast<float>(angle * 360.0 / (2.0 * lang::Math::PI) + 180.0) * 6.0f;
            while (hue >= 360.0f) hue -= 360.0f;
            row[px] = rainbowPixel(pixel, hue, v);
        }
    }
    return 1;
}
