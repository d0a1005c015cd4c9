// What a map does with presses and pointer moves: node clicks that activate or launch a challenge,
// the node buttons, the scroll arrows, the ice boulder, the easter rectangle and area 3's bubbles,
// the world map's area buttons and start button, and the hover titles.

#include "corelib/lang/Integer.h"
#include "engine/ButtonSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/NewFontSprite.h"
#include "engine/RandomSource.h"
#include "engine/RectButtonSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/QuestCanvas.h"

namespace {

// A null button counts as not hit, so callers can pass map members and the result of a failed cast
// without checking them first.
bool hitEnabled(sprite::ButtonSprite* b, int x, int y) {
    return b && b->hittestAndEnabled(x, y);
}

// mouseMove opens the boulder's hint in this mode and later looks for the same mode before hiding
// it, so a pop-up showing something else stays up.
constexpr int kBoulderTooltipMode = PopUpDialog::MODE_TOOLTIP;

}  // namespace

// Turns a press into an action. Targets are tried in a fixed order and `handled` stops later ones
// from also taking the press. What is left in actionString, together with the returned code, tells
// the caller what to do next.
int Map::mouseDown(window::Event* e) {
    if (!e || !hittest(e->x, e->y)) return DIALOG_MISS;
    // Child sprites are placed relative to the map's corner, so hit tests use these local
    // coordinates. With the map at x = -200, a press at 150 tests as 350.
    const int px = e->x - getX();
    const int py = e->y - getY();
    int r = DialogSprite::mouseDown(e);

    bool handled = false;
    if (!worldMap_) {
        // Neither the easter rectangle nor a bubble sets `handled`, so the same press can still
        // reach an arrow, a node or a button.
        if (easterRectangle(areaNumber_).contains(px, py)) GiveEasterCoin(true, 0, 0);
        if (areaNumber_ == 3) {
            for (const lang::Ref<MagnifySprite>& bubble : bubbles_) {
                if (!bubble || !bubble->visible() || !bubble->hittest(px, py)) continue;
                bubble->show(false);
                quest::playSound(kBubbleSound);
                // A coin comes only when the drawn number is a multiple of 6. The loop then stops,
                // so one press pops at most one bubble even where they overlap.
                if (sprite::effectInt(random, 123456) % 6 == 0) GiveEasterCoin(false, px, py);
                break;
            }
        }
    }
    for (int a = 0; a < MapScrollViews::kArrows && !handled; ++a) {
        if (hitEnabled(arrows_[a].get(), px, py)) {
            arrowPress(static_cast<MapScrollViews::Arrow>(a));
            handled = true;
        }
    }
    if (!handled && (hitEnabled(nodeEnter_.get(), px, py) || hitEnabled(nodePlay_.get(), px, py) ||
                     hitEnabled(nodeReplay_.get(), px, py))) {
        // The node's button counts as a click on the node under the flag.
        actionString = lang::String("MapNodeButton") + currentNode_;
        r = DIALOG_BUTTON;
        handled = true;
    }
    // The boulder leaves r as the dialog returned it. Without a superbomb in the profile the press
    // only plays the refusal sound.
    if (!handled && areaNumber_ == 5 && !worldMap_ && iceBoulder_ && iceBoulder_->visible() &&
        hitEnabled(iceBoulder_.get(), px, py)) {
        if (profile_ && profile_->itemCounts[ITEM_AVALANCHE_SUPERBOMB] >= 1) {
            StartAvalanche();
        } else {
            quest::playSound(kRefusedSound);
        }
    }
    if (r != DIALOG_BUTTON) return r;

    if (actionString.startsWith("MapNodeButton")) {
        // 13 is the length of "MapNodeButton", so "MapNodeButton7" gives node 7, a 0-based index
        // like currentNode_.
        const int node = lang::Integer::parseInt(actionString.c_str() + 13);
        // Kept before ActivateChallenge runs, because the title and start hint to hide belong to
        // the node that was current at the press.
        const int before = currentNode_;
        // Cleared so that a refused click, or one on a different node, leaves no action behind.
        // Only a click on the node that was already current sets "LaunchChallenge" below.
        actionString = lang::String();
        Challenge* challenge = ActivateChallenge(node, severalOpened_);
        if (!challenge) {
            quest::playSound(kRefusedSound);
            return r;
        }
        severalOpened_ = false;
        if (popUp_ && popUp_->visible()) popUp_->show(false);
        ShowClickToStart(before, false);
        if (MapNodeSprite* old = getNode(before)) old->ShowTitle(false);
        if (node == before) {
            MapNodeSprite* n = getNode(node);
            // Shops and casinos count as completed as soon as they are entered, since there is no
            // result to wait for here.
            if (n->isShopOrCasino()) n->SetCompleted();
            actionString = lang::String("LaunchChallenge") + node;
        }
    } else if (actionString.equals("bworldmapstart")) {
        // Node indexes start at 0 and areas at 1, so node 2 asks the canvas for "showareamap3".
        // The request goes out as a notice on the flag rather than as a direct call.
        if (flag_) {
            quest::notifyAfter(flag_.get(), 1, quest::canvasReceiver(),
                               lang::String("showareamap") + (currentNode_ + 1));
        }
    } else if (actionString.startsWith("buttonarea")) {
        // 10 is the length of "buttonarea", so "buttonarea4" chooses area 4.
        ChooseArea(lang::Integer::parseInt(actionString.c_str() + 10));
    }
    return r;
}

