// The shop's purchase question and refusal, the three choices of the challenge-failure dialog, the
// puzzle console's undo, and the automatic click of a puzzle hint.

#include <climits>

#include "engine/DialogSprite.h"
#include "engine/NumberSprite.h"
#include "game/board/BoardCodes.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/ShopDialog.h"
#include "game/quest/ChallengeFailureDialog.h"
#include "game/quest/GameParlorDialog.h"

namespace {

constexpr int kHintClickDelay = 20;
constexpr int kBoardShakeFrames = 20;

}  // namespace

// ---- The shop

void Tumbelo4Canvas::onVerifyPurchase(const ActionCall& call) {
    // An action from which number() gets no price within 0 to INT_MAX ends here, before the
    // question is shown.
    int price = 0;
    if (!call.number(0, INT_MAX, price)) return;
    auto* question = bound<sprite::DialogSprite>("shopaskdialog");
    if (!question) return;
    // The price is filled in only if the question holds a number sprite of that name; without one
    // the question still opens, showing no new price.
    if (auto* shown = dynamic_cast<sprite::NumberSprite*>(question->getSpriteBase("numbershopdialog")))
        shown->setNumber(price);
    question->show(true);
}

void Tumbelo4Canvas::onTooExpensive(const ActionCall&) {
    showNamed("shoptooexpensivedialog");
}

// The question closes before the purchase runs, and the coin display is refreshed even when no
// shop dialog is bound and nothing was bought.
void Tumbelo4Canvas::onPurchaseYes(const ActionCall&) {
    hide("shopaskdialog");
    if (auto* shop = bound<ShopDialog>("shopdlg")) shop->PurchaseItem();
    UpdateCoinUI();
}

void Tumbelo4Canvas::onPurchaseNo(const ActionCall&) {
    hide("shopaskdialog");
}

void Tumbelo4Canvas::onTooExpensiveOk(const ActionCall&) {
    hide("shoptooexpensivedialog");
}

void Tumbelo4Canvas::onFadeBackToShop(const ActionCall&) {
    if (gameParlor) gameParlor->fadeOut();
    if (auto* shop = bound<ShopDialog>("shopdlg")) shop->fadeIn();
}

// ---- The challenge-failure dialog

void Tumbelo4Canvas::onRetryChallenge(const ActionCall&) {
    hide("challengefailuredlg");
    hide("cantunlock");
    hide("blackdrop");
    restartLevel();
}

void Tumbelo4Canvas::onExitChallenge(const ActionCall&) {
    hide("challengefailuredlg");
    hide("cantunlock");
    GoBackToAreaMap(false);
}

// Pays from the profile's coins to pass the failed challenge. With 50 coins and a price of 80,
// "cantunlock" appears, the coins stay at 50 and the failure dialog stays open for another choice;
// with exactly 80 coins the unlock goes through and leaves 0.
void Tumbelo4Canvas::onUnlockCurrentChallenge(const ActionCall&) {
    auto* failure = bound<ChallengeFailureDialog>("challengefailuredlg");
    const int price = failure ? failure->getUnlockPrice() : ChallengeFailureDialog::kNoPrice;
    // The sign test must stand before the cast, because a negative price turned into uint32_t
    // becomes a huge number (-1 gives 4294967295). Passing all three tests also guarantees that
    // the subtraction below cannot wrap.
    if (!userData || price < 0 || userData->coins < static_cast<uint32_t>(price)) {
        showNamed("cantunlock");
        return;
    }
    userData->coins -= static_cast<uint32_t>(price);
    UpdateCoinUI();
    hide("challengefailuredlg");
    hide("cantunlock");
    // Paid for: the challenge counts as won.
    GoBackToAreaMap(true);
}

// ---- Puzzles: the console's undo and the hint's click

void Tumbelo4Canvas::onConsoleUndo(const ActionCall&) {
    UndoPuzzleMove();
}

