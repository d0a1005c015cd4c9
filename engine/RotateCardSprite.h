#pragma once
// A card composed off screen into one picture, turned by a whole number of degrees (positive angles
// anticlockwise), drawn centred on the sprite's position with an opacity of its own and hit-tested on
// the composed picture's pixels. Any change of card, dimming, shadow or angle only invalidates the
// picture; the next frame step of a visible card composes it again. Unloading the images stops
// composing until they are reloaded.

#include "engine/CardSprite.h"

namespace sprite {

// Serialises every composition and hit test of every rotating card, so that the input thread's hit
// test never sees a half-built picture.
extern lang::Object& gMutex;

class RotateCardSprite : public CardSprite {
    QW_DECLARE_CLASS(RotateCardSprite)

public:
    // Angle 0, opaque, nothing composed.
    RotateCardSprite();
    ~RotateCardSprite() override;

    // Images: sheet, then optionally backs (13 sheet columns), face and sash. Numbers: the centre x, y,
    // then optionally the angle in degrees. Fewer than two numbers: false, nothing changed. The animated
    // sprite's record is not read.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // The composed picture, centred on the position, at the card's opacity.
    void drawSprite(window::Graphics& g) override;
    // Composes when needed, eases the card's opacity towards the fade target, then the animated step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // The base's rectangle test, then the composed picture's alpha under the point; true while nothing
    // is composed.
    bool hittest(int x, int y) override;
    // The composed size centred on the position, cut to the clip rectangle.
    util::RectangleNM& getBounding() override;
    // Only the opacity is used: it becomes the card's at once.
    void setColorBalance(int alpha, int red, int green, int blue) override;
    void unloadImage() override;
    void reloadImage() override;
    // A rotating card over the same pictures, angle and opacity, with a 1 x 1 frame grid.
    RotateCardSprite* clone(bool deep) override;
    void dim(bool on) override;
    void setCard(int suit, int rank) override;
    void setShadowOffset(int dx, int dy, int top, int bottom) override;
    using CardSprite::setShadowOffset;

    // Renders and turns the card into a new composed picture; keeps the old one when there is nothing
    // to render.
    void compose();

    int getAngle() const { return angle_; }
    int getCardAlpha() const { return alpha_; }
    window::Image* getComposed() const { return composed_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "RotateCardSprite") || CardSprite::typeof(name);
    }
    const char* classname() const override { return "RotateCardSprite"; }

private:
    // A changed angle invalidates the composed picture.
    void setAngle(int degrees);

    int angle_ = 0;
    int alpha_ = window::FancyHelper::kNeutral;
    window::Image* composed_ = nullptr;
    bool composedValid_ = false;
    bool composingEnabled_ = true;
};

}  // namespace sprite
