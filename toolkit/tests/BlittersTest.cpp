// Every member of the blitter family against the plain loops, bit for bit, for every rule: runs of
// transparent, opaque and translucent pixels over destinations with and without transparent pixels,
// rows of every length around the vector widths, and the opacities where the rules change.

#include "toolkit/Blitters.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using window::blit::Family;

uint32_t randomPixel(std::mt19937& rng) {
    const uint32_t colour = rng() & 0xFFFFFF;
    switch (rng() % 4) {
        case 0:
            return colour;
        case 1:
            return 0xFF000000 | colour;
        default:
            return static_cast<uint32_t>(rng() & 0xFF) << 24 | colour;
    }
}

// Runs of one alpha (long enough to fill whole vectors and whole blocks of them) between single pixels.
std::vector<uint32_t> randomPixels(size_t count, std::mt19937& rng) {
    std::vector<uint32_t> pixels;
    while (pixels.size() < count) {
        const uint32_t first = randomPixel(rng);
        const size_t run = rng() % 3 == 0 ? 1 : 1 + rng() % 40;
        for (size_t j = 0; j < run && pixels.size() < count; ++j)
            pixels.push_back((first & 0xFF000000) | (rng() & 0xFFFFFF));
    }
    return pixels;
}

int randomOpacity(std::mt19937& rng) {
    static const int kEdges[] = {1, 2, 63, 64, 127, 129, 254, 255, 256, 257, 32639, 32640, 40000};
    return rng() % 2 ? kEdges[rng() % std::size(kEdges)] : 1 + static_cast<int>(rng() % 400);
}

// The family's loop and the plain one over the same span of copies of the same pixels.
void expectLikePlain(const Family& family, bool add, int rule, std::mt19937& rng) {
    const bool neutral = rule & 2, opacity128 = rule & 1;
    const int width = 1 + static_cast<int>(rng() % 70);
    const int height = 1 + static_cast<int>(rng() % 4);
    const int srcStride = width + static_cast<int>(rng() % 5);
    const int dstStride = width + static_cast<int>(rng() % 5);
    const std::vector<uint32_t> source = randomPixels(static_cast<size_t>(srcStride) * (height + 1), rng);
    std::vector<uint32_t> plain = randomPixels(static_cast<size_t>(dstStride) * (height + 1), rng);
    std::vector<uint32_t> wide = plain;
    const window::blit::Span span{static_cast<int>(rng() % (dstStride - width + 1)),
                                  static_cast<int>(rng() % 2),
                                  static_cast<int>(rng() % (srcStride - width + 1)),
                                  static_cast<int>(rng() % 2),
                                  width,
                                  height};
    const window::blit::Source src{source.data(), srcStride, height + 1, srcStride};
    const auto balance = [&] { return neutral ? 128 : static_cast<int>(rng() % 300); };
    const window::blit::Weights w(opacity128 ? 128 : randomOpacity(rng), balance(), balance(), balance());
    const Family& reference = window::blit::plainFamily();
    (add ? reference.add : reference.draw)[rule](span, src, plain.data(), dstStride, w);
    (add ? family.add : family.draw)[rule](span, src, wide.data(), dstStride, w);
    for (size_t i = 0; i < plain.size(); ++i) {
        if (wide[i] != plain[i]) {
            ADD_FAILURE() << family.name << (add ? " add" : " draw") << " rule " << rule << " opacity "
                          << w.opacity << " balance " << w.red << "/" << w.green << "/" << w.blue
                          << ", width " << width << ": pixel " << i % dstStride << "," << i / dstStride
                          << std::hex << " is " << wide[i] << ", the plain loop gives " << plain[i];
            return;
        }
    }
}

TEST(Blitters, EveryFamilyGivesThePlainLoopsPixelsForEveryRule) {
    std::vector<const Family*> wide;
    for (const Family* family : {window::blit::sse2Family(), window::blit::avx2Family()})
        if (family) wide.push_back(family);
    if (wide.empty()) GTEST_SKIP() << "no family but the plain one on this processor";
    std::mt19937 rng(20261219);
    for (const Family* family : wide)
        for (bool add : {false, true})
            for (int rule = 0; rule < window::blit::kRules; ++rule)
                for (int round = 0; round < 400; ++round) expectLikePlain(*family, add, rule, rng);
}

}  // namespace
