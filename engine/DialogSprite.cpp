#include "engine/DialogSprite.h"

#include <algorithm>

#include "corelib/lang/Lock.h"
#include "corelib/util/Hashtable.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"

namespace sprite {

QW_DEFINE_CLASS(DialogSprite)

namespace {

// Moves an event into a child's coordinates for one call and back, however the call ends.
class LocalEvent {
public:
    LocalEvent(window::Event& e, int dx, int dy) : e_(e), dx_(dx), dy_(dy) {
        e_.x -= dx_;
        e_.y -= dy_;
    }
    ~LocalEvent() {
        e_.x += dx_;
        e_.y += dy_;
    }
    LocalEvent(const LocalEvent&) = delete;
    LocalEvent& operator=(const LocalEvent&) = delete;

private:
    window::Event& e_;
    int dx_;
    int dy_;
};

}  // namespace

DialogSprite::~DialogSprite() { lang::releaseAndClear(nameTable_); }

bool DialogSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    FancyContainer::init(images, ints);
    if (ints.length > 4) modal = ints[4] == 1;
    if (ints.length > 5) show(ints[5] == 1);
    if (ints.length >= 7) draggable_ = ints[6] != 0;
    return true;
}

bool DialogSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (!visible_ && imagesLoaded_) {
        unloadAll();
        {
            lang::Lock lock(childLock(), true);
            lang::releaseAndClear(image_);
        }
        imagesLoaded_ = false;
    }
    const bool result = FancyContainer::nextFrame(frame, changed, region);
    if (drawnVisible_ && !imagesLoaded_) {
        reloadAll();
        imagesLoaded_ = true;
    }
    return result;
}

void DialogSprite::keepPicturesUntilShown() {
    if (!visible_) imagesLoaded_ = false;
}

void DialogSprite::setData(DataLoader& loader) {
    {
        lang::Lock lock(*this, true);
        lang::assignRef(nameTable_, loader.getNameTable());
    }
    if (!visible_ && imagesLoaded_) {
        unloadAll();
        imagesLoaded_ = false;
    }
}

SpriteBase* DialogSprite::getSpriteBase(const char* name) {
    if (!name) return nullptr;
    lang::Lock lock(*this, true);
    if (!nameTable_) return nullptr;
    return dynamic_cast<SpriteBase*>(nameTable_->get(name));
}

bool DialogSprite::add(SpriteBase* s) { return FancyContainer::add(s); }

bool DialogSprite::add(SpriteBase* s, SpriteBase* after) { return FancyContainer::add(s, after); }

bool DialogSprite::add(const char* name, SpriteBase* s) {
    if (!s || !s->typeof("Sprite")) return false;
    // A child found by name may be held by the list and the table alone: removing it below must not
    // free it.
    const lang::Ref<SpriteBase> hold = lang::Ref<SpriteBase>::retain(s);
    lang::Lock lock(*this, true);
    const bool wasChild = hasChild(s);
    remove(s);
    if (name && *name) {
        s->setName(name);
        if (!nameTable_) nameTable_ = new util::Hashtable;
        // The name now means s alone: an older child of that name keeps no entry to resurface by.
        nameTable_->remove(name);
        nameTable_->put(name, s);
    } else {
        s->setName(lang::String());
    }
    const bool added = add(s);
    // Only a newcomer brings the caller's reference; a child's was never handed over.
    if (added && !wasChild) s->release();
    return added;
}

bool DialogSprite::remove(SpriteBase* s) {
    lang::Lock lock(*this, true);
    // Only the sprite's own entry: another child may have been given the same name later.
    if (s && nameTable_ && !s->getName().isEmpty() && nameTable_->get(s->getName()) == s) {
        nameTable_->remove(s->getName());
    }
    return FancyContainer::remove(s);
}

bool DialogSprite::wantKeys() { return visible(); }

int DialogSprite::dialogAction(const lang::String&) { return 0; }

bool DialogSprite::keyDown(window::Event*) { return false; }

int DialogSprite::mouseDown(window::Event* e) {
    pressX_ = e->x;
    pressY_ = e->y;
    const int localX = e->x - x_;
    const int localY = e->y - y_;
    actionString = lang::String();
    if (!visible_) return DIALOG_MISS;
    if (!hittest(e->x, e->y)) return modal ? DIALOG_SWALLOWED : DIALOG_MISS;
    if (fadingOut_) return DIALOG_SWALLOWED;

    int answer = DIALOG_SWALLOWED;
    walkChildren(true, [&](SpriteBase* child) {
        if (auto* button = dynamic_cast<ButtonSprite*>(child)) {
            if (!button->hittestAndEnabled(localX, localY)) return true;
            actionString = button->getName();
            answer = DIALOG_BUTTON;
            return false;
        }
        auto* dialog = dynamic_cast<DialogSprite*>(child);
        if (!dialog || !dialog->visible() || !(dialog->hittest(localX, localY) || dialog->modal)) return true;
        int childAnswer;
        {
            LocalEvent local(*e, x_, y_);
            childAnswer = dialog->mouseDown(e);
        }
        if (childAnswer != DIALOG_MISS && childAnswer != DIALOG_SWALLOWED) {
            actionString = dialog->actionString;
            answer = DIALOG_BUTTON;
        }
        // Modal or not, nothing below the child dialog takes the press.
        return false;
    });
    if (answer == DIALOG_SWALLOWED && draggable_) dragging_ = true;
    return answer;
}

int DialogSprite::mouseUp(window::Event*) {
    dragging_ = false;
    return 0;
}

bool DialogSprite::mouseMove(window::Event* e) {
    if (dragging_ && draggable_) {
        int x = getX() + (e->x - pressX_);
        int y = getY() + (e->y - pressY_);
        // The far edge first, so that a dialog larger than the canvas stays at 0.
        x = std::max(std::min(x, kCanvasWidth - width_), 0);
        y = std::max(std::min(y, kCanvasHeight - height_), 0);
        setPosition(x, y);
        pressX_ = e->x;
        pressY_ = e->y;
        return false;
    }
    const int localX = e->x - x_;
    const int localY = e->y - y_;
    bool over = false;
    bool covered = false;
    walkChildren(true, [&](SpriteBase* child) {
        if (auto* button = dynamic_cast<ButtonSprite*>(child)) {
            // Buttons below a child dialog still lose their hover look.
            if (button->onMouseMove(localX, localY) && !covered) over = true;
            return true;
        }
        auto* dialog = dynamic_cast<DialogSprite*>(child);
        if (!dialog || !dialog->visible() || !(dialog->hittest(localX, localY) || dialog->modal)) return true;
        bool childOver;
        {
            LocalEvent local(*e, x_, y_);
            childOver = dialog->mouseMove(e);
        }
        if (childOver && !covered) over = true;
        if (dialog->modal) return false;
        covered = true;
        return true;
    });
    return over;
}

}  // namespace sprite
