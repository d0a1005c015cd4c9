/*
 * Draws one card by clipping to a card-sized window and shifting the whole sheet until the wanted
 * cell lies in it. The setters hold the source pictures, while the dimmed copies and the shadow
 * are separate images derived through mapImage. The order of calls matters: setImage comes before
 * setCardbacksImage, which corrects the column count, and the face, sash and backs come before dim
 * or createShadow, which work from the pictures held at that moment.
 */
#include "engine/CardSprite.h"

#include <algorithm>

#include "corelib/lang/Lock.h"
#include "engine/FixedPoint.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(CardSprite)

namespace {

// A new cleared, memory-backed picture of width x height that each pixel of source (read within its
// bounds, 0 outside) is mapped into by map(pixel, x, y).
template <class Map>
window::Image* mapImage(window::Image& source, int width, int height, Map map) {
    auto* out = new window::Image(width, height, 1);
    // The source stays locked while its raw pixels are read.
    lang::Lock lock(source, true);
    const uint32_t* in = source.getImageBuffer();
    uint32_t* pixels = out->getImageBuffer();
    // Without pixels on either side the result is still returned, cleared.
    if (in && pixels) {
        // The buffer width is in bytes and a row may be longer than the picture, so the source has
        // its own stride; the new image is indexed by width alone.
        const int stride = source.getImageBufferWidth() / 4;
        const int w = std::min(width, source.getWidth());
        const int h = std::min(height, source.getHeight());
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                pixels[static_cast<size_t>(y) * width + x] =
                    map(in[static_cast<size_t>(y) * stride + x], x, y);
            }
        }
    }
    out->setHasAlpha(true);
    return out;
}

}  // namespace

window::Image* createDimmedImage(window::Image* image) {
    if (!image) return nullptr;
    return mapImage(*image, image->getWidth(), image->getHeight(), [](uint32_t p, int, int) {
        // Channel 0 becomes 56, 112 stays 112 and 255 becomes 183, so a result fits its eight bits
        // and cannot spill into the next channel.
        auto dimmed = [p](int shift) { return (((p >> shift) & 0xFF) + 112) >> 1 << shift; };
        return (p & 0xFF000000u) | dimmed(16) | dimmed(8) | dimmed(0);
    });
}

CardSprite::CardSprite() = default;

CardSprite::~CardSprite() {
    lang::releaseAndClear(dimmedSheet_);
    lang::releaseAndClear(shadow_);
    lang::releaseAndClear(backs_);
    lang::releaseAndClear(dimmedBacks_);
    lang::releaseAndClear(face_);
    lang::releaseAndClear(dimmedFace_);
    lang::releaseAndClear(sash_);
    lang::releaseAndClear(dimmedSash_);
}

bool CardSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    if (ints.length < 4) return false;
    AnimateSprite::init(images, ints);
    return true;
}

void CardSprite::setImage(window::Image* sheet) {
    AnimateSprite::setImage(sheet);
    // The size assumes the full grid: a sheet of 994 x 384 gives cards of 71 x 96. This replaces
    // any width that setCardbacksImage worked out before.
    cardWidth_ = image_ ? image_->getWidth() / kRanks : 0;
    cardHeight_ = image_ ? image_->getHeight() / kSuits : 0;
    width_ = cardWidth_;
    height_ = cardHeight_;
    lang::releaseAndClear(dimmedSheet_);
    lang::releaseAndClear(shadow_);
}

void CardSprite::setCardbacksImage(window::Image* backs, bool fourteenColumns) {
    // Called before and after the change, so that both the old and the new area are repainted.
    addToBounding();
    lang::assignRef(backs_, backs);
    // A sheet 923 wide holds 13 columns of 71; dividing by 14 would give 65 and cut into the
    // neighbouring cards. Without backs the count is 14 whatever the flag says.
    const int columns = backs_ && !fourteenColumns ? kRanks - 1 : kRanks;
    cardWidth_ = image_ ? image_->getWidth() / columns : 0;
    width_ = cardWidth_;
    addToBounding();
}

void CardSprite::setCardFace(window::Image* face) {
    lang::assignRef(face_, face);
}

void CardSprite::setCardPowerSash(window::Image* sash) {
    lang::assignRef(sash_, sash);
}

void CardSprite::setCard(int suit, int rank) {
    suit_ = suit;
    rank_ = rank;
    addToBounding();
}

void CardSprite::dim(bool on) {
    dimmed_ = on;
    // The sheet's copy stands for the whole set: setImage drops it, and the next dim(true) then
    // rebuilds all four.
    if (on && !dimmedSheet_) createDim();
    addToBounding();
}

void CardSprite::createDim() {
    lang::releaseAndClear(dimmedSheet_);
    lang::releaseAndClear(dimmedSash_);
    lang::releaseAndClear(dimmedFace_);
    lang::releaseAndClear(dimmedBacks_);
    // Each new image arrives with a reference that the card takes over, so none is added. A
    // picture that is null gets a null copy.
    dimmedSheet_ = createDimmedImage(image_);
    dimmedSash_ = createDimmedImage(sash_);
    dimmedFace_ = createDimmedImage(face_);
    dimmedBacks_ = createDimmedImage(backs_);
}

