#pragma once
// The canvas's clock: ticks at the canvas's frame interval, steps the canvas (nextFrame) and has the
// main thread repaint what changed (doUpdate). The frame clock is absolute (start + interval x ticks);
// a tick 40 ms or more behind skips its repaint, at most twice in a row, and one more than 200 ms
// behind resets the clock, so that missed time is not made up.

#include <atomic>

#include "corelib/lang/Thread.h"

namespace sprite {

class GameCanvas;

class RenderThread : public lang::Thread {
public:
    static constexpr long kSkipLateness = 40;
    static constexpr int kMostSkipsInARow = 2;
    static constexpr long kResetLateness = 200;

    // Starts at once. Holds the canvas until run ends, so that the canvas outlives the thread.
    explicit RenderThread(GameCanvas* canvas);
    ~RenderThread() override;

    // Any thread: the loop ends after the tick under way.
    void requestStop() { stop_ = true; }
    void run() override;

    bool typeof(const char* name) const override { return nameIs(name, "RenderThread") || Thread::typeof(name); }
    const char* classname() const override { return "RenderThread"; }

private:
    GameCanvas* canvas_;
    std::atomic<bool> stop_{false};
};

}  // namespace sprite
