/*
 * Implements the reference count and the monitor behind every object. The count starts at 1, and
 * release deletes the object when it drops the last reference; the monitor is built by the first
 * call that needs it and dies with the object. One mutex guards the monitor's state, with one
 * condition variable for threads entering and another for threads awaiting a signal.
 */
#include "corelib/lang/Object.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "corelib/lang/String.h"

namespace lang {

// A recursive monitor that can be left completely for a wait and entered again at the same depth.
class Monitor {
public:
    void enter() {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto me = std::this_thread::get_id();
        if (depth_ > 0 && owner_ == me) {
            ++depth_;
            return;
        }
        entry_.wait(lock, [&] { return depth_ == 0; });
        owner_ = me;
        depth_ = 1;
    }

    void exit() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (depth_ == 0 || owner_ != std::this_thread::get_id()) return;
        if (--depth_ == 0) {
            owner_ = std::thread::id();
            lock.unlock();
            entry_.notify_one();
        }
    }

    bool heldByMe() {
        std::lock_guard<std::mutex> lock(mutex_);
        return depth_ > 0 && owner_ == std::this_thread::get_id();
    }

    void wait(long ms) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto me = std::this_thread::get_id();
        // The full depth is given up and later restored: a thread that entered three times waits
        // at depth 0 and returns at depth 3, so its three exits still balance. The re-entry below
        // has no time limit, even when ms has one.
        const int held = (depth_ > 0 && owner_ == me) ? depth_ : 0;
        if (held) {
            depth_ = 0;
            owner_ = std::thread::id();
            entry_.notify_one();
        }
        // A waiter is woken by a broadcast only if the count moves after this point, so an earlier
        // notifyAll does not release it.
        const uint64_t generation = broadcast_;
        ++waiters_;
        waitedOnce_ = true;
        auto woken = [&] { return pending_ || broadcast_ != generation; };
        if (ms >= Object::kInfinite) {
            signal_.wait(lock, woken);
        } else {
            signal_.wait_for(lock, std::chrono::milliseconds(ms < 0 ? 0 : ms), woken);
        }
        // A broadcast leaves the pending signal untouched; otherwise the one thread that got
        // through clears it and the rest keep waiting.
        if (broadcast_ == generation && pending_) pending_ = false;
        --waiters_;
        if (held) {
            entry_.wait(lock, [&] { return depth_ == 0; });
            owner_ = me;
            depth_ = held;
        }
    }

    void notify() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Before anyone has waited there is no signal to leave.
            if (waitedOnce_) pending_ = true;
        }
        signal_.notify_one();
    }

    void notifyAll() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (waiters_ > 0) {
                ++broadcast_;
            } else if (waitedOnce_) {
                pending_ = true;
            }
        }
        signal_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable entry_;
    std::condition_variable signal_;
    std::thread::id owner_;
    int depth_ = 0;
    int waiters_ = 0;
    bool pending_ = false;  // at most one signal waits for a later wait
    bool waitedOnce_ = false;
    uint64_t broadcast_ = 0;
};

Object::Object() = default;

Object::Object(const Object&) : ObjectI() {}

Object::~Object() { delete monitor_.load(std::memory_order_acquire); }

Monitor& Object::monitor() {
    Monitor* m = monitor_.load(std::memory_order_acquire);
    if (!m) {
        auto* fresh = new Monitor;
        // Two threads may both build a monitor. The exchange installs one; on failure it loads the
        // winner into m, which the loser returns after deleting its own.
        if (monitor_.compare_exchange_strong(m, fresh, std::memory_order_acq_rel)) {
            m = fresh;
        } else {
            delete fresh;
        }
    }
    return *m;
}

void Object::addRef() { count_.fetch_add(1, std::memory_order_relaxed); }

bool Object::tryAddRef() {
    int32_t count = count_.load(std::memory_order_relaxed);
    while (count > 0) {
        // A failed exchange reloads count, so a drop to 0 meanwhile ends the loop. A plain
        // increment could hand out an object already being deleted.
        if (count_.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) return true;
    }
    return false;
}

void Object::release() {
    // fetch_sub yields the count before the decrement, so 1 means this was the last reference. The
    // acquire-release order makes other threads' writes before their releases visible to the
    // destructor.
    if (count_.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete this;
}

void Object::sync() { monitor().enter(); }
void Object::unsync() { monitor().exit(); }
bool Object::holdsMonitor() const {
    Monitor* m = monitor_.load(std::memory_order_acquire);
    return m && m->heldByMe();
}
int Object::hashValue() const { return 0; }
bool Object::equals(const Object& other) const { return this == &other; }
String Object::toString() { return String("lang.Object"); }
void Object::wait() { wait(kInfinite); }
void Object::wait(long ms) { monitor().wait(ms); }
void Object::notify() { monitor().notify(); }
void Object::notifyAll() { monitor().notifyAll(); }

bool Object::typeof(const char* name) const { return nameIs(name, "Object"); }
const char* Object::classname() const { return "Object"; }

bool Object::nameIs(const char* name, const char* own) { return name && std::strcmp(name, own) == 0; }

}  // namespace lang
