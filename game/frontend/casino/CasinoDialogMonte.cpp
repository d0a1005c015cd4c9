// Monte: a coin is shown under one of nine blocks and fades away; pairs of blocks then swap places on
// spiral paths, faster and faster, and the player picks the block that hides the coin.

#include <algorithm>
#include <cmath>

#include "engine/AnimateSprite.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/frontend/casino/MonteSprite.h"

namespace {

constexpr int kBlocks = 9;
constexpr int kFastestSpeed = 70;
// Draws of a block before the choice walks to the next eligible one; a random source of play needs
// far fewer.
constexpr int kMostRedraws = 64;

int blockX(int i) {
    return 245 + 110 * (i % 3);
}
int blockY(int i) {
    return 120 + 110 * (i / 3);
}

}  // namespace

void CasinoDialog::buildMonte() {
    sprite::Sprite* templ = child("MonteBlocks");
    for (int i = 0; i < kBlocks; ++i) {
        MonteSprite* block = copyOf<MonteSprite>(templ);
        if (!block) return;
        block->setPosition(blockX(i), blockY(i));
        block->setFrame(i);
        block->show(false);
        monte_.blocks[i] = block;
    }
}

void CasinoDialog::hideMonte() {
    for (MonteSprite* block : monte_.blocks)
        if (block) block->show(false);
    showChild("MonteCoin", false);
    showChild("monteprompt", false);
}

void CasinoDialog::centreMonteCoin() {
    sprite::AnimateSprite* coin = animated("MonteCoin");
    MonteSprite* block = monte_.blocks[monte_.coinBlock];
    if (!coin || !block) return;
    coin->setPosition(block->getX() + block->getWidth() / 2 - coin->getWidth() / 2,
                      block->getY() + block->getHeight() / 2 - coin->getHeight() / 2);
}

void CasinoDialog::setUpMonte(bool first) {
    if (!monte_.blocks[kBlocks - 1]) return;
    if (first) showChild("clickplaytostart", true);
    monte_.coinBlock = draw(8);
    monte_.swapsLeft = 2 * wins() + 3;
    monte_.delay = 10;
    monte_.wait = 10;
    monte_.speed = 6;
    for (int i = 0; i < kBlocks; ++i) {
        // A round left while blocks were spiralling starts with every block at home.
        MonteSprite* block = monte_.blocks[i];
        block->targetX = block->targetY = -1;
        block->setPosition(blockX(i), blockY(i));
        if (first) fadeInFromClear(block, 10);
        block->show(true);
    }
    if (sprite::AnimateSprite* coin = animated("MonteCoin")) {
        coin->setFrame(0);
        coin->setLoopRange(0, coin->getNumFrames() - 1);
        coin->setFrameStep(1, true);
        coin->show(false);
        centreMonteCoin();
    }
    showChild("monteprompt", false);
}

void CasinoDialog::startMonte() {
    setUpMonte(false);
    if (sprite::AnimateSprite* coin = animated("MonteCoin")) {
        coin->show(true);
        setOpacity(coin, 0);
        // Above opaque the coin stays solid for a while before it thins out.
        coin->setAlphaDestination(300, 60);
        lang::Ref<lang::String> notice = lang::Ref<lang::String>::adopt(new lang::String("fadeoutcoin"));
        coin->setNotify(this, notice.get());
    }
    // The swaps begin once the coin has gone.
    playing_ = false;
}

void CasinoDialog::monteCoinFadedIn(sprite::AnimateSprite* coin) {
    if (!coin) return;
    setOpacity(coin, 300);
    coin->setAlphaDestination(0, 40);
    lang::Ref<lang::String> notice = lang::Ref<lang::String>::adopt(new lang::String("startmontemovement"));
    coin->setNotify(this, notice.get());
}

void CasinoDialog::monteCoinGone(sprite::AnimateSprite* coin) {
    if (coin) coin->show(false);
    playing_ = true;
}