// Keeps the hover displays in step with the pointer. The world map only changes its description
// text; an area map tries the boulder first, then the arrows, then the nodes.
bool Map::mouseMove(window::Event* e) {
    if (!e) return false;
    const int px = e->x - getX();
    const int py = e->y - getY();
    if (worldMap_) {
        bool over = false;
        for (int k = 1; k <= kAreas && !over; ++k) {
            auto* button =
                dynamic_cast<sprite::ButtonSprite*>(getSpriteBase((lang::String("buttonarea") + k).c_str()));
            if (hitEnabled(button, px, py)) {
                DisplayWorldMapAreaInfo(k);
                over = true;
            }
        }
        // Off all area buttons the description returns to its default text, so the last area's
        // text does not linger.
        if (!over) {
            if (auto* text = dynamic_cast<sprite::NewFontSprite*>(getSpriteBase("areadescriptionfont")))
                text->setText(lang::String::getResourceString("areadescriptiondefault").c_str());
        }
        return DialogSprite::mouseMove(e);
    }

    // Returning from this branch keeps node titles from changing while the pointer is on the
    // boulder.
    if (iceBoulder_ && iceBoulder_->visible() && hitEnabled(iceBoulder_.get(), px, py)) {
        if (profile_ && profile_->itemCounts[ITEM_AVALANCHE_SUPERBOMB] >= 1) {
            if (shopItems_) {
                shopItems_->setFrame(ITEM_AVALANCHE_SUPERBOMB);
                shopItems_->setPosition(
                    iceBoulder_->getX() + iceBoulder_->getWidth() / 2 - shopItems_->getWidth() / 2,
                    iceBoulder_->getY() + iceBoulder_->getHeight() / 2 - shopItems_->getHeight() / 2);
                shopItems_->show(true);
                shopItems_->setColorBalance(128, 128, 128, 128);
            }
        } else if (popUp_) {
            popUp_->setText(lang::String::getResourceString("ICE_BOULDER_MOUSE_OVER"), true);
            popUp_->SetMode(kBoulderTooltipMode);
            // The boulder's x is relative to the map, so getX() is added to place the pop-up
            // beside it in the map's parent coordinates.
            popUp_->setPosition(iceBoulder_->getX() + iceBoulder_->getWidth() + 10 + getX(), 20);
            popUp_->show(true);
        }
        return DialogSprite::mouseMove(e);
    }
    // The strip belongs to the boulder's hover, unless the avalanche is showing it.
    if (shopItems_ && !shopItems_->Animating()) shopItems_->show(false);
    if (areaNumber_ == 5 && popUp_ && popUp_->visible() && popUp_->getMode() == kBoulderTooltipMode)
        popUp_->show(false);

    // An arrow takes precedence over a node beneath it: being over one ends the current hover and
    // prevents a new one.
    bool overArrow = false;
    for (const lang::Ref<sprite::ButtonSprite>& arrow : arrows_)
        if (hitEnabled(arrow.get(), px, py)) overArrow = true;

    // While the pointer stays on the same node nothing is redone, so the title's fade-in is not
    // restarted on each move.
    if (hovered_) {
        const bool left = !hovered_->hittestImage(px, py) || overArrow;
        if (!left) return DialogSprite::mouseMove(e);
        for (int i = 0; i < getNodeCount(); ++i)
            if (clickAreas_[static_cast<size_t>(i)].get() == hovered_) getNode(i)->ShowTitle(false);
        hovered_ = nullptr;
    }
    if (!overArrow) {
        for (int i = 0; i < getNodeCount(); ++i) {
            sprite::RectButtonSprite* click = clickAreas_[static_cast<size_t>(i)].get();
            if (!hitEnabled(click, px, py)) continue;
            // Set even when the title is held back below, so the node is not looked up again until
            // the pointer leaves it. Where click areas overlap, the lowest index wins.
            hovered_ = click;
            MapNodeSprite* node = getNode(i);
            bool titled = true;
            if (i == currentNode_) {
                for (sprite::ButtonSprite* b : {nodePlay_.get(), nodeReplay_.get()})
                    if (b && b->visible() && b->getY() < 0) titled = false;
            }
            if (titled) node->ShowTitle(true);
            break;
        }
    }
    return DialogSprite::mouseMove(e);
}
