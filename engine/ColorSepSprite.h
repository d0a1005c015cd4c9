#pragma once
// A picture drawn as three single-channel copies added onto the background, blue from the upper left,
// red from the upper right and green from below, that slide together frame by frame until they combine
// into the picture. From the data file it starts 100 pixels apart and combines after 28 frames.

#include "engine/Sprite.h"

namespace sprite {

class ColorSepSprite : public Sprite {
    QW_DECLARE_CLASS(ColorSepSprite)

public:
    // Combined, no image.
    ColorSepSprite();
    // Combined; the number is not used.
    ColorSepSprite(window::Image* image, int);
    ~ColorSepSprite() override;

    // The first image; numbers x, y. Starts 100 pixels apart. Fewer than two numbers: false, nothing
    // changed.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // The three copies in additive mode. A surface without a blitter (the window surface) cannot split
    // the channels and gets the picture as it is, at its place.
    void drawSprite(window::Graphics& g) override;
    // Brings the copies nine tenths of the way closer each frame.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // The picture's rectangle widened by the separation on every side.
    util::RectangleNM& getBounding() override;

    int getOffset() const { return offset_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "ColorSepSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "ColorSepSprite"; }

private:
    static constexpr int kStartOffset = 100;

    void drawSeparated(window::Graphics& g, window::Image& image);

    int offset_ = 0;
};

}  // namespace sprite
