// A game's way from its end to the next screen: the two "no" answers of the score prompts, the end of
// the countdown and puzzle statistics, quitting from the in-game menu, and the replay prompt.
//
// One prompt shows at a time: a score that entered the local table shows the table, whose closing
// leads on (to the replay prompt, or with the leave-to-parlor flag to the parlor); only a score that
// did not enter it leads on at once. Whether it did is what the table's entry step left on screen.

#include "engine/NumberSprite.h"
#include "game/board/BoardCodes.h"
#include "game/canvas/Tumbelo4Canvas.h"

namespace {

// A game that can be quit: on screen and paused by the menu, or in play. Elsewhere (the parlor's
// menu, a game already over) there is no score left to offer.
bool gameToQuit(int state) {
    return state == STATE_PAUSED || isPausableState(state);
}

// The level was won before the quit: cleared, its bonus under way, or the countdown's statistics.
bool wonBeforeQuit(int stateBeforePause) {
    return stateBeforePause == STATE_LEVEL_CLEAR_BONUS || stateBeforePause == STATE_UNUSED ||
           stateBeforePause == STATE_LEVEL_END_DELAY || stateBeforePause == STATE_COUNTDOWN_STATS;
}

}  // namespace

bool Tumbelo4Canvas::scoreTableShown() {
    sprite::SpriteBase* table = getSpriteBase("hscores");
    return table && table->visible();
}

void Tumbelo4Canvas::onNoGlobal(const ActionCall& call) {
    if (auto* prompt = dynamic_cast<sprite::SpriteBase*>(call.sender)) prompt->show(false);
    setHighScore(false);
    const bool tableShown = scoreTableShown();
    if ((leaveToParlor && !tableShown) || board.gameMode == MODE_PUZZLE) {
        switchState(STATE_GAME_PARLOR);
    } else if (board.gameState == STATE_GAME_OVER && !tableShown) {
        showNamed("blackdrop");
        showNamed("replay");
    }
}

void Tumbelo4Canvas::onNoSubmit(const ActionCall& call) {
    if (auto* prompt = dynamic_cast<sprite::SpriteBase*>(call.sender)) prompt->show(false);
    if (leaveToParlor) {
        switchState(STATE_GAME_PARLOR);
    } else if (board.gameState == STATE_GAME_OVER) {
        showNamed("blackdrop");
        showNamed("replay");
    } else {
        hide("blackdrop");
    }
}

void Tumbelo4Canvas::onStatsDone(const ActionCall&) {
    // A notice that outlives its screen is dropped.
    if (board.gameMode == MODE_COUNTDOWN && board.gameState == STATE_COUNTDOWN_STATS) {
        if (board.questFlag) {
            GoBackToAreaMap(true);
        } else {
            showGameOver(true);
        }
    } else if (board.gameMode == MODE_PUZZLE && board.gameState == STATE_PUZZLE_STATS) {
        hide("consoletext");
        board.ResetGrid(true);
        board.gameState = STATE_LEVEL_START;
        music(false);
        music(true);
        if (auto* shown = bound<sprite::NumberSprite>("linesleft")) shown->setNumber(board.linesLeft);
        if (auto* shown = bound<sprite::NumberSprite>("level"))
            shown->setNumber(board.level - firstLevel + 1);
    }
}

void Tumbelo4Canvas::onQuit(const ActionCall&) {
    if (!gameToQuit(board.gameState)) {
        hide("menu");
        hide("questmenu");
        showBackdropForDialogs();
        return;
    }
    if (board.questFlag) {
        puzzleHintStep = 0;
        board.hintPlaying = false;
        for (auto& kind : outlineEdges) {
            for (auto& column : kind) {
                for (sprite::Sprite* edge : column) {
                    if (edge) edge->show(false);
                }
            }
        }
        hide("questmenu");
        hide("bonus");
        board.stopAllBlocks();
        GoBackToAreaMap(wonBeforeQuit(board.gameState == STATE_PAUSED ? stateBeforePause : board.gameState));
        return;
    }
    leaveToParlor = true;
    hide("menu");
    hide("questmenu");
    hide("bonus");
    boardSeed = board.getRandom().getLong();
    if (board.score <= 0) {
        switchState(STATE_GAME_PARLOR);
        return;
    }
    showNamed("blackdrop");
    if (scoreService_.reachable()) {
        showNamed("globalask");
        return;
    }
    // No service: the local table at once, and the parlor unless the table shows.
    setHighScore(false);
    if (!scoreTableShown() || board.gameMode == MODE_PUZZLE) switchState(STATE_GAME_PARLOR);
}

void Tumbelo4Canvas::onYesReplay(const ActionCall&) {
    hide("blackdrop");
    restartLevel();
}

void Tumbelo4Canvas::onNoReplay(const ActionCall&) {
    leaveToParlor = true;
    hide("replay");
    boardSeed = board.getRandom().getLong();
    if (board.gameMode != MODE_PUZZLE) {
        switchState(STATE_GAME_PARLOR);
    } else if (scoreService_.reachable()) {
        showNamed("globalask");
    } else {
        handleAction(getSpriteBase("globalask"), lang::String("bnoglobal"));
    }
}
