#pragma once
// Runs the generator's independent jobs on a few threads. The first failure, by job order, is
// reported with the job's name once every job has finished.

#include <functional>
#include <string>
#include <vector>

namespace contentgen {

class JobRunner {
public:
    // Jobs start in the order they were added; add the long ones first.
    void add(std::string name, std::function<void()> job);
    void run(int threads);

private:
    struct Job {
        std::string name;
        std::function<void()> work;
    };
    std::vector<Job> jobs_;
};

}  // namespace contentgen
