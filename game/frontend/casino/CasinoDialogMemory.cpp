// Memory: 18 cards shown face up for a moment, then covered; the player turns two at a time and must
// clear every pair before running out of misses.

#include <algorithm>
#include <vector>

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "game/frontend/casino/CasinoDialog.h"

namespace {

// Six by three gives 18 places, and the product must stay even because setUpMemory takes places
// two at a time from one list.
constexpr int kColumns = 6;
constexpr int kRows = 3;
// The symbol that is never dealt.
constexpr int kNoCardSymbol = 11;
// Counted in calls of nextFrameMemory: a turned pair stays in view this long unless another press
// settles it sooner.
constexpr int kPairDelay = 25;

}  // namespace

// Fills the board column by column, so the cover at [5][2] is stored last. The other methods test
// that one pointer to learn whether the whole board exists.
void CasinoDialog::buildMemory() {
    sprite::Sprite* sheet = child("FallingMaster");
    sprite::Sprite* coverTemplate = child("MemCover");
    if (!sheet || !coverTemplate) return;
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            sprite::AnimateSprite* card = copyOf<sprite::AnimateSprite>(sheet);
            sprite::Sprite* made = coverTemplate->copy();
            auto* cover = dynamic_cast<sprite::ButtonSprite*>(made);
            if (!card || !cover) {
                lang::release(made);
                return;
            }
            card->setPosition(85 + 102 * i, 125 + 100 * j);
            card->setFrame(0);
            card->show(false);
            cover->setPosition(card->getX() + (card->getWidth() - cover->getWidth()) / 2,
                               card->getY() + (card->getHeight() - cover->getHeight()) / 2);
            cover->hitByBounding = false;
            cover->show(false);
            // The cover goes in directly above its card. After release the raw pointer in
            // memory_.covers relies on the dialog keeping the sprite alive.
            add(cover, card);
            cover->release();
            memory_.cards[i][j] = card;
            memory_.covers[i][j] = cover;
        }
    }
}

// Each pointer is tested separately, since buildMemory can stop partway and leave the later places
// unset.
void CasinoDialog::hideMemory() {
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            if (memory_.cards[i][j]) memory_.cards[i][j]->show(false);
            if (memory_.covers[i][j]) memory_.covers[i][j]->show(false);
        }
}

void CasinoDialog::hideMemoryBoard() {
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            if (memory_.cards[i][j]) memory_.cards[i][j]->show(false);
            setOpacity(memory_.covers[i][j], 128);
        }
}

void CasinoDialog::setMemoryCounter() {
    showText("generictext", lang::String::getResourceString("STR_MISSESLEFT") + memory_.missesLeft, 0);
}

void CasinoDialog::setUpMemory(bool first) {
    if (!memory_.covers[kColumns - 1][kRows - 1]) return;
    if (first) showChild("clickplaytostart", true);
    const int w = wins();
    // This start value is overwritten by the first press, which counts as flip 1 and stores its
    // own place here.
    memory_.lastCard = {0, 0};
    memory_.flips = 0;
    memory_.pairTimer = -1;
    // With 0 wins this gives 23 misses and a preview of 90 frames, with 60 wins 0 misses and 30
    // frames. The preview must start above zero, because nextFrameMemory lays the covers only when
    // its countdown arrives at zero.
    memory_.missesLeft = std::max(23 - w, 0);
    memory_.preview = std::max(90 - w, 30);
    if (sprite::Sprite* counter = child("generictext")) counter->setPosition(400, 95);
    setMemoryCounter();
    std::vector<Memory::Place> places;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            sprite::ButtonSprite* cover = memory_.covers[i][j];
            cover->show(true);
            cover->enable(true);
            setOpacity(cover, 0);
            memory_.cards[i][j]->show(true);
            setOpacity(memory_.cards[i][j], 128);
            places.push_back({i, j});
        }
    // Draws an index into the remaining places and erases it, so no place is dealt twice. The list
    // must not be empty when this is called.
    auto take = [&] {
        const auto k = static_cast<size_t>(draw(static_cast<int>(places.size()) - 1));
        const Memory::Place place = places[k];
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(k));
        return place;
    };
    while (!places.empty()) {
        const Memory::Place a = take();
        const Memory::Place b = take();
        // Symbols are not used up, so two pairs may share one. Any two equal cards then match, and
        // since each symbol lies on an even number of cards the board can still be cleared.
        int symbol = draw(19);
        while (symbol == kNoCardSymbol) symbol = draw(19);
        memory_.cards[a.column][a.row]->setFrame(symbol);
        memory_.cards[b.column][b.row]->setFrame(symbol);
    }
}

