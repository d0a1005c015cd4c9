/*
 * Runs the loop that takes one event at a time from the canvas's queue, has the canvas process it,
 * releases it and waits for the next. The queue's monitor is held for taking and waiting, not
 * during processing, so new events can be queued meanwhile.
 */
#include "engine/InputThread.h"

#include "corelib/lang/Exception.h"
#include "corelib/lang/Lock.h"
#include "engine/GameCanvas.h"

namespace sprite {

InputThread::InputThread(GameCanvas* canvas) : canvas_(canvas) {
    canvas_->addRef();
    start();
}

InputThread::~InputThread() = default;

void InputThread::requestStop() {
    stop_ = true;
    // Notifying under the monitor means a waiter that has just seen stop_ unset is already waiting
    // and gets the wake-up.
    lang::Lock queue(canvas_->eventQueue_, true);
    canvas_->eventQueue_.notifyAll();
}

bool InputThread::takeEvent() {
    lang::Lock queue(canvas_->eventQueue_, true);
    if (canvas_->eventQueue_.size() == 0) return false;
    lang::Object* first = canvas_->eventQueue_.elementAtUnsafe(0);
    // Taken before the removal, which gives up the queue's own hold on the event.
    first->addRef();
    canvas_->currentEvent_ = static_cast<window::Event*>(first);
    canvas_->eventQueue_.removeElementAt(0);
    return true;
}

void InputThread::run() {
    while (!stop_) {
        try {
            takeEvent();
            // Once even without an event: processEvent accepts a null current event.
            struct ReleaseCurrent {
                GameCanvas* canvas;
                ~ReleaseCurrent() { lang::releaseAndClear(canvas->currentEvent_); }
            } releaseCurrent{canvas_};
            canvas_->processEvent();
        } catch (lang::Exception* e) {
            e->release();
        }
        waitForEvent();
    }
    canvas_->eventQueue_.removeAllElements();
    // Last, since the queue belongs to the canvas and this may be its final reference.
    canvas_->release();
}

void InputThread::waitForEvent() {
    lang::Lock queue(canvas_->eventQueue_, true);
    while (canvas_->eventQueue_.size() == 0 && !stop_) canvas_->eventQueue_.wait(kWakeUpMs);
}

}  // namespace sprite
