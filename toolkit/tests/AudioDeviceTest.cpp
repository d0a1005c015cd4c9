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

TEST(AudioDeviceTest, WithoutADeviceTheStartFailsAndClipsStaySilent) {
    SoundSystem::Config config;
    config.device = "no such device";
    EXPECT_FALSE(AudioClip::initialize(config));
    EXPECT_FALSE(AudioClip::s_bInitialized);
    const std::vector<uint8_t> wav = testsound::wav16(testsound::tone(441, 22050, 0.5, 0.5, 0.5), 22050);
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    EXPECT_FALSE(clip->load(wav.data(), static_cast<int>(wav.size()), AudioClip::CLIP_SAMPLE));
    clip->play();
    EXPECT_EQ(platform::RunMainTasks(), 0);
    EXPECT_FALSE(clip->getStatus());
}

TEST(AudioDeviceTest, StreamingThreadFeedsAStreamToItsEnd) {
    ASSERT_TRUE(AudioClip::initialize(nullptr, -1, 0));
    EXPECT_TRUE(AudioClip::initialize(nullptr, -1, 0)) << "a second start changes nothing";
    const std::vector<uint8_t> ogg = testsound::oggVorbis(testsound::tone(440, 44100, 0.2, 0.5, 0.5), 44100);
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    ASSERT_TRUE(clip->load(ogg.data(), static_cast<int>(ogg.size()), AudioClip::CLIP_STREAM));
    clip->play();
    platform::RunMainTasks();
    EXPECT_TRUE(clip->getStatus());
    // The device plays in real time; the stream lasts 0.2 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clip->getStatus() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(clip->getStatus());
    clip.reset();
    AudioClip::deinitialize();
    EXPECT_FALSE(SoundSystem::isStarted());
}

TEST(AudioDeviceTest, AlternativeOutputOpensTheFirstDeviceThatWorks) {
    ASSERT_TRUE(AudioClip::initialize(nullptr, 50, 1));
    AudioClip::deinitialize();
}
