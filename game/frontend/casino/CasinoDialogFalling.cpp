// Falling: items fall down a window at different speeds and the player must click every one before
// it reaches the bottom.

#include <algorithm>

#include "corelib/util/RectangleNM.h"
#include "engine/AnimateSprite.h"
#include "engine/ParticleSprite.h"
#include "game/frontend/casino/CasinoDialog.h"

namespace {

constexpr int kItems = 10;
constexpr int kWindowLeft = 96;
constexpr int kWindowTop = 93;
constexpr int kBottomLine = 530;
// Items above this may still be caught up with by a faster one dropped into their column.
constexpr int kCatchUpLine = 200;

}  // namespace

// Without the template the items stay null, so the other methods test the last item to learn
// whether the whole set was built. The clip window ends at y 506 and hides the part of an item
// still above y 93.
void CasinoDialog::buildFalling() {
    sprite::Sprite* sheet = child("FallingMaster");
    util::RectangleNM window(kWindowLeft, kWindowTop, 612, 413);
    for (sprite::AnimateSprite*& item : falling_.items) {
        item = copyOf<sprite::AnimateSprite>(sheet);
        if (!item) return;
        item->setClip(&window);
        item->show(false);
    }
}

void CasinoDialog::setFallingPrompt(int toCatch) {
    showText("generictext", lang::String::getResourceString("CASINO_FALLING_PROMPT") + toCatch, 0);
}

// With 0 wins a round has 15 items, at most 3 at once, speed range 5 and 2 items dropped at the
// start; with 4 wins it has 27, 5, 7 and 5.
void CasinoDialog::setUpFalling(bool first) {
    if (!falling_.items[kItems - 1]) return;
    if (first) {
        showChild("clickplaytostart", true);
        return;
    }
    const int w = wins();
    falling_.toDrop = 3 * w + 15;
    if (sprite::Sprite* prompt = child("generictext")) prompt->setPosition(135, 535);
    setFallingPrompt(falling_.toDrop);
    falling_.atOnce = std::min(w / 2 + 3, kItems);
    falling_.speedRange = std::min((w + 1) / 2 + 5, 10);
    // A lost round leaves items fading to 0, so alpha is restored here. Hiding them also frees
    // their slots, which dropFalling needs.
    for (sprite::AnimateSprite* item : falling_.items) {
        setOpacity(item, 128);
        item->show(false);
    }
    for (int n = std::min(w + 2, falling_.atOnce); n > 0; --n) dropFalling();
}

// A hidden item is a free slot; with none free, or nothing left to drop, the call does nothing.
void CasinoDialog::dropFalling() {
    if (falling_.toDrop <= 0) return;
    int k = 0;
    while (k < kItems && (!falling_.items[k] || falling_.items[k]->visible())) ++k;
    if (k == kItems) return;
    sprite::AnimateSprite* item = falling_.items[k];
    const int w = item->getWidth(), h = item->getHeight();
    const int span = 2 * w / 3;
    const int s = falling_.speedRange;
    // Whole-number division: range 5 gives speeds 2 to 5, range 10 gives 5 to 10. Speed is thus
    // never 0, which the division by otherSpeed below relies on.
    const double speed = (s + draw(s)) / 2;
    const int x = draw(516 - span) + kWindowLeft;
    int y = kWindowTop - h;
    // A faster item starts high enough above a slower one in its column not to catch up with it
    // before the bottom.
    for (int j = 0; j < kItems; ++j) {
        sprite::AnimateSprite* other = falling_.items[j];
        if (!other->visible() || other->getY() >= kCatchUpLine) continue;
        if (!(x < other->getX() + span && other->getX() < x + span)) continue;
        const int otherSpeed = static_cast<int>(falling_.speeds[j]);
        // Lead gained per frame times the frames the other item still needs. At speed 5 against 2,
        // with the other's bottom at 230, that is 3 * 150 = 450 pixels. A slower newcomer gets 0
        // and just starts clear above.
        const int gap = std::max((static_cast<int>(speed) - otherSpeed) *
                                     ((kBottomLine - (other->getY() + other->getHeight())) / otherSpeed),
                                 0);
        if (other->getY() - gap - h < y) y = other->getY() - gap - h;
    }
    falling_.speeds[k] = speed;
    item->setPosition(x, y);
    item->setFrame(draw(5) + 3);
    item->show(true);
    --falling_.toDrop;
}

void CasinoDialog::nextFrameFalling(int frame) {
    if (!falling_.items[kItems - 1]) return;
    int shown = 0;
    for (int k = 0; k < kItems; ++k) {
        sprite::AnimateSprite* item = falling_.items[k];
        if (!item->visible()) continue;
        item->setPosition(item->getX(), item->getY() + static_cast<int>(falling_.speeds[k]));
        ++shown;
        if (playing_ && item->getY() + item->getHeight() > kBottomLine) {
            // One item past the line loses the round, however many pass with it.
            for (sprite::AnimateSprite* each : falling_.items) each->setAlphaDestination(0, 10);
            roundOver();
            playing_ = false;
        }
    }
    // The pause shrinks from 50 frames at 0 wins to 2 at 12; from 13 wins it is negative and a
    // drop may come every frame. An empty window is refilled at once.
    const int interval = 50 - 4 * wins();
    if (falling_.toDrop > 0 && shown < falling_.atOnce && playing_ &&
        (interval <= 0 || frame % interval == 0 || shown == 0))
        dropFalling();
}

// One press catches every overlapping item under the pointer. The round is won only when none is
// visible and none waits to drop.
void CasinoDialog::pressFalling(int x, int y) {
    if (!falling_.items[kItems - 1]) return;
    int left = 0;
    for (sprite::AnimateSprite* item : falling_.items) {
        if (!item->visible()) continue;
        if (!item->hittestImage(x, y)) {
            ++left;
            continue;
        }
        burstAt(item, 5);
        item->show(false);
        playSound(14);
    }
    setFallingPrompt(left + falling_.toDrop);
    if (falling_.toDrop == 0 && left == 0) {
        ShowWin(prize_);
        playing_ = false;
    }
}
