// Moving between the world map, the area maps, the game parlor and its puzzle chooser; what a pop-up's
// OK asked for; the profile list's opening; and the high-score dialog's buttons and the yes to a score
// submission, the two that run without the canvas monitor.

#include "corelib/lang/Integer.h"
#include "corelib/lang/Lock.h"
#include "engine/DialogSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/ProfileList.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/Map.h"
#include "game/quest/PuzzleChooser.h"

namespace {

// "HighScore:" and what follows: the dialog's own button name.
constexpr int kHighScorePrefixLength = 10;

}  // namespace

// ---- Shared by the branches

void Tumbelo4Canvas::showNamed(const char* name) {
    if (sprite::SpriteBase* s = getSpriteBase(name)) s->show(true);
}

void Tumbelo4Canvas::showBackdropForDialogs() {
    if (sprite::SpriteBase* backdrop = getSpriteBase("blackdrop")) backdrop->show(ADialogIsOpen());
}

int Tumbelo4Canvas::difficultyOption() {
    sprite::User* store = getUser();
    const int stored = store ? store->getIntOption("DIFFICULTY", 1) : 1;
    return stored == 2 ? 2 : 1;
}

void Tumbelo4Canvas::startGameNow(int level) {
    startGame(level, difficultyOption(), 0);
}

// ---- Before the canvas monitor

void Tumbelo4Canvas::onYesGlobal(const ActionCall& call) {
    {
        lang::Lock lock(*this, true);
        if (auto* prompt = dynamic_cast<sprite::SpriteBase*>(call.sender)) prompt->show(false);
    }
    // Takes the monitor for what it shows, and submits without it.
    setHighScore(true);
}

void Tumbelo4Canvas::onHighScoreButton(const ActionCall& call) {
    if (auto* scores = bound<HighScoreSprite>("hscores"))
        scores->handleAction(call.action.substring(kHighScorePrefixLength));
}

// ---- Pop-ups

void Tumbelo4Canvas::onPopUpOk(const ActionCall& call) {
    auto* pressed = dynamic_cast<PopUpDialog*>(call.sender);
    if (!pressed) return;
    switch (pressed->getMode()) {
        case PopUpDialog::MODE_AREA_INTRO:
            if (!areaMap) return;
            areaMap->ShowBlackDrop(false);
            areaMap->ShowFirstAnimation();
            return;
        case PopUpDialog::MODE_AREA_UNLOCKED:
            if (areaMap) areaMap->ShowBlackDrop(false);
            return;
        case PopUpDialog::MODE_PARLOR_UNLOCK:
        case PopUpDialog::MODE_EXPLANATION:
            // The success the return to the map put off while the pop-up was up; an exit it opens
            // opens the next area as on the direct path.
            if (!areaMap) return;
            // The parlor's news comes first: an explanation due at the same node follows it, and
            // its OK records the success.
            if (pressed->getMode() == PopUpDialog::MODE_PARLOR_UNLOCK && areaMap->CheckForExplanation())
                return;
            if (areaMap->RecordChallengeSuccess()) UnlockNextWorldMapArea();
            areaMap->ShowBlackDrop(false);
            return;
        case PopUpDialog::MODE_NOTICE:
            showNamed("blackdrop", backdropBeforeNotice_);
            return;
        case PopUpDialog::MODE_FAILURE_HINT:
        case PopUpDialog::MODE_ALL_MODES_LOCKED:
            showBackdropForDialogs();
            if (popUp) popUp->show(false);
            return;
        default:
            return;
    }
}

void Tumbelo4Canvas::onShowAreaUnlockPopUp(const ActionCall& call) {
    call.clearNotice();
    if (areaMap) areaMap->DisplayAreaUnlockPopup();
}

// ---- The maps

void Tumbelo4Canvas::onShowAreaMap(const ActionCall& call) {
    call.clearNotice();
    // Only an area's own number: anything else would enter a map that is not there.
    const int area = lang::Integer::parseInt(call.rest.c_str());
    if (area < 1 || area > UserData::kAreas || !call.rest.equals(lang::String(area))) return;
    areaName = call.rest;
    switchState(STATE_AREA_MAP);
}

void Tumbelo4Canvas::onMoveToNextWorldMapArea(const ActionCall& call) {
    call.clearNotice();
    const int completed = getMapNumber();
    if (completed < 1 || completed > UserData::kAreas) return;
    switchState(STATE_WORLD_MAP);
    if (worldMap) worldMap->MoveFlagToChallenge(completed);
}

// ---- The game parlor and its puzzle chooser

void Tumbelo4Canvas::onGameParlorButton(const ActionCall&) {
    showNamed("blackdrop");
    switchState(STATE_GAME_PARLOR);
}

void Tumbelo4Canvas::onPuzzleChooserStart(const ActionCall&) {
    auto* chooser = bound<PuzzleChooser>("puzzlechooserdlg");
    if (!chooser) return;
    const int puzzle = chooser->GetSelectedPuzzle();
    if (puzzle < 1 || puzzle > chooser->puzzleCount()) return;
    chooser->show(false);
    if (gameParlor) gameParlor->show(false);
    board.gameMode = MODE_PUZZLE;
    showGameArea(true, false);
    startGameNow(puzzle);
}

void Tumbelo4Canvas::onPuzzleChooserBack(const ActionCall&) {
    hide("puzzlechooserdlg");
    switchState(STATE_GAME_PARLOR);
}

// ---- The profile list

void Tumbelo4Canvas::onChangeProfile(const ActionCall&) {
    auto* profiles = bound<ProfileList>("profilelist");
    if (!profiles) return;
    profiles->setCurrentProfile(getProfileName());
    showNamed("blackdrop");
    profiles->fadeIn();
}
