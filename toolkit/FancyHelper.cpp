/*
 * Draws a source image into a pixel buffer with opacity, colour balance and an optional shadow,
 * and fills rectangles. Each operation first cuts its area to the buffer and the clip, giving a
 * Span that the pixel loops trust without further checks. draw and drawAdd pass the span to a
 * blitter picked by destination alpha, balance and opacity, while shadow and fills loop here. The
 * source pointer is borrowed, so it must be set before drawing and stay valid until the draw
 * returns.
 */
#include "toolkit/FancyHelper.h"

#include <algorithm>
#include <cstddef>

#include "toolkit/BlitterPixels.h"
#include "toolkit/Blitters.h"
#include "toolkit/Image.h"

namespace window {

namespace {

using blit::kOpaque;
using blit::mix;
using blit::Source;
using blit::Span;

// Intersects buffer, clip and source area in destination coordinates, then maps the corner back to
// the source. A 20 pixel wide source at x = -5 in a 100 pixel buffer gives dstX 0, srcX 5 and
// width 15. The 64-bit sums keep extreme positions from overflowing. On false the span is left
// untouched.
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
    // An area that starts left of the source shifts the first drawn pixel: areaX = -3 at x = 10
    // starts at 13, and srcX becomes -3 + 13 - 10 = 0.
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

// A rectangle cut to a width x height buffer, as a span without source.
bool cutToBuffer(int width, int height, const util::RectangleNM& rect, Span& span) {
    const int64_t left = std::max<int64_t>(rect.x, 0);
    const int64_t top = std::max<int64_t>(rect.y, 0);
    const int64_t right = std::min<int64_t>(width, int64_t{rect.x} + rect.width);
    const int64_t bottom = std::min<int64_t>(height, int64_t{rect.y} + rect.height);
    // Also turns down rectangles with zero or negative size.
    if (right <= left || bottom <= top) return false;
    span = Span{static_cast<int>(left),         static_cast<int>(top),         0, 0,
                static_cast<int>(right - left), static_cast<int>(bottom - top)};
    return true;
}

}  // namespace

// A null pointer or an empty size is accepted here; place refuses it later, so such a source draws
// nothing.
void FancyHelper::setSource(const uint32_t* pixels, int width, int height, int stridePixels) {
    source_ = pixels;
    sourceWidth_ = width;
    sourceHeight_ = height;
    sourceStride_ = stridePixels;
}

bool FancyHelper::setImage(Image& image) {
    // The buffer first: a reload may change the size.
    const uint32_t* pixels = image.getImageBuffer();
    // The image gives its row length in bytes, the source stride counts 4-byte pixels.
    setSource(pixels, image.getWidth(), image.getHeight(), image.getImageBufferWidth() / 4);
    return true;
}

// Values are stored as given, without clamping; the drawing code deals with the extremes.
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
    // 128 is the factor 1: channel 200 becomes 100 at balance 64, and at 192 it would be 300 and
    // stops at 255. A negative balance counts as 0.
    auto scaled = [](int c, int balance) {
        return static_cast<uint32_t>(std::clamp<int64_t>((int64_t{c} * std::max(balance, 0)) >> 7, 0, 255));
    };
    return kOpaque | scaled(red, red_) << 16 | scaled(green, green_) << 8 | scaled(blue, blue_);
}

void FancyHelper::draw(uint32_t* dst, int strideBytes, int width, int height, int x, int y,
                       const util::RectangleNM& clip, const util::RectangleNM* srcRect,
                       bool dstHasAlpha) const {
    if (opacity_ <= 0 || !dst) return;
    // The shadow goes first so that the sprite covers it. It is placed on its own, so it can show
    // even where the sprite itself is clipped away.
    if (shadow_) drawShadow(dst, strideBytes / 4, height, x + shadowX_, y + shadowY_, clip, srcRect);
    const Source src{source_, sourceWidth_, sourceHeight_, sourceStride_};
    Span span;
    if (!place(src, width, height, x, y, clip, srcRect, span)) return;
    const blit::Weights w(opacity_, red_, green_, blue_);
    // The rule picks the loop for this case, with neutral balance and opacity 128 told apart from
    // the general one; the weights carry the actual values.
    blit::fastestFamily().draw[blit::rule(dstHasAlpha, neutral(), opacity_ == kNeutral)](span, src, dst,
                                                                                         strideBytes / 4, w);
}

