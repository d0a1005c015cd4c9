// The AVX2 loops: eight pixels at a time, the SSE2 loops' integer rules on lanes twice as wide. Only
// these functions are compiled for AVX2 (their target attribute), so the build runs on any x86-64
// processor and the family is offered only where the processor has the instructions. Rules with a
// balance other than neutral run one pixel at a time.
#include "toolkit/Blitters.h"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#include "toolkit/BlitterPixels.h"

// Written inside the attribute brackets of each function here that uses the intrinsics. The small
// helpers need it as well, because they can be inlined only into code for a matching target.
#define QUENWICK_AVX2 gnu::target("avx2")

namespace window::blit {

namespace {

// Opaque and lit pixels are told by the source alpha alone, as in the SSE2 loops.
struct Lanes {
    // Turns the tests on (alpha * opacity) >> 7 into plain comparisons of alpha. The weight
    // reaches 255 when the product reaches 32640: at opacity 200 that takes alpha 164 (32800), as
    // 163 gives 32600, so belowOpaque is 163. Likewise the weight reaches 1 at a product of 128:
    // at opacity 50 belowLit is 2. The opacity must be at least 1, as it divides, and its upper
    // limit of 32640 fits a signed 16-bit lane.
    [[QUENWICK_AVX2]] explicit Lanes(int opacityIn)
        : zero(_mm256_setzero_si256()),
          opaque(_mm256_set1_epi32(static_cast<int>(kOpaque))),
          redBlue(_mm256_set1_epi32(0x00FF00FF)),
          alphaGreen(_mm256_set1_epi32(static_cast<int>(0xFF00FF00u))),
          full(_mm256_set1_epi16(256)),
          opacity(_mm256_set1_epi16(static_cast<short>(opacityIn))),
          belowOpaque(_mm256_set1_epi32((32640 + opacityIn - 1) / opacityIn - 1)),
          belowLit(_mm256_set1_epi32((128 + opacityIn - 1) / opacityIn - 1)) {}
    __m256i zero, opaque, redBlue, alphaGreen, full, opacity, belowOpaque, belowLit;
};

// Unaligned access, because a span may start at any pixel of a row.
[[QUENWICK_AVX2, gnu::always_inline]] inline __m256i load(const uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[QUENWICK_AVX2, gnu::always_inline]] inline void store(uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}
// The intrinsic takes the value for clear mask bits first, the reverse of the order here. It
// chooses byte by byte, so a mask must fill whole pixels, as the 32-bit comparisons do.
[[QUENWICK_AVX2, gnu::always_inline]] inline __m256i select(__m256i mask, __m256i yes, __m256i no) {
    return _mm256_blendv_epi8(no, yes, mask);
}
[[QUENWICK_AVX2, gnu::always_inline]] inline bool all(__m256i mask) {
    return _mm256_movemask_epi8(mask) == -1;
}
[[QUENWICK_AVX2, gnu::always_inline]] inline bool none(__m256i mask) {
    return _mm256_testz_si256(mask, mask) != 0;
}

// Copies the alpha into both 16-bit halves of its pixel, so that one weight serves two channels.
// The product may wrap past 65535, but only in lanes that count as opaque, whose blended result
// the callers replace with the source.
template <bool kOpacity128>
[[QUENWICK_AVX2, gnu::always_inline]] inline __m256i weights(__m256i alpha, const Lanes& k) {
    __m256i a = _mm256_or_si256(alpha, _mm256_slli_epi32(alpha, 16));
    if (!kOpacity128) a = _mm256_srli_epi16(_mm256_mullo_epi16(a, k.opacity), 7);
    return a;
}

// Blends two channels per multiply in 16-bit lanes. The weights add up to 256, so a sum is at most
// 255 * 256 = 65280 and fits. With source 200, destination 100 and weight 64 it is 19200 + 12800 =
// 32000, which gives 125.
template <bool kDstAlpha, bool kOpacity128>
[[QUENWICK_AVX2, gnu::always_inline]] inline __m256i drawBlock(__m256i s, __m256i d, __m256i alpha,
                                                               __m256i opaqueLanes, __m256i litLanes,
                                                               const Lanes& k) {
    const __m256i a = weights<kOpacity128>(alpha, k);
    const __m256i rest = _mm256_sub_epi16(k.full, a);
    const __m256i redBlue =
        _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, k.redBlue), rest),
                                           _mm256_mullo_epi16(_mm256_and_si256(s, k.redBlue), a)),
                          8);
    // These two channels belong in the high bytes, so masking the sum does the work of shifting
    // down by 8 and back up.
    const __m256i alphaGreen =
        _mm256_and_si256(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), rest),
                                          _mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a)),
                         k.alphaGreen);
    // A lane that is not lit has weight 0 and comes out as d exactly, so only lit lanes may have
    // their alpha forced to 255.
    const __m256i out =
        _mm256_or_si256(_mm256_or_si256(redBlue, alphaGreen), _mm256_and_si256(litLanes, k.opaque));
    // An empty destination pixel takes the source unblended, but only where the source is lit,
    // matching the order of the tests in drawPixel.
    __m256i copy = opaqueLanes;
    if (kDstAlpha)
        copy = _mm256_or_si256(
            copy, _mm256_and_si256(litLanes, _mm256_cmpeq_epi32(_mm256_srli_epi32(d, 24), k.zero)));
    return select(copy, s, out);
}

