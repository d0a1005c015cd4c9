/*
 * Switches one sprite between two effects: Pop shows the strip and hides the burst, while reset
 * and resetRadial do the reverse. Pop plays the code stored by setType, so that call comes first.
 * When the strip reaches its end it notifies action, which hides the whole sprite; starting an
 * effect does not show the sprite again, so its user must. A sprite made without a strip has a
 * null strip_, which the shared methods check for.
 */
#include "game/canvas/BlockPopSprite.h"

#include "corelib/lang/String.h"

QW_DEFINE_CLASS(BlockPopSprite)

namespace {

// The first strip frame of a code's break; -1 for no block.
int firstBreakFrame(int code) {
    // Code 8, for example, gives 6 x (8 - 6) = 12, so it plays frames 12 to 17, the same as colour
    // 2. Codes from 12 up start at frame 18.
    if (code == -1) return -1;
    if (code >= 0 && code <= 5) return BlockPopSprite::kBreakFrames * code;
    if (code >= 6 && code <= 11) return BlockPopSprite::kBreakFrames * (code - 6);
    return 3 * BlockPopSprite::kBreakFrames;
}

}  // namespace

BlockPopSprite::BlockPopSprite() : burst_(new sprite::ParticleSprite(kBurstSide, kBurstSide)) {
}

BlockPopSprite::BlockPopSprite(window::Image* popStrip) : BlockPopSprite() {
    strip_ = new sprite::AnimateSprite(popStrip, 1, kStripFrames);
    // Shown by Pop only, so that a shown effect without a break draws no stray frame.
    strip_->show(false);
    adoptStripSize();
}

BlockPopSprite::~BlockPopSprite() {
    // getStrip hands the strip out, so it may outlive this sprite; clearing the notice first keeps
    // it from calling a destroyed target.
    if (strip_) strip_->setNotify(nullptr, nullptr);
    lang::releaseAndClear(strip_);
    lang::releaseAndClear(burst_);
}

void BlockPopSprite::adoptStripSize() {
    width_ = strip_->getWidth();
    height_ = strip_->getHeight();
}

void BlockPopSprite::Pop() {
    const int first = firstBreakFrame(type_);
    if (first < 0 || !strip_) return;
    burst_->show(false);
    strip_->show(true);
    strip_->setFrame(first);
    strip_->setLoopRange(first, first + kBreakFrames - 1);
    strip_->setFrameStep(1, false);
    strip_->setFrameRate(1, 0);
    lang::Ref<lang::String> end = lang::Ref<lang::String>::adopt(new lang::String(kEndAction));
    strip_->setNotify(this, end.get());
}

void BlockPopSprite::reset(int scheme, int count, int brush, int motion) {
    burst_->reset(scheme, count, brush, motion);
    burst_->show(true);
    if (strip_) strip_->show(false);
}

void BlockPopSprite::resetRadial(int scheme) {
    burst_->resetRadial(scheme, 1);
    burst_->show(true);
    if (strip_) strip_->show(false);
}

void BlockPopSprite::setPosition(int x, int y) {
    AnimateSprite::setPosition(x, y);
    if (!strip_) return;
    strip_->setPosition(x, y);
    burst_->setPosition(x + strip_->getWidth() / 2, y + strip_->getHeight() / 2);
}

void BlockPopSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_) return;
    if (strip_ && strip_->visible()) strip_->drawSprite(g);
    burst_->drawSprite(g);
}

bool BlockPopSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    // Each part is stepped in a statement of its own. Joined with ||, the first part that changed
    // would keep the later ones from advancing.
    bool any = burst_->nextFrame(frame, changed, region);
    if (strip_ && strip_->nextFrame(frame, changed, region)) any = true;
    if (AnimateSprite::nextFrame(frame, changed, region)) any = true;
    return any;
}

bool BlockPopSprite::quiet() { return burst_->quiet() && (!strip_ || strip_->quiet()) && AnimateSprite::quiet(); }

util::RectangleNM& BlockPopSprite::getBounding() {
    util::RectangleNM own = AnimateSprite::getBounding();
    addToRect(own, burst_->getBounding());
    if (strip_) addToRect(own, strip_->getBounding());
    bounding_ = own;
    return bounding_;
}

bool BlockPopSprite::action(window::Event* e) {
    if (e && e->arg && e->arg->typeof("String")&& static_cast<lang::String*>(e->arg)->equals(kEndAction)) {
        // The notice is taken off once it has arrived, so a further pass of the strip cannot hide
        // an effect started since. The next Pop sets it again.
        if (auto* ended = dynamic_cast<sprite::AnimateSprite*>(e->target)) ended->setNotify(nullptr, nullptr);
        show(false);
    }
    return false;
}

sprite::Sprite* BlockPopSprite::copy() {
    auto* s = new BlockPopSprite;
    AnimateSprite::copy(*s);
    s->type_ = type_;
    if (strip_) {
        s->strip_ = static_cast<sprite::AnimateSprite*>(strip_->copy());
        s->adoptStripSize();
    }
    return s;
}
