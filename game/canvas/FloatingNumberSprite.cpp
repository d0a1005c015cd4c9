/*
 * Makes a number drift upwards with its glyphs rippling. Each tick of a visible sprite lifts the
 * glyphs whose mask bit is set, and glyphTop adds their offsets to the anchor y_. Nothing rises
 * until setNumber has been called, and each call levels the glyphs again.
 */
#include "game/canvas/FloatingNumberSprite.h"

#include <algorithm>

QW_DEFINE_CLASS(FloatingNumberSprite)

FloatingNumberSprite::FloatingNumberSprite() : NumberSprite(MODE_PLAIN) {
}

void FloatingNumberSprite::levelGlyphs() {
    std::fill(std::begin(offsets_), std::end(offsets_), 0);
    liftMask_ = kStartMask;
}

void FloatingNumberSprite::setNumber(int n) {
    levelGlyphs();
    numberSet_ = true;
    NumberSprite::setNumber(n);
}

void FloatingNumberSprite::updateOffsets(int frame) {
    if (!numberSet_) return;
    // Every eighth frame the mask rotates by one bit, passing the lift to the next glyphs; the top
    // bit returns at the bottom.
    if ((frame & 7) == 0) liftMask_ = (liftMask_ << 1) | (liftMask_ >> 31);
    for (int i = 0; i < kOffsetGlyphs; ++i) {
        if (liftMask_ & (1u << i)) --offsets_[i];
    }
    const int highest = std::min(10, *std::min_element(std::begin(offsets_), std::end(offsets_)));
    if (highest < kClimbBelow) {
        // The anchor climbs by what the glyphs come down: on screen nothing moves.
        const int d = kHighest - highest;
        // A glyph at y_ 100 with offset -1 stands at 99; with d = 6 it is 94 + 5, still 99.
        for (int& offset : offsets_) offset += d;
        forcePosition(x_, y_ - d);
    }
    // Must follow the shift, which raises the offsets: glyphs lagging too far below are pulled up
    // to the limit.
    for (int& offset : offsets_) offset = std::min(offset, kLowest);
    addToBounding();
}

int FloatingNumberSprite::glyphTop(int glyph) {
    return y_ + offsets_[offsetIndex(glyph)];
}

bool FloatingNumberSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible()) updateOffsets(frame);
    return NumberSprite::nextFrame(frame, changed, region);
}

util::RectangleNM& FloatingNumberSprite::getBounding() {
    const int alignment = getAlignment();
    util::RectangleNM& b = NumberSprite::getBounding();
    // An alignment the number sprite does not know leaves the last rectangle, already widened.
    if (alignment < 0 || alignment > 2) return b;
    b.y -= kRippleMargin;
    b.height += 2 * kRippleMargin;
    return b;
}

sprite::Sprite* FloatingNumberSprite::copy() {
    auto* s = new FloatingNumberSprite;
    NumberSprite::copy(*s);
    return s;
}
