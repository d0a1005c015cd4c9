/*
 * Runs the main thread in passes: a pass waits for an SDL event, a timer, the end of a key's text
 * wait or a wake-up, then handles queued events, runs main-thread tasks, fires due timers and
 * paints last. Input becomes a NativeEvent for the frame that owns the SDL window id, and is
 * dropped when no frame has that id. A key that types text is parked in gPendingKey until its text
 * arrives, its wait ends, or a later key, mouse button, focus loss or quit forces it out.
 * gWakePending is atomic because other threads can reach wakeLoop.
 */
#include "toolkit/EventLoop.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <vector>

#include "corelib/platform/Platform.h"
#include "toolkit/Component.h"
#include "toolkit/Frame.h"
#include "toolkit/KeyMap.h"
#include "toolkit/NativeEvent.h"

namespace window {
namespace {

// The SDL event that wakes the loop when work is queued for the main thread; one is enough until the
// loop has run the work.
Uint32 gWakeEventType = 0;
std::atomic<bool> gWakePending{false};

// The exchange lets just the first caller push an event; later callers find the flag set and
// return, so ten tasks queued in a row cost one SDL event.
void wakeLoop() {
    if (gWakePending.exchange(true)) return;
    SDL_Event event{};
    event.type = gWakeEventType;
    SDL_PushEvent(&event);
}

// due is a point on the timeGetTime clock in milliseconds. An interval of 0 marks a timer that is
// erased when it fires.
struct Timer {
    int id;
    unsigned long due;
    long interval;
    TimerAction action;
};

std::vector<Timer>& timers() {
    static std::vector<Timer> list;
    return list;
}
int gNextTimerId = 1;

// A key press whose text event has not come yet. An input method may send the text a little later,
// so the press waits that long for it.
constexpr Uint32 kTextWaitMs = 50;
// windowId is kept rather than a Frame pointer, so a frame that closes during the wait is simply
// not found later. since is on the SDL_GetTicks clock, not the timers' clock.
struct PendingKey {
    bool waiting = false;
    uint32_t windowId = 0;
    SDL_Keysym keysym{};
    bool repeat = false;
    Uint32 since = 0;
};
PendingKey gPendingKey;

// What each physical key typed when it went down, so that its release names the same character.
struct TypedKey {
    int character = 0;
    int keyCode = 0;
};
// Indexed by scancode; a character of 0 means nothing is recorded for that key.
std::array<TypedKey, SDL_NUM_SCANCODES> gTyped{};

void sendKey(Frame* frame, uint32_t kind, int character, int keyCode, uint32_t modifiers) {
    NativeEvent event;
    event.eventClass = kClassKeyboard;
    event.kind = kind;
    event.character = character;
    event.keyCode = keyCode;
    event.modifiers = modifiers;
    frame->dispatch(event);
}

void sendCommand(Frame* frame, uint32_t command) {
    NativeEvent event;
    event.eventClass = kClassCommand;
    event.kind = kCommandProcess;
    event.directObject = command;
    frame->dispatch(event);
}

void sendWindowEvent(Frame* frame, uint32_t kind) {
    NativeEvent event;
    event.eventClass = kClassWindow;
    event.kind = kind;
    frame->dispatch(event);
}

// The range check guards the array index, since the scancode comes straight from the event.
void typed(SDL_Scancode scancode, int character, int keyCode) {
    if (scancode >= 0 && scancode < SDL_NUM_SCANCODES) gTyped[scancode] = TypedKey{character, keyCode};
}

// Sends a waiting press with its own character, no text having come.
void releasePendingKey() {
    // The flag is cleared before the dispatch, so a handler that gets back here cannot send the
    // same press twice.
    if (!gPendingKey.waiting) return;
    gPendingKey.waiting = false;
    Frame* frame = Frame::forWindowId(gPendingKey.windowId);
    const KeyMeaning meaning = MeaningOfKey(gPendingKey.keysym.sym);
    if (!frame || !meaning.character) return;
    typed(gPendingKey.keysym.scancode, meaning.character, 0);
    sendKey(frame, gPendingKey.repeat ? kKeyRepeat : kKeyDown, meaning.character, 0,
            ModifierBits(gPendingKey.keysym.mod));
}

// An earlier press still waiting goes out first, which keeps presses in the order they were typed.
void onKeyDown(const SDL_KeyboardEvent& key) {
    releasePendingKey();
    Frame* frame = Frame::forWindowId(key.windowID);
    if (!frame) return;
    const uint32_t modifiers = ModifierBits(key.keysym.mod);
    const bool commandHeld = (modifiers & (kModCommand | kModControl)) != 0;
    // There is no menu bar: Ctrl+Q is the quit command.
    if (key.keysym.sym == SDLK_q && commandHeld) {
        // A held Ctrl+Q sends one quit command; its repeats are swallowed here and do not reach
        // the frame as keys.
        if (!key.repeat) sendCommand(frame, kCommandQuit);
        return;
    }
    const KeyMeaning meaning = MeaningOfKey(key.keysym.sym);
    if (!meaning.character) return;
    // Nothing is sent yet: the final character depends on layout and input method, which the text
    // event knows. With command or control held the press goes on below at once, as no text is
    // expected.
    if (meaning.typesText && !commandHeld) {
        gPendingKey = PendingKey{true, key.windowID, key.keysym, key.repeat != 0, SDL_GetTicks()};
        return;
    }
    // Ctrl+Shift+A arrives as 'a' (97) and leaves as 'A' (65). Characters from 0x80 up stay as
    // they are, because the result of toupper there depends on the locale.
    int character = meaning.character;
    // With Ctrl no text comes; shift still makes a capital.
    if ((modifiers & kModShift) && character < 0x80) character = std::toupper(character);
    typed(key.keysym.scancode, character, meaning.keyCode);
    sendKey(frame, key.repeat ? kKeyRepeat : kKeyDown, character, meaning.keyCode, modifiers);
}

void onTextInput(const SDL_TextInputEvent& text) {
    // Text for the same window completes the waiting press. Any other text lets that press go out
    // first with its own character, so the order holds.
    const bool forPending = gPendingKey.waiting && gPendingKey.windowId == text.windowID;
    if (!forPending) releasePendingKey();
    gPendingKey.waiting = false;
    Frame* frame = Frame::forWindowId(text.windowID);
    if (!frame) return;
    const std::string characters = TextCharacters(text.text);
    // The first character takes over the waiting press with its repeat state and modifiers.
    // Further ones are plain key-downs without modifiers: a waiting press answered by "ab" gives
    // 'a' as that press and 'b' as a separate one. Without a waiting press all of them are plain.
    for (size_t i = 0; i < characters.size(); ++i) {
        // The cast keeps bytes from 0x80 up positive where char is signed.
        const int character = static_cast<unsigned char>(characters[i]);
        if (i == 0 && forPending) {
            typed(gPendingKey.keysym.scancode, character, 0);
            sendKey(frame, gPendingKey.repeat ? kKeyRepeat : kKeyDown, character, 0,
                    ModifierBits(gPendingKey.keysym.mod));
        } else {
            sendKey(frame, kKeyDown, character, 0, 0);
        }
    }
}

// A quick tap can be released before its text has come; sending the waiting press first keeps
// key-down ahead of key-up and fills gTyped for the lookup below.
void onKeyUp(const SDL_KeyboardEvent& key) {
    releasePendingKey();
    Frame* frame = Frame::forWindowId(key.windowID);
    if (!frame) return;
    TypedKey what{};
    if (key.keysym.scancode >= 0 && key.keysym.scancode < SDL_NUM_SCANCODES) {
        what = gTyped[key.keysym.scancode];
        // Clearing the entry keeps a later release of this key from reusing an old character.
        gTyped[key.keysym.scancode] = TypedKey{};
    }
    // Without a record, for instance when the key went down before this window had the focus, the
    // key's own meaning stands in. A key without any meaning sends no release.
    if (!what.character) {
        const KeyMeaning meaning = MeaningOfKey(key.keysym.sym);
        what = TypedKey{meaning.character, meaning.keyCode};
    }
    if (what.character) sendKey(frame, kKeyUp, what.character, what.keyCode, ModifierBits(key.keysym.mod));
}

// SDL numbers the buttons left, middle, right; the toolkit primary, secondary, middle.
int buttonNumber(int sdlButton) {
    // SDL's 1, 2, 3 become 1, 3, 2; extra buttons from 4 up keep their number.
    if (sdlButton == SDL_BUTTON_RIGHT) return 2;
    if (sdlButton == SDL_BUTTON_MIDDLE) return 3;
    return sdlButton;
}

void onMouseButton(const SDL_MouseButtonEvent& button) {
    releasePendingKey();
    Frame* frame = Frame::forWindowId(button.windowID);
    if (!frame) return;
    NativeEvent event;
    event.eventClass = kClassMouse;
    event.kind = button.type == SDL_MOUSEBUTTONDOWN ? kMouseDown : kMouseUp;
    event.mouseX = button.x;
    event.mouseY = button.y;
    event.clickCount = button.clicks;
    event.button = buttonNumber(button.button);
    // SDL's mouse events carry no modifier keys, so the current keyboard state is read instead.
    event.modifiers = ModifierBits(static_cast<uint16_t>(SDL_GetModState()));
    frame->dispatch(event);
}

void onMouseMotion(const SDL_MouseMotionEvent& motion) {
    Frame* frame = Frame::forWindowId(motion.windowID);
    if (!frame) return;
    NativeEvent event;
    event.eventClass = kClassMouse;
    // motion.state is the mask of held buttons. One button is reported for a drag, left before
    // right before the others, so left and right held together give 1.
    event.kind = motion.state ? kMouseDragged : kMouseMoved;
    event.mouseX = motion.x;
    event.mouseY = motion.y;
    if (motion.state & SDL_BUTTON_LMASK) {
        event.button = 1;
    } else if (motion.state & SDL_BUTTON_RMASK) {
        event.button = 2;
    } else if (motion.state) {
        event.button = 3;
    }
    event.modifiers = ModifierBits(static_cast<uint16_t>(SDL_GetModState()));
    frame->dispatch(event);
}

void onWindowEvent(const SDL_WindowEvent& window) {
    Frame* frame = Frame::forWindowId(window.windowID);
    if (!frame) return;
    // A handler may close the frame during dispatch; this reference keeps it alive until the
    // switch is done.
    lang::Ref<Frame> hold = lang::Ref<Frame>::retain(frame);
    switch (window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            frame->setActive(true);
            sendWindowEvent(frame, kWindowActivated);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            // The waiting press goes out before the deactivation, so the frame gets it while still
            // active.
            releasePendingKey();
            frame->setActive(false);
            sendWindowEvent(frame, kWindowDeactivated);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            sendWindowEvent(frame, kWindowMinimized);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            sendWindowEvent(frame, kWindowRestored);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            frame->repaint();
            frame->requestPresent();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            frame->requestPresent();
            sendWindowEvent(frame, kWindowResizeCompleted);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            sendWindowEvent(frame, kWindowClose);
            break;
        default:
            break;
    }
}

// The quit is offered as a command to the first open frame, which can handle it and so keep the
// loop running. With no frame open there is nobody to ask and the loop is told to end.
void onQuit() {
    releasePendingKey();
    const auto frames = Frame::openFrames();
    if (frames.empty()) {
        PostQuitMessage(0);
    } else {
        sendCommand(frames.front().get(), kCommandQuit);
    }
}

void handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
            onKeyDown(event.key);
            break;
        case SDL_KEYUP:
            onKeyUp(event.key);
            break;
        case SDL_TEXTINPUT:
            onTextInput(event.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            onMouseButton(event.button);
            break;
        case SDL_MOUSEMOTION:
            onMouseMotion(event.motion);
            break;
        case SDL_WINDOWEVENT:
            onWindowEvent(event.window);
            break;
        case SDL_QUIT:
            onQuit();
            break;
        default:
            break;
    }
}

// Ids are collected first because an action may install or remove timers, which would invalidate
// iterators into the list. A timer installed by an action waits for the next pass.
void runDueTimers() {
    const unsigned long now = timeGetTime();
    std::vector<int> due;
    for (const Timer& t : timers()) {
        if (t.due <= now) due.push_back(t.id);
    }
    for (int id : due) {
        auto& list = timers();
        auto it = std::find_if(list.begin(), list.end(), [id](const Timer& t) { return t.id == id; });
        // An action that ran earlier in this pass may have removed this timer.
        if (it == list.end()) continue;
        // The copy keeps the callable alive while it runs, even if it removes its own timer or the
        // list reallocates.
        TimerAction action = it->action;
        if (it->interval > 0) {
            // Counting from the old due time keeps the rhythm. With interval 100 and due 1000, a
            // pass at 1030 sets 1100; a pass at 1250 finds 1100 already past and sets 1350.
            it->due += static_cast<unsigned long>(it->interval);
            // A loop that was held up does not fire a burst to catch up.
            if (it->due <= now) it->due = now + static_cast<unsigned long>(it->interval);
        } else {
            list.erase(it);
        }
        platform::RunReportingFailure("a timer", [&] { action(id); });
    }
}

// How long the loop may sleep: not at all with work waiting, else until the next timer or the end of a
// key press's wait for its text; -1 for as long as it takes.
int waitTime() {
    if (platform::WaitForMainTasks(0)) return 0;
    for (const auto& frame : Frame::openFrames()) {
        if (frame->needsPaint()) return 0;
    }
    // The shortest wait wins: a timer due in 200 ms and a key that has waited 20 of its 50 ms give
    // 30.
    long wait = -1;
    const unsigned long now = timeGetTime();
    for (const Timer& t : timers()) {
        const long left = t.due > now ? static_cast<long>(t.due - now) : 0;
        if (wait < 0 || left < wait) wait = left;
    }
    if (gPendingKey.waiting) {
        // Unsigned subtraction stays right when SDL's tick counter wraps around.
        const Uint32 waited = SDL_GetTicks() - gPendingKey.since;
        const long left = waited >= kTextWaitMs ? 0 : static_cast<long>(kTextWaitMs - waited);
        if (wait < 0 || left < wait) wait = left;
    }
    return static_cast<int>(wait);
}

void runOnce() {
    SDL_Event event;
    auto handleReporting = [&] { platform::RunReportingFailure("an event", [&] { handle(event); }); };
    // One wait, then the queue is drained without waiting, so a burst of input is handled before a
    // single repaint.
    if (SDL_WaitEventTimeout(&event, waitTime())) {
        handleReporting();
        while (SDL_PollEvent(&event)) handleReporting();
    }
    // Checked after the queue is empty, so text that has already arrived still claims its press.
    if (gPendingKey.waiting && SDL_GetTicks() - gPendingKey.since >= kTextWaitMs) {
        platform::RunReportingFailure("an event", releasePendingKey);
    }
    // Cleared before the tasks run: work queued meanwhile sets it again and pushes a new event.
    // Cleared afterwards, that wake-up could be lost and the loop would sleep on waiting work.
    gWakePending = false;
    platform::RunMainTasks();
    runDueTimers();
    for (const auto& frame : Frame::openFrames()) {
        platform::RunReportingFailure("a repaint", [&] { frame->paintAndPresent(); });
    }
}

}  // namespace

