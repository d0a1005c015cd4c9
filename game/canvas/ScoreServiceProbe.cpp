/*
 * Runs one blocking check at a time on a worker thread; running_, reachable_ and worker_ are
 * shared under mutex_, and waitForAnswer sleeps until probe clears running_.
 */
#include "game/canvas/ScoreServiceProbe.h"

#include "corelib/net/URL.h"

ScoreServiceProbe::ScoreServiceProbe() : ScoreServiceProbe(&net::URL::checkConnected) {
}

ScoreServiceProbe::ScoreServiceProbe(Check check) : check_(check) {
}

ScoreServiceProbe::~ScoreServiceProbe() {
    std::thread worker;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taken out here and joined after the lock is released, because probe needs the mutex to
        // store its answer and end.
        worker = std::move(worker_);
    }
    if (worker.joinable()) worker.join();
}

void ScoreServiceProbe::refresh() {
    std::thread finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_) return;
        running_ = true;
        // The last probe has given its answer: its thread is ending, and is joined outside the lock.
        finished = std::move(worker_);
        // Assigning over a joinable std::thread would terminate the program, hence the move above.
        worker_ = std::thread(&ScoreServiceProbe::probe, this);
    }
    if (finished.joinable()) finished.join();
}

bool ScoreServiceProbe::reachable() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reachable_;
}

void ScoreServiceProbe::waitForAnswer() {
    std::unique_lock<std::mutex> lock(mutex_);
    answered_.wait(lock, [this] { return !running_; });
}

void ScoreServiceProbe::probe() {
    // Runs without the lock, so reachable does not wait for the test.
    const bool answer = check_();
    std::lock_guard<std::mutex> lock(mutex_);
    reachable_ = answer;
    running_ = false;
    answered_.notify_all();
}
