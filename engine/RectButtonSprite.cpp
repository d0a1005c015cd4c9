/*
 * Keeps one rectangle as position, size and hit area at once: init fills it, the setters change it
 * and both hit tests read it.
 */
#include "engine/RectButtonSprite.h"

namespace sprite {

QW_DEFINE_CLASS(RectButtonSprite)

bool RectButtonSprite::init(window::ImageArray&, lang::IntArray& ints) {
    if (ints.length < 4) return false;
    // Read only after the count check, so a short record leaves the hot area as it was.
    hot_ = util::RectangleNM(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0), recordCoordinate(ints, 2, 0),
                             recordCoordinate(ints, 3, 0));
    if (ints.length >= 5) setState(ints[4]);
    return true;
}

void RectButtonSprite::drawSprite(window::Graphics&) {}

void RectButtonSprite::setPosition(int x, int y) {
    ButtonSprite::setPosition(x, y);
    hot_.x = x;
    hot_.y = y;
}

void RectButtonSprite::setSize(int width, int height) {
    hot_.width = width;
    hot_.height = height;
    width_ = width;
    height_ = height;
}

// Returns the member by reference, so a caller that changes the result moves the hit area itself.
util::RectangleNM& RectButtonSprite::getBounding() { return hot_; }

bool RectButtonSprite::hittest(int x, int y) { return hot_.contains(x, y); }

bool RectButtonSprite::hittestImage(int x, int y) { return hot_.contains(x, y); }

void RectButtonSprite::addToBounding(util::RectangleNM&) {}

}  // namespace sprite
