// The board's side of the canvas: what the board's rules show goes to the canvas's sprites, and what
// they ask of the game goes to the canvas's operations. Every call comes under the canvas monitor.

#include <algorithm>
#include <cmath>

#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/FloatingNumberSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"

namespace {

// Carries the board rules' requests to the canvas through two adapters that share its state.
// BoardScreen turns what is to be shown into calls on the board mirror and on sprites, many of
// them looked up by name at the time of the call, so that a missing sprite drops the request.
// BoardCalls hands on what the rules ask of the game: music, trophies, puzzle data, the hover
// highlight and the records kept for undo and for the level's start. The pointer position, the
// shake and the ages of the floating numbers live in the canvas, and changes made here are seen by
// its other code.
constexpr int kNeutral = 128;
// A floating number is hidden past this age.
constexpr int kFloatingNumberLife = 49;
// The challenge's title wraps at this width.
constexpr int kTitleWidth = 220;

}  // namespace

// ---- The view

BoardSprite& Tumbelo4Canvas::BoardScreen::block(int column, int row) {
    return canvas_.boardMirror.block(column, row);
}

BoardSprite& Tumbelo4Canvas::BoardScreen::edge(int row) {
    return canvas_.boardMirror.edge(row);
}

void Tumbelo4Canvas::BoardScreen::pop(int column, int row, int code) {
    canvas_.boardMirror.pop(column, row, code);
}

void Tumbelo4Canvas::BoardScreen::burst(int column, int row, int code, int count, int spread, int speed) {
    canvas_.boardMirror.burst(column, row, code, count, spread, speed);
}

void Tumbelo4Canvas::BoardScreen::radialBurst(int column, int row, int code) {
    canvas_.boardMirror.radialBurst(column, row, code);
}

// Sets the value without showing the sprite and returns the width, so that the caller can work out
// a position before showBonusNumber. An index without a sprite gives width 0.
int Tumbelo4Canvas::BoardScreen::setBonusNumber(int index, int value) {
    auto* number = static_cast<sprite::NumberSprite*>(canvas_.floatingNumbers.get(index));
    if (!number) return 0;
    number->setNumber(value);
    return number->getNumberWidth();
}

void Tumbelo4Canvas::BoardScreen::showBonusNumber(int index, int x, int y) {
    sprite::Sprite* number = canvas_.floatingNumbers.get(index);
    if (!number) return;
    number->setPosition(x, y);
    // Numbers are reused, so the age starts again with each showing; with an old age above 49 the
    // number would be hidden at the next hideFadedBonusNumbers.
    canvas_.floatingNumberAges[index] = 0;
    number->setColorBalance(kNeutral, kNeutral, kNeutral, kNeutral);
    number->show(true);
}

void Tumbelo4Canvas::BoardScreen::hideFadedBonusNumbers() {
    for (int i = 0; i < canvas_.floatingNumbers.length; ++i) {
        sprite::Sprite* number = canvas_.floatingNumbers.get(i);
        // The comparison is strict: a number aged 49 stays and one aged 50 goes. The ages are only
        // read here, not advanced.
        if (number && number->visible() && canvas_.floatingNumberAges[i] > kFloatingNumberLife)
            number->show(false);
    }
}

void Tumbelo4Canvas::BoardScreen::showNumber(const char* name, int value) {
    if (auto* number = canvas_.bound<sprite::NumberSprite>(name)) number->setNumber(value);
}

// A missing sprite reads as 0, which the caller can't tell from a shown 0.
int Tumbelo4Canvas::BoardScreen::shownNumber(const char* name) {
    auto* number = canvas_.bound<sprite::NumberSprite>(name);
    return number ? number->getNumber() : 0;
}

int Tumbelo4Canvas::BoardScreen::getShownScore() {
    return shownNumber("score");
}

void Tumbelo4Canvas::BoardScreen::showScore(int value) {
    showNumber("score", value);
}

int Tumbelo4Canvas::BoardScreen::getShownLinesLeft() {
    return shownNumber("linesleft");
}

void Tumbelo4Canvas::BoardScreen::showLinesLeft(int value) {
    showNumber("linesleft", value);
}

void Tumbelo4Canvas::BoardScreen::showLevel(int value) {
    showNumber("level", value);
}

void Tumbelo4Canvas::BoardScreen::showBanner(Banner banner) {
    // Any value other than BANNER_TIME_UP picks the level-complete banner, through the pointer
    // that setData stored.
    sprite::Sprite* s =
        banner == BANNER_TIME_UP ? canvas_.bound<sprite::Sprite>("timeup") : canvas_.levelCompleteBanner;
    if (!s) return;
    s->setColorBalance(kNeutral, kNeutral, kNeutral, kNeutral);
    s->show(true);
}

void Tumbelo4Canvas::BoardScreen::showChallengeTitle(const lang::String& title) {
    auto* name = canvas_.bound<sprite::NewFontSprite>("challengename");
    if (!name) return;
    name->setText(title.c_str());
    name->wrapToWidth(kTitleWidth);
    name->setColorBalance(kNeutral, kNeutral, kNeutral, kNeutral);
    name->show(true);
    canvas_.setNotify(1, lang::String("fadefont"), NOTIFY_REPEAT | NOTIFY_REPLACE | NOTIFY_MATCH_OBJECTS,
                      name, nullptr);
}

