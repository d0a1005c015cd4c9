#pragma once
// The render thread's clock in a build of the game that measures itself: the system's time and sleep,
// and for every frame a record of when its work began (milliseconds of CLOCK_MONOTONIC, which every
// process of the machine shares, so a test can tell which frames fell into play) and the processor
// time that the render thread and the main thread spent on it until the render thread slept again
// (the main thread repaints what the frame changed). A frame that had no time to sleep runs on into
// the next record.
//
//     FrameTimeRecorder recorder;          // on the main thread
//     const int status = Startup::run(&recorder);
//     recorder.write(path);

#include <ctime>
#include <string>
#include <vector>

#include "engine/FrameClock.h"

class FrameTimeRecorder : public sprite::FrameClock {
public:
    struct Frame {
        double startMs;
        double wallUs;
        double cpuUs;
    };

    // Made on the main thread, whose processor clock it reads.
    FrameTimeRecorder();

    unsigned long now() override;
    // Render thread: ends the frame under way, sleeps, begins the next.
    void sleep(long ms) override;

    // Once the render thread has ended: "start_ms wall_us cpu_us" per frame; false when the file cannot
    // be written.
    bool write(const std::string& path) const;
    const std::vector<Frame>& frames() const { return frames_; }

private:
    // Processor time of the render and main threads, in microseconds.
    double cpuNow() const;

    clockid_t mainThreadClock_{};
    bool started_ = false;
    double startMs_ = 0, startCpu_ = 0;
    std::vector<Frame> frames_;
};
