#pragma once
// A picture as the game holds it: 32-bit 0xAARRGGBB words with straight (not premultiplied) alpha,
// rows top-down, no padding between rows.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace artkit {

struct Raster {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    Raster() = default;
    Raster(int w, int h, uint32_t fill = 0)
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}

    uint32_t& at(int x, int y) { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    uint32_t at(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool opaque() const;

    // Copies `source` with its top-left corner at (x, y), replacing the pixels (no blending); parts
    // outside this raster are cut off.
    void paste(const Raster& source, int x, int y);
    // The w x h rectangle at (x, y), which must lie inside.
    Raster crop(int x, int y, int w, int h) const;
};

struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

// The smallest box holding every pixel whose alpha is above `threshold`; empty when there is none.
PixelBox inkBox(const Raster& raster, uint8_t threshold = 0);

inline uint8_t alphaOf(uint32_t p) {
    return uint8_t(p >> 24);
}
inline uint8_t redOf(uint32_t p) {
    return uint8_t(p >> 16);
}
inline uint8_t greenOf(uint32_t p) {
    return uint8_t(p >> 8);
}
inline uint8_t blueOf(uint32_t p) {
    return uint8_t(p);
}
inline uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b) {
    return (uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

}  // namespace artkit