// Showing a cover and enabling it are separate requests, so a cover can be visible without taking
// input.
void Tumbelo4Canvas::BoardScreen::showPushCover(bool top, bool on) {
    if (auto* cover = canvas_.bound<sprite::ButtonSprite>(top ? "bcovertop" : "bcover")) cover->show(on);
}

void Tumbelo4Canvas::BoardScreen::enablePushCover(bool top, bool on) {
    if (auto* cover = canvas_.bound<sprite::ButtonSprite>(top ? "bcovertop" : "bcover")) cover->enable(on);
}

void Tumbelo4Canvas::BoardScreen::showPauseMeter(bool on) {
    auto* bar = canvas_.bound<sprite::Sprite>("pausetimerbar");
    if (!bar) return;
    if (on) {
        // updatePauseMeter leaves the clip narrowed, so it is widened to the whole bar before the
        // next pause; otherwise the meter would start with what the last one left.
        util::RectangleNM full(bar->getX(), bar->getY(), bar->getWidth(), bar->getHeight());
        bar->setClip(&full);
    }
    bar->show(on);
}

void Tumbelo4Canvas::BoardScreen::updatePauseMeter(int framesLeft) {
    auto* bar = canvas_.bound<sprite::Sprite>("pausetimerbar");
    if (!bar) return;
    // In floating point: the share of the pause left, never outside the bar.
    const double share = std::clamp(double(framesLeft) / Board::kHourglassFrames, 0.0, 1.0);
    const int width = static_cast<int>(std::trunc(bar->getWidth() * share));
    // The clip keeps the bar's right edge, so the bar empties from the left. With x 10, width 200
    // and half the frames left, width is 100 and the clip runs from 110 to 210.
    util::RectangleNM clip(bar->getX() + bar->getWidth() - width, bar->getY(), width, bar->getHeight());
    bar->setClip(&clip);
}

void Tumbelo4Canvas::BoardScreen::resetBoardShake() {
    canvas_.boardShake = false;
    canvas_.boardShakeCountdown = 0;
    // The frame may have been moved by the shake, so it goes back to its fixed home and not to
    // where it stands now.
    if (canvas_.boardFrame) canvas_.boardFrame->setPosition(kBoardHomeX, kBoardHomeY);
}

void Tumbelo4Canvas::BoardScreen::pauseNotifications(bool paused) {
    canvas_.pauseNotifications(paused);
}

// ---- The host

void Tumbelo4Canvas::BoardCalls::music(bool on) {
    canvas_.music(on);
}

void Tumbelo4Canvas::BoardCalls::showModeTitle(bool quest) {
    canvas_.ShowModeTitle(quest);
}

void Tumbelo4Canvas::BoardCalls::refreshHoverHighlight() {
    // Repeats the highlighting at the last stored pointer position, for when the blocks change
    // under a pointer that does not move.
    canvas_.DoHighlighting(canvas_.pointerX, canvas_.pointerY, canvas_.placeablePowerup);
}

void Tumbelo4Canvas::BoardCalls::forgetHoverPosition() {
    // Until a new position is stored, refreshHoverHighlight passes -1, -1.
    canvas_.pointerX = -1;
    canvas_.pointerY = -1;
}

// The row comes first here and in LoadPuzzleColor, while BoardScreen's calls take the column
// first; both are plain ints, so a swap compiles.
void Tumbelo4Canvas::BoardCalls::showToughBlockCoin(int row, int column) {
    canvas_.ShowToughBlockCoin(row, column);
}

void Tumbelo4Canvas::BoardCalls::awardTrophy(int id) {
    canvas_.awardTrophy(id);
}

int Tumbelo4Canvas::BoardCalls::getParlorPuzzleCount() {
    return canvas_.parlorPuzzleCount;
}

lang::String Tumbelo4Canvas::BoardCalls::getParlorPuzzleName(int puzzle) {
    return canvas_.getParlorPuzzleName(puzzle);
}

int Tumbelo4Canvas::BoardCalls::LoadPuzzleColor(int row, int column, int puzzle) {
    return canvas_.LoadPuzzleColor(row, column, puzzle);
}

void Tumbelo4Canvas::BoardCalls::clearPuzzleUndo() {
    // Both lists are emptied together, so that no undo value is left without its grid.
    canvas_.puzzleUndoGrids.removeAllElements();
    canvas_.puzzleUndoValues.removeAllElements();
}

void Tumbelo4Canvas::BoardCalls::snapshotPowerupStack() {
    for (int i = 0; i < kStackPlaces; ++i) {
        auto* bomb = static_cast<BlockSprite*>(canvas_.powerupStack.get(i));
        // Types are stored and not sprites, so later changes to the stack leave the record alone;
        // an empty place is recorded as BLOCK_EMPTY.
        canvas_.stackAtLevelStart[i] = bomb ? bomb->getType() : BLOCK_EMPTY;
    }
}