// Follows the same steps as draw, but takes its loop from the family's add table.
void FancyHelper::drawAdd(uint32_t* dst, int strideBytes, int width, int height, int x, int y,
                          const util::RectangleNM& clip, const util::RectangleNM* srcRect,
                          bool dstHasAlpha) const {
    if (opacity_ <= 0 || !dst) return;
    if (shadow_) drawShadow(dst, strideBytes / 4, height, x + shadowX_, y + shadowY_, clip, srcRect);
    const Source src{source_, sourceWidth_, sourceHeight_, sourceStride_};
    Span span;
    if (!place(src, width, height, x, y, clip, srcRect, span)) return;
    const blit::Weights w(opacity_, red_, green_, blue_);
    blit::fastestFamily().add[blit::rule(dstHasAlpha, neutral(), opacity_ == kNeutral)](span, src, dst,
                                                                                        strideBytes / 4, w);
}

// The opacity cap also bounds the product: 255 * 65536 fits an int, and at the cap even alpha 1
// gives k = 256. The source's colours play no part, just its alpha.
void FancyHelper::drawShadow(uint32_t* dst, int stridePixels, int height, int x, int y,
                             const util::RectangleNM& clip, const util::RectangleNM* srcRect) const {
    if (opacity_ <= 0 || !dst) return;
    const Source src{source_, sourceWidth_, sourceHeight_, sourceStride_};
    Span span;
    if (!place(src, stridePixels, height, x, y, clip, srcRect, span)) return;
    // From 65536 on every visible pixel darkens fully.
    const int opacity = std::min(opacity_, 65536);
    for (int row = 0; row < span.height; ++row) {
        const uint32_t* s = blit::sourceRow(src, span, row);
        uint32_t* d = blit::destinationRow(dst, stridePixels, span, row);
        for (int i = 0; i < span.width; ++i) {
            // Each channel loses (c * k) >> 8 rounded up; past k = 256 (opacity above 128 with a strong
            // alpha) it would turn negative, so it stops at black.
            const int k = std::min((static_cast<int>(s[i] >> 24) * opacity) >> 8, 256);
            // At alpha 255 and opacity 128, k is 127, so a channel of 200 loses 100 and keeps 100.
            // With k = 0 the pixel stays untouched, its alpha included; otherwise it becomes
            // opaque.
            if (k > 0) d[i] = kOpaque | mix(0, d[i], k);
        }
    }
}

// Overwrites the pixels with argb as it stands, top byte included, without blending.
void FancyHelper::fillRect(uint32_t* dst, int width, int height, uint32_t argb,
                           const util::RectangleNM& rect) {
    Span span;
    if (!dst || !cutToBuffer(width, height, rect, span)) return;
    for (int row = 0; row < span.height; ++row)
        std::fill_n(blit::destinationRow(dst, width, span, row), span.width, argb);
}

void FancyHelper::fillRectAlpha(uint32_t* dst, int width, int height, uint32_t argb,
                                const util::RectangleNM& rect) {
    const int a = static_cast<int>(argb >> 24);
    Span span;
    // Alpha 0 has to leave early, because the loop below would still force the destination's alpha
    // to opaque.
    if (a == 0 || !dst || !cutToBuffer(width, height, rect, span)) return;
    for (int row = 0; row < span.height; ++row) {
        uint32_t* d = blit::destinationRow(dst, width, span, row);
        // The fill's share is a of 256 and the old pixel keeps the rest; the result is opaque
        // whatever alpha was there before.
        for (int i = 0; i < span.width; ++i) d[i] = kOpaque | mix(argb, d[i], a);
    }
}

}  // namespace window