void RunEventLoop() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    // The event type is registered once and kept for later runs of the loop. SDL returns -1 when
    // no types are left.
    if (!gWakeEventType) {
        gWakeEventType = SDL_RegisterEvents(1);
        if (gWakeEventType == static_cast<Uint32>(-1)) gWakeEventType = SDL_USEREVENT;
    }
    platform::OpenMainTasks();
    gWakePending = false;
    platform::SetMainLoopWakeup(wakeLoop);
    while (!platform::QuitRequested()) runOnce();
    // Wake-ups are switched off before the event subsystem is given back.
    platform::SetMainLoopWakeup(nullptr);
    platform::ClearQuitRequest();
    releasePendingKey();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// The reference keeps the target alive should its handler drop it from its parent.
void SendEventToTarget(Component* target, NativeEvent& event) {
    lang::Ref<Component> hold = lang::Ref<Component>::retain(target);
    if (target->handleCarbonEvent(event)) return;
    // A key has already been offered up the parent chain, the frame included.
    if (event.eventClass == kClassKeyboard) return;
    // A frame that is itself the target has already declined the event and is not asked twice.
    Frame* frame = target->topLevelWindow();
    if (frame && frame != target) {
        lang::Ref<Frame> holdFrame = lang::Ref<Frame>::retain(frame);
        if (frame->handleCarbonEvent(event)) return;
    }
    if (event.eventClass == kClassCommand && event.kind == kCommandProcess &&
        event.directObject == kCommandQuit) {
        PostQuitMessage(0);
    }
}

// A negative delay counts as 0 and fires on the next timer pass; a negative interval counts as 0
// and fires once.
int InstallEventLoopTimer(long delayMs, long intervalMs, TimerAction action) {
    const int id = gNextTimerId++;
    timers().push_back(Timer{id, timeGetTime() + static_cast<unsigned long>(std::max(0L, delayMs)),
                             std::max(0L, intervalMs), std::move(action)});
    return id;
}

// An unknown id, or that of a one-shot timer that has fired, changes nothing.
void RemoveEventLoopTimer(int timer) {
    auto& list = timers();
    list.erase(std::remove_if(list.begin(), list.end(), [timer](const Timer& t) { return t.id == timer; }),
               list.end());
}

}  // namespace window
