// Leaving the rewards screen of a won challenge, the closing sequence after the quest's last challenge,
// the credits, the trophy room, and the small menu of the area map.

#include <algorithm>
#include <cstdint>

#include "engine/DialogSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/InstructSprite.h"
#include "game/quest/Map.h"
#include "game/quest/QuestEndAnimation.h"
#include "game/quest/TrophyRoom.h"

namespace {

// The quest's last challenge: area 10's node 35.
constexpr int kLastArea = 10;
constexpr int kLastChallenge = 34;
constexpr int kQuestTrophy = 17;
constexpr int kCastleTrophy = 9;
constexpr int kFireworksWithCastle = 50;
constexpr int kFireworksWithout = 35;

}  // namespace

void Tumbelo4Canvas::onRewardsContinue(const ActionCall&) {
    // The button is pressed once: a second press finds another screen and credits nothing again.
    if (board.gameState != STATE_REWARDS) return;
    if (!(board.questFlag && getMapNumber() == kLastArea && challengeNumber == kLastChallenge)) {
        GoBackToAreaMap(true);
        CleanUpRewards();
        return;
    }
    board.gameState = STATE_QUEST_END;
    CleanUpRewards();
    // Asked before this challenge is recorded, so the last node counts as completed already.
    const bool castleTrophy = areaMap && areaMap->CheckForAreaKeyTrophy(true);
    bool first = false;
    if (userData) {
        uint16_t& questTrophy = userData->trophyCounts[kQuestTrophy];
        first = static_cast<int16_t>(questTrophy) <= 0;
        if (first) questTrophy = 1;
    }
    auto* ending = bound<QuestEndAnimation>("questenddlg");
    if (ending) {
        const uint32_t questScore = userData ? userData->questScore : 0;
        ending->SetParameters(castleTrophy, first,
                              static_cast<int>(std::min<uint32_t>(questScore, INT32_MAX)));
        ending->setPlayerName(getProfileName());
        ending->setCreditsOnly(false);
        ending->setBackgroundCount(QuestEndAnimation::kAreas);
        ending->reloadAll();
    }
    showGameArea(false, false);
    music(true);
    if (ending) ending->show(true);
    if (castleTrophy) {
        if (userData) userData->trophyCounts[kCastleTrophy] = 1;
        ShowFireworks(kFireworksWithCastle);
    } else {
        ShowFireworks(kFireworksWithout);
    }
    if (areaMap) areaMap->RecordChallengeSuccess();
    // Won, so at least 1, whatever the score.
    if (userData) {
        int32_t& best = userData->challengeRecords[kLastArea - 1][kLastChallenge].bestResult;
        best = std::max({best, board.score, 1});
    }
}

void Tumbelo4Canvas::onShowCredits(const ActionCall&) {
    // The areas reached so far, up to the first that is still locked.
    int reached = 1;
    while (userData && reached < UserData::kAreas && userData->areaRecords[reached].unlocked) ++reached;
    auto* ending = bound<QuestEndAnimation>("questenddlg");
    if (!ending) return;
    ending->SetParameters(false, false, 0);
    ending->setCreditsOnly(true);
    ending->setBackgroundCount(reached);
    ending->show(true);
}

void Tumbelo4Canvas::onCreditsExit(const ActionCall&) {
    hide("questenddlg");
    if (board.gameState != STATE_QUEST_END) return;
    switchState(STATE_START_MENU);
    music(false);
}

void Tumbelo4Canvas::onQuestEndTrophies(const ActionCall&) {
    hide("questenddlg");
    if (auto* room = bound<TrophyRoom>("trophyroom")) {
        room->profile = userData;
        room->show(true);
    }
}

void Tumbelo4Canvas::onTrophyRoomClose(const ActionCall&) {
    hide("trophyroom");
    if (board.gameState != STATE_QUEST_END) return;
    switchState(STATE_START_MENU);
    music(false);
}

// ---- The area map's mini menu, over the map's own backdrop

void Tumbelo4Canvas::onMiniMenu(const ActionCall&) {
    sprite::SpriteBase* menu = getSpriteBase("mapminimenudlg");
    if (!menu) return;
    const bool open = !menu->visible();
    if (areaMap) areaMap->ShowBlackDrop(open);
    menu->show(open);
}

void Tumbelo4Canvas::onMiniInstructions(const ActionCall&) {
    hide("mapminimenudlg");
    if (areaMap) areaMap->ShowBlackDrop(false);
    if (auto* instructions = bound<InstructSprite>("instruct")) {
        instructions->goToHome();
        instructions->show(true);
    }
}

void Tumbelo4Canvas::onMiniTrophyRoom(const ActionCall&) {
    hide("mapminimenudlg");
    if (areaMap) areaMap->ShowBlackDrop(false);
    if (auto* room = bound<TrophyRoom>("trophyroom")) {
        room->profile = userData;
        room->show(true);
    }
}

void Tumbelo4Canvas::onMiniWorldMap(const ActionCall&) {
    hide("mapminimenudlg");
    if (areaMap) areaMap->ShowBlackDrop(false);
    switchState(STATE_WORLD_MAP);
}

void Tumbelo4Canvas::onMiniMainMenu(const ActionCall&) {
    hide("mapminimenudlg");
    if (areaMap) areaMap->ShowBlackDrop(false);
    switchState(STATE_START_MENU);
}
