/*
 * Lets any thread hand work to the main thread through one process-wide queue, which RunMainTasks
 * empties. CallFromMainTask also blocks its caller until the task has run or been dropped. Closing
 * the queue drops what is waiting and so releases blocked callers; opening it accepts tasks again.
 * A quit request is a flag plus an empty task that wakes the loop.
 */
#include "corelib/platform/MainTask.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "corelib/lang/Exception.h"

namespace platform {
namespace {

struct Queue {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::function<void()>> tasks;
    std::function<void()> wake;
    bool closed = false;
};

Queue& queue() {
    static Queue* q = new Queue;  // never destroyed: threads may still call in during exit
    return *q;
}

std::atomic<bool> gQuit{false};

std::thread::id& mainThreadId() {
    // The first caller's thread is recorded, and gMainThreadKnown makes that first call during
    // static initialisation. SetMainThread overwrites it.
    static std::thread::id id = std::this_thread::get_id();
    return id;
}
// Static initialisation runs on the thread that starts the program.
const bool gMainThreadKnown = (mainThreadId(), true);

// One call's state, shared by the waiting caller and the queued task.
struct Call {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    // Stays false when the task was dropped or threw, while finished becomes true in those cases
    // too.
    bool ran = false;
};

}  // namespace

bool IsMainThread() { return std::this_thread::get_id() == mainThreadId(); }
void SetMainThread() { mainThreadId() = std::this_thread::get_id(); }

void PostToMainTask(std::function<void()> task) {
    Queue& q = queue();
    std::function<void()> wake;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (q.closed) return;
        q.tasks.push_back(std::move(task));
        // Copied under the lock but called after it is released, so the hook may itself use the
        // queue without deadlock.
        wake = q.wake;
    }
    q.arrived.notify_all();
    if (wake) wake();
}

int RunMainTasks() {
    Queue& q = queue();
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> lock(q.mutex);
            if (q.tasks.empty()) return ran;
            // The task runs unlocked and may post others; those run in this same call, which
            // returns once the queue is empty.
            task = std::move(q.tasks.front());
            q.tasks.pop_front();
        }
        RunReportingFailure("a main-thread task", task);
        ++ran;
    }
}

bool RunReportingFailure(const char* what, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (lang::Exception* e) {
        std::fprintf(stderr, "quenwick: %s failed: %s\n", what, e->getMessage().c_str());
        // Exceptions of this type are thrown by pointer, so the catcher must release them.
        e->release();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quenwick: %s failed: %s\n", what, e.what());
    }
    return false;
}

bool WaitForMainTasks(long ms) {
    Queue& q = queue();
    std::unique_lock<std::mutex> lock(q.mutex);
    // The predicate returns at once if tasks already wait, and ignores spurious wakeups.
    return q.arrived.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms),
                              [&] { return !q.tasks.empty(); });
}

void SetMainLoopWakeup(std::function<void()> wake) {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.wake = std::move(wake);
}

void CloseMainTasks() {
    Queue& q = queue();
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        q.closed = true;
        dropped.swap(q.tasks);
    }
    // Dropping a waiting call's task wakes its caller with "not run".
    dropped.clear();
}

void OpenMainTasks() {
    Queue& q = queue();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.closed = false;
}

bool QuitRequested() { return gQuit.load(); }
void ClearQuitRequest() { gQuit.store(false); }

}  // namespace platform

bool CallFromMainTask(const std::function<void()>& fn) {
    if (platform::IsMainThread()) {
        // Queuing here would make the main thread wait for itself. An exception from fn reaches
        // the caller on this path, whereas a queued one is reported by RunMainTasks and gives
        // false.
        fn();
        return true;
    }
    auto call = std::make_shared<platform::Call>();
    // The guard's destruction signals the caller, whether the task ran or was dropped unrun.
    struct Signal {
        std::shared_ptr<platform::Call> call;
        ~Signal() {
            if (!call) return;
            {
                std::lock_guard<std::mutex> lock(call->mutex);
                call->finished = true;
            }
            call->done.notify_all();
        }
    };
    auto signal = std::make_shared<Signal>();
    signal->call = call;
    // Capturing fn by reference works because this function does not return before the task has
    // run or been destroyed.
    platform::PostToMainTask([signal, &fn] {
        fn();
        std::lock_guard<std::mutex> lock(signal->call->mutex);
        signal->call->ran = true;
    });
    // Without this the local reference would keep Signal alive and the wait below would never end.
    signal.reset();
    std::unique_lock<std::mutex> lock(call->mutex);
    call->done.wait(lock, [&] { return call->finished; });
    return call->ran;
}

void* CallFromMainTask(platform::MainTaskFn fn, void* arg) {
    // Remains null if the task did not run.
    void* result = nullptr;
    CallFromMainTask([&] { result = fn(arg); });
    return result;
}

void PostQuitMessage(int) {
    // Set before posting, so the loop that wakes already sees it.
    platform::gQuit.store(true);
    platform::PostToMainTask([] {});
}
