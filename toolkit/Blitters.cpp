/*
 * Supplies the one-pixel-at-a-time loops and chooses the family that draws use. familyOf
 * instantiates PlainLoops for the eight rules, so no loop tests its flags per pixel.
 */
#include "toolkit/Blitters.h"

#include "toolkit/BlitterPixels.h"

namespace window::blit {

namespace {

template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
struct PlainLoops {
    static void draw(const Span& span, const Source& src, uint32_t* dst, int dstStride, const Weights& w) {
        for (int row = 0; row < span.height; ++row) {
            drawPixels<kDstAlpha, kNeutral, kOpacity128>(
                sourceRow(src, span, row), destinationRow(dst, dstStride, span, row), 0, span.width, w);
        }
    }
    static void add(const Span& span, const Source& src, uint32_t* dst, int dstStride, const Weights& w) {
        for (int row = 0; row < span.height; ++row) {
            addPixels<kDstAlpha, kNeutral, kOpacity128>(
                sourceRow(src, span, row), destinationRow(dst, dstStride, span, row), 0, span.width, w);
        }
    }
};

constexpr Family kPlain = familyOf<PlainLoops>("plain");

}  // namespace

const Family& plainFamily() {
    return kPlain;
}

const Family& fastestFamily() {
    // Tries the widest instructions first; null means that a family cannot run here. The static is
    // set once, even when several threads ask first together, and points to tables that live as
    // long as the program.
    static const Family* const fastest = [] {
        if (const Family* avx2 = avx2Family()) return avx2;
        if (const Family* sse2 = sse2Family()) return sse2;
        return &kPlain;
    }();
    return *fastest;
}

}  // namespace window::blit
