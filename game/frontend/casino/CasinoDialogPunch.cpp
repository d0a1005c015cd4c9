// Punch: 18 covered places, 13 hiding a coin worth 5 to 25 and five hiding nothing. The player punches
// covers one at a time and may stop at any time to collect the total; an empty place loses it all.

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NumberSprite.h"
#include "game/frontend/casino/CasinoDialog.h"

namespace {

constexpr int kRows = 3;
constexpr int kColumns = 6;
constexpr int kEmptyPlaces = 5;
constexpr int kPunchSound = 30;

}  // namespace

// The total's sprite is made last, so the other methods take it as proof that every card, cover
// and value exists.
void CasinoDialog::buildPunch() {
    sprite::Sprite* coin = child("MonteCoin");
    sprite::Sprite* coverTemplate = child("punchcover");
    sprite::Sprite* valueTemplate = child("coins");
    sprite::Sprite* sheet = child("FallingMaster");
    sprite::ButtonSprite* stop = button("bPunchStop");
    if (!coin || !coverTemplate || !valueTemplate || !sheet || !stop) return;
    stop->show(false);
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            // Each card, its value and its cover follow the symbol sheet in that order.
            sprite::ButtonSprite* cover = copyOf<sprite::ButtonSprite>(coverTemplate);
            sprite::NumberSprite* value = copyOf<sprite::NumberSprite>(valueTemplate);
            sprite::AnimateSprite* card = copyOf<sprite::AnimateSprite>(coin);
            if (!cover || !value || !card) return;
            // Each insertion lands directly above the sheet and pushes the earlier ones up, so the
            // cover is added first to end on top.
            add(cover, sheet);
            add(value, sheet);
            add(card, sheet);
            card->setPosition(125 + 100 * c, 150 + 100 * r);
            card->setFrame(0);
            card->setLoopRange(0, card->getNumFrames() - 1);
            card->setFrameStep(1, true);
            card->show(false);
            // The state doubles as the result of a punch: disabled shows an empty place, selected
            // a found coin, and up or over a cover not yet punched.
            cover->stateFrames[sprite::ButtonSprite::BUTTON_DISABLED] = 2;
            cover->stateFrames[sprite::ButtonSprite::BUTTON_UP] = 0;
            cover->stateFrames[sprite::ButtonSprite::BUTTON_OVER] = 0;
            cover->stateFrames[sprite::ButtonSprite::BUTTON_SELECTED] = 1;
            cover->stateFrames[sprite::ButtonSprite::BUTTON_SELECTED_OVER] = -1;
            cover->setPosition(card->getX() + (card->getWidth() - cover->getWidth()) / 2,
                               card->getY() + (card->getHeight() - cover->getHeight()) / 2);
            cover->show(false);
            value->setNumber(0);
            value->setPosition(card->getX() + card->getWidth() / 2,
                               card->getY() + card->getHeight() / 2 - 10);
            value->show(false);
            punch_.cards[r][c] = card;
            punch_.covers[r][c] = cover;
            punch_.values[r][c] = value;
        }
    }
    sprite::NumberSprite* total = copyOf<sprite::NumberSprite>(valueTemplate);
    if (!total) return;
    total->setAlignment(0);
    total->setPosition(stop->getX() + stop->getWidth() + 15, stop->getY() + 6);
    total->show(false);
    punch_.totalSprite = total;
}

// Works on a partly built board too, which is why each pointer is tested.
void CasinoDialog::hidePunch() {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            if (punch_.cards[r][c]) punch_.cards[r][c]->show(false);
            if (punch_.covers[r][c]) punch_.covers[r][c]->show(false);
            if (punch_.values[r][c]) punch_.values[r][c]->show(false);
        }
    if (punch_.totalSprite) punch_.totalSprite->show(false);
    showChild("bPunchStop", false);
}

