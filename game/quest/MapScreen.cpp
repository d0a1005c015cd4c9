// What a map does on screen from frame to frame: showing it, the end of a flag walk, the flag's
// place, the node buttons, the pop-ups, the coin display and the notices of the map's own sprites.

#include "engine/ButtonSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/NumberSprite.h"
#include "engine/RandomSource.h"
#include "engine/RectSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/QuestCanvas.h"
#include "game/quest/RainSprite.h"

namespace {

bool isString(lang::Object* o) {
    return o && o->typeof("String");
}

void centreOn(sprite::Sprite& s, int cx, int cy) {
    s.setPosition(cx - s.getWidth() / 2, cy - s.getHeight() / 2);
}

// Shown, enabled and faded in from transparent over 7 frames.
void fadeInButton(sprite::ButtonSprite& b) {
    b.show(true);
    b.enable(true);
    b.setColorBalance(0, 128, 128, 128);
    b.setAlphaDestination(128, 7);
}

constexpr int kLastLevelNode = 34;  // node 35 of area 10

}  // namespace

// Hiding also hides the extras of areas 3 and 5 and popUp_, then returns before any of the set-up
// below. Showing refreshes the coin count first. A currentNode_ of -1 means the flag has no place
// yet, so a map that already has a node skips the first-visit and start-node steps.
void Map::show(bool on) {
    if (!on) {
        if (areaNumber_ == 3)
            for (const lang::Ref<MagnifySprite>& bubble : bubbles_)
                if (bubble) bubble->show(false);
        if (areaNumber_ == 5 && snow_) snow_->show(false);
        if (popUp_) popUp_->show(false);
        DialogSprite::show(false);
        return;
    }
    if (profile_) updateCoinUI(static_cast<int>(profile_->coins));
    if (currentNode_ == -1) {
        if (FirstVisit()) {
            if (bigPopUp_) {
                DisplayAreaInfoPopup();
            } else {
                // Nobody to close the area's pop-up: the first animation runs at once.
                ShowFirstAnimation();
            }
        } else if (MapNodeSprite* start = GetStartNode()) {
            currentNode_ = start->getIndex();
            PlaceFlag();
            UpdateNodeGraphicalStates();
        }
    }
    // Without a user the snow is shown; with one, only a specialFX option of 0 keeps it away, 1
    // being the default passed.
    if (areaNumber_ == 5 && snow_ && !worldMap_)
        snow_->show(!user_ || user_->getIntOption(lang::String("specialFX"), 1) != 0);
    DialogSprite::show(true);
}

// Shake and finished walk are dealt with before scrolling, and a running scroll shuts out the
// ambient check for that frame.
bool Map::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (shaking_) UpdateMapShake();
    const Challenge* current = getCurrentChallenge();
    if (visible() && current && current->fields[Challenge::TYPE] != NODE_SHOP && coinIcon_) {
        // The countdown runs only while the map is visible with a current challenge that is no
        // shop, and holds its value in between. A fraction of 0.5 sets 0.5 * 80 + 150 = 190 frames
        // to the next shimmer.
        if (--shimmerCountdown_ <= 0) {
            shimmerCountdown_ = static_cast<int>(sprite::effectFraction() * 80.0) + 150;
            AnimateCoinUI();
        }
    }
    // With no flag a pending move ends at the next frame, so the arrival steps run even when
    // nothing walks. Clearing the mark first makes endOfWalk run once per move.
    if (movePending_ && (!flag_ || !flag_->walking)) {
        movePending_ = false;
        endOfWalk();
    }
    if (autoScroll_) {
        ScrollStep();
    } else if (visible()) {
        CheckForAmbient();
    }
    return DialogSprite::nextFrame(frame, changed, region);
}

// Works on currentNode_, which the world map's moves set to the target before the walk starts.
// Without a valid node nothing changes, the last level's cover included.
void Map::endOfWalk() {
    MapNodeSprite* node = getNode(currentNode_);
    if (!node) return;
    const int type = node->type();
    // Both types are caught here so that neither falls through to a play button. A start node
    // needs nothing more; an exit sends the canvas its request through a notice on the flag.
    if (type == NODE_START || type == NODE_EXIT) {
        if (type == NODE_EXIT && flag_)
            quest::notifyAfter(flag_.get(), 1, quest::canvasReceiver(), "movetonextworldmaparea");
    } else if (!worldMap_) {
        // The flag starts at 128 and fades to 70, which leaves it half transparent over a shop or
        // special node.
        if ((type == NODE_SHOP || node->isSpecial()) && flag_) {
            flag_->setColorBalance(128, 128, 128, 128);
            flag_->setAlphaDestination(70, 5);
        }
        ShowClickToStart(currentNode_, true);
    } else if (startButton_) {
        startButton_->enable(true);
        startButton_->show(true);
        centreOn(*startButton_, node->centreX(), node->centreY());
    }
    // Checked on arrival at any node, so that leaving the last level's node hides the cover again.
    if (lastLevelCover_) {
        if (areaNumber_ == 10 && !worldMap_ && currentNode_ == kLastLevelNode) {
            lastLevelCover_->show(true);
            quest::playSound(kLastLevelSound);
        } else {
            lastLevelCover_->show(false);
        }
    }
}

