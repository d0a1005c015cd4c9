#include "toolkit/FancyHelper.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/Image.h"

namespace window {

namespace {

// Where the source lands: a rectangle of width x height pixels, its top-left corner at dstX, dstY in the
// destination and at srcX, srcY in the source.
struct Span {
    int dstX, dstY, srcX, srcY, width, height;
};

struct Source {
    const uint32_t* pixels;
    int width, height, stride;
};

// The parameters of one draw, held where the arithmetic cannot overflow without changing a result:
// from an opacity of 32640 on every visible pixel counts as opaque, and from a balance of 65535 on
// every lit channel saturates. A balance below 0 counts as 0.
struct Weights {
    Weights(int opacityIn, int redIn, int greenIn, int blueIn)
        : opacity(std::clamp(opacityIn, 0, 32640)),
          red(std::clamp(redIn, 0, 65535)),
          green(std::clamp(greenIn, 0, 65535)),
          blue(std::clamp(blueIn, 0, 65535)) {}
    int opacity, red, green, blue;
};

bool place(const Source& src, int bufferWidth, int bufferHeight, int x, int y, const util::RectangleNM& clip,
           const util::RectangleNM* srcRect, Span& span) {
    if (!src.pixels || src.width <= 0 || src.height <= 0) return false;
    const int64_t left = std::max<int64_t>(clip.x, 0);
    const int64_t top = std::max<int64_t>(clip.y, 0);
    const int64_t right = std::min<int64_t>(bufferWidth, int64_t{clip.x} + clip.width);
    const int64_t bottom = std::min<int64_t>(bufferHeight, int64_t{clip.y} + clip.height);
    // The source area: its own pixel (0, 0) goes to x, y; a part outside the source is never read.
    const int64_t areaX = srcRect ? srcRect->x : 0;
    const int64_t areaY = srcRect ? srcRect->y : 0;
    const int64_t areaRight = srcRect ? std::min<int64_t>(srcRect->width, src.width - areaX) : src.width;
    const int64_t areaBottom = srcRect ? std::min<int64_t>(srcRect->height, src.height - areaY) : src.height;
    const int64_t dstLeft = std::max(int64_t{x} + std::max<int64_t>(0, -areaX), left);
    const int64_t dstTop = std::max(int64_t{y} + std::max<int64_t>(0, -areaY), top);
    const int64_t dstRight = std::min(int64_t{x} + areaRight, right);
    const int64_t dstBottom = std::min(int64_t{y} + areaBottom, bottom);
    if (dstRight <= dstLeft || dstBottom <= dstTop) return false;
    span.dstX = static_cast<int>(dstLeft);
    span.dstY = static_cast<int>(dstTop);
    span.srcX = static_cast<int>(areaX + dstLeft - x);
    span.srcY = static_cast<int>(areaY + dstTop - y);
    span.width = static_cast<int>(dstRight - dstLeft);
    span.height = static_cast<int>(dstBottom - dstTop);
    return true;
}

const uint32_t* sourceRow(const Source& src, const Span& span, int row) {
    return src.pixels + static_cast<ptrdiff_t>(span.srcY + row) * src.stride + span.srcX;
}

uint32_t* destinationRow(uint32_t* dst, int stride, const Span& span, int row) {
    return dst + static_cast<ptrdiff_t>(span.dstY + row) * stride + span.dstX;
}

constexpr uint32_t kOpaque = 0xFF000000u;

int channel(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}
uint32_t clamp255(int v) {
    return static_cast<uint32_t>(v > 255 ? 255 : v);
}

// (alpha * opacity) >> 7; at opacity 128 the source alpha itself.
template <bool kOpacity128>
int effectiveAlpha(uint32_t s, int opacity) {
    return kOpacity128 ? static_cast<int>(s >> 24) : (static_cast<int>(s >> 24) * opacity) >> 7;
}

// The colour channels of d + (((s - d) * a) >> 8) for a of 0 to 256, written as
// (d * (256 - a) + s * a) >> 8, which is the same value; two channels per multiply. Alpha byte 0.
uint32_t mix(uint32_t s, uint32_t d, int a) {
    const uint32_t as = static_cast<uint32_t>(a);
    const uint32_t ad = 256 - as;
    const uint32_t redBlue = (((d & 0xFF00FF) * ad + (s & 0xFF00FF) * as) >> 8) & 0xFF00FF;
    const uint32_t green = (((d & 0xFF00) * ad + (s & 0xFF00) * as) >> 8) & 0xFF00;
    return redBlue | green;
}

uint32_t balanced(uint32_t c, const Weights& w) {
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

#if defined(__SSE2__)

// Four pixels at a time, the same integer rules on 16-bit lanes. Which pixels are opaque (effective
// alpha 255 or more) and which are lit (1 or more) is told by the source alpha alone: at or above
// ceil(32640 / opacity), and at or above ceil(128 / opacity).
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

#endif

// The row loops, one per combination of destination alpha, neutral balance and opacity 128.
template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
void drawSpan(const Span& span, const Source& src, uint32_t* dst, int dstStride, const Weights& w) {
    // Plain locals: the pixel stores could alias the span's fields.
    const int width = span.width;
#if defined(__SSE2__)
    const Lanes k(w.opacity);
    // Below opacity 128 not even alpha 255 reaches 255.
    const bool opaquePossible = w.opacity >= kNeutral;
#endif
    for (int row = 0; row < span.height; ++row) {
        const uint32_t* s = sourceRow(src, span, row);
        uint32_t* d = destinationRow(dst, dstStride, span, row);
        int i = 0;
#if defined(__SSE2__)
        if (kNeutral) {
            // Sixteen pixels, a cache line, at a time first: the art is mostly runs of opaque or
            // transparent pixels, which the AND and OR of their alpha bytes tell at once.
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
        }
#endif
        for (; i < width; ++i) {
            d[i] =
                drawPixel<kDstAlpha, kNeutral>(s[i], d[i], effectiveAlpha<kOpacity128>(s[i], w.opacity), w);
        }
    }
}

template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
void addSpan(const Span& span, const Source& src, uint32_t* dst, int dstStride, const Weights& w) {
    // Plain locals: the pixel stores could alias the span's fields.
    const int width = span.width;
#if defined(__SSE2__)
    const Lanes k(w.opacity);
#endif
    for (int row = 0; row < span.height; ++row) {
        const uint32_t* s = sourceRow(src, span, row);
        uint32_t* d = destinationRow(dst, dstStride, span, row);
        int i = 0;
#if defined(__SSE2__)
        if (kNeutral) {
            for (; i + 4 <= width; i += 4) {
                const __m128i sv = load(s + i);
                const __m128i dv = load(d + i);
                const __m128i alpha = _mm_srli_epi32(sv, 24);
                const __m128i litLanes = _mm_cmpgt_epi32(alpha, k.belowLit);
                if (none(litLanes) && (!kDstAlpha || none(_mm_cmpeq_epi32(_mm_srli_epi32(dv, 24), k.zero)))) {
                    continue;
                }
                const __m128i opaqueLanes = _mm_cmpgt_epi32(alpha, k.belowOpaque);
                store(d + i, addBlock<kDstAlpha, kOpacity128>(sv, dv, alpha, opaqueLanes, litLanes, k));
            }
        }
#endif
        for (; i < width; ++i) {
            d[i] = addPixel<kDstAlpha, kNeutral>(s[i], d[i], effectiveAlpha<kOpacity128>(s[i], w.opacity), w);
        }
    }
}

using SpanLoop = void (*)(const Span&, const Source&, uint32_t*, int, const Weights&);

template <template <bool, bool, bool> class Loop>
SpanLoop chooseLoop(bool dstHasAlpha, bool neutral, bool opacity128) {
    static constexpr SpanLoop kLoops[8] = {
        Loop<false, false, false>::run, Loop<false, false, true>::run, Loop<false, true, false>::run,
        Loop<false, true, true>::run,   Loop<true, false, false>::run, Loop<true, false, true>::run,
        Loop<true, true, false>::run,   Loop<true, true, true>::run,
    };
    return kLoops[(dstHasAlpha ? 4 : 0) | (neutral ? 2 : 0) | (opacity128 ? 1 : 0)];
}

template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
struct DrawLoop {
    static void run(const Span& s, const Source& src, uint32_t* d, int stride, const Weights& w) {
        drawSpan<kDstAlpha, kNeutral, kOpacity128>(s, src, d, stride, w);
    }
};

template <bool kDstAlpha, bool kNeutral, bool kOpacity128>
struct AddLoop {
    static void run(const Span& s, const Source& src, uint32_t* d, int stride, const Weights& w) {
        addSpan<kDstAlpha, kNeutral, kOpacity128>(s, src, d, stride, w);
    }
};

// A rectangle cut to a width x height buffer, as a span without source.
bool cutToBuffer(int width, int height, const util::RectangleNM& rect, Span& span) {
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(width, int64_t{rect.x} + rect.width);
    const int64_t bottom = std::min<int64_t>(height, int64_t{rect.y} + rect.height);
    if (right <= left || bottom <= top) return false;
    span = Span{static_cast<int>(left),         static_cast<int>(top),         0, 0,
                static_cast<int>(right - left), static_cast<int>(bottom - top)};
    return true;
}

}  // namespace

void FancyHelper::setSource(const uint32_t* pixels, int width, int height, int stridePixels) {
    source_ = pixels;
    sourceWidth_ = width;
    sourceHeight_ = height;
    sourceStride_ = stridePixels;
}

bool FancyHelper::setImage(Image& image) {
    // The buffer first: a reload may change the size.
    const uint32_t* pixels = image.getImageBuffer();
    setSource(pixels, image.getWidth(), image.getHeight(), image.getImageBufferWidth() / 4);
    return true;
}

bool FancyHelper::setColorBalance(int opacity, int red, int green, int blue) {
    const bool changed = opacity != opacity_ || red != red_ || green != green_ || blue != blue_;
    opacity_ = opacity;
    red_ = red;
    green_ = green;
    blue_ = blue;
    return changed;
}

void FancyHelper::setShadowOffset(int dx, int dy, bool on) {
    shadowX_ = dx;
    shadowY_ = dy;
    shadow_ = on;
}

void FancyHelper::setParameters(const FancyHelper& other) {
    red_ = other.red_;
    green_ = other.green_;
    blue_ = other.blue_;
    opacity_ = other.opacity_;
    shadow_ = other.shadow_;
    shadowX_ = other.shadowX_;
    shadowY_ = other.shadowY_;
}

void FancyHelper::resetParameters() {
    red_ = green_ = blue_ = opacity_ = kNeutral;
    shadow_ = false;
    shadowX_ = shadowY_ = 0;
}

uint32_t FancyHelper::getPixelValue(int red, int green, int blue) const {
    auto scaled = [](int c, int balance) {
        return static_cast<uint32_t>(std::clamp<int64_t>((int64_t{c} * std::max(balance, 0)) >> 7, 0, 255));
    };
    return kOpaque | scaled(red, red_) << 16 | scaled(green, green_) << 8 | scaled(blue, blue_);
}

void FancyHelper::draw(uint32_t* dst, int strideBytes, int width, int height, int x, int y,
                       const util::RectangleNM& clip, const util::RectangleNM* srcRect,
                       bool dstHasAlpha) const {
    if (opacity_ <= 0 || !dst) return;
    if (shadow_) drawShadow(dst, strideBytes / 4, height, x + shadowX_, y + shadowY_, clip, srcRect);
    const Source src{source_, sourceWidth_, sourceHeight_, sourceStride_};
    Span span;
    if (!place(src, width, height, x, y, clip, srcRect, span)) return;
    const Weights w(opacity_, red_, green_, blue_);
    chooseLoop<DrawLoop>(dstHasAlpha, neutral(), opacity_ == kNeutral)(span, src, dst, strideBytes / 4, w);
}

void FancyHelper::drawAdd(uint32_t* dst, int strideBytes, int width, int height, int x, int y,
                          const util::RectangleNM& clip, const util::RectangleNM* srcRect,
                          bool dstHasAlpha) const {
    if (opacity_ <= 0 || !dst) return;
    if (shadow_) drawShadow(dst, strideBytes / 4, height, x + shadowX_, y + shadowY_, clip, srcRect);
    const Source src{source_, sourceWidth_, sourceHeight_, sourceStride_};
    Span span;
    if (!place(src, width, height, x, y, clip, srcRect, span)) return;
    const Weights w(opacity_, red_, green_, blue_);
    chooseLoop<AddLoop>(dstHasAlpha, neutral(), opacity_ == kNeutral)(span, src, dst, strideBytes / 4, w);
}

void FancyHelper::drawShadow(uint32_t* dst, int stridePixels, int height, int x, int y,
                             const util::RectangleNM& clip, const util::RectangleNM* srcRect) const {
    if (opacity_ <= 0 || !dst) return;
    const Source src{source_, sourceWidth_, sourceHeight_, sourceStride_};
    Span span;
    if (!place(src, stridePixels, height, x, y, clip, srcRect, span)) return;
    // From 65536 on every visible pixel darkens fully.
    const int opacity = std::min(opacity_, 65536);
    for (int row = 0; row < span.height; ++row) {
        const uint32_t* s = sourceRow(src, span, row);
        uint32_t* d = destinationRow(dst, stridePixels, span, row);
        for (int i = 0; i < span.width; ++i) {
            // Each channel loses (c * k) >> 8 rounded up; past k = 256 (opacity above 128 with a strong
            // alpha) it would turn negative, so it stops at black.
            const int k = std::min((static_cast<int>(s[i] >> 24) * opacity) >> 8, 256);
            if (k > 0) d[i] = kOpaque | mix(0, d[i], k);
        }
    }
}

void FancyHelper::fillRect(uint32_t* dst, int width, int height, uint32_t argb,
                           const util::RectangleNM& rect) {
    Span span;
    if (!dst || !cutToBuffer(width, height, rect, span)) return;
    for (int row = 0; row < span.height; ++row)
        std::fill_n(destinationRow(dst, width, span, row), span.width, argb);
}

void FancyHelper::fillRectAlpha(uint32_t* dst, int width, int height, uint32_t argb,
                                const util::RectangleNM& rect) {
    const int a = static_cast<int>(argb >> 24);
    Span span;
    if (a == 0 || !dst || !cutToBuffer(width, height, rect, span)) return;
    for (int row = 0; row < span.height; ++row) {
        uint32_t* d = destinationRow(dst, width, span, row);
        for (int i = 0; i < span.width; ++i) d[i] = kOpaque | mix(argb, d[i], a);
    }
}

}  // namespace window
