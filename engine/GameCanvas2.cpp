/*
 * Runs a z-ordered display list with names on top of the base canvas's sprite array. A tick fires
 * the due notifications unless they are paused, steps the sprites and then takes out those queued
 * for removal; redraw paints the list from first to last, so input searches it from last to first.
 * Both walk snapshots that hold references, which lets a handler change the list meanwhile. What
 * an event or an untargeted notification leads to ends in handleAction, which sets the cursor or
 * asks the visible dialogs. Adding, removing and taking over loaded data happen under the canvas
 * monitor.
 */
#include "engine/GameCanvas2.h"

#include <algorithm>
#include <cstdint>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/DialogSprite.h"
#include "toolkit/Cursor.h"

namespace sprite {
namespace {

// The key handlers return false for this key and do not queue it, so the input thread never sees
// it from them.
constexpr int kEscape = 27;

// A hidden dialog counts as none: it gets no input and, even when modal, keeps none from the
// sprites behind it.
DialogSprite* asVisibleDialog(SpriteBase* s) {
    auto* dialog = dynamic_cast<DialogSprite*>(s);
    return dialog && dialog->visible() ? dialog : nullptr;
}

}  // namespace

GameCanvas2::FrameNotify::~FrameNotify() {
    lang::releaseAndClear(target);
    lang::releaseAndClear(argument);
}

GameCanvas2::GameCanvas2() = default;

GameCanvas2::~GameCanvas2() {
    // The threads step the display list: they end before it goes.
    destroy();
    stepped_.clear();
    lang::releaseAndClear(nameTable_);
    lang::releaseAndClear(displayList_);
    // The view holds plain pointers without references, so it must not outlast the list.
    forgetSpriteView();
    notifications_.removeAllElements();
    removalQueue_.removeAllElements();
}

bool GameCanvas2::keyDown(window::Event* e, int key) {
    if (!isStarted() || key == kEscape) return false;
    setEvent(e);
    return true;
}

bool GameCanvas2::keyUp(window::Event* e, int key) {
    if (!isStarted() || key == kEscape) return false;
    setEvent(e);
    return true;
}

bool GameCanvas2::action(window::Event* e) {
    // The handler runs at once on the calling thread, not through the event queue. An event with
    // another kind of argument, or none, is accepted and ignored.
    if (e && e->arg && e->arg->typeof("String")) {
        // The event holds both while the handler runs.
        lang::Ref<window::Event> hold = lang::Ref<window::Event>::retain(e);
        handleAction(e->target, *static_cast<lang::String*>(e->arg));
    }
    return true;
}

void GameCanvas2::setAnimateSpritesPaused(bool on) {
    GameCanvas::setAnimateSpritesPaused(on);
    if (!displayList_) return;
    // Keeps the size tested by the loop valid up to the element access, as addSprite changes the
    // list under the same lock.
    lang::Lock list(*displayList_, true);
    for (int i = 0; i < displayList_->size(); ++i) {
        if (auto* s = dynamic_cast<AnimateSprite*>(displayList_->elementAtUnsafe(i))) s->setPaused(on);
    }
}

void GameCanvas2::snapshotDisplayList(std::vector<lang::Ref<SpriteBase>>& into) {
    // Keeps the vector's capacity, so a caller that passes the same one each tick seldom
    // allocates.
    into.clear();
    if (!displayList_) return;
    const util::Vector& list = *displayList_;
    // The list's lock comes before the view's. It also keeps the entries in the list, and so
    // alive, until each has its own reference below.
    lang::Lock listLock(*displayList_, true);
    std::lock_guard<std::mutex> view(spriteViewLock_);
    refreshSpriteView(list);
    into.reserve(spriteView_.size());
    for (SpriteBase* s : spriteView_) into.push_back(lang::Ref<SpriteBase>::retain(s));
}

void GameCanvas2::refreshSpriteView(const util::Vector& list) {
    // The casts are repeated only after a change. Both tests are needed, since two different lists
    // can have the same change count.
    if (spriteViewOf_ == &list && spriteViewChanges_ == list.changeCount()) return;
    spriteView_.clear();
    for (int i = 0; i < list.size(); ++i) {
        // A data file may also name objects that are not sprites; they are neither stepped nor drawn.
        if (auto* s = dynamic_cast<SpriteBase*>(list.elementAtUnsafe(i))) spriteView_.push_back(s);
    }
    spriteViewOf_ = &list;
    spriteViewChanges_ = list.changeCount();
}

// Called whenever the list is replaced or dropped. A new list may lie at the freed one's address
// with an equal change count, and refreshSpriteView would then take the old pointers for current
// ones.
void GameCanvas2::forgetSpriteView() {
    std::lock_guard<std::mutex> view(spriteViewLock_);
    spriteView_.clear();
    spriteViewOf_ = nullptr;
}

std::vector<lang::Ref<SpriteBase>> GameCanvas2::snapshotDisplayList() {
    std::vector<lang::Ref<SpriteBase>> all;
    snapshotDisplayList(all);
    return all;
}

util::Vector& GameCanvas2::displayList() {
    if (!displayList_) {
        displayList_ = new util::Vector;
        forgetSpriteView();
    }
    return *displayList_;
}

util::Hashtable& GameCanvas2::nameTable() {
    if (!nameTable_) nameTable_ = new util::Hashtable;
    return *nameTable_;
}

void GameCanvas2::forgetName(SpriteBase* s) {
    const lang::String& name = s->getName();
    // The entry goes only if it still leads to s: a sprite added later under the same name has
    // taken it over and keeps it.
    if (!nameTable_ || name.isEmpty() || nameTable_->get(name) != s) return;
    nameTable_->remove(name);
}

// ---- Ticks

void GameCanvas2::nextFrame() {
    lang::Lock lock(*this, true);
    // Comes before the paint lock and the stepping, so handlers run without that lock and what
    // they change in the sprites is stepped within the same tick.
    if (!notificationsPaused_) fireNotifications();
    lang::Lock paint(dirtyRegion_, true);
    stepSpriteArray();
    stepDisplayList();
    // Last, so a sprite hidden by removeSprite still gets one more step, in which it can hand over
    // the area it leaves.
    workOffRemovals();
    ++frameNumber;
}

void GameCanvas2::fireNotifications() {
    // Held while the handlers run. A handler's own setNotify enters again on the same thread; one
    // from another thread waits until the pass is over.
    lang::Lock lock(notifications_, true);
    if (notifications_.size() == 0) return;
    // The list as it was when the tick began, last entry first: a handler may add, replace or remove
    // entries; one it removed is not visited, one it added waits for the next tick.
    std::vector<lang::Ref<FrameNotify>> due;
    due.reserve(static_cast<size_t>(notifications_.size()));
    for (int i = notifications_.size() - 1; i >= 0; --i) {
        due.push_back(
            lang::Ref<FrameNotify>::retain(static_cast<FrameNotify*>(notifications_.elementAtUnsafe(i))));
    }
    const int frame = frameNumber;
    for (const lang::Ref<FrameNotify>& n : due) {
        if (notifications_.indexOf(*n) < 0) continue;
        // Repeating entries follow the frame number, not the moment they were set: with a count of
        // 25, one set during frame 30 fires at 50, then at 75.
        if (n->repeat) {
            // A period of 0 never fires.
            if (n->count != 0 && frame % n->count == 0) fire(*n);
            continue;
        }
        // A count of 3 drops to 2, then to 1, and fires on the third tick that visits it. A count
        // of 1 or less fires on the first.
        if (n->count > 1) {
            --n->count;
            continue;
        }
        // Out before it fires: a handler that sets the same notification again makes a new one.
        notifications_.removeElement(*n);
        fire(*n);
    }
}

void GameCanvas2::fire(FrameNotify& n) {
    // A handler may replace the entry's target and argument: both stay alive for the call.
    lang::Ref<SpriteBase> target = lang::Ref<SpriteBase>::retain(n.target);
    lang::Ref<lang::Object> argument = lang::Ref<lang::Object>::retain(n.argument);
    // Copied for the same reason: setting this entry again from the handler assigns it a new
    // action during the call.
    const lang::String action(n.action);
    if (target) {
        target->handleAction(argument.get(), action);
    } else {
        handleAction(argument.get(), action);
    }
}

void GameCanvas2::stepDisplayList() {
    // The list's lock is free again once the snapshot is made, so a sprite's step may add or
    // remove sprites. One added now is first stepped in the next tick.
    snapshotDisplayList(stepped_);
    const int width = size_.width;
    const int height = size_.height;
    for (const lang::Ref<SpriteBase>& s : stepped_) {
        scratch_ = util::RectangleNM(0, 0, 0, 0);
        const Sprite::Stepping stepping(s.get());
        if (!s->nextFrame(frameNumber, scratch_, dirtyRegion_)) continue;
        // On a canvas 400 wide, a sprite 30 wide at x = -29 still reaches column 0, as -29 + 30 is
        // 1, and is marked; at x = -30 or x = 400 it is not.
        const util::RectangleNM& r = scratch_;
        // Only what touches the canvas needs a repaint.
        if (r.x + r.width >= 1 && r.x < width && r.y + r.height >= 1 && r.y < height) markStepped(r);
    }
    // Gives the references back now, so that this vector does not keep a removed sprite alive
    // until the next tick.
    stepped_.clear();
}

void GameCanvas2::workOffRemovals() {
    // Holds a reference to each entry, so a sprite that loses its last other one is destroyed when
    // this vector goes and not in the middle of removeElement.
    std::vector<lang::Ref<lang::Object>> leaving;
    {
        lang::Lock queue(removalQueue_, true);
        if (removalQueue_.size() == 0) return;
        for (int i = removalQueue_.size() - 1; i >= 0; --i) {
            leaving.push_back(lang::Ref<lang::Object>::retain(removalQueue_.elementAtUnsafe(i)));
        }
        // Emptied under the same lock as the copying, so a removal queued by another thread cannot
        // fall between the two and get lost.
        removalQueue_.removeAllElements();
    }
    // The queue's lock is let go first: it is never held with the display list's.
    for (const lang::Ref<lang::Object>& s : leaving) {
        if (displayList_ && s) displayList_->removeElement(*s);
    }
}

void GameCanvas2::redraw() {
    lang::Lock lock(*this, true);
    lang::Lock paint(dirtyRegion_, true);
    if (!backBuffer_) return;
    window::Graphics* g = beginRedraw();
    // Hidden sprites of the array are left out here, unlike in the base class's redraw.
    drawSpriteArray(*g, true);
    if (displayList_) {
        // Held through the drawing, so the list's order cannot change halfway; the snapshot enters
        // the same lock again.
        lang::Lock list(*displayList_, true);
        snapshotDisplayList(drawn_);
        for (const lang::Ref<SpriteBase>& s : drawn_) {
            // A sprite hidden since the last repaint is just not drawn: beginRedraw has already
            // put the background over its dirty area.
            if (s->visible() && dirtyRegion_.inRegion(s->getBounding())) s->drawSprite(*g);
        }
        drawn_.clear();
    }
    endRedraw(g);
}

// ---- Data

void GameCanvas2::setData(DataLoader*) {
    changed(nullptr);
    // Raised last: initGameCanvas2 has the list, names, sounds and strings in place before it
    // calls setData.
    setLoaded(true);
}

bool GameCanvas2::initGameCanvas2() {
    lang::Ref<DataLoader> loader =
        lang::Ref<DataLoader>::adopt(new DataLoader(getBaseFolder(), this, getUser()));
    // Set before the load begins, so the loading screen has its end value while itemsLoaded rises.
    itemsToLoad = loader->getItemsToLoad(getDataFileName());
    // On failure nothing is handed over below, and setData is not called.
    if (!loader->doLoad(getDataFileName())) return false;
    {
        // Taken only after the load, so ticks are not held up by it. Whoever holds the monitor
        // sees either none or all of the new data.
        lang::Lock lock(*this, true);
        loader->takeStrings(strings);
        loader->takeSounds(sounds);
        numbers = loader->getNumbers();
        lang::assignRef(displayList_, loader->getObjects());
        forgetSpriteView();
        lang::assignRef(nameTable_, loader->getNameTable());
    }
    // The loader lives until this function returns, so an override of setData can still read from
    // it.
    setData(loader.get());
    return true;
}

lang::Object* GameCanvas2::loadObject(const lang::String&, lang::IntArray&, window::ImageArray&,
                                      DataLoader*) {
    return nullptr;
}

// ---- Display list and names

void GameCanvas2::addSprite(const char* name, SpriteBase* s, int z) {
    if (!s) return;
    lang::Lock lock(*this, true);
    // The list and the table may hold the only references while s moves.
    lang::Ref<SpriteBase> hold = lang::Ref<SpriteBase>::retain(s);
    // Must come before setName, because the table is searched by the name that s still carries.
    forgetName(s);
    util::Vector& list = displayList();
    bool moved;
    {
        lang::Lock listLock(list, true);
        const int before = list.indexOf(*s);
        list.removeElement(*s);
        // z counts in the list without s: in A, B, C, moving A to z = 1 leaves B, C and gives B,
        // A, C. A negative z, or one beyond the end, puts s last and so on top.
        if (z < 0 || z > list.size()) {
            list.addElement(s);
        } else {
            list.insertElementAt(s, z);
        }
        // A sprite new to the list had index -1 and counts as moved; one put back in its old place
        // needs no repaint.
        moved = list.indexOf(*s) != before;
    }
    // Without this, a sprite removed and added again before the tick works off the queue would be
    // taken out after all.
    removalQueue_.removeElement(*s);
    // What lies above or below it changed: its area is repainted.
    if (moved && s->visible()) {
        util::RectangleNM area(s->getBounding());
        changed(&area);
    }
    if (!name || !*name) {
        s->setName(lang::String());
        return;
    }
    s->setName(lang::String(name));
    // Takes the name over from a sprite that had it. That one stays in the list but is no longer
    // found by the name.
    nameTable().put(s->getName(), s);
}

void GameCanvas2::removeSprite(SpriteBase* s) {
    if (!s) return;
    lang::Lock lock(*this, true);
    lang::Ref<SpriteBase> hold = lang::Ref<SpriteBase>::retain(s);
    // Hidden and nameless at once, but in the list, with its z place, until the end of a tick.
    // Calling again before then queues it only once.
    s->show(false);
    forgetName(s);
    if (removalQueue_.indexOf(*s) < 0) removalQueue_.addElement(s);
}

void GameCanvas2::removeSprite(int index) {
    // The reference added under the list's lock is adopted here and given back on return. An index
    // outside the list gives null, which the call below ignores.
    lang::Ref<SpriteBase> s = lang::Ref<SpriteBase>::adopt(getReferencedSpriteBase(index));
    removeSprite(s.get());
}

SpriteBase* GameCanvas2::getSpriteBase(const char* name) {
    if (!nameTable_ || !name) return nullptr;
    // Gives null for a named object that is not a sprite. No reference is added, unlike in
    // getReferencedSpriteBase.
    return dynamic_cast<SpriteBase*>(nameTable_->get(name));
}

int GameCanvas2::getSpriteZ(SpriteBase* s) {
    if (!displayList_ || !s) return -1;
    // The index counts objects that are not sprites as well.
    return displayList_->indexOf(*s);
}

SpriteBase* GameCanvas2::getReferencedSpriteBase(int index) {
    if (!displayList_) return nullptr;
    lang::Lock list(*displayList_, true);
    if (index < 0 || index >= displayList_->size()) return nullptr;
    auto* s = dynamic_cast<SpriteBase*>(displayList_->elementAtUnsafe(index));
    // Added while the list is still locked; afterwards a tick could remove the sprite and drop the
    // last reference.
    if (s) s->addRef();
    return s;
}

// ---- Notifications

void GameCanvas2::setNotify(int count, const lang::String& action, int flags, lang::Object* argument,
                            SpriteBase* target) {
    lang::Lock lock(notifications_, true);
    FrameNotify* match = nullptr;
    // With neither flag there is no search, and the new entry stands beside others with the same
    // action.
    if (flags & (NOTIFY_REPLACE | NOTIFY_REMOVE)) {
        for (int i = notifications_.size() - 1; i >= 0 && !match; --i) {
            auto* n = static_cast<FrameNotify*>(notifications_.elementAtUnsafe(i));
            if (!n->action.equalsIgnoreCase(action)) continue;
            // Otherwise the action alone decides, letter case aside. Argument and target are
            // compared as pointers, not by content.
            if ((flags & NOTIFY_MATCH_OBJECTS) && (n->argument != argument || n->target != target)) continue;
            match = n;
        }
    }
    if (flags & NOTIFY_REMOVE) {
        if (match) notifications_.removeElement(*match);
        return;
    }
    if (flags & NOTIFY_IN_SECONDS) {
        // At 40 ms per frame, 3 seconds become 3 * 1000 / 40 = 75 ticks. The 64-bit product cannot
        // overflow for an int count, and the lower limit of 1 prevents a division by zero.
        const int64_t frames = static_cast<int64_t>(count) * 1000 / std::max(frameInterval, 1);
        count = static_cast<int>(std::clamp<int64_t>(frames, INT32_MIN, INT32_MAX));
    }
    // A replaced entry keeps its object and its place in the list, but starts with the new count.
    lang::Ref<FrameNotify> entry =
        match ? lang::Ref<FrameNotify>::retain(match) : lang::Ref<FrameNotify>::adopt(new FrameNotify);
    entry->count = count;
    lang::assignRef(entry->target, target);
    lang::assignRef(entry->argument, argument);
    entry->action = action;
    entry->repeat = (flags & NOTIFY_REPEAT) != 0;
    if (!match) notifications_.addElement(entry.get());
}

void GameCanvas2::pauseNotifications(bool on) {
    // One-shot counts stand still during a pause. frameNumber runs on, so a repeating entry misses
    // the frames that fall within it.
    notificationsPaused_ = on;
}

// ---- Actions and input

void GameCanvas2::handleAction(lang::Object*, const lang::String& action) {
    if (action.equals("handCursor")) {
        setCursor(window::Cursor::hand);
        return;
    }
    if (action.equals("normalCursor")) {
        setCursor(window::Cursor::normal);
        return;
    }
    // A click swallowed by a dialog arrives with an empty action and ends here.
    if (action.isEmpty()) return;
    const std::vector<lang::Ref<SpriteBase>> all = snapshotDisplayList();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        DialogSprite* dialog = asVisibleDialog(it->get());
        if (!dialog) continue;
        const int answer = dialog->dialogAction(action);
        // An answer from 1 to 3 ends the search; after any other the next visible dialog further
        // back is asked.
        if (answer >= 1 && answer <= 3) return;
    }
}

