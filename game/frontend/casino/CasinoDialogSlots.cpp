// Slots: three reels that spin by themselves and stop one after another; a win decided at the spin
// steers every reel onto the first stopped reel's middle symbol. Slots deux: three reels cycling five
// symbols, each stopped by a press; three equal symbols win.

#include <algorithm>
#include <string>

#include "corelib/util/RectangleNM.h"
#include "engine/AnimateSprite.h"
#include "game/frontend/casino/CasinoDialog.h"

namespace {

constexpr int kRowPitch = 125;   // from one row line to the next
constexpr int kTopRow = 83;      // the y of the top row line
constexpr int kReelSpan = 375;   // three rows: a cell leaving the bottom comes back at the top
constexpr int kWrapBelow = 457;  // a cell lower than this wraps round
constexpr int kMiddleRow = 208;
constexpr int kSymbols = 18;  // cells show symbols 0 to 18
constexpr int kSlowCrossing = 10;

int rowOffset(int y) {
    return (y - kTopRow) % kRowPitch;
}

}  // namespace

// The slot cells are the children "Slots1" to "Slots9", reel after reel.
void CasinoDialog::buildSlots() {
    sprite::AnimateSprite* cells[3][3] = {};
    bool complete = true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            cells[r][c] = animated(("Slots" + std::to_string(3 * r + c + 1)).c_str());
            complete = complete && cells[r][c];
        }
    if (complete) std::copy(&cells[0][0], &cells[0][0] + 9, &slots_.cells[0][0]);
}

void CasinoDialog::buildDeux() {
    sprite::Sprite* sheet = child("FallingMaster");
    const int x[3] = {229, 339, 449};
    for (int k = 0; k < 3; ++k) {
        sprite::AnimateSprite* reel = copyOf<sprite::AnimateSprite>(sheet);
        if (!reel) return;
        reel->setPosition(x[k], 250);
        reel->setFrame(2 * k);
        reel->show(false);
        deux_.reels[k] = reel;
    }
}

void CasinoDialog::hideSlots() {
    for (auto& reel : slots_.cells)
        for (sprite::AnimateSprite* cell : reel)
            if (cell) cell->show(false);
    showChild("slotBack", false);
    showChild("slotOver", false);
    for (sprite::AnimateSprite* reel : deux_.reels) {
        if (!reel) continue;
        reel->show(false);
        reel->setFrameStep(0, false);
    }
}

void CasinoDialog::distinctSlotSpeeds() {
    int* speed = slots_.speed;
    if (speed[0] == speed[1]) speed[0] += 5;
    if (speed[0] == speed[2]) speed[0] += 5;
    if (speed[1] == speed[2]) speed[1] -= 2;
    slots_.longestReel = 0;
    for (int r = 1; r < 3; ++r)
        if (speed[r] > speed[slots_.longestReel]) slots_.longestReel = r;
}

void CasinoDialog::setUpSlots(bool first) {
    if (!slots_.cells[2][2]) return;
    sprite::AnimateSprite* back = animated("slotBack");
    sprite::AnimateSprite* front = animated("slotOver");
    if (first) {
        fadeInFromClear(back, 10);
        fadeInFromClear(front, 10);
        loadClip(CLIP_SLOT_SPIN);
        loadClip(CLIP_SLOT_STOP);
    }
    showChild("slotBack", true);
    showChild("slotOver", true);
    util::RectangleNM window(66, 211, 700, 110);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (c == 0) slots_.speed[r] = draw(40) + 45;
            sprite::AnimateSprite* cell = slots_.cells[r][c];
            cell->setPosition(210 + 130 * r, slots_.rowY[c]);
            cell->setClip(&window);
            if (first) fadeInFromClear(cell, 10);
            cell->show(true);
            cell->setFrame(draw(kSymbols));
        }
    }
    distinctSlotSpeeds();
}

void CasinoDialog::SpinSlots() {
    const int w = wins();
    const int chance = w == 0 ? 100 : w < 20 ? 45 : 35;
    slots_.win = draw(99) < chance;
    slots_.stopCount = 0;
    slots_.forcedSymbol = -1;
    for (int r = 0; r < 3; ++r) {
        slots_.speed[r] = draw(40) + 45;
        slots_.locked[r] = false;
    }
    distinctSlotSpeeds();
}

// Moves the cell on to the next row line, the bottom one round to the top.
void CasinoDialog::snapSlotCell(sprite::AnimateSprite* cell, int reel, int c) {
    int k = (cell->getY() - kTopRow) / kRowPitch + 1;
    if (k == 3) k = 0;
    cell->setPosition(cell->getX(), slots_.rowY[k]);
    if (c == 2) slots_.speed[reel] = 6;
}