template <bool kDstAlpha, bool kOpacity128>
[[QUENWICK_AVX2, gnu::always_inline]] inline void drawEight(__m256i s, uint32_t* d, const Lanes& k) {
    const __m256i alpha = _mm256_srli_epi32(s, 24);
    const __m256i opaqueLanes = _mm256_cmpgt_epi32(alpha, k.belowOpaque);
    // Both uniform cases finish without reading the destination, and the clear one does not write
    // it either.
    if (all(opaqueLanes)) {
        store(d, s);
        return;
    }
    const __m256i litLanes = _mm256_cmpgt_epi32(alpha, k.belowLit);
    if (none(litLanes)) return;
    store(d, drawBlock<kDstAlpha, kOpacity128>(s, load(d), alpha, opaqueLanes, litLanes, k));
}

template <bool kDstAlpha, bool kOpacity128>
[[QUENWICK_AVX2, gnu::always_inline]] inline __m256i addBlock(__m256i s, __m256i d, __m256i alpha,
                                                              __m256i opaqueLanes, __m256i litLanes,
                                                              const Lanes& k) {
    const __m256i a = weights<kOpacity128>(alpha, k);
    const __m256i redBlue = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(s, k.redBlue), a), 8);
    const __m256i green = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(s, 8), a), k.alphaGreen);
    // Opaque lanes add the whole source, as the weight of 256 does in addPixel. Clearing the alpha
    // byte of the addend keeps the destination's alpha in lanes that are not lit.
    const __m256i added =
        _mm256_andnot_si256(k.opaque, select(opaqueLanes, s, _mm256_or_si256(redBlue, green)));
    // The saturating add is the clamp to 255: source 200 at weight 128 adds 100, and 180 + 100
    // becomes 255.
    __m256i out = _mm256_or_si256(_mm256_adds_epu8(d, added), _mm256_and_si256(litLanes, k.opaque));
    // Lit or not, the source replaces an empty destination pixel, because addPixel tests for that
    // before it looks at the weight. drawBlock differs here.
    if (kDstAlpha) out = select(_mm256_cmpeq_epi32(_mm256_srli_epi32(d, 24), k.zero), s, out);
    return out;
}