bool GameCanvas2::processEvent() {
    window::Event* e = currentEvent_;
    if (!e) return true;
    lang::Object* hit = nullptr;
    // The handlers below put a counted reference into hit. This gives it back on every way out, an
    // exception included.
    struct ReleaseHit {
        lang::Object*& hit;
        ~ReleaseHit() { lang::releaseAndClear(hit); }
    } releaseHit{hit};
    lang::String action;
    bool handle = false;
    switch (e->id) {
        case window::Event::MOUSE_DOWN:
            handle = OnMouseDown(e, hit, action);
            break;
        case window::Event::MOUSE_MOVE:
        case window::Event::MOUSE_DRAG:
            handle = OnMouseMove(e, hit, action);
            break;
        case window::Event::MOUSE_UP:
            handle = OnMouseUp(e, hit, action);
            break;
        case window::Event::KEY_DOWN:
            handle = OnKeyDown(e, hit, action);
            break;
        case window::Event::KEY_UP:
            handle = OnKeyUp(e, hit, action);
            break;
        case window::Event::ACTION_EVENT:
            if (e->arg && e->arg->typeof("String")) {
                action = *static_cast<lang::String*>(e->arg);
                lang::assignRef(hit, e->target);
                handle = true;
            }
            break;
        default:
            break;
    }
    // A hit left by a handler that returned false has no effect and is only released.
    if (handle) handleAction(hit, action);
    return true;
}

