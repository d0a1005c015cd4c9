#pragma once
// The blend rules one pixel at a time, as the plain loops run them and the wider loops run them on the
// pixels left over at the end of a row, and the table of a family made from its loop templates.

#include <cstddef>
#include <cstdint>

#include "toolkit/Blitters.h"

namespace window::blit {

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr int kNeutral = 128;

inline const uint32_t* sourceRow(const Source& src, const Span& span, int row) {
    return src.pixels + static_cast<ptrdiff_t>(span.srcY + row) * src.stride + span.srcX;
}

inline uint32_t* destinationRow(uint32_t* dst, int stride, const Span& span, int row) {
    return dst + static_cast<ptrdiff_t>(span.dstY + row) * stride + span.dstX;
}

inline int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}
inline uint32_t clamp255(int v) {
    return static_cast<uint32_t>(v > 255 ? 255 : v);
}

// (alpha * opacity) >> 7; at opacity 128 the source alpha itself.
template <bool kOpacity128>
int effectiveAlpha(uint32_t s, int opacity) {
    return kOpacity128 ? static_cast<int>(s >> 24) : (static_cast<int>(s >> 24) * opacity) >> 7;
}

// The colour channels of d + (((s - d) * a) >> 8) for a of 0 to 256, written as
// (d * (256 - a) + s * a) >> 8, which is the same value; two channels per multiply. Alpha byte 0.
inline uint32_t mix(uint32_t s, uint32_t d, int a) {
    const uint32_t as = static_cast<uint32_t>(a);
    const uint32_t ad = 256 - as;
    const uint32_t redBlue = (((d & 0xFF00FF) * ad + (s & 0xFF00FF) * as) >> 8) & 0xFF00FF;
    const uint32_t green = (((d & 0xFF00) * ad + (s & 0xFF00) * as) >> 8) & 0xFF00;
    return redBlue | green;
}

inline uint32_t balanced(uint32_t c, const Weights& w) {
    return clamp255((channel(c, 16) * w.red) >> 7) << 16 | clamp255((channel(c, 8) * w.green) >> 7) << 8 |
           clamp255((channel(c, 0) * w.blue) >> 7);
}

template <bool kDstAlpha, bool kNeutral>
uint32_t drawPixel(uint32_t s, uint32_t d, int a, const Weights& w) {
    if (a <= 0) return d;
    if (a >= 255) return kNeutral ? s : kOpaque | balanced(s, w);
    if (kDstAlpha && (d >> 24) == 0) return s;
    if (kNeutral) return kOpaque | mix(s, d, a);
    if (kDstAlpha) return kOpaque | balanced(mix(s, d, a), w);
    // The balance applies to the source first, unclamped.
    uint32_t out = kOpaque;
    const int bal[3] = {w.blue, w.green, w.red};
    for (int c = 0; c < 3; ++c) {
        const int sc = channel(s, c * 8);
        const int dc = channel(d, c * 8);
        const int t = (sc * bal[c]) >> 7;
        out |= clamp255(dc + (((t - dc) * a) >> 8)) << (c * 8);
    }
    return out;
}

template <bool kDstAlpha, bool kNeutral>
uint32_t addPixel(uint32_t s, uint32_t d, int a, const Weights& w) {
    if (kDstAlpha && (d >> 24) == 0) return s;
    if (a <= 0) return d;
    // At 255 and above the whole source value is added.
    const int weight = a >= 255 ? 256 : a;
    uint32_t out = kOpaque;
    const int bal[3] = {w.blue, w.green, w.red};
    for (int c = 0; c < 3; ++c) {
        int v = (channel(s, c * 8) * weight) >> 8;
        if (!kNeutral) v = (v * bal[c]) >> 7;
        out |= clamp255(channel(d, c * 8) + v) << (c * 8);
    }
    return out;
}

// Pixels from to width of one row, one at a time.
template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
void drawPixels(const uint32_t* s, uint32_t* d, int from, int width, const Weights& w) {
    for (int i = from; i < width; ++i)
        d[i] = drawPixel<kDstAlpha, kNeutral>(s[i], d[i], effectiveAlpha<kOpacity128>(s[i], w.opacity), w);
}

template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
void addPixels(const uint32_t* s, uint32_t* d, int from, int width, const Weights& w) {
    for (int i = from; i < width; ++i)
        d[i] = addPixel<kDstAlpha, kNeutral>(s[i], d[i], effectiveAlpha<kOpacity128>(s[i], w.opacity), w);
}

// A family's table from its loops: Loops<kDstAlpha, kNeutral, kOpacity128>::draw and ::add.
template <template <bool, bool, bool> class Loops>
constexpr Family familyOf(const char* name) {
    return Family{
        name,
        {Loops<false, false, false>::draw, Loops<false, false, true>::draw, Loops<false, true, false>::draw,
         Loops<false, true, true>::draw, Loops<true, false, false>::draw, Loops<true, false, true>::draw,
         Loops<true, true, false>::draw, Loops<true, true, true>::draw},
        {Loops<false, false, false>::add, Loops<false, false, true>::add, Loops<false, true, false>::add,
         Loops<false, true, true>::add, Loops<true, false, false>::add, Loops<true, false, true>::add,
         Loops<true, true, false>::add, Loops<true, true, true>::add}};
}

}  // namespace window::blit