void CasinoDialog::nextFrameSlots(int) {
    if (!slots_.cells[2][2]) return;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            sprite::AnimateSprite* cell = slots_.cells[r][c];
            const int y = cell->getY();
            const int s = slots_.speed[r];
            const int before = rowOffset(y);
            const int after = rowOffset(y + s);
            const bool crosses = after < before;
            if (crosses && r == slots_.longestReel && c == 2) playClip(CLIP_SLOT_SPIN);
            if (s < kSlowCrossing && crosses) {
                if (slots_.stopCount == 0 || !slots_.win || slots_.locked[r]) {
                    snapSlotCell(cell, r, c);
                } else {
                    // The cell that wraps round takes the forced symbol; the reel locks and stops at
                    // the next row line, which brings that symbol to the middle row.
                    int next = y + s;
                    if ((next - kTopRow) / kRowPitch == 3) {
                        next -= kReelSpan;
                        cell->setFrame(slots_.forcedSymbol);
                    }
                    cell->setPosition(cell->getX(), next);
                    if (c == 2) {
                        slots_.speed[r] = 7;
                        slots_.locked[r] = true;
                    }
                }
            } else if (before < after) {
                cell->setPosition(cell->getX(), y + s);
            } else {
                int next = y + s;
                if (next > kWrapBelow) {
                    next -= kReelSpan;
                    cell->setFrame(draw(kSymbols));
                }
                cell->setPosition(cell->getX(), next);
            }
        }
    }

    bool running = false;
    for (int r = 0; r < 3; ++r) {
        int& speed = slots_.speed[r];
        if ((speed > 0 && slots_.locked[r]) || ++slots_.slowDown[r] == 2) {
            --speed;
            slots_.slowDown[r] = 0;
        }
        if (speed == 5) {
            const bool onRowLine = rowOffset(slots_.cells[r][0]->getY()) == 0;
            // A decided win stops no reel that has not taken the forced symbol, also when it reaches
            // a row line in the frame in which the first reel stops.
            const bool owesForcedSymbol = slots_.win && slots_.stopCount > 0 && !slots_.locked[r];
            if (onRowLine && !owesForcedSymbol) {
                if (++slots_.stopCount == 1) {
                    for (sprite::AnimateSprite* cell : slots_.cells[r])
                        if (cell->getY() == kMiddleRow) slots_.forcedSymbol = cell->getFrame();
                }
                playClip(CLIP_SLOT_STOP);
                speed = 0;
            } else {
                speed = 6;
            }
            running = true;
        }
        if (speed < 0) speed = 0;
        if (speed > 0) running = true;
    }
    if (!running) settleSlots();
}

void CasinoDialog::settleSlots() {
    playing_ = false;
    int symbols[3] = {-1, -2, -3};
    for (int r = 0; r < 3; ++r)
        for (sprite::AnimateSprite* cell : slots_.cells[r])
            if (cell->getY() == kMiddleRow) symbols[r] = cell->getFrame();
    if (symbols[0] == symbols[1] && symbols[1] == symbols[2]) {
        ShowWin(prize_);
        playSound(10);
    } else {
        roundOver();
    }
}

void CasinoDialog::setUpDeux(bool first) {
    if (first) showChild("clickplaytostart", true);
    const int rate = std::max(8 - wins(), 1);
    for (int k = 0; k < 3; ++k) {
        sprite::AnimateSprite* reel = deux_.reels[k];
        if (!reel) return;
        reel->show(true);
        reel->setFrame((2 * k) % 5);
        if (!first) {
            reel->setLoopRange(0, 4);
            reel->setFrameRate(rate, 2 * k);
            reel->setFrameStep(1, true);
        }
    }
}

void CasinoDialog::pressDeux(int x, int y) {
    int stopped = 0;
    for (sprite::AnimateSprite* reel : deux_.reels) {
        if (!reel) return;
        if (reel->getFrameStep() == 0) {
            ++stopped;
        } else if (reel->hittest(x, y)) {
            reel->setFrameStep(0, false);
            ++stopped;
        }
    }
    if (stopped < 3) return;
    const int a = deux_.reels[0]->getFrame(), b = deux_.reels[1]->getFrame(), c = deux_.reels[2]->getFrame();
    if (b != a || c != b)
        roundOver();
    else
        ShowWin(prize_);
    playing_ = false;
}
