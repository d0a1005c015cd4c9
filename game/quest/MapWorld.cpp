// What the world map does beyond an area map: the area texts on hover, the choice of an area, the
// flag's walk to the next area and the next area's button.

#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/QuestCanvas.h"

namespace {

constexpr int kWorldMapStartDelay = 15;

}  // namespace

// World map nodes stand in area order, so area n is node n - 1. A missing node reads as locked.
void Map::DisplayWorldMapAreaInfo(int area) {
    auto* text = dynamic_cast<sprite::NewFontSprite*>(getSpriteBase("areadescriptionfont"));
    if (!text || area < 1 || area > kAreas) return;
    lang::String status;
    const MapNodeSprite* node = getNode(area - 1);
    if (!node || node->locked) {
        status = lang::String::getResourceString("STR_LOCKED");
    } else {
        int done = 0;
        if (profile_) {
            // The second bound keeps the index inside the profile's record array. A best result of
            // 2 or more counts as completed.
            const int slots = getNodeSlotCount(area);
            for (int i = 0; i < slots && i < UserData::kNodesPerArea; ++i)
                if (profile_->challengeRecords[area - 1][i].bestResult >= 2) ++done;
        }
        status = lang::String("    ") + done + " / " + getChallengeTotal(area) +
                 lang::String::getResourceString("STR_COMPLETED");
    }
    text->setText("");
    text->show(true);
    const lang::String line =
        lang::String::getResourceString(lang::String("MAP_AREA_TITLE_") + area) + status;
    text->setText(line.c_str());
}

void Map::ShowNextAreaButton() {
    // currentNode_ counts from 0 and areas from 1: on node 3, which is area 4, the next is 5 and
    // its button is buttonarea5. On the last area nothing is shown.
    const int next = currentNode_ + 2;
    if (next < 1 || next > kAreas) return;
    if (auto* button =
            dynamic_cast<sprite::ButtonSprite*>(getSpriteBase((lang::String("buttonarea") + next).c_str()))) {
        button->show(true);
        button->enable(true);
    }
}

void Map::MoveFlagToChallenge(int node) {
    if (startButton_) startButton_->show(false);
    std::vector<int> way;
    if (validNode(node) && FindPath(currentNode_, node, way)) {
        movePending_ = true;
        // Set before the walk so that endOfWalk, called from nextFrame when the flag stops, finds
        // the target as the current node.
        currentNode_ = node;
        walkFlag(way);
    }
    if (flag_) flag_->startDelay = kWorldMapStartDelay;
}

void Map::ChooseArea(int area) {
    if (startButton_) startButton_->show(false);
    const int node = area - 1;
    if (movePending_ || !validNode(node)) return;
    // Choosing the area the flag stands on needs no walk: the canvas is told to open it, for
    // example with showareamap3.
    if (node == currentNode_) {
        movePending_ = true;
        if (flag_)
            quest::notifyAfter(flag_.get(), 1, quest::canvasReceiver(), lang::String("showareamap") + area);
        return;
    }
    std::vector<int> way;
    if (!FindPath(currentNode_, node, way)) return;
    movePending_ = true;
    currentNode_ = node;
    // A way of two entries is a direct neighbour and is walked. For a longer one the flag is
    // placed at the target at once, and nextFrame ends the move as soon as the flag is not
    // walking.
    if (way.size() == 2) {
        walkFlag(way);
    } else {
        PlaceFlag();
    }
}
