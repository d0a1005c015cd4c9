#pragma once
// Threads that stop cooperatively: no thread is ever killed; restarting or destroying one joins it.

#include <atomic>
#include <mutex>
#include <thread>

#include "corelib/lang/Object.h"

namespace lang {

// Work for a thread. Implementers are objects: they forward addRef and release to their object part.
class Runnable {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    virtual void run() = 0;

protected:
    ~Runnable() = default;
};

class Thread : public Object, public Runnable {
public:
    // Without a target a subclass overrides run().
    Thread();
    // Runs target (a reference is kept).
    explicit Thread(Runnable* target);
    ~Thread() override;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void addRef() override { Object::addRef(); }
    void release() override { Object::release(); }

    // Starts the work on a new thread; nothing when it is already running.
    void start();
    // The work: the target's run(), or a subclass's own.
    void run() override;
    // Waits at most ms for the work to end (0 means 3003 ms); true when it has ended.
    bool join(long ms);
    // Waits without limit. On the main thread, queued main-thread work keeps running meanwhile, so a
    // thread that waits for the main thread can still finish.
    void join();
    bool isRunning() const { return running_.load(); }

    static void sleep(long ms);

    bool typeof(const char* name) const override {
        return nameIs(name, "Thread") || nameIs(name, "Runnable") || Object::typeof(name);
    }
    const char* classname() const override { return "Thread"; }

private:
    void body();
    bool onOwnTask();
    void reapTask();

    Runnable* target_;
    std::atomic<bool> running_{false};
    std::mutex taskMutex_;
    std::thread task_;
};

}  // namespace lang
