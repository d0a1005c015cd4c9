#pragma once
// One playing card out of a card sheet: the sprite's image holds the cards in a grid of 14 columns
// (ranks) by 4 rows (suits). Optional pictures go with it: card backs (one per suit row), a face drawn
// under the card, a sash drawn over it, dimmed copies of them all, and a drop shadow.
//
// With a backs picture the sheet may hold ranks 1 to 13 only (13 columns); rank 0 then shows the back
// of the suit's row.

#include "engine/AnimateSprite.h"

namespace sprite {

// A new image of the same size (cleared, memory-backed, has-alpha) with every colour channel pulled
// halfway towards mid grey, (c + 112) >> 1, and the alpha kept. Owned by the caller.
window::Image* createDimmedImage(window::Image* image);

class CardSprite : public AnimateSprite {
    QW_DECLARE_CLASS(CardSprite)

public:
    static constexpr int kRanks = 14;
    static constexpr int kSuits = 4;

    // No images, all values 0.
    CardSprite();
    ~CardSprite() override;

    // The animated sprite's record: numbers x, y, columns, rows; the sheet is the first image. Fewer
    // than four numbers: false, nothing changed.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    void drawSprite(window::Graphics& g) override;
    // The sheet: the card size becomes a cell of it, and the dimmed sheet and the shadow go.
    void setImage(window::Image* sheet) override;
    using AnimateSprite::setImage;
    using Sprite::setShadowOffset;

    // A new card over the same sheet, shadow, dimmed sheet, backs and face, owned by the caller; not
    // the sash, the card, the shadow offset or the dimmed flag. The flag is not used.
    virtual CardSprite* clone(bool deep);
    // Shows the dimmed copies, making them when there are none.
    virtual void dim(bool on);
    virtual void setCard(int suit, int rank);
    virtual void getShadowOffset(int& dx, int& dy);
    // The shadow's offset from the card, and the rows of the shadow cut away at its top and bottom; the
    // sprite grows by the offset.
    virtual void setShadowOffset(int dx, int dy, int top, int bottom);

    // With fourteenColumns false the sheet holds ranks 1 to 13 only.
    void setCardbacksImage(window::Image* backs, bool fourteenColumns);
    // Null clears it.
    void setCardFace(window::Image* face);
    void setCardPowerSash(window::Image* sash);
    // Makes the dimmed copies of the sheet, sash, face and backs anew.
    void createDim();
    // The shadow from the face (or the sheet's top-left cell without one): black where the source has
    // alpha, as a 50 per cent checker with stipple or at a quarter of the source alpha without.
    void createShadow(bool stipple);
    // Draws the card with its top-left corner at g's origin; false when there is nothing to draw.
    bool renderCard(window::Graphics* g);

    int getCardWidth() const { return cardWidth_; }
    int getCardHeight() const { return cardHeight_; }
    int getSuit() const { return suit_; }
    int getRank() const { return rank_; }
    bool isDimmed() const { return dimmed_; }
    window::Image* getShadow() const { return shadow_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "CardSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "CardSprite"; }

protected:
    // Shares the card size and the pictures that clone passes on.
    void shareCardWith(CardSprite& target);

    int cardWidth_ = 0;
    int cardHeight_ = 0;
    int suit_ = 0;
    int rank_ = 0;
    bool dimmed_ = false;
    window::Image* dimmedSheet_ = nullptr;
    window::Image* shadow_ = nullptr;
    int shadowDx_ = 0;
    int shadowDy_ = 0;
    window::Image* backs_ = nullptr;
    window::Image* dimmedBacks_ = nullptr;
    window::Image* face_ = nullptr;
    window::Image* dimmedFace_ = nullptr;
    window::Image* sash_ = nullptr;
    window::Image* dimmedSash_ = nullptr;
    int shadowTop_ = 0;
    int shadowBottom_ = 0;
};

}  // namespace sprite
