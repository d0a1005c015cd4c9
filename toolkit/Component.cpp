/*
 * Keeps a control's state and carries its painting, input and requests between the calling thread
 * and the main one. Focus requests, and cursor changes made off the main thread, become
 * NativeEvents that post() queues and handleCarbonEvent() carries out later on the main thread.
 * Painting goes in two steps: repaint() only marks the bounds in the frame, and a draw event later
 * leads through paintArea() and update() to paint(). Without a frame to be found through parent_,
 * repainting and painting do nothing.
 */
#include "toolkit/Component.h"

#include <cstdio>
#include <cstdlib>

#include "corelib/platform/Platform.h"
#include "toolkit/Cursor.h"
#include "toolkit/Display.h"
#include "toolkit/Event.h"
#include "toolkit/EventLoop.h"
#include "toolkit/Frame.h"
#include "toolkit/WindowGraphics.h"

namespace window {

Component::Component() : background_(Color::black), foreground_(Color::white) {
}

Component::~Component() {
    // The frame's control list and the pointer's hide count belong to the main thread, whose loop
    // walks them: a control still in a window, or hiding the pointer, goes there.
    if ((window_ || cursorHidden_) && !platform::IsMainThread()) {
        std::fprintf(stderr, "quenwick: a control in a window was destroyed off the main thread\n");
        std::abort();
    }
    if (window_) window_->removeControl(this);
    // The hide count is shared by all controls, so this control's own hide is undone here; left
    // over, it would keep the pointer hidden for good.
    if (cursorHidden_) Cursor::showPointer();
    lang::release(cursor_);
}

void Component::resize(int width, int height) {
    // The bounds are marked before and after the change, so a shrinking control also has the strip
    // it gives up painted: going from 100 to 60 wide, this first call covers the 40 columns the
    // second one misses.
    repaint();
    bounds_.width = width;
    bounds_.height = height;
    size_ = util::Dimension(width, height);
    resized();
    repaint();
}

void Component::resized() {
}
const util::Dimension& Component::size() const {
    return size_;
}
util::Dimension Component::getSize() {
    return size_;
}
const util::RectangleNM& Component::bounds() {
    return bounds_;
}
const util::RectangleNM& Component::getBounds() {
    return bounds_;
}
Component* Component::getParent() const {
    return parent_;
}
bool Component::mouseDown(Event*, int, int) {
    return false;
}
bool Component::mouseUp(Event*, int, int) {
    return false;
}
bool Component::mouseMove(Event*, int, int) {
    return false;
}
bool Component::mouseDrag(Event*, int, int) {
    return false;
}
bool Component::keyDown(Event*, int) {
    return false;
}
bool Component::keyUp(Event*, int) {
    return false;
}
bool Component::action(Event*) {
    return true;
}

void Component::requestFocus() {
    // A control that is in no window drops the request; it is not kept until create().
    if (isCreated()) PostCarbonEvent(kClassQWCo, kQWCoRequestFocus, 2);
}

bool Component::inside(int x, int y) {
    return bounds_.contains(x, y);
}
void Component::paint(Graphics&) {
}

void Component::update(Graphics& g) {
    g.setColor(background_);
    g.fillRect(bounds_.x, bounds_.y, bounds_.width, bounds_.height);
    paint(g);
}

void Component::repaint() {
    if (Frame* frame = topLevelWindow()) frame->invalidate(bounds_);
}

void Component::onerase(Graphics&) {
}
void Component::onwindowchanged() {
}

void Component::show(unsigned char on) {
    // The exchange reads the old state and sets the new one in a single step, so when two threads
    // show the control at once, one of them sees the change and repaints. Showing a shown control
    // repaints nothing.
    if (visible_.exchange(on != 0) != (on != 0)) repaint();
}

bool Component::visible() {
    return visible_.load();
}

// A posted change carries only the cursor's id, packed into the pointer parameter, so it stays
// valid when another cursor replaces this one before the main thread gets to it.
void Component::setCursor(Cursor* cursor) {
    {
        std::lock_guard<std::mutex> lock(cursorMutex_);
        lang::assignRef(cursor_, cursor);
    }
    // Null lets go of the held cursor but leaves the pointer's shape, or its being hidden, as it
    // is.
    if (!cursor) return;
    if (platform::IsMainThread()) {
        applyCursor(cursor->id);
    } else {
        // SDL's cursors belong to the main thread.
        PostCarbonEvent(kClassQWCo, kQWCoSetCursor, kParamDirectObject,
                        reinterpret_cast<void*>(static_cast<uintptr_t>(cursor->id)), 2);
    }
}

// cursorHidden_ limits this control to one hide in the shared count: hiding twice calls
// hidePointer() once, and the next visible cursor takes back exactly that one.
void Component::applyCursor(int id) {
    if (id == Cursor::kHidden) {
        if (!cursorHidden_) {
            Cursor::hidePointer();
            cursorHidden_ = 1;
        }
        return;
    }
    if (cursorHidden_) {
        Cursor::showPointer();
        cursorHidden_ = 0;
    }
    Cursor::setShape(id);
}

void Component::setCursorPosition(int x, int y) {
    Frame* frame = topLevelWindow();
    if (frame && frame->display()) frame->display()->warpPointer(x, y);
    lang::Ref<Event> event = lang::Ref<Event>::adopt(new Event(this, Event::MOUSE_MOVE, this));
    event->x = x;
    event->y = y;
    event->when = static_cast<int>(timeGetTime());
    // The handler runs within this call, also when there is no display whose pointer could be
    // moved.
    mouseMove(event.get(), x, y);
}

Graphics* Component::getGraphics() {
    Frame* frame = topLevelWindow();
    if (!frame || !frame->display()) return nullptr;
    return new WindowGraphics(frame->display()->backImage());
}

void Component::setBackground(const Color& color) {
    background_ = color;
}
void Component::setForeground(const Color& color) {
    foreground_ = color;
}
const Color& Component::getBackground() {
    return background_;
}
const Color& Component::getForeground() {
    return foreground_;
}

util::Point Component::getCursorPosition() {
    Frame* frame = topLevelWindow();
    if (!frame || !frame->display()) return util::Point(0, 0);
    return frame->display()->pointer();
}

bool Component::containsCursor() {
    const util::Point p = getCursorPosition();
    return bounds_.contains(p.x, p.y);
}

// Nothing changes unless the parent leads to a frame. A control that is already in a window leaves
// it before it joins the new frame.
bool Component::create(Component* parent, const util::RectangleNM& rect) {
    Frame* frame = parent ? parent->topLevelWindow() : nullptr;
    if (!frame) return false;
    background_ = parent->getBackground();
    if (window_) window_->removeControl(this);
    frame->addControl(this);
    bounds_ = rect;
    size_ = util::Dimension(rect.width, rect.height);
    parent_ = parent;
    // This is false after a successful call too; isCreated() tells whether the control is in a
    // window.
    return nativeHandle_ != nullptr;
}

// The walk up the parents ends at a component that overrides this to name its frame.
Frame* Component::topLevelWindow() const {
    return parent_ ? parent_->topLevelWindow() : nullptr;
}

void Component::post(NativeEvent event) {
    event.postTarget = this;
    lang::Ref<Component> target = lang::Ref<Component>::retain(this);
    // The task owns a copy of the event, so the caller's may go out of scope; mutable lets the
    // handler change that copy.
    platform::PostToMainTask([target, event]() mutable { SendEventToTarget(target.get(), event); });
}

void Component::PostCarbonEvent(uint32_t eventClass, uint32_t kind, short) {
    NativeEvent event;
    event.eventClass = eventClass;
    event.kind = kind;
    post(event);
}

void Component::PostCarbonEvent(uint32_t eventClass, uint32_t kind, uint32_t name, void* param, short) {
    NativeEvent event;
    event.eventClass = eventClass;
    event.kind = kind;
    event.paramName = name;
    event.param = param;
    // handleCarbonEvent() reads this field and not param: cursor id 4 travels as the pointer value
    // 4 and comes out as applyCursor(4).
    if (name == kParamDirectObject) event.directObject = reinterpret_cast<uintptr_t>(param);
    post(event);
}

void Component::PostCarbonEvent(uint32_t eventClass, uint32_t kind, int i1, int i2, int i3, int i4, short) {
    NativeEvent event;
    event.eventClass = eventClass;
    event.kind = kind;
    event.int1 = i1;
    event.int2 = i2;
    event.int3 = i3;
    event.int4 = i4;
    post(event);
}

// Draw, cursor and focus events count as handled even when no frame is found for them, while the
// answer for a key comes from handleKeyEvent().
bool Component::handleCarbonEvent(NativeEvent& event) {
    if (event.eventClass == kClassControl) {
        if (event.kind != kControlDraw || !event.region) return false;
        paintArea(*event.region);
        return true;
    }
    if (event.eventClass == kClassKeyboard) {
        if (event.kind != kKeyDown && event.kind != kKeyRepeat && event.kind != kKeyUp) return false;
        return handleKeyEvent(event);
    }
    if (event.eventClass == kClassQWCo) {
        if (event.kind == kQWCoSetCursor) {
            applyCursor(static_cast<int>(event.directObject));
            return true;
        }
        if (event.kind == kQWCoRequestFocus) {
            if (Frame* frame = topLevelWindow()) frame->setFocus(this);
            return true;
        }
    }
    return false;
}

bool Component::handleKeyEvent(const NativeEvent& native) {
    const bool down = native.kind != kKeyUp;
    // Codes from 0x80 up turn negative here: 0xE4 is passed on as -28.
    int key = static_cast<signed char>(native.character);
    if (native.character == kFunctionKeyCharacter) {
        // Adding 1000 keeps key codes clear of the characters, which lie between -128 and 127: key
        // code 123 becomes 1123.
        key = native.keyCode + 1000;
    } else if (down && native.character == 3) {
        key = 13;  // Enter types a Return
    }
    lang::Ref<Event> event =
        lang::Ref<Event>::adopt(new Event(this, down ? Event::KEY_DOWN : Event::KEY_UP, this));
    event->key = key;
    event->when = static_cast<int>(timeGetTime());
    // A release goes to this component alone and counts as handled whatever keyUp() answers.
    if (!down) {
        keyUp(event.get(), key);
        return true;
    }
    if (native.modifiers & kModCommand) event->modifiers = Event::MOD_COMMAND;
    // A press climbs from this component through its parents until one handles it, and each is
    // given the same event object.
    for (Component* c = this; c; c = c->getParent()) {
        if (c->keyDown(event.get(), key)) return true;
    }
    return false;
}

void Component::paintArea(const util::Region& area) {
    Frame* frame = topLevelWindow();
    if (!frame || !frame->display()) return;
    lang::Ref<WindowGraphics> g =
        lang::Ref<WindowGraphics>::adopt(new WindowGraphics(frame->display()->backImage()));
    // The clip has to be set before update(), which fills the whole bounds and would otherwise
    // paint over pixels outside the area.
    g->clipRgn(area);
    update(*g);
    g->dispose();
}

}  // namespace window