// Puts the flag on the current node without a walk, fading it in from transparent. The world map's
// start button comes with it, while an area map leaves its node buttons to ShowClickToStart.
void Map::PlaceFlag() {
    MapNodeSprite* node = getNode(currentNode_);
    if (!node || !flag_) return;
    const int cx = node->centreX();
    const int cy = node->centreY();
    flag_->show(true);
    flag_->setColorBalance(0, 128, 128, 128);
    flag_->setAlphaDestination(node->type() == NODE_SHOP || node->isSpecial() ? 70 : 128, 8);
    if (worldMap_) {
        flag_->setPosition(cx - flag_->getWidth() / 2, cy - flag_->getHeight() / 2);
        if (startButton_) {
            startButton_->enable(true);
            startButton_->show(true);
            centreOn(*startButton_, cx, cy);
        }
    } else {
        flag_->setPosition(cx - flag_->getWidth() / 2, cy - flag_->getHeight() / 2 - Flag::kAreaLift);
    }
}

// Loads a picture on first use and keeps it in buttonPictures_, which goes on owning it, so
// callers must not delete the result. kItems is indexed by the enum value and must keep the enum's
// order.
window::Image* Map::buttonPicture(ButtonPicture which) {
    static const char* const kItems[BUTTON_PICTURES] = {"+inodeplay_top", "+inodeplay_bottom",
                                                        "+inodereplay_top", "+inodereplay_bottom"};
    lang::Ref<window::Image>& picture = buttonPictures_[which];
    if (!picture) picture = lang::Ref<window::Image>::adopt(new window::Image(lang::String(kItems[which])));
    return picture.get();
}

void Map::ShowClickToStart(int node, bool show) {
    if (!show) {
        for (sprite::ButtonSprite* b : {nodePlay_.get(), nodeReplay_.get(), nodeEnter_.get()})
            if (b) b->show(false);
        return;
    }
    MapNodeSprite* n = getNode(node);
    if (!n) return;
    const int cx = n->centreX();
    const int cy = n->centreY();
    if (n->isShopOrCasino()) {
        if (nodeEnter_) {
            centreOn(*nodeEnter_, cx, cy);
            fadeInButton(*nodeEnter_);
        }
        n->ShowTitle(false);
        return;
    }
    sprite::ButtonSprite* button = n->completed ? nodeReplay_.get() : nodePlay_.get();
    if (!button) return;
    window::Image* top = buttonPicture(n->completed ? REPLAY_TOP : PLAY_TOP);
    window::Image* picture = top;
    const int height = top->getHeight() / 2;
    // Tests the button's upper edge on the screen. With a 200 high picture one of its two frames
    // is 100 high, so a node at y 40 on a map at y 0 gives 40 - 50 = -10: the button would be cut
    // off, and the bottom picture is used instead.
    if (cy - height / 2 + getY() < 0) {
        picture = buttonPicture(n->completed ? REPLAY_BOTTOM : PLAY_BOTTOM);
        if (MapNodeSprite* current = getNode(currentNode_)) current->ShowTitle(false);
    }
    button->setImage(picture, 1, 2);
    // States 1 and 2 take the picture's frames 0 and 1; the other three get -1.
    const int frames[sprite::ButtonSprite::kStateCount] = {-1, 0, 1, -1, -1};
    for (int i = 0; i < sprite::ButtonSprite::kStateCount; ++i) button->stateFrames[i] = frames[i];
    button->hitByBounding = false;
    centreOn(*button, cx, cy);
    fadeInButton(*button);
}

void Map::ShowBlackDrop(bool show) {
    if (backdrop_) backdrop_->show(show);
}

// A hidden map reports no pop-up, even if bigPopUp_ itself still counts as visible.
bool Map::isPopupShowing() {
    return visible() && bigPopUp_ && bigPopUp_->visible();
}

// The area number completes both text keys: area 7 asks for MAP_AREA_TITLE_7 and MAP_AREA_DESC_7.
// The flag stays hidden until something such as PlaceFlag shows it.
void Map::DisplayAreaInfoPopup() {
    if (!bigPopUp_) return;
    if (flag_) flag_->show(false);
    showBigPopUp(PopUpDialog::MODE_AREA_INTRO, lang::String("MAP_AREA_TITLE_") + areaNumber_,
                 lang::String("MAP_AREA_DESC_") + areaNumber_);
}

