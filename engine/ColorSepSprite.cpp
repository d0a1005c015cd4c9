/*
 * Animates one number, offset_, from which both the drawing and the repaint area follow. While the
 * sprite is visible, nextFrame shrinks the offset; drawSprite applies any clip and hands over to
 * drawSeparated, which draws the image three times at places derived from it.
 */
#include "engine/ColorSepSprite.h"

#include <cstdlib>

#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(ColorSepSprite)

ColorSepSprite::ColorSepSprite() = default;

ColorSepSprite::ColorSepSprite(window::Image* image, int) {
    Sprite::setImage(image);
}

ColorSepSprite::~ColorSepSprite() = default;

bool ColorSepSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    if (ints.length < 2) return false;
    setImage(images.at(0));
    offset_ = kStartOffset;
    setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    return true;
}

bool ColorSepSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible_ && offset_ != 0) {
        // Marks the wider area before the step and the narrower one after it, so that the outer
        // traces of the copies are repainted.
        addToBounding();
        // Integer division rounds down, 100 to 90, 81, 72, 64, and finally 1 to 0, so the offset
        // reaches exactly 0 and the animation ends.
        offset_ = static_cast<int>(int64_t{offset_} * 9 / 10);
        addToBounding();
    }
    return Sprite::nextFrame(frame, changed, region);
}

util::RectangleNM& ColorSepSprite::getBounding() {
    const int a = std::abs(offset_);
    // An offset of 10 turns a 40 x 30 picture at (50, 50) into a 60 x 50 area at (40, 40).
    bounding_ = util::RectangleNM(x_ - a, y_ - a, width_ + 2 * a, height_ + 2 * a);
    return bounding_;
}

void ColorSepSprite::drawSeparated(window::Graphics& g, window::Image& image) {
    window::FancyHelper* blitter = g.getFancyHelper();
    if (!blitter) {
        g.drawImage(image, x_, y_);
        return;
    }
    // Adding lets the three channels sum to the full picture where the copies overlap. The old
    // mode and the blitter's parameters are put back below, because g may be the caller's own
    // graphics.
    const int oldMode = g.setDrawMode(DRAW_ADD);
    const int a = fancy_ ? fancy_->getOpacity() : window::FancyHelper::kNeutral;
    blitter->setColorBalance(a, 0, 0, 128);
    g.drawImage(image, x_ - offset_, y_ - offset_);
    blitter->setColorBalance(a, 128, 0, 0);
    g.drawImage(image, x_ + offset_, y_ - offset_);
    blitter->setColorBalance(a, 0, 128, 0);
    g.drawImage(image, x_, y_ + offset_);
    blitter->resetParameters();
    g.setDrawMode(oldMode);
}

void ColorSepSprite::drawSprite(window::Graphics& g) {
    if (!image_ || !drawnVisible_) return;
    if (!clip_ && !exclude_) {
        drawSeparated(g, *image_);
        return;
    }
    // The clip goes on a new graphics, so it does not outlast this sprite on g.
    lang::Ref<window::Graphics> clipped = lang::Ref<window::Graphics>::adopt(g.create());
    if (clip_) clipped->clipRect(clip_->x, clip_->y, clip_->width, clip_->height);
    if (exclude_) clipped->clipExclude(exclude_->x, exclude_->y, exclude_->width, exclude_->height);
    drawSeparated(*clipped, *image_);
    clipped->dispose();
}

}  // namespace sprite
