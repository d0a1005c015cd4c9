#pragma once
// The software blitters and the drawing parameters of one sprite: opacity, colour balance per channel
// and drop shadow. Pixels are 0xAARRGGBB words with straight alpha.
//
// The arithmetic is exact and part of the game's look, quirks included: a = (alpha * opacity) >> 7 and
// 255 or more draws the pixel opaque, so opacity above 128 makes translucent pixels solid; blends shift
// by 8 rather than divide by 255, so white at alpha 128 over black gives 127 and a fill never quite
// reaches its colour; over a transparent destination pixel a translucent source pixel (any source pixel
// for drawAdd) is copied unchanged; into a destination with alpha the balance applies to the blended
// value, not to the source; the shadow takes (alpha * opacity) >> 8, about half strength. The image
// draws run in the fastest blitter family the processor runs (toolkit/Blitters.h).

#include <cstdint>

#include "corelib/lang/Object.h"
#include "corelib/util/RectangleNM.h"

namespace window {

class Image;

class FancyHelper : public lang::Object {
public:
    static constexpr int kNeutral = 128;

    FancyHelper() = default;
    FancyHelper(const FancyHelper&) = delete;
    FancyHelper& operator=(const FancyHelper&) = delete;

    // The source of the following draws, stride in pixels. Not owned and no reference is held: the
    // owner sets the source right before it draws.
    void setSource(const uint32_t* pixels, int width, int height, int stridePixels);
    // The image's pixels (decoded again when it was flushed) as the source; true.
    bool setImage(Image& image);

    // True when at least one of the four values changed.
    bool setColorBalance(int opacity, int red, int green, int blue);
    void setShadowOffset(int dx, int dy, bool on);
    // Copies every parameter of other, not its source.
    void setParameters(const FancyHelper& other);
    // Balances and opacity 128, no shadow.
    void resetParameters();

    int getOpacity() const { return opacity_; }
    int getRedBalance() const { return red_; }
    int getGreenBalance() const { return green_; }
    int getBlueBalance() const { return blue_; }
    bool hasShadow() const { return shadow_; }
    int getShadowX() const { return shadowX_; }
    int getShadowY() const { return shadowY_; }

    // The opaque colour of the channels under this balance; the image surface fills solid rectangles
    // with it, so that a sprite's balance tints its fills.
    uint32_t getPixelValue(int red, int green, int blue) const;

    // The destination is width x height pixels, rows strideBytes apart. The source (or the part of it
    // that srcRect names, which may be null) has its top-left corner at x, y; only pixels inside clip
    // and the buffer change. Both first draw the shadow when it is on; opacity 0 or below draws nothing.
    void draw(uint32_t* dst, int strideBytes, int width, int height, int x, int y,
              const util::RectangleNM& clip, const util::RectangleNM* srcRect, bool dstHasAlpha) const;
    void drawAdd(uint32_t* dst, int strideBytes, int width, int height, int x, int y,
                 const util::RectangleNM& clip, const util::RectangleNM* srcRect, bool dstHasAlpha) const;
    // Darkens the destination under the source's shape at x, y; the stride serves as the width.
    void drawShadow(uint32_t* dst, int stridePixels, int height, int x, int y, const util::RectangleNM& clip,
                    const util::RectangleNM* srcRect) const;

    // The destination is width x height pixels with the width as its stride; rect is cut to it.
    static void fillRect(uint32_t* dst, int width, int height, uint32_t argb, const util::RectangleNM& rect);
    // Blends the colour in by its top byte, which may be 0 (no change) to 255.
    static void fillRectAlpha(uint32_t* dst, int width, int height, uint32_t argb,
                              const util::RectangleNM& rect);

    bool typeof(const char* name) const override {
        return nameIs(name, "FancyHelper") || Object::typeof(name);
    }
    const char* classname() const override { return "FancyHelper"; }

private:
    bool neutral() const { return red_ == kNeutral && green_ == kNeutral && blue_ == kNeutral; }

    int red_ = kNeutral;
    int green_ = kNeutral;
    int blue_ = kNeutral;
    int opacity_ = kNeutral;
    bool shadow_ = false;
    int shadowX_ = 0;
    int shadowY_ = 0;
    const uint32_t* source_ = nullptr;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    int sourceStride_ = 0;
};

}  // namespace window
