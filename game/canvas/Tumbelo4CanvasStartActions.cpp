// Games started from the game parlor, the parlor's puzzle chooser, the start of a launched challenge,
// the quick starts and the starting-level pickers; and leaving the parlor.

#include <algorithm>

#include "corelib/lang/Integer.h"
#include "engine/AnimateSprite.h"
#include "engine/User.h"
#include "game/board/BoardCodes.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/PuzzleChooser.h"

namespace {

// The levels a game can start at: the parlor offers up to 999; a missing level (the countdown and
// continuous starts carry none) starts at the first.
constexpr int kFirstLevel = 1;
constexpr int kLastStartLevel = 999;

int startLevel(int level) {
    return std::clamp(level, kFirstLevel, kLastStartLevel);
}

}  // namespace

void Tumbelo4Canvas::startParlorGame(int mode, const ActionCall& call) {
    const int level = startLevel(lang::Integer::parseInt(call.rest.c_str()));
    if (gameParlor) gameParlor->show(false);
    board.gameMode = mode;
    showGameArea(true, false);
    if (mode == MODE_SLIDER) board.RandomizeSliderDirections();
    startGameNow(level);
}

void Tumbelo4Canvas::onExitGameParlor(const ActionCall&) {
    switchState(STATE_START_MENU);
}

void Tumbelo4Canvas::onStartClassic(const ActionCall& call) {
    startParlorGame(MODE_CLASSIC, call);
}

void Tumbelo4Canvas::onStartCountdown(const ActionCall& call) {
    startParlorGame(MODE_COUNTDOWN, call);
}

void Tumbelo4Canvas::onStartRelapse(const ActionCall& call) {
    startParlorGame(MODE_RELAPSE, call);
}

void Tumbelo4Canvas::onStartStrategy(const ActionCall& call) {
    startParlorGame(MODE_STRATEGY, call);
}

void Tumbelo4Canvas::onStartSlider(const ActionCall& call) {
    startParlorGame(MODE_SLIDER, call);
}

void Tumbelo4Canvas::onStartContinuous(const ActionCall& call) {
    startParlorGame(MODE_CONTINUOUS, call);
}

void Tumbelo4Canvas::onStartHeadToHead(const ActionCall&) {
    // Taken so that it never reaches the dialogs; there is no such game.
}

void Tumbelo4Canvas::onStartPuzzle(const ActionCall&) {
    loadGameParlorPuzzleLevelData();
    if (auto* chooser = bound<PuzzleChooser>("puzzlechooserdlg")) {
        chooser->setLevels(parlorPuzzleCells);
        chooser->setLevelNames(parlorPuzzleList);
        chooser->show(true);
    }
    if (gameParlor) gameParlor->show(false);
}

void Tumbelo4Canvas::onStartGame(const ActionCall& call) {
    // The launch's timer ends on the menu button, which must not notify again; the intro dialog is
    // no button and keeps its notice.
    if (call.sender && call.sender->typeof("ButtonSprite")) call.clearNotice();
    hide("blackdrop");
    hide("startchallengedlg");
    startGameNow(kFirstLevel);
}

// ---- The quick starts: free play from the start menu

void Tumbelo4Canvas::startQuickGame(int mode, int level) {
    board.questFlag = false;
    board.gameMode = mode;
    // The buttons stand on the start menu: a game begun under it would play unseen.
    if (startMenu) startMenu->show(false);
    showGameArea(true, false);
    startGameNow(level);
}

void Tumbelo4Canvas::onGreenStart(const ActionCall&) {
    sprite::User* store = getUser();
    startQuickGame(MODE_CLASSIC, startLevel(store ? store->getIntOption("trad_start", 1) : 1));
}

void Tumbelo4Canvas::onRedStart(const ActionCall&) {
    startQuickGame(MODE_SLIDER, kFirstLevel);
}

void Tumbelo4Canvas::onYellowStart(const ActionCall&) {
    startQuickGame(MODE_COUNTDOWN, kFirstLevel);
}

// ---- The starting-level pickers

void Tumbelo4Canvas::onBigUp(const ActionCall&) {
    adjustStartingLevel("big", 1);
}

void Tumbelo4Canvas::onBigDown(const ActionCall&) {
    adjustStartingLevel("big", -1);
}

void Tumbelo4Canvas::onPerplexUp(const ActionCall&) {
    adjustStartingLevel("perplexor", 1);
}

void Tumbelo4Canvas::onPerplexDown(const ActionCall&) {
    adjustStartingLevel("perplexor", -1);
}

void Tumbelo4Canvas::onZagUp(const ActionCall&) {
    adjustStartingLevel("zigzag", 1);
}

void Tumbelo4Canvas::onZagDown(const ActionCall&) {
    adjustStartingLevel("zigzag", -1);
}
