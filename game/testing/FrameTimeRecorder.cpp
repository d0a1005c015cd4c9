/*
 * Times each frame from the end of one sleep to the start of the next, so the sleep itself is left
 * out.
 */
#include "game/testing/FrameTimeRecorder.h"

#include <pthread.h>

#include <cstdio>

namespace {

double microseconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

}  // namespace

FrameTimeRecorder::FrameTimeRecorder() {
    pthread_getcpuclockid(pthread_self(), &mainThreadClock_);
    // Room for 16384 frames up front, so that growing the list does not disturb the measurement
    // before then.
    frames_.reserve(1 << 14);
}

unsigned long FrameTimeRecorder::now() {
    return sprite::FrameClock::system().now();
}

double FrameTimeRecorder::cpuNow() const {
    // The first clock is the calling thread's, so this belongs on the render thread.
    return microseconds(CLOCK_THREAD_CPUTIME_ID) + microseconds(mainThreadClock_);
}

void FrameTimeRecorder::sleep(long ms) {
    // The first sleep has no frame before it and only starts the timing.
    if (started_) {
        const double endMs = microseconds(CLOCK_MONOTONIC) / 1e3;
        frames_.push_back({startMs_, (endMs - startMs_) * 1e3, cpuNow() - startCpu_});
    }
    sprite::FrameClock::system().sleep(ms);
    started_ = true;
    startMs_ = microseconds(CLOCK_MONOTONIC) / 1e3;
    startCpu_ = cpuNow();
}

bool FrameTimeRecorder::write(const std::string& path) const {
    FILE* out = std::fopen(path.c_str(), "w");
    if (!out) return false;
    for (const Frame& f : frames_) std::fprintf(out, "%.3f %.1f %.1f\n", f.startMs, f.wallUs, f.cpuUs);
    return std::fclose(out) == 0;
}
