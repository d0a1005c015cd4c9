/*
 * Brings the sound library up without a streaming thread, and mixes interleaved stereo on the
 * test's own thread in slices of at most 512 frames.
 */
#include "toolkit/tests/LoopbackFixture.h"

#include <algorithm>

#include "corelib/platform/MainTask.h"

using window::AudioClip;
using window::SoundSystem;

void LoopbackTest::SetUp() {
    SoundSystem::Config config;
    config.loopback = true;
    config.loopbackRate = kRate;
    config.streamingThread = false;
    ASSERT_TRUE(AudioClip::initialize(config));
}

void LoopbackTest::TearDown() {
    // Tasks the test left queued must run while the sound library is still up.
    platform::RunMainTasks();
    AudioClip::deinitialize();
}

std::vector<float> LoopbackTest::render(double seconds) {
    const size_t frames = static_cast<size_t>(seconds * kRate);
    std::vector<float> out(frames * 2);
    for (size_t done = 0; done < frames;) {
        SoundSystem::pumpStreams();
        const size_t slice = std::min<size_t>(512, frames - done);
        SoundSystem::renderLoopback(out.data() + done * 2, static_cast<int>(slice));
        done += slice;
    }
    return out;
}
