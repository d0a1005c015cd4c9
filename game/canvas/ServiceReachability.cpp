/*
 * Runs the blocking reachability test on a worker thread that reports through two atomics; it
 * never takes mutex_, which is why it can be joined with the lock held.
 */
#include "game/canvas/ServiceReachability.h"

#include "corelib/net/URL.h"

ServiceReachability::~ServiceReachability() {
    wait();
}

void ServiceReachability::refresh() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (running_) return;
    if (worker_.joinable()) worker_.join();
    running_ = true;
    worker_ = std::thread([this] {
        reachable_ = net::URL::checkConnected();
        running_ = false;
    });
}

void ServiceReachability::wait() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (worker_.joinable()) worker_.join();
}
