/*
 * Queues named jobs and works them off on up to the given number of threads, the calling thread
 * among them, then throws the first recorded error by job order under its job's name.
 */
#include "tools/contentgen/JobRunner.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <thread>

namespace contentgen {

void JobRunner::add(std::string name, std::function<void()> job) {
    jobs_.push_back({std::move(name), std::move(job)});
}

void JobRunner::run(int threads) {
    std::vector<std::string> errors(jobs_.size());
    std::atomic<size_t> next{0};
    auto worker = [&] {
        // The atomic counter gives each index to one worker, so each job writes its own errors
        // slot without a lock.
        for (size_t i = next++; i < jobs_.size(); i = next++) {
            try {
                jobs_[i].work();
            } catch (const std::exception& e) {
                errors[i] = e.what();
            }
        }
    };
    std::vector<std::thread> pool;
    const int count = std::max(1, std::min(threads, int(jobs_.size())));
    for (int t = 1; t < count; ++t) pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool) t.join();
    for (size_t i = 0; i < jobs_.size(); ++i)
        if (!errors[i].empty()) throw std::runtime_error(jobs_[i].name + ": " + errors[i]);
}

}  // namespace contentgen
