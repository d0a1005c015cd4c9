#pragma once
// What the canvas and frame tests share: a clock that tests move by hand, input events, an offscreen
// window to put a canvas in, and a bounded wait for work done on the canvas's threads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "corelib/lang/String.h"
#include "corelib/platform/MainTask.h"
#include "engine/FrameClock.h"
#include "toolkit/Event.h"
#include "toolkit/EventLoop.h"
#include "toolkit/Frame.h"

namespace fixtures {

// Time stands still until a test (or a sleep) moves it; sleeping never waits.
class ManualClock : public sprite::FrameClock {
public:
    unsigned long now() override { return time; }
    void sleep(long ms) override {
        if (onSleep) onSleep(ms);
        if (ms > 0) time += static_cast<unsigned long>(ms);
    }
    std::atomic<unsigned long> time{100000};
    // Called on the sleeping thread before the time moves.
    std::function<void(long ms)> onSleep;
};

// A new input event aimed at target (may be null), owned by the caller.
inline lang::Ref<window::Event> inputEvent(int id, int x = 0, int y = 0, int key = 0, lang::Object* target = nullptr) {
    lang::Ref<window::Event> e = lang::Ref<window::Event>::adopt(new window::Event(target, id, nullptr));
    e->x = x;
    e->y = y;
    e->key = key;
    return e;
}

// An action event whose argument is the text.
inline lang::Ref<window::Event> actionEvent(const char* text, lang::Object* target) {
    lang::Ref<lang::String> arg = lang::Ref<lang::String>::adopt(new lang::String(text));
    return lang::Ref<window::Event>::adopt(new window::Event(target, window::Event::ACTION_EVENT, arg.get()));
}

// Runs the main thread's work and the event loop until what was posted so far has been handled. A quit
// asked for before (a frame's destroy asks for one) does not cut it short.
inline void pumpMainLoop() {
    platform::ClearQuitRequest();
    platform::PostToMainTask([] { PostQuitMessage(0); });
    window::RunEventLoop();
    while (platform::RunMainTasks() > 0) {
    }
    platform::ClearQuitRequest();
}

// Waits (serving the main thread's work) until done() holds or about 10 s have passed.
inline bool eventually(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        platform::RunMainTasks();
        platform::WaitForMainTasks(1);
    }
    return true;
}

// An 800 x 600 frame on SDL's offscreen driver, held by the test.
inline lang::Ref<window::Frame> offscreenFrame() {
    lang::Ref<window::Frame> frame = lang::Ref<window::Frame>::adopt(new window::Frame);
    EXPECT_TRUE(frame->create(nullptr, util::RectangleNM(0, 0, 800, 600)));
    return frame;
}

}  // namespace fixtures