void CardSprite::createShadow(bool stipple) {
    if (!image_) return;
    window::Image* source = face_ ? face_ : image_;
    // Only a card-sized area from the source's top-left corner is read, which is what picks the
    // first cell out of a sheet. A face smaller than the card leaves the rest clear.
    window::Image* shadow = mapImage(*source, cardWidth_, cardHeight_, [stipple](uint32_t p, int x, int y) {
        const uint32_t alpha = p >> 24;
        if (alpha == 0) return 0u;
        if (stipple) return (x + y) % 2 != 0 ? 0xFF000000u : 0u;
        // Full alpha 255 gives a shadow alpha of 63.
        return (alpha >> 2) << 24;
    });
    lang::releaseAndClear(shadow_);
    shadow_ = shadow;
}

void CardSprite::getShadowOffset(int& dx, int& dy) {
    dx = shadowDx_;
    dy = shadowDy_;
}

void CardSprite::setShadowOffset(int dx, int dy, int top, int bottom) {
    // An unchanged offset returns early and so causes no repaint.
    if (dx == shadowDx_ && dy == shadowDy_ && top == shadowTop_ && bottom == shadowBottom_) return;
    addToBounding();
    shadowDx_ = dx;
    shadowDy_ = dy;
    shadowTop_ = top;
    shadowBottom_ = bottom;
    // The sum is made in 64 bits and clamped, so an extreme offset cannot overflow.
    width_ = clampToInt(int64_t{cardWidth_} + dx);
    height_ = clampToInt(int64_t{cardHeight_} + dy);
    addToBounding();
}

void CardSprite::shareCardWith(CardSprite& target) {
    target.cardWidth_ = cardWidth_;
    target.cardHeight_ = cardHeight_;
    // The pictures are shared by reference, not duplicated, so a clone that is dimmed later finds
    // the dimmed sheet ready.
    lang::assignRef(target.shadow_, shadow_);
    lang::assignRef(target.dimmedSheet_, dimmedSheet_);
    lang::assignRef(target.backs_, backs_);
    lang::assignRef(target.dimmedBacks_, dimmedBacks_);
    lang::assignRef(target.face_, face_);
    lang::assignRef(target.dimmedFace_, dimmedFace_);
}

CardSprite* CardSprite::clone(bool) {
    auto* card = new CardSprite;
    Sprite::copy(*card);
    shareCardWith(*card);
    return card;
}

bool CardSprite::renderCard(window::Graphics* g) {
    if (!g) return false;
    window::Image* sheet = dimmed_ ? dimmedSheet_ : image_;
    window::Image* sash = dimmed_ ? dimmedSash_ : sash_;
    window::Image* face = dimmed_ ? dimmedFace_ : face_;
    window::Image* backs = dimmed_ ? dimmedBacks_ : backs_;
    // A missing or invalid sheet is acceptable only when a card back is to be drawn, since that
    // does not use the sheet.
    if (!(sheet && sheet->valid()) && (!backs || rank_ != 0)) return false;
    // The shadow goes first, so that it lies under the card and escapes the card-sized clip set
    // below.
    if (shadow_ && (shadowDx_ != 0 || shadowDy_ != 0)) {
        if (shadowTop_ != 0 || shadowBottom_ != 0) {
            // A separate graphics keeps this clip off g. With card height 96, offset 4, top 10 and
            // bottom 6, shadow rows 14 to 93 remain.
            lang::Ref<window::Graphics> cut = lang::Ref<window::Graphics>::adopt(g->create());
            cut->clipRect(shadowDx_, clampToInt(int64_t{shadowDy_} + shadowTop_), cardWidth_,
                          clampToInt(int64_t{cardHeight_} - shadowTop_ - shadowBottom_));
            cut->drawImage(*shadow_, shadowDx_, shadowDy_);
            cut->dispose();
        } else {
            g->drawImage(*shadow_, shadowDx_, shadowDy_);
        }
    }
    // This clip stays on g after the return, so callers pass a graphics they can spare, as
    // drawSprite does.
    g->clipRect(0, 0, cardWidth_, cardHeight_);
    // A far-off card value shows nothing rather than wrapping.
    const int suitY = clampToInt(-int64_t{suit_} * cardHeight_);
    // A back is drawn alone, without face or sash.
    if (backs && rank_ == 0) {
        g->drawImage(*backs, 0, suitY);
        return true;
    }
    // With backs the sheet starts at rank 1.
    const int64_t firstRank = backs ? 1 : 0;
    if (face) g->drawImage(*face, 0, 0);
    // For rank 5 and width 71 the sheet moves to x -355, or to -284 with backs. The 64-bit
    // firstRank keeps the product from overflowing before the clamp.
    g->drawImage(*sheet, clampToInt((firstRank - rank_) * cardWidth_), suitY);
    if (sash) g->drawImage(*sash, 0, 0);
    return true;
}

void CardSprite::drawSprite(window::Graphics& g) {
    if (!image_ || !drawnVisible_) return;
    lang::Ref<window::Graphics> card = lang::Ref<window::Graphics>::adopt(g.create());
    if (clip_) card->clipRect(clip_->x, clip_->y, clip_->width, clip_->height);
    if (exclude_) card->clipExclude(exclude_->x, exclude_->y, exclude_->width, exclude_->height);
    // The offset is set after the clip and the exclusion, which are in g's coordinates; renderCard
    // then draws from the card's own corner.
    card->setOffset(x_, y_);
    renderCard(card.get());
    card->dispose();
}

}  // namespace sprite
