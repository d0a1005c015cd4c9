#pragma once
// The surface the game is written against. It owns the display list (every top-level sprite and dialog
// of every screen, in drawing order: index 0 first, the last on top) and the table of their names, both
// taken over from the data loader; it delivers timed notifications inside the tick; it routes each
// queued input event to the dialogs and buttons of the display list from the top down; and it turns
// every outcome (a click, a dialog result, a notification, an end notice, a posted action event) into
// one call of handleAction(sender, action).
//
// Threads: the tick (nextFrame) and the notifications run on the render thread under the canvas
// monitor; the input handlers run on the input thread and walk a referenced snapshot of the display
// list, so that the render thread's insertions and removals never disturb them. Sprites leave the
// display list only at the end of a tick, so a removed sprite is hidden at once and its area repainted
// by the same tick.

#include <atomic>
#include <mutex>
#include <vector>

#include "corelib/util/Hashtable.h"
#include "engine/GameCanvas.h"
#include "engine/LoaderCanvas.h"
#include "engine/SpriteBase.h"

namespace sprite {

class DataLoader;

class GameCanvas2 : public GameCanvas, public LoaderCanvas {
public:
    // setNotify flags, combinable.
    static constexpr int NOTIFY_IN_SECONDS = 1;      // count in seconds: frames = count x 1000 / interval
    static constexpr int NOTIFY_REPLACE = 2;         // update the last entry with the same action
    static constexpr int NOTIFY_REPEAT = 4;          // fire whenever the frame number is a multiple of count
    static constexpr int NOTIFY_REMOVE = 8;          // remove the last entry with the same action
    static constexpr int NOTIFY_MATCH_OBJECTS = 16;  // matching also needs the same argument and target

    // One timed notification.
    class FrameNotify : public lang::Object {
    public:
        ~FrameNotify() override;
        bool typeof(const char* name) const override {
            return nameIs(name, "FrameNotify") || Object::typeof(name);
        }
        const char* classname() const override { return "FrameNotify"; }

        // Held; null means the canvas itself.
        SpriteBase* target = nullptr;
        // One-shot: the frames left. Repeating: the period in frames.
        int count = 0;
        // Held; the receiver gets it as the sender.
        lang::Object* argument = nullptr;
        lang::String action;
        bool repeat = false;
    };

    // No display list or name table yet, notifications running.
    GameCanvas2();
    ~GameCanvas2() override;

    // After start, queued (true); Escape (27) never, so that it climbs to the frame. Before start false.
    bool keyDown(window::Event* e, int key) override;
    bool keyUp(window::Event* e, int key) override;
    // A string argument becomes handleAction(event target, text); always true. End notices aimed at the
    // canvas arrive here on the render thread.
    bool action(window::Event* e) override;
    // Also every AnimateSprite of the display list (one level deep).
    void setAnimateSpritesPaused(bool on) override;
    // Fires the due notifications, steps the sprite array and the display list, then takes the queued
    // removals out of the display list. A game's override runs its own work first, then this.
    void nextFrame() override;
    // Routes the current event; see OnMouseDown and the others. True.
    bool processEvent() override;
    // The sprite array, then the display list bottom to top, within the dirty area.
    void redraw() override;

