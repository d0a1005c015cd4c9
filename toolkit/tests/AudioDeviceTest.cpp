// The sound library on a real output device (OpenAL Soft's null output in the test environment), with
// its own streaming thread.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "corelib/platform/MainTask.h"
#include "toolkit/AudioClip.h"
#include "toolkit/tests/TestSounds.h"

using lang::Ref;
using window::AudioClip;
using window::SoundSystem;

// A failed start must leave the library plainly unstarted: the flag stays false, and loading and
// playing a clip afterwards are refused without a queued task.
TEST(AudioDeviceTest, WithoutADeviceTheStartFailsAndClipsStaySilent) {
    SoundSystem::Config config;
    config.device = "no such device";
    EXPECT_FALSE(AudioClip::initialize(config));
    EXPECT_FALSE(AudioClip::s_bInitialized);
    const std::vector<uint8_t> wav = testsound::wav16(testsound::tone(441, 22050, 0.5, 0.5, 0.5), 22050);
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    EXPECT_FALSE(clip->load(wav.data(), static_cast<int>(wav.size()), AudioClip::CLIP_SAMPLE));
    clip->play();
    // No task run shows that play() on a clip without a loaded sound queued nothing.
    EXPECT_EQ(platform::RunMainTasks(), 0);
    EXPECT_FALSE(clip->getStatus());
}

TEST(AudioDeviceTest, StreamingThreadFeedsAStreamToItsEnd) {
    ASSERT_TRUE(AudioClip::initialize(nullptr, -1, 0));
    // The single deinitialize() at the end undoes both starts, as the last check shows, so starts
    // are not counted.
    EXPECT_TRUE(AudioClip::initialize(nullptr, -1, 0)) << "a second start changes nothing";
    const std::vector<uint8_t> ogg = testsound::oggVorbis(testsound::tone(440, 44100, 0.2, 0.5, 0.5), 44100);
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    ASSERT_TRUE(clip->load(ogg.data(), static_cast<int>(ogg.size()), AudioClip::CLIP_STREAM));
    clip->play();
    // Runs the main tasks queued so far, so that the status read next already reflects play().
    platform::RunMainTasks();
    EXPECT_TRUE(clip->getStatus());
    // The device plays in real time; the stream lasts 0.2 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline only keeps a stream that never ends from hanging the test; normally the status
    // ends the loop.
    while (clip->getStatus() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(clip->getStatus());
    // The clip is let go before the shutdown, so that its release happens while the library is
    // still running.
    clip.reset();
    AudioClip::deinitialize();
    EXPECT_FALSE(SoundSystem::isStarted());
}

namespace {

bool within(std::chrono::seconds limit, bool (*holds)()) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is read before the clock, so one that already holds succeeds even with a limit
    // of zero, and false is returned only after a failed reading.
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool resting() {
    return !SoundSystem::isMixing();
}

}  // namespace

// A silent device that went on mixing would cost the processor time for nothing.
TEST(AudioDeviceTest, TheDeviceRestsWhileNothingIsAudible) {
    ASSERT_TRUE(AudioClip::initialize(nullptr, -1, 0));
    EXPECT_TRUE(within(std::chrono::seconds(10), resting)) << "nothing played yet";
    const std::vector<uint8_t> wav = testsound::wav16(testsound::tone(441, 22050, 0.2, 0.5, 0.5), 22050);
    const std::vector<uint8_t> ogg = testsound::oggVorbis(testsound::tone(440, 44100, 0.2, 0.5, 0.5), 44100);
    Ref<AudioClip> sample = Ref<AudioClip>::adopt(new AudioClip);
    Ref<AudioClip> stream = Ref<AudioClip>::adopt(new AudioClip);
    ASSERT_TRUE(sample->load(wav.data(), static_cast<int>(wav.size()), AudioClip::CLIP_SAMPLE));
    ASSERT_TRUE(stream->load(ogg.data(), static_cast<int>(ogg.size()), AudioClip::CLIP_STREAM));
    // One clip at a time, each starting from a resting device, so both kinds must wake it by
    // themselves.
    for (AudioClip* clip : {sample.get(), stream.get()}) {
        clip->play();
        platform::RunMainTasks();
        EXPECT_TRUE(SoundSystem::isMixing()) << "a sound wakes the device";
        EXPECT_TRUE(within(std::chrono::seconds(10), resting)) << "and once it has ended the device rests";
        EXPECT_FALSE(clip->getStatus());
    }
    // A paused stream is silent; resumed, it plays to its end.
    stream->loop();
    platform::RunMainTasks();
    stream->pause();
    platform::RunMainTasks();
    EXPECT_TRUE(within(std::chrono::seconds(10), resting));
    stream->loop();
    platform::RunMainTasks();
    EXPECT_TRUE(SoundSystem::isMixing());
    // The stream was started with loop(), so the test stops it instead of waiting for an end.
    stream->stop();
    platform::RunMainTasks();
    sample.reset();
    stream.reset();
    AudioClip::deinitialize();
}

TEST(AudioDeviceTest, AlternativeOutputOpensTheFirstDeviceThatWorks) {
    // Only the start itself is checked; shutting down again keeps the shared static state from
    // reaching another test.
    ASSERT_TRUE(AudioClip::initialize(nullptr, 50, 1));
    AudioClip::deinitialize();
}
