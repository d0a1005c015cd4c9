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

constexpr int kParlorState = 5;
constexpr int kGameOverState = 7;
constexpr int kLevelStartState = 16;
constexpr int kCountdownStatsState = 12;
constexpr int kPuzzleStatsState = 13;
constexpr int kPauseState = 14;

// A game that can be quit: on screen and paused by the menu, or in play. Elsewhere (the parlor's
// menu, a game already over) there is no score left to offer.
bool gameToQuit(int state) {
    return state == kPauseState || state == 6 || state == 8 || state == 9 || state == 10 || state == 15 ||
           state == 16;
}

// The level was won before the quit: cleared, its bonus under way, or the countdown's statistics.
bool wonBeforeQuit(int stateBeforePause) {
    return stateBeforePause == 8 || stateBeforePause == 9 || stateBeforePause == 10 ||
           stateBeforePause == kCountdownStatsState;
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
        switchState(kParlorState);
    } else if (board.gameState == kGameOverState && !tableShown) {
        showNamed("blackdrop");
        showNamed("replay");
    }
}

void Tumbelo4Canvas::onNoSubmit(const ActionCall& call) {
    if (auto* prompt = dynamic_cast<sprite::SpriteBase*>(call.sender)) prompt->show(false);
    if (leaveToParlor) {
        switchState(kParlorState);
    } else if (board.gameState == kGameOverState) {
        showNamed("blackdrop");
        showNamed("replay");
    } else {
        hide("blackdrop");
    }
}

void Tumbelo4Canvas::onStatsDone(const ActionCall&) {
    // A notice that outlives its screen is dropped.
    if (board.gameMode == MODE_COUNTDOWN && board.gameState == kCountdownStatsState) {
        if (board.questFlag) {
            GoBackToAreaMap(true);
        } else {
            showGameOver(true);
        }
    } else if (board.gameMode == MODE_PUZZLE && board.gameState == kPuzzleStatsState) {
        hide("consoletext");
        board.ResetGrid(true);
        board.gameState = kLevelStartState;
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
        GoBackToAreaMap(wonBeforeQuit(board.gameState == kPauseState ? stateBeforePause : board.gameState));
        return;
    }
    leaveToParlor = true;
    hide("menu");
    hide("questmenu");
    hide("bonus");
    boardSeed = board.getRandom().getLong();
    if (board.score <= 0) {
        switchState(kParlorState);
        return;
    }
    showNamed("blackdrop");
    if (scoreService_.reachable()) {
        showNamed("globalask");
        return;
    }
    // No service: the local table at once, and the parlor unless the table shows.
    setHighScore(false);
    if (!scoreTableShown() || board.gameMode == MODE_PUZZLE) switchState(kParlorState);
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
        switchState(kParlorState);
    } else if (scoreService_.reachable()) {
        showNamed("globalask");
    } else {
        handleAction(getSpriteBase("globalask"), lang::String("bnoglobal"));
    }
}