    // Marks the whole canvas for repaint and sets the loaded flag. An override sets the flag itself.
    virtual void setData(DataLoader* loader);
    // Loader thread: counts and loads the data file into the canvas's tables; false when it cannot be
    // loaded, with nothing taken over.
    virtual bool initGameCanvas2();
    // Asked first for each sprite record of the data file; null lets the loader make the object.
    lang::Object* loadObject(const lang::String& className, lang::IntArray& ints, window::ImageArray& images,
                             DataLoader* loader) override;
    virtual void setNotify(int count, const lang::String& action, int flags, lang::Object* argument,
                           SpriteBase* target);
    // While set, notifications neither count down nor fire.
    virtual void pauseNotifications(bool on);
    // The engine's default: "handCursor" and "normalCursor" set the cursor; any other non-empty action is
    // offered to the visible dialogs from the top down (dialogAction) until one answers 1, 2 or 3.
    virtual void handleAction(lang::Object* sender, const lang::String& action);
    // Each may set hit (held) to the sprite that took the event and action to the outcome; true means
    // handleAction(hit, action) follows.
    // A press: a visible dialog's answer, else an enabled button under it (visible or not); the
    // topmost taker wins.
    virtual bool OnMouseDown(window::Event* e, lang::Object*& hit, lang::String& action);
    // Every visible dialog gets mouseUp from the top down; a modal one ends the walk. False.
    virtual bool OnMouseUp(window::Event* e, lang::Object*& hit, lang::String& action);
    // Hover states, and "handCursor" or "normalCursor" when the cursor's shape must change.
    virtual bool OnMouseMove(window::Event* e, lang::Object*& hit, lang::String& action);
    // False.
    virtual bool OnKeyUp(window::Event* e, lang::Object*& hit, lang::String& action);
    // The topmost visible dialog that wants keys gets the key; a modal one that does not ends the walk.
    virtual bool OnKeyDown(window::Event* e, lang::Object*& hit, lang::String& action);

    // Puts s at index z of the display list (appended when z is negative or beyond the end), leaving its
    // old place and any pending removal, and enters it under name (a null or empty name clears its
    // name). The list and the table hold references of their own. A visible sprite that changed its
    // depth is marked for repaint.
    void addSprite(const char* name, SpriteBase* s, int z);
    // Hides s, forgets its name and queues it to leave the display list at the end of the next tick.
    void removeSprite(SpriteBase* s);
    void removeSprite(int index);
    // Null when no sprite has the name; no reference added.
    SpriteBase* getSpriteBase(const char* name);
    // Loader thread: one more item loaded.
    void itemLoaded() override { ++itemsLoaded; }

    // The display-list index, or -1.
    int getSpriteZ(SpriteBase* s);
    // With an added reference, or null out of range.
    SpriteBase* getReferencedSpriteBase(int index);

    bool typeof(const char* name) const override {
        return nameIs(name, "GameCanvas2") || GameCanvas::typeof(name);
    }
    const char* classname() const override { return "GameCanvas2"; }

protected:
    // The display list as it is now, each entry held, bottom first; empty without a list.
    std::vector<lang::Ref<SpriteBase>> snapshotDisplayList();
    void snapshotDisplayList(std::vector<lang::Ref<SpriteBase>>& into);
    // Under the canvas monitor: the display list and name table, made when the data has not made them.
    util::Vector& displayList();
    util::Hashtable& nameTable();
    // Drops the name's table entry when it is s's.
    void forgetName(SpriteBase* s);

    // SpriteBase, each held; null until the data file is loaded (or the first addSprite).
    util::Vector* displayList_ = nullptr;
    // Name (lang::String) -> sprite; null until the data file is loaded (or the first addSprite).
    util::Hashtable* nameTable_ = nullptr;
    util::RectangleNM scratch_;
    // Sprites that leave the display list at the end of the next tick.
    util::Vector removalQueue_;
    // FrameNotify; its monitor is the notification lock.
    util::Vector notifications_;
    std::atomic<bool> notificationsPaused_{false};

private:
    // Under the notification lock: counts down and fires the due notifications.
    void fireNotifications();
    void fire(FrameNotify& n);
    // Paint lock held: the display list's step, then the removals.
    void stepDisplayList();
    void workOffRemovals();

    // Display list's monitor held: brings the sprite view up to the list's contents.
    void refreshSpriteView(const util::Vector& list);
    // The sprite view no longer stands for any list (the display list was replaced).
    void forgetSpriteView();

    // The tick's and the repaint's snapshots of the display list, kept to spare an allocation each.
    std::vector<lang::Ref<SpriteBase>> stepped_;
    std::vector<lang::Ref<SpriteBase>> drawn_;
    // The display list's sprites, bottom first, cast once per change of the list rather than once per
    // entry and snapshot; spriteViewLock_ guards the three (the threads snapshot the list at once).
    std::mutex spriteViewLock_;
    std::vector<SpriteBase*> spriteView_;
    const util::Vector* spriteViewOf_ = nullptr;
    unsigned spriteViewChanges_ = 0;
};

}  // namespace sprite