bool GameCanvas2::OnMouseDown(window::Event* e, lang::Object*& hit, lang::String& action) {
    const std::vector<lang::Ref<SpriteBase>> all = snapshotDisplayList();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        SpriteBase* s = it->get();
        if (DialogSprite* dialog = asVisibleDialog(s)) {
            switch (dialog->mouseDown(e)) {
                case DialogSprite::DIALOG_CLOSED:
                    action = "CLOSED";
                    break;
                case DialogSprite::DIALOG_SWALLOWED:
                    // Reported as handled with an empty action, so the search stops and nothing
                    // behind the dialog gets the click.
                    action = lang::String();
                    break;
                case DialogSprite::DIALOG_BUTTON:
                    action = dialog->actionString;
                    break;
                default:
                    // Goes on with the loop, not the switch: the dialog did not take the click, so
                    // the next entry behind it is tried.
                    continue;
            }
            lang::assignRef(hit, dialog);
            return true;
        }
        auto* button = dynamic_cast<ButtonSprite*>(s);
        if (button && button->hittestAndEnabled(e->x, e->y)) {
            action = button->getName();
            lang::assignRef(hit, button);
            return true;
        }
    }
    return false;
}

bool GameCanvas2::OnMouseUp(window::Event* e, lang::Object*& hit, lang::String&) {
    const std::vector<lang::Ref<SpriteBase>> all = snapshotDisplayList();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        DialogSprite* dialog = asVisibleDialog(it->get());
        if (!dialog) continue;
        // Passed on without a hit test, so each visible dialog hears of the release, down to and
        // including the first modal one. The result is false in any case: a release leads to no
        // action.
        dialog->mouseUp(e);
        if (dialog->modal) {
            lang::assignRef(hit, dialog);
            break;
        }
    }
    return false;
}

