// A quest node launched from the area map: its goals and special odds go to the canvas, the play area
// is prepared for the node's type and "startgame" is arranged (at once after a timer, or by the intro
// dialog's OK); a shop or casino node opens that dialog instead.

#include <algorithm>
#include <climits>

#include "engine/AnimateSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "game/board/BoardCodes.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/quest/Challenge.h"
#include "game/quest/Map.h"
#include "game/quest/StartChallengeDialog.h"

namespace {

constexpr int kTitleWrap = 220;
// "startgame" follows a game's launch after this many frames, unless an intro dialog waits for OK.
constexpr int kStartDelay = 30;

}  // namespace

void Tumbelo4Canvas::onLaunchChallenge(const ActionCall&) {
    // The challenge is the one under the flag: that node, and no number an action carries, says what
    // is launched and which record the result goes to.
    Challenge* next = areaMap ? areaMap->getCurrentChallenge() : nullptr;
    if (!next) return;
    challengeNumber = areaMap->getCurrentNode();
    lang::assignRef(challenge, next);
    takeOddsOf(*next);
    const int nodeType = next->field(Challenge::TYPE);
    // The level's goals, which the level set-up reads of a quest game.
    Board::ChallengeGoals& goals = board.challenge;
    goals.nodeType = nodeType;
    goals.lines = next->field(Challenge::LINES);
    goals.speed = next->field(Challenge::SPEED);
    goals.colours = next->field(Challenge::COLOURS);
    goals.startRows = next->field(Challenge::START_ROWS);
    goals.title = next->title;
    board.SetLevelParameters();
    if (auto* shown = bound<sprite::NumberSprite>("score")) shown->setNumber(0);
    if (auto* shown = bound<sprite::NumberSprite>("linesleft")) shown->setNumber(board.linesLeft);
    auto* title = bound<sprite::NewFontSprite>("challengename");
    if (title) {
        title->setColorBalance(128, 128, 128, 128);
        title->setText(next->title.c_str());
        title->wrapToWidth(kTitleWrap);
    }

    // What every game type does first and last around its own steps.
    const auto prepare = [this](int mode) {
        board.HideAllBlocks();
        if (areaMap) areaMap->fadeOut();
        board.gameMode = mode;
        board.fillStep = 0;
        board.bonusLevel = false;
    };
    const auto showPlayArea = [this, title] {
        showGameArea(true, false);
        if (title) title->show(true);
    };
    const auto startAfterTimer = [this] {
        auto* menu = bound<sprite::AnimateSprite>("bmenu");
        if (!menu) return;
        menu->setDestination(menu->getX(), menu->getY(), kStartDelay);
        notifyAtEnd(*menu, "startgame");
    };

    switch (nodeType) {
        case NODE_CLASSIC:
        case NODE_MIXED:
            prepare(MODE_CLASSIC);
            showPlayArea();
            board.gameState = STATE_CHALLENGE_INTRO;
            startAfterTimer();
            break;
        case NODE_RELAPSE:
        case NODE_COUNTDOWN:
            prepare(nodeType == NODE_RELAPSE ? MODE_RELAPSE : MODE_COUNTDOWN);
            showPlayArea();
            startAfterTimer();
            break;
        case NODE_STRATEGY:
            prepare(MODE_STRATEGY);
            showPlayArea();
            showNamed("blackdrop");
            if (auto* intro = bound<StartChallengeDialog>("startchallengedlg")) {
                intro->SetParameters(
                    2, next->field(Challenge::INTRO_FIRST), next->field(Challenge::INTRO_FIRST + 1),
                    next->field(Challenge::INTRO_FIRST + 2), next->field(Challenge::INTRO_LAST));
                intro->show(true);
            }
            break;
        case NODE_PUZZLE:
            board.puzzleMoves = 0;
            prepare(MODE_PUZZLE);
            loadQuestPuzzleLevelData();
            // Without its puzzle item the challenge plays a board generated from its seed.
            if (!questPuzzleLoaded) board.gameMode = MODE_GENERATED_PUZZLE;
            showPlayArea();
            startAfterTimer();
            break;
        case NODE_SLIDER:
            prepare(MODE_SLIDER);
            board.RandomizeSliderDirections();
            showPlayArea();
            startAfterTimer();
            break;
        case NODE_SHOP:
            if (auto* shop = bound<ShopDialog>("shopdlg")) {
                shop->setUserData(userData);
                // A map whose name names no shop opens none.
                if (!shop->update(areaName)) break;
                shop->setNumCoins(userData ? static_cast<int>(std::min<uint32_t>(userData->coins, INT_MAX))
                                           : 0);
                if (areaMap) areaMap->show(false);
                music(false);
                shop->fadeIn();
            }
            break;
        case NODE_CASINO:
            if (auto* casino = bound<CasinoDialog>("casinodlg")) {
                casino->setUserData(userData);
                casino->update(getMapNumber());
                if (areaMap) areaMap->show(false);
                music(false);
                casino->fadeIn();
            }
            break;
        default:
            break;
    }
    if (nodeType != NODE_SHOP && nodeType != NODE_CASINO) PopulatePowerupTray();
}
