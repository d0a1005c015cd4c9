#pragma once
// Whether the score service's host answers, found out in the background: a probe blocks for up to the
// reachability test's time-out, so the canvas never makes one on a thread that holds its monitor. It
// starts one at every game start and reads the last answer when a game ends or is quit.
//
// Any thread may call refresh and reachable; the destructor waits for a probe under way.

#include <condition_variable>
#include <mutex>
#include <thread>

class ScoreServiceProbe {
public:
    // The blocking test; net::URL::checkConnected unless a test gives another.
    using Check = bool (*)();

    ScoreServiceProbe();
    explicit ScoreServiceProbe(Check check);
    ~ScoreServiceProbe();
    ScoreServiceProbe(const ScoreServiceProbe&) = delete;
    ScoreServiceProbe& operator=(const ScoreServiceProbe&) = delete;

    // Starts a probe unless one is under way; returns at once.
    void refresh();
    // The answer of the last probe that finished; false before the first.
    bool reachable();
    // Until no probe is under way.
    void waitForAnswer();

private:
    void probe();

    Check check_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool running_ = false;
    bool reachable_ = false;
    std::thread worker_;
};
