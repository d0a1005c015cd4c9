/*
 * Runs one window: it owns the Display, keeps the list of controls placed in it and turns native
 * events into calls on itself or on those controls. Areas marked by invalidate collect in a region
 * that paintAndPresent later takes, paints and shows. Full screen, quit and off-thread close
 * requests are posted, so their work happens on the main thread. create and closeWindow bracket
 * the life of the window, not of the object: in between, display_ is set and the frame is in the
 * registry.
 */
#include "toolkit/Frame.h"

#include <algorithm>
#include <cstdlib>

#include "corelib/platform/Platform.h"
#include "toolkit/Display.h"
#include "toolkit/Event.h"
#include "toolkit/EventLoop.h"
#include "toolkit/WindowGraphics.h"

namespace window {
namespace {

// The frames with a window, in the order they were opened. Main thread.
std::vector<Frame*>& registry() {
    static std::vector<Frame*> frames;
    return frames;
}

// Command, Option and Control all report as the one command modifier. Button 2 counts as a command
// click too and also carries the secondary mark, so Shift with button 2 sets all three.
int eventModifiers(uint32_t bits, int button) {
    int modifiers = 0;
    if (bits & kModShift) modifiers |= Event::MOD_SHIFT;
    if (bits & (kModCommand | kModOption | kModControl)) modifiers |= Event::MOD_COMMAND;
    if (button == 2) modifiers |= Event::MOD_COMMAND | Event::MOD_SECONDARY;
    return modifiers;
}

}  // namespace

Frame::Frame() = default;

Frame::~Frame() {
    closeWindow();
}

Frame* Frame::forWindowId(uint32_t windowId) {
    for (Frame* frame : registry()) {
        if (frame->display_ && frame->display_->windowId() == windowId) return frame;
    }
    return nullptr;
}

std::vector<lang::Ref<Frame>> Frame::openFrames() {
    std::vector<lang::Ref<Frame>> frames;
    for (Frame* frame : registry()) frames.push_back(lang::Ref<Frame>::retain(frame));
    return frames;
}

bool Frame::create(Component*, const util::RectangleNM& rect) {
    // A second create replaces the earlier window. The new display stays local until it is open
    // and sized, so a failure leaves the frame closed, not half set up.
    closeWindow();
    int width = std::abs(rect.width);
    int height = std::abs(rect.height);
    auto display = std::make_unique<Display>();
    if (!display->open(width, height)) return false;
    if (rect.width < 0) {
        int frameWidth = 0, frameHeight = 0;
        display->frameWidths(frameWidth, frameHeight);
        const util::Dimension fitted = FitWindowToArea(width, height, display->availableArea(), frameWidth,
                                                       frameHeight, preferredWidth, preferredHeight);
        display->resize(fitted.width, fitted.height);
        width = display->width();
        height = display->height();
        display->centre();
    }
    display_ = std::move(display);
    bounds_ = util::RectangleNM(rect.x, rect.y, width, height);
    size_ = util::Dimension(width, height);
    active_ = display_->hasInputFocus();
    registry().push_back(this);
    windowOpen_ = true;
    return true;
}

// Undoes create and may be called repeatedly, since it returns at once without a display; the
// destructor and create rely on that. windowOpen_ is cleared first, so topLevelWindow answers null
// while the rest is taken apart. The controls lose their pointer to this frame because the list
// does not own them and they may live on.
void Frame::closeWindow() {
    if (!display_) return;
    windowOpen_ = false;
    auto& frames = registry();
    frames.erase(std::remove(frames.begin(), frames.end(), this), frames.end());
    for (Component* control : controls_) control->window_ = nullptr;
    controls_.clear();
    focus_ = nullptr;
    display_.reset();
    fullScreen_ = false;
    wantedFullScreen_ = false;
}

Frame* Frame::topLevelWindow() const {
    return windowOpen_ ? const_cast<Frame*>(this) : nullptr;
}

void Frame::resize(int width, int height) {
    if (!display_) return;
    display_->resize(width, height);
    resized();
}

void Frame::resized() {
    if (display_) {
        bounds_.width = display_->width();
        bounds_.height = display_->height();
        size_ = util::Dimension(bounds_.width, bounds_.height);
    }
    repaint();
}

void Frame::onerase(Graphics& g) {
    g.setColor(background_);
    g.fillRect(0, 0, bounds_.width, bounds_.height);
}

void Frame::show(unsigned char on) {
    if (!display_) return;
    display_->show(on != 0);
    if (on) repaint();
}

bool Frame::visible() {
    return display_ && display_->visible();
}

bool Frame::isMinimized() const {
    return display_ && display_->minimized();
}

void Frame::setTitle(const lang::String& title) {
    if (display_) display_->setTitle(title.toUtf8().c_str());
}

void Frame::setFullScreen(unsigned char on, unsigned char) {
    const bool wanted = on != 0;
    // exchange stores the new wish and returns the old one in a single step, so a repeated call
    // for the same state posts nothing. Asking for full screen and at once for a window posts
    // requests 1 and 2; the main thread skips 1, and 2 finds the window already windowed.
    if (wantedFullScreen_.exchange(wanted) == wanted) return;
    const int request = ++fullScreenRequest_;
    PostCarbonEvent(kClassQWCo, kQWCoToggleFullScreen, wanted ? 1 : 0, request, 0, 0, 2);
}

void Frame::safeSetFullScreen(bool on) {
    if (!display_ || on == fullScreen_) return;
    // A refused switch leaves fullScreen_ as it was, and the event handler reads it afterwards to
    // learn how the request ended.
    if (display_->setFullScreen(on)) fullScreen_ = on;
    presentNeeded_ = true;
    repaint();
}

void Frame::quit() {
    PostCarbonEvent(kClassQWCo, kQWCoQuit, 2);
}
void Frame::destroy() {
}
void Frame::close() {
    if (platform::IsMainThread()) {
        closeWindow();
        return;
    }
    // The task's reference keeps the frame alive until the main thread has closed it, even if the
    // caller lets go at once.
    lang::Ref<Frame> self = lang::Ref<Frame>::retain(this);
    platform::PostToMainTask([self] { self->closeWindow(); });
}
void Frame::activate(unsigned char) {
}

void Frame::setPosition(int x, int y) {
    if (display_) display_->setPosition(x, y);
}

void Frame::invalidate(const util::RectangleNM& area) {
    if (area.isEmpty()) return;
    {
        std::lock_guard<std::mutex> lock(invalidMutex_);
        invalid_.addRect(area.x, area.y, area.width, area.height);
    }
    // Wakes the main loop, which paints after its queued work.
    if (!platform::IsMainThread()) platform::PostToMainTask([] {});
}

bool Frame::needsPaint() {
    std::lock_guard<std::mutex> lock(invalidMutex_);
    return !invalid_.isEmpty();
}

// The handlers called from here may close the frame or drop controls. So the frame is held, the
// controls are copied into counted references and checked before their turn, and display_ is
// tested once more before presenting.
void Frame::paintAndPresent() {
    if (!display_) return;
    lang::Ref<Frame> hold = lang::Ref<Frame>::retain(this);
    util::Region area;
    {
        std::lock_guard<std::mutex> lock(invalidMutex_);
        // Copied and emptied under one lock: an area marked while painting goes to the next pass
        // instead of being lost.
        area = invalid_;
        invalid_.reset();
    }
    area.intersectRect(0, 0, display_->width(), display_->height());
    if (!area.isEmpty()) {
        NativeEvent draw;
        draw.eventClass = kClassWindow;
        draw.kind = kWindowDrawContent;
        draw.region = &area;
        handleCarbonEvent(draw);
        std::vector<lang::Ref<Component>> controls;
        for (Component* control : controls_) controls.push_back(lang::Ref<Component>::retain(control));
        for (const auto& control : controls) {
            if (!control->isCreated() || !control->visible()) continue;
            // Each control gets its own share of the marked area, still in window coordinates:
            // with 0,0 to 100,100 marked, a control at 80,80 sized 50 by 50 gets the 20 by 20
            // square at 80,80.
            util::Region part(area);
            const util::RectangleNM& b = control->bounds();
            part.intersectRect(b.x, b.y, b.width, b.height);
            if (part.isEmpty()) continue;
            NativeEvent drawControl;
            drawControl.eventClass = kClassControl;
            drawControl.kind = kControlDraw;
            drawControl.region = &part;
            control->handleCarbonEvent(drawControl);
        }
    }
    if (display_) display_->present(presentNeeded_);
    presentNeeded_ = false;
}

void Frame::dispatch(NativeEvent& event) {
    const bool toFocus = event.eventClass == kClassKeyboard || event.eventClass == kClassCommand;
    SendEventToTarget(toFocus && focus_ ? focus_ : this, event);
}

bool Frame::handleCarbonEvent(NativeEvent& event) {
    if (event.eventClass == kClassWindow) {
        switch (event.kind) {
            case kWindowDrawContent:
                if (event.region && display_) {
                    lang::Ref<WindowGraphics> g =
                        lang::Ref<WindowGraphics>::adopt(new WindowGraphics(display_->backImage()));
                    // onerase fills the whole window, so without this clip it would wipe parts
                    // that are not being repainted.
                    g->clipRgn(*event.region);
                    onerase(*g);
                    update(*g);
                    g->dispose();
                }
                return true;
            case kWindowActivated:
            case kWindowDeactivated:
                activate(event.kind == kWindowActivated);
                return true;
            case kWindowResizeCompleted:
            case kWindowZoomed:
                resized();
                return true;
            case kWindowMinimized:
            case kWindowRestored:
                onwindowchanged();
                return true;
            case kWindowClose:
                close();
                return true;
            default:
                break;
        }
    } else if (event.eventClass == kClassMouse) {
        if (handleMouse(event)) return true;
    } else if (event.eventClass == kClassQWCo) {
        switch (event.kind) {
            case kQWCoToggleFullScreen:
                // Only the latest request counts: an earlier one of a burst would switch twice.
                if (event.int2 == fullScreenRequest_.load()) {
                    const bool wanted = event.int1 != 0;
                    safeSetFullScreen(wanted);
                    bool expected = wanted;
                    // Brings the wish in line with what happened: after a failed switch, asking
                    // again must not look like a repeat. The exchange goes through only while the
                    // wish is still this one, so a different wish stored meanwhile by another
                    // thread is kept.
                    wantedFullScreen_.compare_exchange_strong(expected, fullScreen_.load());
                }
                return true;
            case kQWCoQuit:
                destroy();
                return true;
            case kQWCoStartResize:
                // The window keeps its size: the back image is fixed.
                resized();
                return true;
            default:
                break;
        }
    }
    return Component::handleCarbonEvent(event);
}

bool Frame::handleMouse(NativeEvent& native) {
    Component* found = controlAt(native.mouseX, native.mouseY);
    if (!found) return false;
    // Held because a handler may remove or release the control while it is still in use here.
    lang::Ref<Component> control = lang::Ref<Component>::retain(found);
    const int x = native.mouseX - control->bounds().x;
    const int y = native.mouseY - control->bounds().y;
    auto make = [&](int id, int modifiers) {
        lang::Ref<Event> event = lang::Ref<Event>::adopt(new Event(this, id, this));
        event->x = x;
        event->y = y;
        event->modifiers = modifiers;
        event->when = static_cast<int>(timeGetTime());
        return event;
    };
    switch (native.kind) {
        case kMouseDown:
            // A press in an inactive window does not reach the control, though a release, move or
            // drag does.
            if (active_) {
                lang::Ref<Event> event =
                    make(Event::MOUSE_DOWN, eventModifiers(native.modifiers, native.button));
                event->clickCount = native.clickCount;
                control->mouseDown(event.get(), x, y);
            }
            // The press goes on to the default handling too.
            return false;
        case kMouseUp:
            control->mouseUp(make(Event::MOUSE_UP, eventModifiers(native.modifiers, native.button)).get(), x,
                             y);
            // One native release makes two calls, in this order: the release, then a move at the
            // same point without modifiers.
            control->mouseMove(make(Event::MOUSE_MOVE, 0).get(), x, y);
            return true;
        case kMouseMoved:
            control->mouseMove(make(Event::MOUSE_MOVE, eventModifiers(native.modifiers, 0)).get(), x, y);
            return true;
        case kMouseDragged:
            control->mouseDrag(make(Event::MOUSE_DRAG, eventModifiers(native.modifiers, native.button)).get(),
                               x, y);
            return true;
        default:
            return false;
    }
}

Component* Frame::controlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Component* control = *it;
        if (control->visible() && control->bounds().contains(x, y)) return control;
    }
    return nullptr;
}

void Frame::addControl(Component* control) {
    controls_.push_back(control);
    control->window_ = this;
}

void Frame::removeControl(Component* control) {
    // Both the list and focus_ are plain pointers, so a control must leave both before it is
    // deleted, or later events would reach freed memory.
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    control->window_ = nullptr;
    if (focus_ == control) focus_ = nullptr;
}

void Frame::setFocus(Component* control) {
    // A control of another frame, or one already removed, clears the focus rather than taking it.
    focus_ = control && control->window_ == this ? control : nullptr;
}

}  // namespace window
