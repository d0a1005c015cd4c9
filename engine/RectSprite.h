#pragma once
// A rectangle of one 0xAARRGGBB colour, blended by the colour's alpha or, stippled, written as a
// checkerboard straight into an image surface (the bottom row starts with a coloured pixel).

#include <cstdint>

#include "engine/Sprite.h"

namespace sprite {

class RectSprite : public Sprite {
    QW_DECLARE_CLASS(RectSprite)

public:
    // 0 x 0, colour 0, not stippled.
    RectSprite() = default;
    RectSprite(int width, int height, uint32_t colour, bool stipple);

    // Numbers: x, y, width, height, colour, then optionally shown and stipple; images are not used.
    // Position, size and colour are stored without marking. False, and nothing changed, for fewer than
    // five numbers.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // The stipple draws only on an image surface.
    void drawSprite(window::Graphics& g) override;
    Sprite* copy() override;

    uint32_t getColor() const { return colour_; }
    bool isStippled() const { return stipple_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "RectSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "RectSprite"; }

private:
    void drawStipple(window::Graphics& g);

    uint32_t colour_ = 0;
    bool stipple_ = false;
};

}  // namespace sprite
