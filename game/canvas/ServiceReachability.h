#pragma once
// Whether the score service's host answers, found out on a thread of its own: the test blocks for up
// to two seconds, which the frame tick, holding the canvas monitor, must never wait for. The canvas
// asks for a fresh answer when a game starts and reads the last one when the game is over.

#include <atomic>
#include <mutex>
#include <thread>

class ServiceReachability {
public:
    ServiceReachability() = default;
    // Waits for a test under way.
    ~ServiceReachability();
    ServiceReachability(const ServiceReachability&) = delete;
    ServiceReachability& operator=(const ServiceReachability&) = delete;

    // Starts a test unless one is under way; returns at once.
    void refresh();
    // The last test's answer; false before any test has finished.
    bool reachable() const { return reachable_; }
    // Waits for a test under way (tests use it to read a settled answer).
    void wait();

private:
    std::mutex mutex_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> reachable_{false};
};