template <bool kDstAlpha, bool kOpacity128>
[[QUENWICK_AVX2]] void drawRow(const uint32_t* s, uint32_t* d, int width, const Weights& w, const Lanes& k) {
    // Below opacity 128 not even alpha 255 reaches 255.
    const bool opaquePossible = w.opacity >= kNeutral;
    int i = 0;
    // Sixteen pixels, a cache line, at a time first: runs of opaque or clear pixels are told by the AND
    // and OR of their alpha bytes.
    for (; i + 16 <= width; i += 16) {
        const __m256i v0 = load(s + i);
        const __m256i v1 = load(s + i + 8);
        // An AND is never above either alpha, so passing proves both opaque. It can miss some
        // pairs, which drawEight then catches.
        if (opaquePossible &&
            all(_mm256_cmpgt_epi32(_mm256_srli_epi32(_mm256_and_si256(v0, v1), 24), k.belowOpaque))) {
            store(d + i, v0);
            store(d + i + 8, v1);
            continue;
        }
        // An OR is never below either alpha, so failing proves both clear. At opacity 50, alphas 1
        // and 2 are clear but their OR of 3 passes; the slower path still gives the right pixels.
        if (none(_mm256_cmpgt_epi32(_mm256_srli_epi32(_mm256_or_si256(v0, v1), 24), k.belowLit))) continue;
        // Each half of a mixed block may still be all opaque or all clear: here the tests pay.
        drawEight<kDstAlpha, kOpacity128>(v0, d + i, k);
        drawEight<kDstAlpha, kOpacity128>(v1, d + i + 8, k);
    }
    for (; i + 8 <= width; i += 8) drawEight<kDstAlpha, kOpacity128>(load(s + i), d + i, k);
    // At most 7 pixels remain: a width of 30 is done as 16, 8 and 6.
    drawPixels<kDstAlpha, true, kOpacity128>(s, d, i, width, w);
}

template <bool kDstAlpha, bool kOpacity128>
[[QUENWICK_AVX2]] void addRow(const uint32_t* s, uint32_t* d, int width, const Weights& w, const Lanes& k) {
    int i = 0;
    for (; i + 8 <= width; i += 8) {
        const __m256i sv = load(s + i);
        const __m256i dv = load(d + i);
        const __m256i alpha = _mm256_srli_epi32(sv, 24);
        const __m256i litLanes = _mm256_cmpgt_epi32(alpha, k.belowLit);
        // Skipping needs the destination too, since an empty pixel there takes even a clear
        // source. For the same reason there is no shortcut that avoids loading it.
        if (none(litLanes) && (!kDstAlpha || none(_mm256_cmpeq_epi32(_mm256_srli_epi32(dv, 24), k.zero))))
            continue;
        const __m256i opaqueLanes = _mm256_cmpgt_epi32(alpha, k.belowOpaque);
        store(d + i, addBlock<kDstAlpha, kOpacity128>(sv, dv, alpha, opaqueLanes, litLanes, k));
    }
    addPixels<kDstAlpha, true, kOpacity128>(s, d, i, width, w);
}

template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
struct Avx2Loops {
    [[QUENWICK_AVX2]] static void draw(const Span& span, const Source& src, uint32_t* dst, int dstStride,
                                       const Weights& w) {
        // Plain locals: the pixel stores could alias the span's fields.
        const int width = span.width;
        const Lanes k(w.opacity);
        for (int row = 0; row < span.height; ++row) {
            const uint32_t* s = sourceRow(src, span, row);
            uint32_t* d = destinationRow(dst, dstStride, span, row);
            // The template parameter hides the constant 128 of the same name, which drawRow uses.
            // It is known at compile time, so the test costs nothing per row.
            if (kNeutral) {
                drawRow<kDstAlpha, kOpacity128>(s, d, width, w, k);
            } else {
                drawPixels<kDstAlpha, kNeutral, kOpacity128>(s, d, 0, width, w);
            }
        }
    }
    [[QUENWICK_AVX2]] static void add(const Span& span, const Source& src, uint32_t* dst, int dstStride,
                                      const Weights& w) {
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

constexpr Family kAvx2 = familyOf<Avx2Loops>("AVX2");

}  // namespace

const Family* avx2Family() {
    // Fills in the processor data that the next call reads, in case this runs during static
    // initialisation, before the runtime has done so.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &kAvx2 : nullptr;
}

}  // namespace window::blit

#else

namespace window::blit {

// Null on other processors makes fastestFamily go on to its next choice.
const Family* avx2Family() {
    return nullptr;
}

}  // namespace window::blit

#endif
