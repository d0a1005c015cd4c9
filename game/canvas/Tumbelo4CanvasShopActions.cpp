// The shop's purchase question and refusal, the three choices of the challenge-failure dialog, the
// puzzle console's undo, and the automatic click of a puzzle hint.

#include <climits>

#include "engine/DialogSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/ShopDialog.h"
#include "game/quest/ChallengeFailureDialog.h"
#include "game/quest/GameParlorDialog.h"

namespace {

constexpr int kHintClickDelay = 20;
constexpr int kPlayState = 6;

}  // namespace

// ---- The shop

void Tumbelo4Canvas::onVerifyPurchase(const ActionCall& call) {
    int price = 0;
    if (!call.number(0, INT_MAX, price)) return;
    auto* question = bound<sprite::DialogSprite>("shopaskdialog");
    if (!question) return;
    if (auto* shown = dynamic_cast<sprite::NumberSprite*>(question->getSpriteBase("numbershopdialog")))
        shown->setNumber(price);
    question->show(true);
}

void Tumbelo4Canvas::onTooExpensive(const ActionCall&) {
    showNamed("shoptooexpensivedialog");
}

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

void Tumbelo4Canvas::onUnlockCurrentChallenge(const ActionCall&) {
    auto* failure = bound<ChallengeFailureDialog>("challengefailuredlg");
    const int price = failure ? failure->getUnlockPrice() : ChallengeFailureDialog::kNoPrice;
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

HintPoint hintPoint(sprite::Sprite& block, sprite::Sprite* frame) {
    const int frameX = frame ? frame->getX() : 0;
    const int frameY = frame ? frame->getY() : 0;
    return {block.getX() + block.getWidth() / 2 + frameX, block.getY() + block.getHeight() / 2 + frameY};
}

}  // namespace

void Tumbelo4Canvas::onHighlightBlockLocation(const ActionCall& call) {
    sprite::Sprite* block = call.sprite();
    if (!block) return;
    const HintPoint p = hintPoint(*block, boardFrame);
    DoHintHighlighting(p.x, p.y);
    setNotify(kHintClickDelay, lang::String("ClickOnBlockLocation"), 0, block, nullptr);
}

void Tumbelo4Canvas::onClickOnBlockLocation(const ActionCall& call) {
    // A pause, a dialog or the game's end drops the click, notice and all.
    if (gameState != kPlayState) return;
    sprite::Sprite* block = call.sprite();
    if (!block) return;
    const HintPoint p = hintPoint(*block, boardFrame);
    HighlightBlocksAt(p.x, p.y, -1);
    turnOffGlow();
    call.clearNotice();
}