void CasinoDialog::nextFrameMonte(int) {
    if (!monte_.blocks[kBlocks - 1]) return;
    bool allDone = true;
    for (MonteSprite* block : monte_.blocks) allDone = allDone && block->DoneAnimating();
    if (monte_.delay < 0 || allDone) --monte_.wait;
    if (monte_.wait != 0 || monte_.swapsLeft <= 0) return;

    int a = 0, b = 0;
    if (!chooseMontePair(a, b)) {
        // Too many blocks in flight for a pair: the swap comes as soon as one lands.
        monte_.wait = 1;
        return;
    }
    --monte_.swapsLeft;
    const int d = --monte_.delay;
    if (d == 0) {
        monte_.wait = 1;
    } else if (d == -1) {
        monte_.wait = 20;
    } else if (d < -1) {
        monte_.wait = d + 25;
        if (monte_.delay < -10) monte_.delay = -10;
    } else {
        monte_.wait = d;
    }
    swapMonteBlocks(a, b);
    monte_.speed = std::min(monte_.speed + 1, kFastestSpeed);
    if (monte_.swapsLeft == 0) {
        if (sprite::AnimateSprite* prompt = animated("monteprompt")) fadeInFromClear(prompt, 10);
    }
}

bool CasinoDialog::chooseMontePair(int& a, int& b) {
    // A block done animating, drawn until one fits; after many draws the next one that fits.
    auto pick = [&](auto fits) {
        int i = draw(8);
        for (int tries = 1; !fits(i) && tries < kMostRedraws; ++tries) i = draw(8);
        for (int step = 0; step < kBlocks && !fits(i); ++step) i = (i + 1) % kBlocks;
        return i;
    };
    auto countDone = [&](int except1, int except2) {
        int n = 0;
        for (int i = 0; i < kBlocks; ++i)
            n += i != except1 && i != except2 && monte_.blocks[i]->DoneAnimating();
        return n;
    };
    const int coin = monte_.coinBlock;
    if (draw(100) < 75 && monte_.blocks[coin]->DoneAnimating()) {
        if (countDone(coin, coin) == 0) return false;
        a = coin;
        b = pick([&](int i) { return i != a && monte_.blocks[i]->DoneAnimating(); });
        monte_.coinBlock = b;
        return true;
    }
    if (countDone(coin, coin) < 2) return false;
    a = pick([&](int i) { return i != coin && monte_.blocks[i]->DoneAnimating(); });
    b = pick([&](int i) { return i != coin && i != a && monte_.blocks[i]->DoneAnimating(); });
    return true;
}

void CasinoDialog::swapMonteBlocks(int a, int b) {
    MonteSprite* blockA = monte_.blocks[a];
    MonteSprite* blockB = monte_.blocks[b];
    const int ax = blockA->getX(), ay = blockA->getY();
    const int bx = blockB->getX(), by = blockB->getY();
    // Each block is drawn at the other's place and spirals home.
    blockA->setPosition(bx, by);
    blockA->targetX = ax;
    blockA->targetY = ay;
    blockA->angle = std::atan2(by - ay, bx - ax);
    blockA->direction = draw(2) == 1;
    blockA->angleStep = (monte_.speed * 0.02 + 0.03) * 0.25;
    blockB->setPosition(ax, ay);
    blockB->targetX = bx;
    blockB->targetY = by;
    blockB->angle = std::atan2(ay - by, ax - bx);
    blockB->direction = draw(2) == 1;
    blockB->angleStep = monte_.speed * 0.02 * 0.25 + 0.03;
}

void CasinoDialog::pressMonte(int x, int y, int answer) {
    if (monte_.swapsLeft > 0 || !monte_.blocks[kBlocks - 1]) return;
    bool chosen = false;
    bool found = false;
    for (int i = 0; i < kBlocks; ++i) {
        if (!monte_.blocks[i]->hittest(x, y)) continue;
        chosen = true;
        found = found || i == monte_.coinBlock;
    }
    if (chosen || answer == DIALOG_BUTTON) {
        if (sprite::AnimateSprite* coin = animated("MonteCoin")) {
            centreMonteCoin();
            setOpacity(coin, 128);
            coin->setAlphaDestination(128, 40);
            coin->show(true);
        }
    }
    showChild("monteprompt", false);
    if (found)
        ShowWin(prize_);
    else
        roundOver();
    playing_ = false;
}
