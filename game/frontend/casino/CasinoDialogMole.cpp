// Mole: bombs pop up from 28 holes, stay a while and sink again; the player must hit enough of them
// before the supply runs out.

#include <algorithm>

#include "engine/AnimateSprite.h"
#include "engine/ParticleSprite.h"
#include "game/frontend/casino/CasinoDialog.h"

namespace {

constexpr int kColumns = 7;
constexpr int kRows = 4;
// A hole number splits into column and row by dividing by kRows: hole 13 is column 3, row 1.
constexpr int kHoles = kColumns * kRows;
constexpr int kBombFrame = 12;
// Below this opacity a sinking bomb can no longer be hit.
constexpr int kHittableAlpha = 5;

}  // namespace

// The bomb at [6][3] is stored last, and the other methods test it to see that all the holes were
// built.
void CasinoDialog::buildMole() {
    sprite::Sprite* templ = child("MoleMaster");
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            sprite::AnimateSprite* bomb = copyOf<sprite::AnimateSprite>(templ);
            if (!bomb) return;
            bomb->setPosition(100 + 80 * i, 120 + 80 * j);
            bomb->setFrame(kBombFrame);
            bomb->show(false);
            mole_.bombs[i][j] = bomb;
        }
    }
}

void CasinoDialog::setMoleCounter() {
    showText("generictext",
             lang::String::getResourceString("STR_HITSLEFT") + mole_.hitsLeft +
                 lang::String::getResourceString("STR_BOMBSLEFT") + mole_.bombsLeft,
             0);
}

void CasinoDialog::setUpMole(bool first) {
    if (!mole_.bombs[kColumns - 1][kRows - 1]) return;
    if (first) showChild("clickplaytostart", true);
    const int w = wins();
    // With 0 wins: stay 70, up to 2 at once, 15 hits out of 25 bombs. With 20 wins: stay 50, up to
    // 5 at once, 55 hits out of 56 bombs. There is always at least one bomb to spare.
    mole_.stay = std::max(70 - w, 1);
    mole_.atOnce = std::min(w + 2, 5);
    mole_.hitsLeft = std::min(2 * w + 15, 55);
    mole_.bombsLeft = std::max(10 - w / 2, 1) + mole_.hitsLeft;
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            mole_.timers[i][j] = 0;
            setOpacity(mole_.bombs[i][j], 0);
        }
    if (sprite::Sprite* counter = child("generictext")) counter->setPosition(400, 100);
    setMoleCounter();
}

// Each timer holds a hole's state: below zero it counts up to the bomb's appearance, above zero it
// counts the frames the bomb has been up, and zero means the hole is free.
void CasinoDialog::nextFrameMole(int) {
    if (!mole_.bombs[kColumns - 1][kRows - 1]) return;
    int active = 0;
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            int& timer = mole_.timers[i][j];
            sprite::AnimateSprite* bomb = mole_.bombs[i][j];
            if (timer < 0) {
                // Bombs are taken from the supply when they appear, not when they are scheduled,
                // so more holes can be waiting than bombs remain. A surplus hole just falls back
                // to zero.
                if (++timer == 0 && mole_.bombsLeft > 0) {
                    bomb->setAlphaDestination(128, 10);
                    bomb->show(true);
                    timer = 1;
                    --mole_.bombsLeft;
                    setMoleCounter();
                    playSound(9);
                }
                ++active;
            } else if (timer > 0) {
                // The stay shrinks with every wave, so a bomb that is up may already be past it.
                if (++timer >= mole_.stay) {
                    // Frees the hole while the bomb is still fading, so pressMole can hit it for a
                    // few more frames.
                    timer = 0;
                    bomb->setAlphaDestination(0, 10);
                }
                ++active;
            }
        }
    }
    if (active < 2 && mole_.bombsLeft > 0) {
        // Tops the field up to between 2 and atOnce bombs. With atOnce 5 and one hole active, the
        // draw of 0 to 3 adds 1 to 4 more, capped by the supply.
        const int n = std::min(draw(mole_.atOnce - 2) - active + 2, mole_.bombsLeft);
        for (int k = 0; k < n; ++k) {
            // Redraws until the hole is free. This ends quickly, as only a handful of the 28 are
            // ever busy.
            int hole = draw(kHoles - 1);
            while (mole_.timers[hole / kRows][hole % kRows] != 0) hole = draw(kHoles - 1);
            // Staggers the wave: -1 appears on the next frame, -21 twenty frames later.
            mole_.timers[hole / kRows][hole % kRows] = -1 - draw(20);
        }
        --mole_.stay;
    } else if (mole_.bombsLeft == 0 && active == 0) {
        // Reached only when the supply is used up and every hole is free, so the last bombs can
        // still be hit. Reaching zero hits left does not end the round earlier.
        moleEnds();
    }
}

void CasinoDialog::moleEnds() {
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j) {
            mole_.bombs[i][j]->show(false);
            mole_.timers[i][j] = 0;
        }
    if (mole_.hitsLeft <= 0)
        ShowWin(prize_);
    else
        roundOver();
}

void CasinoDialog::burstAt(sprite::Sprite* s, int pattern) {
    if (!particles_ || !s) return;
    particles_->setPosition(s->getX() + s->getWidth() / 2, s->getY() + s->getHeight() / 2);
    particles_->resetRadial(3, pattern);
    particles_->show(true);
}

void CasinoDialog::pressMole(int x, int y) {
    if (!mole_.bombs[kColumns - 1][kRows - 1]) return;
    for (int i = 0; i < kColumns; ++i) {
        for (int j = 0; j < kRows; ++j) {
            sprite::AnimateSprite* bomb = mole_.bombs[i][j];
            // A bomb that has sunk is faded but not hidden, so visible() alone would let the
            // player hit an empty hole.
            if (!bomb->visible() || bomb->getAlpha() <= kHittableAlpha || !bomb->hittestImage(x, y)) continue;
            burstAt(bomb, 5);
            bomb->show(false);
            mole_.timers[i][j] = 0;
            playSound(14);
            // Stops at zero, so extra hits after the goal do not show as a negative count.
            if (mole_.hitsLeft > 0) --mole_.hitsLeft;
            setMoleCounter();
        }
    }
}