// Settles the cards at lastCard and pendingCard. Both must name real places, as they are used as
// indexes without a check.
void CasinoDialog::decideMemoryPair(int frames, bool hideMatchedCovers) {
    const Memory::Place a = memory_.lastCard;
    const Memory::Place b = memory_.pendingCard;
    sprite::AnimateSprite* cardA = memory_.cards[a.column][a.row];
    sprite::AnimateSprite* cardB = memory_.cards[b.column][b.row];
    sprite::ButtonSprite* coverA = memory_.covers[a.column][a.row];
    sprite::ButtonSprite* coverB = memory_.covers[b.column][b.row];
    if (cardA->getFrame() == cardB->getFrame()) {
        cardA->show(false);
        cardB->show(false);
        // After the normal delay the covers have already faded out and are disabled. When a third
        // press settles the pair early, that fade may still be running, so the covers are hidden
        // outright.
        if (hideMatchedCovers) {
            coverA->show(false);
            coverB->show(false);
        }
    } else {
        // Undoes what pressMemory did to both places, so they can be turned again.
        for (sprite::ButtonSprite* cover : {coverA, coverB}) {
            cover->enable(true);
            cover->setAlphaDestination(128, frames);
        }
        cardA->setAlphaDestination(0, frames);
        cardB->setAlphaDestination(0, frames);
        --memory_.missesLeft;
        setMemoryCounter();
    }
}

// Wins when every pair is cleared; loses when the misses are used up.
void CasinoDialog::endMemoryTurn() {
    bool anyCard = false;
    for (auto& column : memory_.cards)
        for (sprite::AnimateSprite* card : column) anyCard = anyCard || card->visible();
    if (!anyCard) {
        ShowWin(prize_);
    } else if (memory_.missesLeft < 0) {
        // The loss comes below zero, not at zero: starting with 23 misses, the 24th wrong pair
        // brings the count to -1 and ends the round.
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                memory_.covers[i][j]->show(false);
                memory_.cards[i][j]->show(false);
            }
        roundOver();
    }
}

void CasinoDialog::nextFrameMemory(int) {
    if (!memory_.covers[kColumns - 1][kRows - 1]) return;
    if (memory_.preview > 0 && --memory_.preview == 0) {
        for (int i = 0; i < kColumns; ++i)
            for (int j = 0; j < kRows; ++j) {
                // Cards and covers cross-fade over ten frames. With preview now at zero,
                // pressMemory starts to accept presses.
                memory_.cards[i][j]->setAlphaDestination(0, 10);
                memory_.covers[i][j]->setAlphaDestination(128, 10);
            }
    }
    if (memory_.pairTimer > 0 && --memory_.pairTimer == 0) {
        // The pair must be settled before endMemoryTurn looks at the board, and both places are
        // read before they are reset below.
        decideMemoryPair(6, false);
        endMemoryTurn();
        // Negative columns mark that no card is held. The next press is an odd flip and stores a
        // real place again.
        memory_.lastCard = {-1, -1};
        memory_.pendingCard = {-2, -2};
        memory_.pairTimer = -1;
    }
}

// Turns the card under the pointer. Odd flips open a pair and even flips complete it, while the
// actual decision is left to decideMemoryPair.
void CasinoDialog::pressMemory(int x, int y) {
    if (!memory_.covers[kColumns - 1][kRows - 1] || memory_.preview != 0) return;
    Memory::Place turned{-1, -1};
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
            if (memory_.covers[i][j]->hittestImageAndEnabled(x, y)) turned = {i, j};
    if (turned.column < 0) return;
    sprite::AnimateSprite* card = memory_.cards[turned.column][turned.row];
    sprite::ButtonSprite* cover = memory_.covers[turned.column][turned.row];
    ++memory_.flips;
    // A disabled cover fails the hit test above, so the same card cannot be turned twice to make a
    // pair with itself.
    cover->enable(false);
    cover->setAlphaDestination(0, 10);
    card->setAlphaDestination(128, 10);
    if (memory_.flips % 2 == 0) {
        // The result is not applied yet: the timer lets the player see both cards first, and only
        // the sound gives it away at once.
        memory_.pairTimer = kPairDelay;
        memory_.pendingCard = turned;
        const Memory::Place last = memory_.lastCard;
        const bool match =
            last.column >= 0 && card->getFrame() == memory_.cards[last.column][last.row]->getFrame();
        playSound(match ? 10 : 1);
    } else if (memory_.pairTimer <= 0) {
        memory_.lastCard = turned;
        playSound(17);
    } else {
        // A new card turned while a pair waits settles that pair at once.
        decideMemoryPair(1, true);
        // Must follow the call above, which still reads the old lastCard. If A and B wait and C is
        // pressed, A and B are settled and C opens the next pair.
        memory_.lastCard = turned;
        memory_.pendingCard = {-1, -1};
        // Stops the countdown, or nextFrameMemory would settle a pair that is already decided.
        memory_.pairTimer = -1;
        // Replaces the ten-frame fade started above, so the new card appears as quickly as the old
        // pair goes.
        card->setAlphaDestination(128, 1);
    }
    endMemoryTurn();
}