bool GameCanvas2::OnMouseMove(window::Event* e, lang::Object*& hit, lang::String& action) {
    const std::vector<lang::Ref<SpriteBase>> all = snapshotDisplayList();
    bool covered = false;
    bool over = false;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        SpriteBase* s = it->get();
        if (auto* button = dynamic_cast<ButtonSprite*>(s)) {
            // The call stands before the test of covered, so a button under a dialog is told of
            // the move too, although it cannot bring up the hand.
            if (button->onMouseMove(e->x, e->y) && !covered) {
                over = true;
                if (!hit) lang::assignRef(hit, button);
            }
            continue;
        }
        DialogSprite* dialog = asVisibleDialog(s);
        if (!dialog) continue;
        if (dialog->mouseMove(e) && !covered) {
            over = true;
            if (!hit) lang::assignRef(hit, dialog);
            break;
        }
        if (dialog->modal) break;
        // Later entries lie behind this dialog and no longer count for the cursor, but the loop
        // goes on so that the buttons among them are still told.
        if (dialog->hittest(e->x, e->y)) covered = true;
    }
    // An action results only when the cursor has to change; further moves over the same button
    // produce none.
    const bool handShown = cursor_ == window::Cursor::hand;
    if (over && !handShown) {
        action = "handCursor";
        return true;
    }
    if (!over && handShown) {
        action = "normalCursor";
        return true;
    }
    return false;
}

bool GameCanvas2::OnKeyUp(window::Event*, lang::Object*&, lang::String&) {
    return false;
}

bool GameCanvas2::OnKeyDown(window::Event* e, lang::Object*& hit, lang::String& action) {
    const std::vector<lang::Ref<SpriteBase>> all = snapshotDisplayList();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        DialogSprite* dialog = asVisibleDialog(it->get());
        if (!dialog) continue;
        if (dialog->wantKeys()) {
            lang::assignRef(hit, dialog);
            // The frontmost dialog that wants keys decides alone: if it refuses this one, no
            // dialog behind it is asked.
            if (!dialog->keyDown(e)) return false;
            action = dialog->actionString;
            return true;
        }
        // A modal dialog that wants no keys still keeps them from those behind it.
        if (dialog->modal) {
            lang::assignRef(hit, dialog);
            return false;
        }
    }
    return false;
}

}  // namespace sprite
