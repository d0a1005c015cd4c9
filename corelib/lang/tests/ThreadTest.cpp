/*
 * Checks the life of a thread object: starting, restarting, bounded and unbounded joins, and who
 * keeps it alive. The reference counts and the running task are independent, so a thread may
 * outlive its creator's reference, and a join on the main thread has to keep serving calls made to
 * that thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "corelib/lang/Thread.h"
#include "corelib/platform/MainTask.h"

namespace {

// Both bases are reference-counted, so addRef and release are forwarded to Object and a single
// count serves either view.
class Counter : public lang::Object, public lang::Runnable {
public:
    void addRef() override { Object::addRef(); }
    void release() override { Object::release(); }
    void run() override { ++runs; }
    std::atomic<int> runs{0};
};

// Runs until told to stop.
class Loop : public lang::Thread {
public:
    void run() override {
        while (!stop) lang::Thread::sleep(1);
    }
    std::atomic<bool> stop{false};
};

TEST(ThreadTest, RunsTheTargetAndCanBeStartedAgain) {
    auto* target = new Counter;
    auto* t = new lang::Thread(target);
    t->start();
    t->join();
    EXPECT_EQ(target->runs, 1);
    EXPECT_FALSE(t->isRunning());
    t->start();
    t->join();
    EXPECT_EQ(target->runs, 2);
    t->release();
    target->release();
}

TEST(ThreadTest, StartWhileRunningMakesNoSecondTask) {
    auto* t = new Loop;
    t->start();
    // The second start must be ignored; one join then suffices to end the only task.
    t->start();
    EXPECT_TRUE(t->isRunning());
    EXPECT_FALSE(t->join(20));  // bounded: still running
    t->stop = true;
    t->join();
    EXPECT_FALSE(t->isRunning());
    EXPECT_TRUE(t->join(0));  // ended: at once
    t->release();
}

TEST(ThreadTest, JoinOfANeverStartedThreadReturnsAtOnce) {
    auto* t = new lang::Thread;
    EXPECT_TRUE(t->join(0));
    t->join();
    t->release();
}

TEST(ThreadTest, LastReferenceDroppedByTheTaskItself) {
    // Static because a member function of a local class cannot use the test's automatic variables.
    static std::atomic<bool> destroyed;
    destroyed = false;
    struct SelfOwned : lang::Thread {
        ~SelfOwned() override { destroyed = true; }
    };
    auto* t = new SelfOwned;
    t->start();
    t->release();  // the task holds the last reference
    // The object may already be gone, so the test polls the flag, for at most 2000 short sleeps,
    // and does not touch the pointer.
    for (int i = 0; i < 2000 && !destroyed; ++i) lang::Thread::sleep(1);
    EXPECT_TRUE(destroyed);
}

TEST(ThreadTest, JoinOnTheMainThreadServesMainTasks) {
    // The thread waits for the main thread; a main thread that joins it must not deadlock.
    struct AsksMain : lang::Thread {
        void run() override { ran = CallFromMainTask([] {}); }
        std::atomic<bool> ran{false};
    };
    auto* t = new AsksMain;
    t->start();
    // run() blocks until the main thread executes its function, so this join must process such
    // calls while it waits.
    t->join();
    EXPECT_TRUE(t->ran);
    t->release();
}

}  // namespace
