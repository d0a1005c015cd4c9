/*
 * Lays out the free-play modes for one profile and turns presses on them into start actions.
 * update reads the profile's unlock counts and stored levels into the child sprites and notes
 * whether every mode is locked; show uses that note, so update has to run first. From then on a
 * picker's level lives only in its number sprite: the arrows step it and the start button reads it
 * back. Children are looked up by name on each use, and a missing one is skipped.
 */
#include "game/quest/GameParlorDialog.h"

#include <algorithm>

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NumberSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/UserData.h"
#include "game/quest/ScreenSupport.h"

QW_DEFINE_CLASS(GameParlorDialog)

// One free-play mode: the word of its children's names, its unlock item, its start action and, for
// the modes with a level picker, the option prefix of its levels.
struct GameParlorDialog::Mode {
    // Completes every child name of the mode: "b" + "classic" is its start button, "num" +
    // "classic" its level number. The words must therefore match the names in the dialog's data.
    const char* word;
    int item;
    const char* action;
    const char* levelPrefix;  // null: no picker

    bool picker() const { return levelPrefix != nullptr; }
    lang::String child(const char* kind) const { return lang::String(kind) + word; }
};

// The order is a contract: entry k - 1 belongs to the children numbered k, so the third entry,
// strategy, goes with "lock3", "rectbutton3" and "mustplay2". Moving a row would put padlocks and
// hints on the wrong modes.
const GameParlorDialog::Mode GameParlorDialog::kModeTable[kModes] = {
    {"classic", ITEM_CLASSIC_UNLOCK, "startclassic", "trad"},
    {"relapse", ITEM_RELAPSE_UNLOCK, "startrelapse", "relapse"},
    {"strategy", ITEM_STRATEGY_UNLOCK, "startstrategy", "strat"},
    {"puzzle", ITEM_PUZZLE_UNLOCK, "startpuzzle", nullptr},
    {"slider", ITEM_SLIDER_UNLOCK, "startslider", "slider"},
    {"continuous", ITEM_CONTINUOUS_UNLOCK, "startcontinuous", nullptr},
    {"countdown", ITEM_COUNTDOWN_UNLOCK, "startcountdown", nullptr},
};

namespace {

// One fewer than the modes, because the first mode has no hint of its own.
constexpr int kHintCount = GameParlorDialog::kModes - 1;
constexpr int kAllLockedMode = PopUpDialog::MODE_ALL_MODES_LOCKED;

// A mode k (1 to 7) has the lock "lock" + k, the click area "rectbutton" + k and, from 2 on, the hint
// "mustplay" + (k - 1).
lang::String numbered(const char* kind, int k) {
    return lang::String(kind) + k;
}

void showChild(sprite::DialogSprite& dialog, const lang::String& name, bool on) {
    if (auto* s = childNamed<sprite::Sprite>(dialog, name)) s->show(on);
}

void setButtonState(sprite::DialogSprite& dialog, const lang::String& name, int state) {
    if (auto* b = childNamed<sprite::ButtonSprite>(dialog, name)) b->setState(state);
}

}  // namespace

GameParlorDialog::~GameParlorDialog() {
    lang::releaseAndClear(user_);
    lang::releaseAndClear(popUp_);
    lang::releaseAndClear(backdrop_);
}

void GameParlorDialog::setUser(sprite::User* store) {
    lang::assignRef(user_, store);
}

void GameParlorDialog::setPopUp(PopUpDialog* popUp, sprite::Sprite* backdrop) {
    lang::assignRef(popUp_, popUp);
    lang::assignRef(backdrop_, backdrop);
}

// Only for modes with a picker, since levelPrefix goes straight into the option key: classic reads
// profile name + "\trad_maxLevel". A stored 3 is raised to 5 and a stored 1200 is cut to 999;
// without a store the answer is 5.
int GameParlorDialog::maxLevel(const Mode& mode) {
    const int stored =
        user_ ? user_->getIntOption(profileName_ + "\\" + mode.levelPrefix + "_maxLevel", kLowestMaxLevel)
              : kLowestMaxLevel;
    return std::clamp(stored, kLowestMaxLevel, kHighestLevel);
}

int GameParlorDialog::currentLevel(const Mode& mode) {
    const int stored =
        user_ ? user_->getIntOption(profileName_ + "\\" + mode.levelPrefix + "_currentLevel", 1) : 1;
    // The upper bound is the mode's own highest level, so a stored current level of 9 with a
    // highest of 5 comes out as 5, and a stored 0 as 1.
    return std::clamp(stored, 1, maxLevel(mode));
}

int GameParlorDialog::shownLevel(const Mode& mode) {
    auto* number = childNamed<sprite::NumberSprite>(*this, mode.child("num"));
    // The sprite is the only record of the chosen level. Without it the mode starts at level 1.
    return number ? number->getNumber() : 1;
}

void GameParlorDialog::showLevel(const Mode& mode, int level) {
    if (auto* number = childNamed<sprite::NumberSprite>(*this, mode.child("num"))) number->setNumber(level);
}

