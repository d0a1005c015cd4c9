#pragma once
// Hands the canvas's queued input events to processEvent, one at a time and in arrival order. With an
// empty queue it waits on the queue's monitor, woken by every new event and by a stop request, and at
// the latest after 3 s.

#include <atomic>

#include "corelib/lang/Thread.h"

namespace sprite {

class GameCanvas;

class InputThread : public lang::Thread {
public:
    static constexpr long kWakeUpMs = 3000;

    // Starts at once. Holds the canvas until run ends, so that the canvas outlives the thread.
    explicit InputThread(GameCanvas* canvas);
    ~InputThread() override;

    // Any thread: sets the stop flag and wakes the wait; the loop ends after the event under way.
    void requestStop();
    void run() override;
    // Under the queue's monitor, while the queue is empty and no stop is asked for.
    void waitForEvent();

    bool typeof(const char* name) const override { return nameIs(name, "InputThread") || Thread::typeof(name); }
    const char* classname() const override { return "InputThread"; }

private:
    // The canvas's current event: the queue's first, taken out; false when the queue is empty.
    bool takeEvent();

    GameCanvas* canvas_;
    std::atomic<bool> stop_{false};
};

}  // namespace sprite