namespace {

// The centre of the hint's block on the canvas.
struct HintPoint {
    int x;
    int y;
};

// Adds half the block's size and the frame's offset to the block's corner; a null frame counts as
// offset 0. A block at x 40, 33 wide, in a frame at x 10 gives 40 + 16 + 10 = 66.
HintPoint hintPoint(sprite::Sprite& block, sprite::Sprite* frame) {
    const int frameX = frame ? frame->getX() : 0;
    const int frameY = frame ? frame->getY() : 0;
    return {block.getX() + block.getWidth() / 2 + frameX, block.getY() + block.getHeight() / 2 + frameY};
}

}  // namespace

// Highlights first, then sets a delayed notice whose text names the click action. The notice
// carries the block, from which onClickOnBlockLocation works out its point afresh.
void Tumbelo4Canvas::onHighlightBlockLocation(const ActionCall& call) {
    sprite::Sprite* block = call.sprite();
    if (!block) return;
    const HintPoint p = hintPoint(*block, boardFrame);
    DoHintHighlighting(p.x, p.y);
    setNotify(kHintClickDelay, lang::String("ClickOnBlockLocation"), 0, block, nullptr);
}

// The hint's click is the press's removal without what a player's press earns: no click counted, no
// score, trophy, undo snapshot or board bonus.
void Tumbelo4Canvas::onClickOnBlockLocation(const ActionCall& call) {
    // A pause, a dialog or the game's end drops the click, notice and all.
    if (board.gameState != STATE_PLAYING) return;
    sprite::Sprite* block = call.sprite();
    if (!block) return;
    const HintPoint p = hintPoint(*block, boardFrame);
    Board::Cell cell;
    const int code = board.HighlightBlocksAt(p.x, p.y, BLOCK_EMPTY, &cell);
    // A negative column means the point hit no board cell, so every branch that indexes the
    // board's arrays or bursts a cell tests inBoard first.
    const int column = cell.column, row = cell.row;
    const bool inBoard = column >= 0;
    // "special" sends the click to RemoveBlocks whatever the number of marked blocks; "removes"
    // set to false skips removal and gravity altogether.
    bool special = false;
    bool removes = true;
    if (code == BLOCK_SCRAMBLE) {
        if (inBoard) board.marks[column][row] = 1;
        board.ScrambleBoard();
        special = true;
    } else if (code == BLOCK_SUPER_BOMB) {
        if (board.effectsOn && inBoard) boardMirror.burst(column, row, 5, 100, 0, 10);
        special = true;
    } else if (isColourBomb(code) || code == BLOCK_ROW_BLASTER || code == BLOCK_ROW_COLUMN_BLASTER) {
        special = true;
    } else if (code == BLOCK_GRAVITY_BOMB) {
        // A gravity bomb leaves "special" false, so the count of removable blocks below still
        // decides whether RemoveBlocks runs.
        if (board.gameMode == MODE_RELAPSE && inBoard) {
            const int kind = board.kinds[column][row];
            board.blocks[column][row] = BLOCK_EMPTY;
            board.marks[column][row] = 1;
            boardMirror.block(column, row).show(false);
            board.GravityBombDestroy(kind);
            playAudio(SOUND_EXPLOSION);
        }
    } else if (code == BLOCK_HOURGLASS || code == BLOCK_EMPTY) {
        removes = false;
    }
    if (removes) {
        // An ordinary group needs at least three removable blocks: with two or fewer nothing is
        // removed here and only gravity is started.
        if (!special && board.CountRemovableBlocks() <= 2) {
            board.gravityMoving = true;
        } else {
            board.RemoveBlocks(special);
            if (code == BLOCK_SCRAMBLE) {
                playAudio(SOUND_SCRAMBLE);
            } else if (special) {
                playAudio(SOUND_EXPLOSION);
                if (board.effectsOn) {
                    boardShake = true;
                    boardShakeCountdown = kBoardShakeFrames;
                }
            } else {
                playAudio(SOUND_REMOVAL);
            }
            board.columnsShifting = false;
            board.gravityMoving = true;
        }
    }
    // Reached for an hourglass or an empty cell too, so the glow and the notice are cleared even
    // when the click removes nothing.
    turnOffGlow();
    call.clearNotice();
}