void GameParlorDialog::update(const int16_t* itemCounts) {
    // Taken before any level is read, because maxLevel and currentLevel build their option keys
    // from it, here and later when an arrow is pressed.
    profileName_ = currentProfileName();
    lastHovered_ = nullptr;
    // A hint left up when the parlor was last left would otherwise stay until the pointer crossed a
    // locked mode again.
    hideHint();
    showChild(*this, "bMainMenu", true);
    setButtonState(*this, "bMainMenu", sprite::ButtonSprite::BUTTON_UP);
    for (const Mode& mode : kModeTable) {
        if (!mode.picker()) continue;
        if (auto* number = childNamed<sprite::NumberSprite>(*this, mode.child("num"))) {
            // Puts every picker back to 1 first, so that a mode locked for this profile doesn't
            // keep the level of the previous one. Open modes get their stored level further down.
            number->setNumber(1);
            number->setAlignment(1);
        }
    }
    allLocked_ = true;
    for (int k = 1; k <= kModes; ++k) {
        const Mode& mode = kModeTable[k - 1];
        // Exactly 1 opens a mode; a count of 0 or of 2 leaves it locked.
        const bool open = itemCounts && itemCounts[mode.item] == 1;
        if (auto* title = childNamed<sprite::AnimateSprite>(*this, mode.child("title")))
            title->setFrame(open ? 0 : 1);
        showChild(*this, mode.child("cover"), !open);
        setButtonState(*this, mode.child("b"),
                       open ? sprite::ButtonSprite::BUTTON_UP : sprite::ButtonSprite::BUTTON_DISABLED);
        if (mode.picker()) {
            for (const char* arrow : {"arrownext", "arrowback"}) {
                showChild(*this, mode.child(arrow), open);
                if (open) setButtonState(*this, mode.child(arrow), sprite::ButtonSprite::BUTTON_UP);
            }
            showChild(*this, mode.child("num"), open);
            if (open) showLevel(mode, currentLevel(mode));
        }
        showChild(*this, numbered("lock", k), !open);
        auto* click = childNamed<sprite::ButtonSprite>(*this, numbered("rectbutton", k));
        if (click) {
            click->show(!open);
            // mouseMove finds a locked mode with hittestAndEnabled, so its click area must be
            // enabled as well as shown, or the hint would never appear.
            if (!open) click->enable(true);
        }
        if (open) allLocked_ = false;
    }
}

void GameParlorDialog::show(bool visible) {
    // Only the parlor coming into view warns: a fade-out also passes through here while it is visible.
    if (visible && !visible_ && popUp_ && allLocked_) showWarning();
    // The base call comes last, because the test above needs visible_ as it was before this call.
    DialogSprite::show(visible);
}

void GameParlorDialog::showWarning() {
    if (backdrop_) backdrop_->show(true);
    popUp_->skinned = 1;
    popUp_->initialize(false);
    popUp_->setTitle(lang::String::getResourceString("GAME_PARLOR_TOTALLY_LOCKED_TITLE"), false);
    popUp_->setText(lang::String::getResourceString("GAME_PARLOR_TOTALLY_LOCKED_TEXT"), false);
    popUp_->SetMode(kAllLockedMode);
    popUp_->PlaceOkButton();
    // Centres the pop-up on the 800 by 600 screen: one 360 wide and 200 high lands at 220, 200.
    // Its size is read after the texts and the button are in, so any change they make to it
    // counts.
    popUp_->setPosition(400 - popUp_->getWidth() / 2, 300 - popUp_->getHeight() / 2);
    popUp_->show(true);
}

void GameParlorDialog::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    // Runs after the base has taken the data, so that hints it brings in can be found by name.
    for (int hint = 1; hint <= kHintCount; ++hint) showChild(*this, numbered("mustplay", hint), false);
}

int GameParlorDialog::mouseDown(window::Event* e) {
    const int result = DialogSprite::mouseDown(e);
    if (result != DIALOG_BUTTON) return result;
    // A copy of the child's name, compared throughout while actionString itself is replaced by the
    // canvas's action.
    const lang::String pressed = actionString;
    if (pressed.equalsIgnoreCase("bMainMenu")) {
        actionString = "exitgameparlor";
        return result;
    }
    for (const Mode& mode : kModeTable) {
        if (pressed.equalsIgnoreCase(mode.child("b"))) {
            // With 12 on the classic picker the action becomes "startclassic12"; a mode without a
            // picker sends its bare action, such as "startpuzzle".
            actionString =
                mode.picker() ? lang::String(mode.action) + shownLevel(mode) : lang::String(mode.action);
            return result;
        }
        if (!mode.picker()) continue;
        if (pressed.equalsIgnoreCase(mode.child("arrowback"))) {
            const int level = shownLevel(mode);
            if (level > 1) showLevel(mode, level - 1);
            return result;
        }
        if (pressed.equalsIgnoreCase(mode.child("arrownext"))) {
            const int level = shownLevel(mode);
            // The limit is read from the store on each press, so a highest level raised since
            // update counts at once. At either end of the range the press changes nothing.
            if (level < maxLevel(mode)) showLevel(mode, level + 1);
            return result;
        }
    }
    return result;
}

bool GameParlorDialog::mouseMove(window::Event* e) {
    // The click areas are children, placed relative to the dialog, so the pointer is moved into
    // the dialog's coordinates before the hit test.
    const int x = e->x - x_;
    const int y = e->y - y_;
    sprite::ButtonSprite* hovered = nullptr;
    int hint = -1;
    for (int k = 1; k <= kModes && !hovered; ++k) {
        auto* click = childNamed<sprite::ButtonSprite>(*this, numbered("rectbutton", k));
        if (!click || !click->hittestAndEnabled(x, y)) continue;
        hovered = click;
        // For the first mode this gives 0, which names no hint, so the lookup finds nothing to
        // show.
        hint = k - 1;
        showChild(*this, numbered("mustplay", hint), true);
    }
    // The new hint is already showing here. hideHint still works on the old shownHint_, so the new
    // number may be stored only afterwards; the other way round, the hint just shown would be
    // hidden again.
    if (hovered != lastHovered_) {
        hideHint();
        lastHovered_ = hovered;
        shownHint_ = hint;
    }
    return DialogSprite::mouseMove(e);
}

void GameParlorDialog::hideHint() {
    if (shownHint_ >= 0) showChild(*this, numbered("mustplay", shownHint_), false);
    shownHint_ = -1;
}
