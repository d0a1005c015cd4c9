#pragma once
// The board's area of a picture of the whole 800-pixel-wide screen, as the board reader takes it.

#include <cstdint>
#include <vector>

#include "corelib/util/RectangleNM.h"
#include "toolkit/Image.h"

inline std::vector<uint32_t> cut(window::Image& screen, const util::RectangleNM& area) {
    std::vector<uint32_t> out;
    const uint32_t* pixels = screen.getImageBuffer();
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x) out.push_back(0xFF000000u | pixels[y * 800 + x]);
    return out;
}
