/*
 * Draws one board block from a strip in which the block's code is also its frame number. setType
 * picks the frame, nextFrame moves the animation on and marks the area to repaint, and drawSprite
 * adds the highlight and the spark. Drawing changes the frame and the colour balance only for the
 * length of the call and puts them back. The spark sprite is shared between blocks, so each draw
 * sets its look, frame and place afresh.
 */
#include "game/canvas/BlockSprite.h"

#include <algorithm>

QW_DEFINE_CLASS(BlockSprite)

namespace {

// A plain colour block (0 to 5), an unbreakable (22) or tough (23) block or a last-line block (28)
// has nothing that animates by itself.
bool animatesItself(int frame) {
    return frame > 5 && frame != 22 && frame != 23 && frame != 28;
}

// Scales a balance so that kNeutral becomes kLitBalance, capped at twice kNeutral. Multiplying
// before dividing keeps the integer division from losing the fraction early.
int lit(int balance) {
    return std::min(2 * window::FancyHelper::kNeutral,
                    balance * BlockSprite::kLitBalance / window::FancyHelper::kNeutral);
}

}  // namespace

BlockSprite::BlockSprite() = default;

BlockSprite::BlockSprite(window::Image* strip) : AnimateSprite(strip, 1, kFrames) {
}

BlockSprite::~BlockSprite() {
    lang::releaseAndClear(overlay_);
}

bool BlockSprite::carriesSpark(int frame) {
    // The second range is the highlighted twins of 6 to 12, needed because drawSprite asks about
    // the frame it has drawn, not the block's own.
    return (frame >= 6 && frame <= 12) || (frame >= 6 + kHighlightOffset && frame <= 12 + kHighlightOffset);
}

void BlockSprite::setType(int code) {
    // kNoBlock has no frame, so the old one stays and type_ alone stops the drawing. An unchanged
    // code still sets its frame, which takes a scramble block back to the start of its cycle.
    if (code != kNoBlock) setFrame(code);
    if (code != type_) addToBounding();
    type_ = code;
    noteChange();
}

void BlockSprite::highlight(bool on) {
    if (highlight_ == on) return;
    highlight_ = on;
    addToBounding();
}

void BlockSprite::setImages(sprite::AnimateSprite* overlay, sprite::AnimateSprite*) {
    lang::assignRef(overlay_, overlay);
}

void BlockSprite::setColorBalance(int alpha, int red, int green, int blue) {
    tintRed_ = red;
    tintGreen_ = green;
    tintBlue_ = blue;
    addToBounding();
    AnimateSprite::setColorBalance(alpha, red, green, blue);
}

void BlockSprite::drawSprite(window::Graphics& g) {
    if (type_ == kNoBlock) return;
    const int frame = frame_;
    const bool twinned = highlight_ && frame <= kLastTwinned;
    const int drawn = twinned ? frame + kHighlightOffset : frame;
    // The twin is drawn for this call only: the block keeps its own frame.
    frame_ = drawn;
    if (highlight_ && !twinned) {
        drawLit(g);
    } else {
        AnimateSprite::drawSprite(g);
    }
    if (drawnVisible_ && overlay_ && carriesSpark(drawn)) drawOverlay(g);
    frame_ = frame;
}

void BlockSprite::drawLit(window::Graphics& g) {
    window::FancyHelper* f = getFancy();
    const int alpha = f->getOpacity();
    const int red = f->getRedBalance();
    const int green = f->getGreenBalance();
    const int blue = f->getBlueBalance();
    // Straight on the drawing parameters, so that lighting marks nothing.
    f->setColorBalance(alpha, lit(red), lit(green), lit(blue));
    AnimateSprite::drawSprite(g);
    f->setColorBalance(alpha, red, green, blue);
}

void BlockSprite::drawOverlay(window::Graphics& g) {
    // One spark serves every block: it takes this block's look and place for the draw.
    overlay_->setColorBalance(getAlpha(), tintRed_, tintGreen_, tintBlue_);
    overlay_->setFrame(overlayFrame_);
    overlay_->forcePosition(x_, y_);
    overlay_->drawSprite(g);
}

bool BlockSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (type_ != kNoBlock && animatesItself(frame_)) {
        // A scramble block steps through strip frames of its own and wraps from the last to the
        // first. Other animated blocks take the spark's frame from the tick number, so blocks
        // given the same tick sparkle in step.
        if (frame_ >= kScrambleFirst && frame_ <= kScrambleLast) {
            if (frame % kScramblePeriod == 0) setFrame(frame_ == kScrambleLast ? kScrambleFirst : frame_ + 1);
        } else {
            overlayFrame_ = frame % kOverlayFrames;
        }
        addToBounding();
    }
    if (x_ != destinationX_ || y_ != destinationY_) addToBounding();
    return AnimateSprite::nextFrame(frame, changed, region);
}

bool BlockSprite::quiet() { return (type_ == kNoBlock || !animatesItself(frame_)) && AnimateSprite::quiet(); }

sprite::Sprite* BlockSprite::copy() {
    auto* s = new BlockSprite;
    AnimateSprite::copy(*s);
    s->highlight_ = highlight_;
    s->type_ = type_;
    // The copy shares the spark sprite and holds its own reference to it, which its destructor
    // releases.
    s->setImages(overlay_, nullptr);
    return s;
}
