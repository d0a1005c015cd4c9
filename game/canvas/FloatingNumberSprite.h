#pragma once
// A bonus number that ripples as it climbs: each glyph has its own vertical offset, and a rotating
// 32-bit lift mask raises the glyphs whose bit is set by a pixel per tick. When the highest glyph has
// risen 9 pixels the anchor climbs instead, so the highest sits 5 above it again and nothing jumps;
// no glyph lags more than 8 pixels below the anchor. The canvas moves and fades the number itself.

#include <cstdint>

#include "engine/NumberSprite.h"

class FloatingNumberSprite : public sprite::NumberSprite {
    QW_DECLARE_CLASS(FloatingNumberSprite)

public:
    // Glyphs with an offset of their own, counted from the rightmost; any further glyph follows the last.
    static constexpr int kOffsetGlyphs = 16;
    static constexpr uint32_t kStartMask = 0x11111111u;
    // The repainted area reaches this far above and below the number.
    static constexpr int kRippleMargin = 10;

    // Plain mode, every glyph level, the start mask.
    FloatingNumberSprite();

    // The ripple steps while the number is shown, then the animated sprite's own step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // The number's rectangle, 10 pixels taller on each side.
    util::RectangleNM& getBounding() override;
    // A floating number with level glyphs and the number sprite's state.
    Sprite* copy() override;
    // Starts a new ripple from level glyphs.
    void setNumber(int n) override;

    // One ripple step at canvas frame number frame; nothing before a number was set.
    void updateOffsets(int frame);

    int getOffset(int glyph) const { return offsets_[offsetIndex(glyph)]; }
    uint32_t getLiftMask() const { return liftMask_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "FloatingNumberSprite") || NumberSprite::typeof(name);
    }
    const char* classname() const override { return "FloatingNumberSprite"; }

protected:
    int glyphTop(int glyph) override;

private:
    static constexpr int kHighest = -5;
    static constexpr int kClimbBelow = -8;
    static constexpr int kLowest = 8;

    static int offsetIndex(int glyph) {
        return glyph < 0 ? 0 : glyph < kOffsetGlyphs ? glyph : kOffsetGlyphs - 1;
    }
    void levelGlyphs();

    int offsets_[kOffsetGlyphs] = {};
    uint32_t liftMask_ = kStartMask;
    bool numberSet_ = false;
};
