/*
 * Builds the card's picture off screen once and then just blits it until something changes.
 * Setters such as setCard only clear composedValid_; nextFrame notices and calls compose, which
 * replaces composed_ and updates width_ and height_, and drawing, bounds and hit tests all work
 * from those. gMutex guards composed_ while it is replaced, borrowed for drawing or read for a hit
 * test.
 */
#include "engine/RotateCardSprite.h"

#include <numbers>

#include "corelib/lang/Lock.h"
#include "engine/BitmapScaler.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(RotateCardSprite)

lang::Object& gMutex = *new lang::Object;

namespace {

// Chooses the scaler mode for compose: 90 takes the quick one, 45 the smooth one. 0 is not listed
// because compose skips the turn for it.
bool quarterTurn(int degrees) {
    switch (degrees) {
        case -270:
        case -180:
        case -90:
        case 90:
        case 180:
        case 270:
            return true;
        default:
            return false;
    }
}

}  // namespace

RotateCardSprite::RotateCardSprite() = default;

RotateCardSprite::~RotateCardSprite() {
    lang::releaseAndClear(composed_);
}

bool RotateCardSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    if (ints.length < 2) return false;
    setImage(images.at(0));
    if (window::Image* backs = images.at(1)) setCardbacksImage(backs, false);
    if (window::Image* face = images.at(2)) setCardFace(face);
    if (window::Image* sash = images.at(3)) setCardPowerSash(sash);
    setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    if (ints.length > 2) setAngle(ints[2]);
    return true;
}

void RotateCardSprite::setAngle(int degrees) {
    if (degrees == angle_) return;
    angle_ = degrees;
    composedValid_ = false;
}

void RotateCardSprite::compose() {
    lang::Lock lock(gMutex, true);
    // Summed in 64 bits so that a huge shadow offset cannot overflow before the range check. A
    // card 71 wide with a shadow offset of 4 needs 75 columns. A size out of range leaves
    // composedValid_ false, so the next visible frame tries again.
    const int64_t w = int64_t{cardWidth_} + shadowDx_;
    const int64_t h = int64_t{cardHeight_} + shadowDy_;
    if (w < 1 || h < 1 || w > BitmapScaler::kMaxSide || h > BitmapScaler::kMaxSide) return;
    lang::Ref<window::Image> card =
        lang::Ref<window::Image>::adopt(new window::Image(static_cast<int>(w), static_cast<int>(h), 1));
    card->setHasAlpha(true);
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(card->getGraphics());
    const bool rendered = renderCard(g.get());
    g->dispose();
    if (!rendered) return;
    // Set before the turn: when rotate gives null, the old picture and size stay, and nothing is
    // tried again until the card is next invalidated.
    composedValid_ = true;
    lang::Ref<window::Image> picture = card;
    if (angle_ != 0) {
        lang::Ref<BitmapScaler> scaler = lang::Ref<BitmapScaler>::adopt(new BitmapScaler(card.get()));
        const int mode = quarterTurn(angle_) ? BitmapScaler::kQuick : BitmapScaler::kSmooth;
        // The scaler is gone at the end of this block, so the picture needs a reference of its
        // own. The negative divisor flips the sign: 90 degrees becomes -pi/2.
        picture = lang::Ref<window::Image>::retain(
            scaler->rotate(angle_ * std::numbers::pi / -180.0, nullptr, mode, 1.0));
        if (!picture) return;
    }
    width_ = picture->getWidth();
    height_ = picture->getHeight();
    lang::assignRef(composed_, picture.get());
}

bool RotateCardSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (!composedValid_ && visible_ && composingEnabled_) {
        // Marks the old picture's area, and after compose the new one's, because the size may
        // change; without this call, edges of a larger old picture could stay on screen.
        addToBounding();
        compose();
        addToBounding();
    }
    if (alphaDestination_ != alpha_) {
        addToBounding();
        if (fadeSteps_ < 2) {
            alpha_ = alphaDestination_;
        } else {
            // Moves by a whole-number share of the distance left: from 100 towards 0 with
            // fadeSteps_ at 4, the opacity drops to 75.
            alpha_ += (alphaDestination_ - alpha_) / fadeSteps_;
        }
    }
    return AnimateSprite::nextFrame(frame, changed, region);
}

void RotateCardSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_) return;
    lang::Ref<window::Image> picture;
    {
        // Only the reference is taken under the lock. The drawing below then has a picture that
        // stays alive even if compose or unloadImage drops it meanwhile.
        lang::Lock lock(gMutex, true);
        picture = lang::Ref<window::Image>::retain(composed_);
    }
    if (!picture) return;
    lang::Ref<window::Graphics> card = lang::Ref<window::Graphics>::adopt(g.create());
    if (clip_) card->clipRect(clip_->x, clip_->y, clip_->width, clip_->height);
    if (exclude_) card->clipExclude(exclude_->x, exclude_->y, exclude_->width, exclude_->height);
    window::FancyHelper* blitter = alpha_ != window::FancyHelper::kNeutral ? card->getFancyHelper() : nullptr;
    const int oldOpacity = blitter ? blitter->getOpacity() : 0;
    if (blitter) {
        blitter->setColorBalance(alpha_, blitter->getRedBalance(), blitter->getGreenBalance(),
                                 blitter->getBlueBalance());
    }
    card->drawImage(*picture, x_ - width_ / 2, y_ - height_ / 2);
    if (blitter) {
        blitter->setColorBalance(oldOpacity, blitter->getRedBalance(), blitter->getGreenBalance(),
                                 blitter->getBlueBalance());
    }
    card->dispose();
}

bool RotateCardSprite::hittest(int x, int y) {
    if (!CardSprite::hittest(x, y)) return false;
    lang::Lock lock(gMutex, true);
    if (!composed_) return true;
    lang::Lock pictureLock(*composed_, true);
    // Converts the point to picture coordinates: with x_ 100 and width_ 75 the left edge is 63, so
    // x 65 reads column 2.
    return alphaAt(*composed_, int64_t{x} - (int64_t{x_} - width_ / 2),
                   int64_t{y} - (int64_t{y_} - height_ / 2)) > 0;
}

util::RectangleNM& RotateCardSprite::getBounding() {
    if (width_ == -1 || height_ == -1) {
        bounding_ = util::RectangleNM(x_, y_, 0, 0);
        return bounding_;
    }
    bounding_ = util::RectangleNM(x_ - width_ / 2, y_ - height_ / 2, width_, height_);
    if (clip_) bounding_.intersect(*clip_);
    return bounding_;
}

void RotateCardSprite::setColorBalance(int alpha, int, int, int) {
    alpha_ = alpha;
    addToBounding();
}

void RotateCardSprite::unloadImage() {
    CardSprite::unloadImage();
    lang::Lock lock(gMutex, true);
    lang::releaseAndClear(composed_);
    composedValid_ = false;
    // Keeps nextFrame from composing out of unloaded images.
    composingEnabled_ = false;
}

void RotateCardSprite::reloadImage() {
    CardSprite::reloadImage();
    composingEnabled_ = true;
}

RotateCardSprite* RotateCardSprite::clone(bool) {
    auto* card = new RotateCardSprite;
    // composed_ is not handed over, so the clone composes its own picture at its first visible
    // frame step.
    AnimateSprite::copy(*card);
    card->angle_ = angle_;
    card->alpha_ = alpha_;
    shareCardWith(*card);
    lang::assignRef(card->sash_, sash_);
    lang::assignRef(card->dimmedSash_, dimmedSash_);
    card->columns_ = 1;
    card->rows_ = 1;
    card->frameCount_ = 1;
    card->loopEnd_ = 0;
    return card;
}

void RotateCardSprite::dim(bool on) {
    // Repeating the current state is skipped, except that dimming goes through again while there
    // is no dimmed sheet.
    if (on == dimmed_ && !(on && !dimmedSheet_)) return;
    CardSprite::dim(on);
    composedValid_ = false;
}

void RotateCardSprite::setCard(int suit, int rank) {
    if (suit == suit_ && rank == rank_) return;
    CardSprite::setCard(suit, rank);
    composedValid_ = false;
}

void RotateCardSprite::setShadowOffset(int dx, int dy, int top, int bottom) {
    if (dx == shadowDx_ && dy == shadowDy_ && top == shadowTop_ && bottom == shadowBottom_) return;
    CardSprite::setShadowOffset(dx, dy, top, bottom);
    composedValid_ = false;
}

}  // namespace sprite
