// The SSE2 loops: four pixels at a time, the same integer rules on 16-bit lanes. Rules with a balance
// other than neutral run one pixel at a time.
#include "toolkit/Blitters.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include "toolkit/BlitterPixels.h"

namespace window::blit {

namespace {

// Which pixels are opaque (effective alpha 255 or more) and which are lit (1 or more) is told by the
// source alpha alone: at or above ceil(32640 / opacity), and at or above ceil(128 / opacity).
struct Lanes {
    explicit Lanes(int opacityIn)
        : opacity(_mm_set1_epi16(static_cast<short>(opacityIn))),
          belowOpaque(_mm_set1_epi32((32640 + opacityIn - 1) / opacityIn - 1)),
          belowLit(_mm_set1_epi32((128 + opacityIn - 1) / opacityIn - 1)) {}
    __m128i zero = _mm_setzero_si128();
    __m128i opaque = _mm_set1_epi32(static_cast<int>(kOpaque));
    __m128i redBlue = _mm_set1_epi32(0x00FF00FF);
    __m128i alphaGreen = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    __m128i full = _mm_set1_epi16(256);
    __m128i opacity;
    __m128i belowOpaque;
    __m128i belowLit;
};

[[gnu::always_inline]] inline __m128i load(const uint32_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
[[gnu::always_inline]] inline void store(uint32_t* p, __m128i v) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
[[gnu::always_inline]] inline __m128i select(__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
}
[[gnu::always_inline]] inline bool all(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0xFFFF;
}
[[gnu::always_inline]] inline bool none(__m128i mask) {
    return _mm_movemask_epi8(mask) == 0;
}

// Each pixel's effective alpha in both 16-bit halves of its lane. A channel pair (blue and red, or
// green and alpha moved down) sits in the low bytes of those halves, so one multiply weighs two
// channels without shuffling bytes. Exact wherever the pixel is not opaque; opaque pixels are replaced.
template <bool kOpacity128>
[[gnu::always_inline]] inline __m128i weights(__m128i alpha, const Lanes& k) {
    __m128i a = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    if (!kOpacity128) a = _mm_srli_epi16(_mm_mullo_epi16(a, k.opacity), 7);
    return a;
}

// drawPixel<kDstAlpha, true> on four pixels: per channel (d * (256 - a) + s * a) >> 8, which is
// d + (((s - d) * a) >> 8), every sum below 65536.
template <bool kDstAlpha, bool kOpacity128>
[[gnu::always_inline]] inline __m128i drawBlock(__m128i s, __m128i d, __m128i alpha, __m128i opaqueLanes,
                                                __m128i litLanes, const Lanes& k) {
    const __m128i a = weights<kOpacity128>(alpha, k);
    const __m128i rest = _mm_sub_epi16(k.full, a);
    const __m128i redBlue = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, k.redBlue), rest),
                                                         _mm_mullo_epi16(_mm_and_si128(s, k.redBlue), a)),
                                           8);
    const __m128i alphaGreen = _mm_and_si128(
        _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), rest), _mm_mullo_epi16(_mm_srli_epi16(s, 8), a)),
        k.alphaGreen);
    // Unlit pixels keep the destination, alpha byte included (the blend leaves it); lit ones become
    // opaque, unless they are opaque themselves and so the source.
    const __m128i out = _mm_or_si128(_mm_or_si128(redBlue, alphaGreen), _mm_and_si128(litLanes, k.opaque));
    __m128i copy = opaqueLanes;
    if (kDstAlpha)
        copy = _mm_or_si128(copy, _mm_and_si128(litLanes, _mm_cmpeq_epi32(_mm_srli_epi32(d, 24), k.zero)));
    return select(copy, s, out);
}

// The same without shortcuts: inside a cache line of mixed pixels the tests cost more than they save.
template <bool kDstAlpha, bool kOpacity128>
[[gnu::always_inline]] inline void blendFour(__m128i s, uint32_t* d, const Lanes& k) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    store(d, drawBlock<kDstAlpha, kOpacity128>(s, load(d), alpha, _mm_cmpgt_epi32(alpha, k.belowOpaque),
                                               _mm_cmpgt_epi32(alpha, k.belowLit), k));
}

// drawPixel<kDstAlpha, true> on the four pixels at d.
template <bool kDstAlpha, bool kOpacity128>
[[gnu::always_inline]] inline void drawFour(__m128i s, uint32_t* d, const Lanes& k) {
    const __m128i alpha = _mm_srli_epi32(s, 24);
    const __m128i opaqueLanes = _mm_cmpgt_epi32(alpha, k.belowOpaque);
    if (all(opaqueLanes)) {
        store(d, s);
        return;
    }
    const __m128i litLanes = _mm_cmpgt_epi32(alpha, k.belowLit);
    if (none(litLanes)) return;
    store(d, drawBlock<kDstAlpha, kOpacity128>(s, load(d), alpha, opaqueLanes, litLanes, k));
}

