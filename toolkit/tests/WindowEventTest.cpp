// SDL's input and window events, injected into the window, and the calls they must become.

#include <functional>

#include "corelib/platform/Platform.h"
#include "toolkit/EventLoop.h"
#include "toolkit/tests/WindowFixture.h"

namespace {

using window::Event;

// One row of the table: inject only queues events, and expected is the complete log they must
// leave, in order.
struct InputCase {
    const char* name;
    std::function<void(WindowHarness&)> inject;
    std::vector<Call> expected;
    // SDL's modifier state while the events are handled (mouse events carry none of their own).
    Uint16 heldModifiers = KMOD_NONE;
};

// The control lies at 100, 50: the window point 150, 80 is 50, 30 in it.
Call down(int modifiers, int clicks = 1) {
    // In the modifiers, Shift counts 2, Ctrl or Alt gives 1 and the right button gives 5, so a
    // right press with Shift is 7. Only presses carry a click count.
    return {"control", "mouseDown", Event::MOUSE_DOWN, 50, 30, modifiers, 0, clicks};
}
// The click count is 0 here although the injected release says 1.
Call up(int modifiers) {
    return {"control", "mouseUp", Event::MOUSE_UP, 50, 30, modifiers, 0, 0};
}
Call moved(int modifiers) {
    return {"control", "mouseMove", Event::MOUSE_MOVE, 50, 30, modifiers, 0, 0};
}
// A motion becomes a drag when its button mask is not empty, and the right button's 5 stays in the
// modifiers throughout the drag.
Call dragged(int modifiers) {
    return {"control", "mouseDrag", Event::MOUSE_DRAG, 50, 30, modifiers, 0, 0};
}
// Text arrives as a signed byte of the Windows-1252 code page: é is 0xE9, 233 - 256 = -23, and the
// euro sign is 0x80, so -128. A character outside the page, such as ł, gives no call.
Call keyDown(int key, int modifiers = 0) {
    return {"control", "keyDown", Event::KEY_DOWN, 0, 0, modifiers, key, 0};
}
// Releases are expected without modifiers, even after Ctrl+S. The code can differ from the press:
// keypad Enter goes down as 13 and comes up as 3.
Call keyUp(int key) {
    return {"control", "keyUp", Event::KEY_UP, 0, 0, 0, key, 0};
}

// A key without text, pressed and released.
std::function<void(WindowHarness&)> tap(SDL_Keycode key, SDL_Scancode scancode) {
    // Captured by value, since the function runs long after tap has returned.
    return [=](WindowHarness& h) {
        h.keyDown(key, scancode);
        h.keyUp(key, scancode);
    };
}

// A key that types text, as SDL reports it: the key, its text, its release.
std::function<void(WindowHarness&)> type(SDL_Keycode key, SDL_Scancode scancode, const char* text,
                                         Uint16 mods = 0) {
    // Only the pointer to the text is captured, so callers must pass string literals or other text
    // that lasts as long.
    return [=](WindowHarness& h) {
        h.keyDown(key, scancode, mods);
        h.text(text);
        h.keyUp(key, scancode, mods);
    };
}

// An empty expected list means that nothing at all may be logged. A release over the control is
// always expected as mouseUp followed by mouseMove, since the pointer is then moving with no
// button held.
const InputCase kCases[] = {
    {"PrimaryPress", [](WindowHarness& h) { h.press(150, 80, SDL_BUTTON_LEFT); }, {down(0)}},
    {"DoubleClick", [](WindowHarness& h) { h.press(150, 80, SDL_BUTTON_LEFT, 2); }, {down(0, 2)}},
    {"SecondaryPress", [](WindowHarness& h) { h.press(150, 80, SDL_BUTTON_RIGHT); }, {down(5)}},
    {"SecondaryPressWithShift",
     [](WindowHarness& h) { h.press(150, 80, SDL_BUTTON_RIGHT); },
     {down(7)},
     KMOD_LSHIFT},
    {"PressWithAlt", [](WindowHarness& h) { h.press(150, 80, SDL_BUTTON_LEFT); }, {down(1)}, KMOD_LALT},
    {"PressWithCtrl", [](WindowHarness& h) { h.press(150, 80, SDL_BUTTON_LEFT); }, {down(1)}, KMOD_RCTRL},
    {"MiddlePressIsPlain", [](WindowHarness& h) { h.press(150, 80, SDL_BUTTON_MIDDLE); }, {down(0)}},
    {"ReleaseThenMove",
     [](WindowHarness& h) { h.release(150, 80, SDL_BUTTON_LEFT); },
     {up(2), moved(0)},
     KMOD_LSHIFT},
    {"SecondaryRelease", [](WindowHarness& h) { h.release(150, 80, SDL_BUTTON_RIGHT); }, {up(5), moved(0)}},
    {"Move", [](WindowHarness& h) { h.motion(150, 80, 0); }, {moved(2)}, KMOD_RSHIFT},
    {"Drag", [](WindowHarness& h) { h.motion(150, 80, SDL_BUTTON_LMASK); }, {dragged(0)}},
    {"SecondaryDrag", [](WindowHarness& h) { h.motion(150, 80, SDL_BUTTON_RMASK); }, {dragged(5)}},
    {"OutsideEveryControl",
     [](WindowHarness& h) {
         // The shown control covers 100 to 300 across and 50 to 150 down, the hidden one 500 to
         // 550 and 300 to 350; this point is in neither.
         h.press(700, 20, SDL_BUTTON_LEFT);
         h.release(700, 20, SDL_BUTTON_LEFT);
         h.motion(700, 20, 0);
     },
     {}},
    {"OverHiddenControl",
     [](WindowHarness& h) {
         // Inside the hidden control's bounds, so only its being hidden keeps the calls away.
         h.press(520, 320, SDL_BUTTON_LEFT);
         h.release(520, 320, SDL_BUTTON_LEFT);
     },
     {}},
    {"InactiveWindowTakesNoPress",
     [](WindowHarness& h) {
         // The press after the loss of focus must be swallowed, while the release still reaches
         // the control with its move.
         h.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
         h.press(150, 80, SDL_BUTTON_LEFT);
         h.release(150, 80, SDL_BUTTON_LEFT);
     },
     {{"frame", "activate", 0}, up(0), moved(0)}},
    {"Return", tap(SDLK_RETURN, SDL_SCANCODE_RETURN), {keyDown(13), keyUp(13)}},
    {"EnterTypesReturnOnlyGoingDown", tap(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), {keyDown(13), keyUp(3)}},
    {"Escape", tap(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE), {keyDown(27), keyUp(27)}},
    {"Arrows",
     [](WindowHarness& h) {
         // The codes run 28 to 31 in the order left, right, up, down.
         h.keyDown(SDLK_LEFT, SDL_SCANCODE_LEFT);
         h.keyDown(SDLK_RIGHT, SDL_SCANCODE_RIGHT);
         h.keyDown(SDLK_UP, SDL_SCANCODE_UP);
         h.keyDown(SDLK_DOWN, SDL_SCANCODE_DOWN);
     },
     {keyDown(28), keyDown(29), keyDown(30), keyDown(31)}},
    {"DeleteAndBackspace",
     [](WindowHarness& h) {
         h.keyDown(SDLK_DELETE, SDL_SCANCODE_DELETE);
         h.keyDown(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
     },
     {keyDown(127), keyDown(8)}},
    {"FunctionKeys",
     [](WindowHarness& h) {
         // The codes do not follow the key numbers: F1 is 1122 but F2 is 1120, so neither can be
         // worked out from the other.
         h.keyDown(SDLK_F1, SDL_SCANCODE_F1);
         h.keyDown(SDLK_F2, SDL_SCANCODE_F2);
         h.keyDown(SDLK_F15, SDL_SCANCODE_F15);
         h.keyUp(SDLK_F15, SDL_SCANCODE_F15);
     },
     {keyDown(1122), keyDown(1120), keyDown(1113), keyUp(1113)}},
    {"PauseIsF15", tap(SDLK_PAUSE, SDL_SCANCODE_PAUSE), {keyDown(1113), keyUp(1113)}},
    {"Letter", type(SDLK_a, SDL_SCANCODE_A, "a"), {keyDown('a'), keyUp('a')}},
    {"ShiftedLetterCarriesNoModifier",
     type(SDLK_a, SDL_SCANCODE_A, "A", KMOD_LSHIFT),
     {keyDown('A'), keyUp('A')}},
    {"HighByteIsNegative", type(0xE9, SDL_SCANCODE_2, "\xC3\xA9"), {keyDown(-23), keyUp(-23)}},
    {"EuroSign", [](WindowHarness& h) { h.text("\xE2\x82\xAC"); }, {keyDown(-128)}},
    {"TextOutsideTheCodePage", [](WindowHarness& h) { h.text("\xC5\x82"); }, {}},
    {"LetterWithoutTextEvent", tap(SDLK_s, SDL_SCANCODE_S), {keyDown('s'), keyUp('s')}},
    {"CtrlLetterIsCommand",
     [](WindowHarness& h) {
         // No text event is queued, so the letter has to come from the key itself. The 1 in the
         // modifiers marks the command, and it is gone again on release.
         h.keyDown(SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL);
         h.keyUp(SDLK_s, SDL_SCANCODE_S, KMOD_LCTRL);
     },
     {keyDown('s', 1), keyUp('s')}},
    {"AltLetterIsNoCommand", type(SDLK_s, SDL_SCANCODE_S, "s", KMOD_LALT), {keyDown('s'), keyUp('s')}},
    {"Repeat",
     [](WindowHarness& h) {
         // The second press has SDL's repeat flag and must give the same call as the first. The
         // key is never released, so no keyUp is expected.
         h.keyDown(SDLK_b, SDL_SCANCODE_B);
         h.text("b");
         h.keyDown(SDLK_b, SDL_SCANCODE_B, 0, true);
         h.text("b");
     },
     {keyDown('b'), keyDown('b')}},
    {"KeyNobodyTakesClimbsToTheFrame",
     type(SDLK_x, SDL_SCANCODE_X, "x"),
     {keyDown('x'), {"frame", "keyDown", Event::KEY_DOWN, 0, 0, 0, 'x', 0}, keyUp('x')}},
    {"ModifierKeysAloneMeanNothing", tap(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT), {}},
    {"WindowEvents",
     [](WindowHarness& h) {
         // Minimizing and restoring give the same call; only focus changes the active state, 0 on
         // loss and 1 on return.
         h.windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
         h.windowEvent(SDL_WINDOWEVENT_MINIMIZED);
         h.windowEvent(SDL_WINDOWEVENT_RESTORED);
         h.windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
         h.windowEvent(SDL_WINDOWEVENT_CLOSE);
     },
     {{"frame", "activate", 0},
      {"frame", "onwindowchanged"},
      {"frame", "onwindowchanged"},
      {"frame", "activate", 1},
      {"frame", "close"}}},
};

// GoogleTest finds this through the argument's namespace and prints the case's name in place of
// the raw bytes of the struct.
void PrintTo(const InputCase& c, std::ostream* out) {
    *out << c.name;
}

// Every case gets a window of its own, with the log already cleared by open().
class InputTranslation : public ::testing::TestWithParam<InputCase> {
protected:
    void SetUp() override { h.open(); }
    void TearDown() override { h.close(); }
    WindowHarness h;
};

TEST_P(InputTranslation, BecomesTheseCalls) {
    const InputCase& c = GetParam();
    c.inject(h);
    // Must come before the pump, since mouse events take their modifiers from this global state
    // when they are handled, not when they are queued. close() resets it for the next test.
    SDL_SetModState(static_cast<SDL_Keymod>(c.heldModifiers));
    WindowHarness::pump();
    EXPECT_EQ(h.log, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Injected, InputTranslation, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             // GoogleTest makes the test's name from this, so the names must be
                             // unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

TEST_F(WindowTest, InputEventsNameTheirSourceAndTime) {
    // The clock is read on both sides of the injection and the pump, so each event's time must lie
    // between the two readings.
    const int before = static_cast<int>(timeGetTime());
    h.press(150, 80, SDL_BUTTON_LEFT);
    h.keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    WindowHarness::pump();
    const int after = static_cast<int>(timeGetTime());
    // Stops the test here on a wrong count, because the lines below index both events.
    ASSERT_EQ(h.control->events.size(), 2u);
    for (const auto& e : h.control->events) {
        EXPECT_GE(e.when, before);
        EXPECT_LE(e.when, after);
        EXPECT_EQ(e.arg, e.target);
    }
    // The casts bring both pointers to the common base type before they are compared.
    EXPECT_EQ(h.control->events[0].target, static_cast<lang::Object*>(h.frame))
        << "mouse events come from the frame";
    EXPECT_EQ(h.control->events[1].target, static_cast<lang::Object*>(h.control))
        << "key events from the control";
}

// The control had the focus from open(). Its pointer is cleared as well as released because
// close() runs lang::release on h.control again.
TEST_F(WindowTest, KeysOfADestroyedFocusedControlGoToTheFrame) {
    lang::releaseAndClear(h.control);
    h.keyDown(SDLK_RETURN, SDL_SCANCODE_RETURN);
    WindowHarness::pump();
    const std::vector<Call> expected{Call({"frame", "keyDown", Event::KEY_DOWN, 0, 0, 0, 13, 0})};
    EXPECT_EQ(h.log, expected);
}

// The parameter picks the source of the quit: true for Ctrl+Q, false for SDL_QUIT.
class QuitCommand : public WindowTest, public ::testing::WithParamInterface<bool> {};

// Ctrl+Q, and SDL's quit (an interrupt signal).
TEST_P(QuitCommand, EndsTheLoopWhenNobodyTakesIt) {
    if (GetParam()) {
        h.keyDown(SDLK_q, SDL_SCANCODE_Q, KMOD_LCTRL);
    } else {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        h.push(quit);
    }
    bool timedOut = false;
    // Without this a quit that gets lost would hang the test; the timer ends the loop itself and
    // leaves timedOut set to tell the two endings apart.
    window::InstallEventLoopTimer(5000, 0, [&](int) {
        timedOut = true;
        PostQuitMessage(0);
    });
    // Run directly and not through pump(), whose own posted quit would end the loop in any case
    // and hide a failure.
    window::RunEventLoop();
    EXPECT_FALSE(timedOut);
    // The command must be the only entry, so Ctrl+Q may not show up as a keyDown of the control or
    // the frame as well.
    const std::vector<Call> expected{Call({"frame", "command", static_cast<int>(window::kCommandQuit)})};
    EXPECT_EQ(h.log, expected);
}

INSTANTIATE_TEST_SUITE_P(CtrlQAndSdlQuit, QuitCommand, ::testing::Bool());

}  // namespace
