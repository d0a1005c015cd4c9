/*
 * Runs work on a std::thread and lets others wait for its end through the object's monitor.
 * start() takes a reference for the task; body() does the work, clears running_ and signals under
 * the monitor, then gives the reference back. running_ tells whether work is going on. task_,
 * guarded by taskMutex_, must still be joined or detached after the work has ended, which reapTask
 * does.
 */
#include "corelib/lang/Thread.h"

#include <chrono>

#include "corelib/lang/Lock.h"
#include "corelib/platform/Platform.h"

namespace lang {

Thread::Thread() : target_(this) {}

Thread::Thread(Runnable* target) : target_(target ? target : this) {
    if (target_ != this) target_->addRef();
}

Thread::~Thread() {
    reapTask();
    if (target_ != this) target_->release();
}

// Joins a finished task; when the last reference was dropped by the task itself, it cannot join itself
// and lets its own end go.
void Thread::reapTask() {
    std::lock_guard<std::mutex> lock(taskMutex_);
    if (!task_.joinable()) return;
    if (task_.get_id() == std::this_thread::get_id()) {
        task_.detach();
    } else {
        task_.join();
    }
}

void Thread::start() {
    Lock lock(*this, true);
    if (running_.load()) return;
    // Assigning to a std::thread that is still joinable would terminate the program, so the
    // finished task is joined first. This comes before taskLock because reapTask locks the same
    // non-recursive mutex.
    reapTask();
    running_.store(true);
    addRef();  // the task's own reference, given back at its end
    std::lock_guard<std::mutex> taskLock(taskMutex_);
    task_ = std::thread([this] { body(); });
}

void Thread::body() {
    run();
    {
        Lock lock(*this, true);
        running_.store(false);
        notifyAll();
    }
    // Outside the Lock's scope, since this may destroy the object whose monitor the Lock has to
    // leave.
    release();
}

void Thread::run() {
    if (target_ != this) target_->run();
}

bool Thread::onOwnTask() {
    std::lock_guard<std::mutex> lock(taskMutex_);
    return task_.joinable() && task_.get_id() == std::this_thread::get_id();
}

bool Thread::join(long ms) {
    if (!running_.load() || onOwnTask()) return !running_.load();
    const long limit = ms == 0 ? 3003 : ms;
    const unsigned long end = timeGetTime() + static_cast<unsigned long>(limit);
    const bool serveMain = platform::IsMainThread();
    Lock lock(*this, true);
    while (running_.load()) {
        const unsigned long now = timeGetTime();
        if (now >= end) return false;
        if (serveMain) {
            // The monitor is let go meanwhile, because body() needs it to report the end.
            unsync();
            platform::RunMainTasks();
            sync();
            if (!running_.load()) break;
        }
        const long step = static_cast<long>(end - now);
        wait(serveMain && step > 5 ? 5 : step);
    }
    return true;
}

void Thread::join() {
    if (onOwnTask()) return;
    const bool serveMain = platform::IsMainThread();
    {
        Lock lock(*this, true);
        while (running_.load()) {
            if (serveMain) {
                unsync();
                platform::RunMainTasks();
                sync();
                if (!running_.load()) break;
                wait(5);
            } else {
                wait();
            }
        }
    }
    reapTask();
}

void Thread::sleep(long ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 0 : ms)); }

}  // namespace lang