// addPixel<kDstAlpha, true> on four pixels: per channel d + ((s * a) >> 8), saturated.
template <bool kDstAlpha, bool kOpacity128>
[[gnu::always_inline]] inline __m128i addBlock(__m128i s, __m128i d, __m128i alpha, __m128i opaqueLanes,
                                               __m128i litLanes, const Lanes& k) {
    const __m128i a = weights<kOpacity128>(alpha, k);
    const __m128i redBlue = _mm_srli_epi16(_mm_mullo_epi16(_mm_and_si128(s, k.redBlue), a), 8);
    const __m128i green = _mm_and_si128(_mm_mullo_epi16(_mm_srli_epi16(s, 8), a), k.alphaGreen);
    // Opaque pixels add the whole source value; no alpha is added.
    const __m128i added = _mm_andnot_si128(k.opaque, select(opaqueLanes, s, _mm_or_si128(redBlue, green)));
    __m128i out = _mm_or_si128(_mm_adds_epu8(d, added), _mm_and_si128(litLanes, k.opaque));
    if (kDstAlpha) out = select(_mm_cmpeq_epi32(_mm_srli_epi32(d, 24), k.zero), s, out);
    return out;
}

template <bool kDstAlpha, bool kOpacity128>
void drawRow(const uint32_t* s, uint32_t* d, int width, const Weights& w, const Lanes& k) {
    // Below opacity 128 not even alpha 255 reaches 255.
    const bool opaquePossible = w.opacity >= kNeutral;
    int i = 0;
    // Sixteen pixels, a cache line, at a time first: the art is mostly runs of opaque or transparent
    // pixels, which the AND and OR of their alpha bytes tell at once.
    for (; i + 16 <= width; i += 16) {
        const __m128i v0 = load(s + i);
        const __m128i v1 = load(s + i + 4);
        const __m128i v2 = load(s + i + 8);
        const __m128i v3 = load(s + i + 12);
        const __m128i lowest = _mm_and_si128(_mm_and_si128(v0, v1), _mm_and_si128(v2, v3));
        if (opaquePossible && all(_mm_cmpgt_epi32(_mm_srli_epi32(lowest, 24), k.belowOpaque))) {
            store(d + i, v0);
            store(d + i + 4, v1);
            store(d + i + 8, v2);
            store(d + i + 12, v3);
            continue;
        }
        const __m128i highest = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
        if (none(_mm_cmpgt_epi32(_mm_srli_epi32(highest, 24), k.belowLit))) continue;
        blendFour<kDstAlpha, kOpacity128>(v0, d + i, k);
        blendFour<kDstAlpha, kOpacity128>(v1, d + i + 4, k);
        blendFour<kDstAlpha, kOpacity128>(v2, d + i + 8, k);
        blendFour<kDstAlpha, kOpacity128>(v3, d + i + 12, k);
    }
    for (; i + 4 <= width; i += 4) drawFour<kDstAlpha, kOpacity128>(load(s + i), d + i, k);
    drawPixels<kDstAlpha, true, kOpacity128>(s, d, i, width, w);
}

template <bool kDstAlpha, bool kOpacity128>
void addRow(const uint32_t* s, uint32_t* d, int width, const Weights& w, const Lanes& k) {
    int i = 0;
    for (; i + 4 <= width; i += 4) {
        const __m128i sv = load(s + i);
        const __m128i dv = load(d + i);
        const __m128i alpha = _mm_srli_epi32(sv, 24);
        const __m128i litLanes = _mm_cmpgt_epi32(alpha, k.belowLit);
        if (none(litLanes) && (!kDstAlpha || none(_mm_cmpeq_epi32(_mm_srli_epi32(dv, 24), k.zero)))) continue;
        const __m128i opaqueLanes = _mm_cmpgt_epi32(alpha, k.belowOpaque);
        store(d + i, addBlock<kDstAlpha, kOpacity128>(sv, dv, alpha, opaqueLanes, litLanes, k));
    }
    addPixels<kDstAlpha, true, kOpacity128>(s, d, i, width, w);
}

template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
struct Sse2Loops {
    static void draw(const Span& span, const Source& src, uint32_t* dst, int dstStride, const Weights& w) {
        // Plain locals: the pixel stores could alias the span's fields.
        const int width = span.width;
        const Lanes k(w.opacity);
        for (int row = 0; row < span.height; ++row) {
            const uint32_t* s = sourceRow(src, span, row);
            uint32_t* d = destinationRow(dst, dstStride, span, row);
            if (kNeutral) {
                drawRow<kDstAlpha, kOpacity128>(s, d, width, w, k);
            } else {
                drawPixels<kDstAlpha, kNeutral, kOpacity128>(s, d, 0, width, w);
            }
        }
    }
    static void add(const Span& span, const Source& src, uint32_t* dst, int dstStride, const Weights& w) {
        const int width = span.width;
        const Lanes k(w.opacity);
        for (int row = 0; row < span.height; ++row) {
            const uint32_t* s = sourceRow(src, span, row);
            uint32_t* d = destinationRow(dst, dstStride, span, row);
            if (kNeutral) {
                addRow<kDstAlpha, kOpacity128>(s, d, width, w, k);
            } else {
                addPixels<kDstAlpha, kNeutral, kOpacity128>(s, d, 0, width, w);
            }
        }
    }
};

constexpr Family kSse2 = familyOf<Sse2Loops>("SSE2");

}  // namespace

const Family* sse2Family() {
    return &kSse2;
}

}  // namespace window::blit

#else

namespace window::blit {

const Family* sse2Family() {
    return nullptr;
}

}  // namespace window::blit

#endif