void CasinoDialog::setUpPunch(bool first) {
    if (!punch_.totalSprite) return;
    if (first) showChild("clickplaytostart", true);
    sprite::Sprite* sheet = child("FallingMaster");
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            sprite::AnimateSprite* card = punch_.cards[r][c];
            sprite::ButtonSprite* cover = punch_.covers[r][c];
            sprite::NumberSprite* value = punch_.values[r][c];
            // Every card must be shown again before the empty places are drawn, because the
            // visible flag is what tells a coin from an empty place.
            card->show(true);
            cover->show(true);
            cover->enable(true);
            cover->setState(sprite::ButtonSprite::BUTTON_UP);
            // The draw of 0 to 4 becomes 5, 10, 15, 20 or 25.
            value->setNumber(draw(4) * 5 + 5);
            value->show(true);
            // Under the covers.
            add(card, sheet);
            add(value, card);
        }
    }
    // The count rises only when a coin is actually removed. A place drawn twice is skipped, so
    // exactly five different places end up empty.
    for (int emptied = 0; emptied < kEmptyPlaces;) {
        const int r = draw(2);
        const int c = draw(5);
        if (!punch_.cards[r][c]->visible()) continue;
        punch_.cards[r][c]->show(false);
        punch_.values[r][c]->show(false);
        ++emptied;
    }
    // Hidden and disabled until the first coin.
    showChild("bPunchStop", false);
    punch_.total = 0;
    punch_.totalSprite->setNumber(0);
    punch_.totalSprite->show(false);
}

// Handles one cover per press and returns after it, whether it held a coin or not.
void CasinoDialog::pressPunch(int x, int y) {
    if (!punch_.totalSprite) return;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            sprite::ButtonSprite* cover = punch_.covers[r][c];
            // A punched cover stays in sight but pays no more.
            const int state = cover->getState();
            const bool covered =
                state == sprite::ButtonSprite::BUTTON_UP || state == sprite::ButtonSprite::BUTTON_OVER;
            if (!cover->visible() || !covered || !cover->hittestImage(x, y)) continue;
            sprite::AnimateSprite* card = punch_.cards[r][c];
            sprite::NumberSprite* value = punch_.values[r][c];
            // A hidden card means an empty place. The round ends without paying, so the total
            // gathered so far is lost.
            if (!card->visible()) {
                cover->setState(sprite::ButtonSprite::BUTTON_DISABLED);
                roundOver();
                return;
            }
            // Leaving the up and over states is what keeps this place from being counted again.
            cover->setState(sprite::ButtonSprite::BUTTON_SELECTED);
            // The card goes above the cover first and the value above the card second; the value's
            // place depends on the card already having moved.
            add(card, cover);
            add(value, card);
            punch_.total += value->getNumber();
            punch_.totalSprite->setNumber(punch_.total);
            punch_.totalSprite->show(true);
            if (sprite::ButtonSprite* stop = button("bPunchStop")) stop->enable(true);
            playSound(kPunchSound);
            return;
        }
    }
}

// Ends the round by the player's choice. With a cost of 50, a total of 55 is shown as a win, while
// 50 or 30 is simply paid out and the next round scheduled.
void CasinoDialog::stopPunch() {
    // The stake back, or less, is collected but is no win.
    if (punch_.total > cost_) {
        ShowWin(punch_.total);
    } else {
        payOut(punch_.total);
        scheduleNextRound();
    }
    playing_ = false;
    hidePunch();
}

// Opens the whole board for viewing without touching the total, so coins the player never punched
// are shown but not paid.
void CasinoDialog::revealPunch() {
    if (!punch_.totalSprite) return;
    showChild("bPunchStop", false);
    punch_.totalSprite->show(false);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            sprite::AnimateSprite* card = punch_.cards[r][c];
            sprite::ButtonSprite* cover = punch_.covers[r][c];
            // Sets the same states a punch would: selected where a coin lies, disabled where there
            // is none.
            cover->setState(card->visible() ? sprite::ButtonSprite::BUTTON_SELECTED
                                            : sprite::ButtonSprite::BUTTON_DISABLED);
            // Same stacking as in pressPunch. At empty places the card and value are moved too but
            // stay hidden.
            add(card, cover);
            add(punch_.values[r][c], card);
        }
}