void Map::DisplayAreaUnlockPopup() {
    if (bigPopUp_)
        showBigPopUp(PopUpDialog::MODE_AREA_UNLOCKED, "MAP_AREA_UNLOCK_TITLE", "MAP_AREA_UNLOCK_TEXT");
}

// The number is set even when the icon or the times sign is missing; only the layout needs all
// three.
void Map::updateCoinUI(int coins) {
    if (!coinNumber_) return;
    coinNumber_->setNumber(coins);
    if (!coinIcon_ || !coinX_) return;
    sprite::AnimateSprite& icon = *coinIcon_;
    sprite::Sprite& times = *coinX_;
    sprite::NumberSprite& number = *coinNumber_;
    const int numberWidth = number.getNumberWidth();
    const MapNodeSprite* shop = getNode(GetShopIndex());
    if (!worldMap_ && shop) {
        // Above the shop, scrolling with the map.
        const int group = icon.getWidth() + times.getWidth() + numberWidth;
        // Centres the group on the shop. Widths of 30, 10 and 40 make 80, so a shop centred at 400
        // puts the icon at 360, the sign at 390 and the number at 400 + 20 = 420, its x being its
        // middle.
        icon.setPosition(shop->centreX() - group / 2, shop->centreY() - 2 * icon.getHeight() - 2);
        times.setPosition(icon.getX() + icon.getWidth(),
                          icon.getY() + (icon.getHeight() - times.getHeight()) / 2);
        number.setPosition(times.getX() + times.getWidth() + numberWidth / 2, icon.getY());
        return;
    }
    // Fixed at the top right of the screen.
    number.setPosition(780 - numberWidth / 2 - getX(), 11 - getY());
    // Positions are relative to the map, hence the subtracted map offset. Here x comes from the
    // number, which already has it taken off, so only y needs it.
    times.setPosition(number.getX() - numberWidth / 2 - times.getWidth() - 2, 18 - getY());
    icon.setPosition(times.getX() - icon.getWidth() - 3, 11 - getY());
}

// One shimmer is two passes. The first ends with a notice that leads through action back here; the
// second resets the count and ends with one that returns the icon to frame 0.
void Map::AnimateCoinUI() {
    if (!coinIcon_) return;
    sprite::AnimateSprite& icon = *coinIcon_;
    icon.setFrame(0);
    icon.setLoopRange(0, icon.getNumFrames() - 1);
    icon.setFrameStep(1, false);
    if (++shimmerCount_ >= 2) {
        shimmerCount_ = 0;
        quest::notifyAtEnd(&icon, this, "showframezero");
    } else {
        quest::notifyAtEnd(&icon, this, "animatecoinui");
    }
}

bool Map::action(window::Event* e) {
    if (!e || !isString(e->arg)) return false;
    const lang::String& what = *static_cast<lang::String*>(e->arg);
    auto* sender = dynamic_cast<sprite::AnimateSprite*>(e->target);
    // Cleared before the dispatch, so that a notice set by a handler below is not wiped. The
    // repeat of the coin shimmer is left out because AnimateCoinUI sets the icon's next notice
    // itself.
    if (sender && !what.equals("animatecoinui")) quest::clearNotice(sender);
    if (what.equals("showframezero")) {
        if (sender) sender->setFrame(0);
    } else if (what.equals("animatecoinui")) {
        AnimateCoinUI();
    } else if (what.equals("showfalse")) {
        if (sender) sender->show(false);
    } else if (what.equals("showareaunlockpopup")) {
        DisplayAreaUnlockPopup();
    } else if (what.equals("unlockavalanchepuzzle")) {
        if (areaNumber_ == 5) UnlockAvalanchePuzzle();
    } else if (what.equals("unlockfinallevel")) {
        if (areaNumber_ == 10)
            if (MapNodeSprite* n = getNode(kLastLevelNode)) n->ShowChallengeOpen(false);
    } else if (what.equals("unlockcoalminechallenge")) {
        // Index 14 counts from 0, so this is the area's fifteenth node.
        if (areaNumber_ == 4)
            if (MapNodeSprite* n = getNode(14)) n->ShowChallengeOpen(false);
    } else if (what.equals("showcoalmineexplode")) {
        explodeCoalMine();
    } else if (what.equals("setpopulatedfalse")) {
        // Casts the target again, because sender is only known as an AnimateSprite.
        if (auto* node = dynamic_cast<MapNodeSprite*>(e->target)) node->SetPopulatedByIcon(false);
    } else if (what.equals("startcloudanimagain")) {
        // Area 6 restarts its clouds without the call to cloudPicture.
        if (sender && areaNumber_ != 6) cloudPicture(sender);
        StartCloudAnim(false);
    }
    return false;
}
