// Pausing and resuming play, the in-game menu ("menu" in free play, "questmenu" in a quest) and the
// dialogs it opens, what follows when one of them closes itself, and three timed notices of play.
//
// The menu return state remembers where the menu came from: the state that "bmenu" paused, or 14
// when the pause button paused first. Closing a dialog resumes play only when the pause was the
// menu's own, taken during play.

#include "engine/AnimateSprite.h"
#include "engine/User.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/InstructSprite.h"
#include "game/frontend/OptionsSprite.h"
#include "toolkit/Frame.h"

namespace {

// Where the menu's cancel takes the game back to.
bool resumable(int state) {
    return (state >= STATE_PLAYING && state <= STATE_LEVEL_END_DELAY) || state == STATE_COUNTDOWN_STATS ||
           state == STATE_PUZZLE_STATS || state == STATE_LEVEL_START;
}

}  // namespace

void Tumbelo4Canvas::onPause(const ActionCall&) {
    if (isPausableState(board.gameState)) {
        menuReturnState = STATE_PAUSED;
        togglepause();
    } else if (board.gameState == STATE_CHALLENGE_INTRO) {
        // Honoured as soon as play begins.
        pauseRequest = true;
    }
}

void Tumbelo4Canvas::onMenu(const ActionCall&) {
    const char* menu = board.questFlag ? "questmenu" : "menu";
    if (board.gameState == STATE_PAUSED) {
        showNamed("blackdrop");
        showNamed(menu);
    } else if (board.gameState == STATE_GAME_PARLOR) {
        showNamed("blackdrop");
        showNamed("menu");
    } else if (isPausableState(board.gameState)) {
        menuReturnState = board.gameState;
        togglepause();
        showNamed("blackdrop");
        showNamed(menu);
    }
    showPauseRibbon();
}

void Tumbelo4Canvas::showPauseRibbon() {
    if (board.gameState != STATE_PAUSED) return;
    bool covered = false;
    for (const char* menu : {"menu", "questmenu"})
        if (sprite::SpriteBase* s = getSpriteBase(menu); s && s->visible()) covered = true;
    showNamed("pausing", !covered);
}

void Tumbelo4Canvas::onMenuInAnyCase(const ActionCall&) {
    menuReturnState = board.gameState;
    showNamed("blackdrop");
    showNamed("menu");
    showPauseRibbon();
}

void Tumbelo4Canvas::onResume(const ActionCall&) {
    if (board.gameState == STATE_PAUSED) togglepause();
}

void Tumbelo4Canvas::onCancel(const ActionCall& call) {
    if (auto* dialog = dynamic_cast<sprite::SpriteBase*>(call.sender)) dialog->show(false);
    if (resumable(menuReturnState) && board.gameState == STATE_PAUSED) {
        hide("menu");
        hide("questmenu");
        togglepause();
    } else if (board.gameState == STATE_GAME_PARLOR) {
        hide("menu");
    }
    showPauseRibbon();
    showBackdropForDialogs();
}

void Tumbelo4Canvas::onInstructions(const ActionCall&) {
    if (auto* instructions = bound<InstructSprite>("instruct")) {
        instructions->goToHome();
        instructions->fadeIn();
    }
}

void Tumbelo4Canvas::onOptions(const ActionCall&) {
    auto* options = bound<OptionsSprite>("options");
    if (!options) return;
    options->setFrame(dynamic_cast<window::Frame*>(getParent()));
    showNamed("blackdrop");
    options->fadeIn();
}

void Tumbelo4Canvas::onHighScores(const ActionCall&) {
    auto* scores = bound<HighScoreSprite>("hscores");
    if (!scores) return;
    scores->setMode(lang::String("M") + board.gameMode);
    showNamed("blackdrop");
    scores->fadeIn();
}

void Tumbelo4Canvas::onClosed(const ActionCall& call) {
    const bool pausedByMenu = menuReturnState == STATE_PLAYING && board.gameState == STATE_PAUSED;
    if (call.sender && call.sender == getSpriteBase("options")) {
        sprite::User* store = getUser();
        highlightOption = !store || store->getIntOption("hiliteBlocks", 1) != 0;
        board.effectsOn = !store || store->getIntOption("specialFX", 1) != 0;
        if (pausedByMenu) {
            // The console's trophy holder pulses only with the effects on.
            if (auto* pulse = bound<sprite::AnimateSprite>("consoletrophyholderpulse");
                pulse && board.questFlag) {
                const int step = board.effectsOn ? 1 : 0;
                pulse->setFrameStep(step, step == 1);
            }
            hide("menu");
            hide("questmenu");
            togglepause();
        }
        hide("blackdrop");
        return;
    }
    if (call.sender && call.sender == getSpriteBase("hscores")) {
        if (board.gameState == STATE_GAME_OVER && board.gameMode != MODE_PUZZLE) {
            showNamed("blackdrop");
            showNamed("replay");
            return;
        }
        if (leaveToParlor) {
            switchState(STATE_GAME_PARLOR);
        } else if (pausedByMenu) {
            hide("menu");
            hide("questmenu");
            togglepause();
        }
        hide("blackdrop");
        return;
    }
    // The open menu keeps the pause.
    sprite::SpriteBase* menu = getSpriteBase("menu");
    sprite::SpriteBase* questMenu = getSpriteBase("questmenu");
    if ((menu && menu->visible()) || (questMenu && questMenu->visible())) return;
    if (pausedByMenu) togglepause();
    hide("blackdrop");
}

// ---- Play notices

void Tumbelo4Canvas::onFadeFont(const ActionCall& call) {
    sprite::Sprite* title = call.sprite();
    if (!title) return;
    const int alpha = title->getAlpha();
    if (alpha <= 0) {
        title->show(false);
        setNotify(1, lang::String("fadefont"), NOTIFY_MATCH_OBJECTS | NOTIFY_REMOVE, title, nullptr);
        return;
    }
    title->setColorBalance(alpha - 1, 128, 128, 128);
}

void Tumbelo4Canvas::onHideAllBlocks(const ActionCall&) {
    hide("allgone");
}

void Tumbelo4Canvas::onHidePerpDialog(const ActionCall&) {
    // Taken so that it never reaches the dialogs.
}
