#pragma once
// An image repeated over the sprite's rectangle from a start offset with a gap between tiles, or, with
// no image, the rectangle filled with one colour. The size is the tiled area: a new tile image does not
// change it.

#include "engine/Sprite.h"
#include "toolkit/Color.h"

namespace sprite {

class TiledSprite : public Sprite {
    QW_DECLARE_CLASS(TiledSprite)

public:
    // No image, 0 x 0, transparent black, offsets and gaps 0.
    TiledSprite() = default;
    TiledSprite(int width, int height, window::Image* image, int offsetX, int offsetY, int gapX, int gapY);

    // With an image: x, y, width, height, [offset x, offset y, [gap x, gap y]]. Without: red, green, blue,
    // x, y, width, height, [offset x, offset y, [gap x, gap y]]. False, and nothing changed, for fewer
    // than four numbers with an image or seven without.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // Tiles that fall outside the surface's clip are skipped; an image without pixels, or a step of 0 or
    // less between tiles, draws nothing.
    void drawSprite(window::Graphics& g) override;
    Sprite* copy() override;
    void setImage(window::Image* image) override;

    virtual void setColor(const window::Color& colour);
    virtual void setGap(int gapX, int gapY);
    virtual void setOffset(int offsetX, int offsetY);
    virtual void setSize(int width, int height);

    // The base's copy, then colour, offsets and gaps.
    void copy(TiledSprite& target);

    const window::Color& getColor() const { return colour_; }
    int getOffsetX() const { return offsetX_; }
    int getOffsetY() const { return offsetY_; }
    int getGapX() const { return gapX_; }
    int getGapY() const { return gapY_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "TiledSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "TiledSprite"; }

private:
    void drawTiles(window::Graphics& g);

    window::Color colour_;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int gapX_ = 0;
    int gapY_ = 0;
};

}  // namespace sprite
