/*
 * Runs a canvas's frame loop on its own thread: each pass steps the canvas, compares the clock
 * with the time the tick was due, then repaints or skips, and sleeps off any time left.
 */
#include "engine/RenderThread.h"

#include "corelib/lang/Exception.h"
#include "engine/FrameClock.h"
#include "engine/GameCanvas.h"

namespace sprite {

RenderThread::RenderThread(GameCanvas* canvas) : canvas_(canvas) {
    // Taken before start(), because run releases it at its end.
    canvas_->addRef();
    start();
}

RenderThread::~RenderThread() = default;

void RenderThread::run() {
    FrameClock& clock = canvas_->frameClock();
    const long interval = canvas_->frameInterval > 0 ? canvas_->frameInterval : 1;
    unsigned long t0 = clock.now();
    long ticks = 0;
    int skips = 0;
    while (!stop_) {
        try {
            canvas_->nextFrame();
            ++ticks;
            // Negative when behind.
            const long late = static_cast<long>(t0 + static_cast<unsigned long>(interval * ticks) - clock.now());
            // With interval 50 and t0 1000, tick 3 is due at 1150; at 1200 late is -50, so the
            // repaint is skipped.
            if (late <= -kSkipLateness && skips < kMostSkipsInARow) {
                ++skips;
            } else {
                canvas_->doUpdate();
                skips = 0;
            }
            if (late < -kResetLateness) {
                t0 = clock.now() - static_cast<unsigned long>(interval * ticks);
            } else if (late > 0) {
                clock.sleep(late);
            }
        } catch (lang::Exception* e) {
            e->release();
            // The pause keeps a frame that throws every time from spinning the loop.
            clock.sleep(interval);
        }
    }
    canvas_->release();
}

}  // namespace sprite
