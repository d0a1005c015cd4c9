#pragma once
// An invisible button whose hot area is a plain rectangle: click areas over pictures. It draws nothing
// and marks nothing, so it never causes a repaint.

#include "engine/ButtonSprite.h"

namespace sprite {

class RectButtonSprite : public ButtonSprite {
    QW_DECLARE_CLASS(RectButtonSprite)

public:
    RectButtonSprite() = default;

    // Numbers: x, y, width, height of the hot area, optionally the start state; false with fewer than
    // four.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    void drawSprite(window::Graphics& g) override;
    // Moves the hot area too.
    void setPosition(int x, int y) override;
    bool hittest(int x, int y) override;
    // The hot area itself.
    util::RectangleNM& getBounding() override;
    int getX() override { return hot_.x; }
    int getY() override { return hot_.y; }
    int getWidth() override { return hot_.width; }
    int getHeight() override { return hot_.height; }
    bool hittestImage(int x, int y) override;
    using ButtonSprite::addToBounding;
    void addToBounding(util::RectangleNM& r) override;

    virtual void setSize(int width, int height);

    bool typeof(const char* name) const override {
        return nameIs(name, "RectButtonSprite") || ButtonSprite::typeof(name);
    }
    const char* classname() const override { return "RectButtonSprite"; }

protected:
    util::RectangleNM hot_;
};

}  // namespace sprite
