#pragma once
// An 800 x 600 frame with controls that write down every call they get, SDL events injected into its
// window, and one pass of the event loop to deliver them.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "toolkit/Component.h"
#include "toolkit/Event.h"
#include "toolkit/Frame.h"

// A rectangle as x, y, width, height.
using Box = std::array<int, 4>;
Box boxOf(const util::RectangleNM& r);

struct Call {
    std::string who;   // "control", "frame" or "hidden"
    std::string what;  // the operation
    int id = 0;
    int x = 0;
    int y = 0;
    int modifiers = 0;
    int key = 0;
    int clickCount = 0;
    bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Call& call);

class RecordingControl : public window::Component {
public:
    RecordingControl(std::string name, std::vector<Call>& log) : name_(std::move(name)), log_(log) {}

    bool mouseDown(window::Event* e, int x, int y) override { return note("mouseDown", e, x, y); }
    bool mouseUp(window::Event* e, int x, int y) override { return note("mouseUp", e, x, y); }
    bool mouseMove(window::Event* e, int x, int y) override { return note("mouseMove", e, x, y); }
    bool mouseDrag(window::Event* e, int x, int y) override { return note("mouseDrag", e, x, y); }
    // Every key but 'x' is taken.
    bool keyDown(window::Event* e, int key) override;
    bool keyUp(window::Event* e, int key) override;
    void update(window::Graphics& g) override;

    // The input events received (not held: they hold the control).
    struct Seen {
        int when;
        lang::Object* target;
        lang::Object* arg;
    };
    std::vector<Seen> events;
    std::vector<Box> paints;  // the clip bounds of each update

private:
    bool note(const char* what, window::Event* e, int x, int y);

    std::string name_;
    std::vector<Call>& log_;
};

class RecordingFrame : public window::Frame {
public:
    explicit RecordingFrame(std::vector<Call>& log) : log_(log) {}

    bool keyDown(window::Event* e, int key) override;
    void activate(unsigned char active) override;
    void onwindowchanged() override { log_.push_back({"frame", "onwindowchanged"}); }
    void close() override { log_.push_back({"frame", "close"}); }
    void destroy() override { log_.push_back({"frame", "destroy"}); }
    void update(window::Graphics& g) override;
    bool handleCarbonEvent(window::NativeEvent& event) override;

    std::vector<Box> paints;
    int fullScreenRequests = 0;

private:
    std::vector<Call>& log_;
};

// The frame shown and active; "control" at 100, 50, 200 x 100 with the focus; "hidden" at 500, 300,
// 50 x 50, not shown. The log starts empty.
struct WindowHarness {
    void open();
    void close();

    // Runs the event loop until what was pushed and posted so far has been handled.
    static void pump();
    void push(SDL_Event event) const;
    void windowEvent(Uint8 what) const;
    void press(int x, int y, Uint8 button, Uint8 clicks = 1) const;
    void release(int x, int y, Uint8 button) const;
    void motion(int x, int y, Uint32 buttons) const;
    void keyDown(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = 0, bool repeat = false) const;
    void keyUp(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers = 0) const;
    void text(const char* utf8) const;

    std::vector<Call> log;
    RecordingFrame* frame = nullptr;
    RecordingControl* control = nullptr;
    RecordingControl* hidden = nullptr;
    Uint32 windowId = 0;
};

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { h.open(); }
    void TearDown() override { h.close(); }

    WindowHarness h;
};
