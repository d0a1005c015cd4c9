/*
 * Opens a real window with one shown and one hidden control that record what they receive, and
 * feeds it made-up SDL events. The injecting methods only queue; nothing is handled until pump()
 * runs the event loop, which ends at a quit it posts itself. Frame and controls append to the same
 * log, so the order of calls between them can be checked. open() must come first, as it sets the
 * window id that the events carry.
 */
#include "toolkit/tests/WindowFixture.h"

#include <cstring>
#include <ostream>

#include "corelib/platform/MainTask.h"
#include "toolkit/Display.h"
#include "toolkit/EventLoop.h"
#include "toolkit/Graphics.h"

Box boxOf(const util::RectangleNM& r) {
    return Box{r.x, r.y, r.width, r.height};
}

std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << c.who << "." << c.what << "(id " << c.id << ", " << c.x << ", " << c.y << ", mods "
               << c.modifiers << ", key " << c.key << ", clicks " << c.clickCount << ")";
}

bool RecordingControl::note(const char* what, window::Event* e, int x, int y) {
    log_.push_back({name_, what, e->id, x, y, e->modifiers, e->key, e->clickCount});
    // Time, target and argument are kept apart from the log, so that logs can be compared with
    // fixed expected values.
    events.push_back({e->when, e->target, e->arg});
    return true;
}

bool RecordingControl::keyDown(window::Event* e, int key) {
    log_.push_back({name_, "keyDown", e->id, 0, 0, e->modifiers, key, 0});
    events.push_back({e->when, e->target, e->arg});
    // Refusing 'x' alone gives the tests a key that goes on to the frame.
    return key != 'x';
}

bool RecordingControl::keyUp(window::Event* e, int key) {
    log_.push_back({name_, "keyUp", e->id, 0, 0, e->modifiers, key, 0});
    events.push_back({e->when, e->target, e->arg});
    return true;
}

void RecordingControl::update(window::Graphics& g) {
    // The clip is noted before painting, so it is the area that was asked for.
    paints.push_back(boxOf(g.getClipBounds()));
    Component::update(g);
}

bool RecordingFrame::keyDown(window::Event* e, int key) {
    log_.push_back({"frame", "keyDown", e->id, 0, 0, e->modifiers, key, 0});
    // The frame records the key but does not claim it either.
    return false;
}

void RecordingFrame::activate(unsigned char active) {
    // Logged before the base class acts, so anything that sets off comes later in the log.
    log_.push_back({"frame", "activate", active});
    Frame::activate(active);
}

void RecordingFrame::update(window::Graphics& g) {
    paints.push_back(boxOf(g.getClipBounds()));
    Frame::update(g);
}

// Only watches: each event still goes on to Frame, whose answer is returned. Full-screen requests
// are counted and stay out of the log.
bool RecordingFrame::handleCarbonEvent(window::NativeEvent& event) {
    if (event.eventClass == window::kClassCommand) {
        log_.push_back({"frame", "command", static_cast<int>(event.directObject)});
    }
    if (event.eventClass == window::kClassQWCo && event.kind == window::kQWCoToggleFullScreen)
        ++fullScreenRequests;
    return Frame::handleCarbonEvent(event);
}

void WindowHarness::open() {
    frame = new RecordingFrame(log);
    EXPECT_TRUE(frame->create(nullptr, util::RectangleNM(0, 0, 800, 600)));
    windowId = frame->display()->windowId();
    control = new RecordingControl("control", log);
    control->create(frame, util::RectangleNM(100, 50, 200, 100));
    control->show(true);
    // Never shown, so that tests can click where a hidden control lies.
    hidden = new RecordingControl("hidden", log);
    hidden->create(frame, util::RectangleNM(500, 300, 50, 50));
    frame->show(true);
    control->requestFocus();
    // Handles what creating and showing the window has queued. The focus event pushed next makes
    // the window active even if the desktop gave it no focus, and needs a pump of its own.
    pump();
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump();
    // Start-up calls and paints are dropped, so a test sees just what it causes.
    log.clear();
    frame->paints.clear();
    control->paints.clear();
}

void WindowHarness::close() {
    // SDL keeps this state for the whole process, so it would leak into the next test.
    SDL_SetModState(KMOD_NONE);
    // The controls are released before the frame they were created in.
    lang::release(hidden);
    lang::release(control);
    lang::release(frame);
}

void WindowHarness::pump() {
    // Callers count on the events queued so far being handled before this quit ends the loop.
    platform::PostToMainTask([] { PostQuitMessage(0); });
    window::RunEventLoop();
}

void WindowHarness::push(SDL_Event event) const {
    // SDL copies the event into its queue and returns 1; 0 would mean a filter dropped it, and a
    // negative value an error.
    EXPECT_EQ(SDL_PushEvent(&event), 1);
}

void WindowHarness::windowEvent(Uint8 what) const {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId;
    e.window.event = what;
    push(e);
}

void WindowHarness::press(int x, int y, Uint8 button, Uint8 clicks) const {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.state = SDL_PRESSED;
    e.button.clicks = clicks;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

void WindowHarness::release(int x, int y, Uint8 button) const {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = button;
    e.button.state = SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    push(e);
}

// Takes a mask of held buttons, such as SDL_BUTTON_LMASK, where press and release take a button
// number; 0 is a plain move.
void WindowHarness::motion(int x, int y, Uint32 buttons) const {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.state = buttons;
    e.motion.x = x;
    e.motion.y = y;
    push(e);
}

// Modifiers travel in the event itself. No text follows on its own; a key that types needs a call
// of text() as well.
void WindowHarness::keyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, bool repeat) const {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = modifiers;
    push(e);
}

void WindowHarness::keyUp(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers) const {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = modifiers;
    push(e);
}

void WindowHarness::text(const char* utf8) const {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    // The event starts zeroed and the last byte is never written, so the text stays terminated; a
    // longer one is cut to fit.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    push(e);
}
