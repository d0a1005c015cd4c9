/*
 * Checks on the mixed signal itself that a handle governs its own play and no later one, that
 * freeing a sample or restarting the system ends the plays that depended on it, and that channels
 * run out at a fixed number. Each test builds a tone as WAV bytes, makes a sample of it and plays
 * that. Sound advances only as render() mixes it, so a play goes on until the test has rendered
 * past its end.
 */
#include "toolkit/SoundSystem.h"

#include <gtest/gtest.h>

#include "toolkit/tests/LoopbackFixture.h"
#include "toolkit/tests/TestSounds.h"

using window::SoundSystem;

namespace {

std::unique_ptr<SoundSystem::Sample> sampleOf(const std::vector<uint8_t>& bytes) {
    return SoundSystem::createSample(bytes.data(), bytes.size());
}

}  // namespace

class SoundSystemTest : public LoopbackTest {};

TEST_F(SoundSystemTest, HandleOfAnEndedPlayNeverReachesTheNextPlayOnItsChannel) {
    auto shortTone = sampleOf(testsound::wav16(testsound::tone(441, 22050, 0.05, 0.5, 0.5), 22050));
    auto longTone = sampleOf(testsound::wav16(testsound::tone(882, 22050, 1.0, 0.5, 0.5), 22050));
    ASSERT_TRUE(shortTone && longTone);

    const int first = SoundSystem::play(*shortTone, {});
    ASSERT_GE(first, 0);
    // 0.1 s of mixing runs past the end of the 0.05 s tone, which frees its channel.
    render(0.1);
    EXPECT_FALSE(SoundSystem::isPlaying(first));

    const int second = SoundSystem::play(*longTone, {});
    ASSERT_GE(second, 0);
    // The remainder by kChannels names the channel. Two plays on one channel therefore differ in
    // the rest of the handle, which is how a stale one is told apart.
    EXPECT_EQ(first % SoundSystem::kChannels, second % SoundSystem::kChannels) << "the channel is reused";
    EXPECT_NE(first, second);
    const double before = testsound::rms(render(0.1), kRate, 0.0, 0.1);
    ASSERT_GT(before, 0.1);

    // Each of these calls would be heard if it reached the second play: silence from the volume,
    // the pause or the stop, another pitch from the frequency. The level and pitch measured below
    // cover all four.
    SoundSystem::setVolume(first, 0);
    SoundSystem::setFrequency(first, 5000);
    SoundSystem::setPaused(first, true);
    SoundSystem::stopChannel(first);
    EXPECT_FALSE(SoundSystem::isPlaying(first));
    EXPECT_FALSE(SoundSystem::isPaused(first));

    const std::vector<float> after = render(0.2);
    EXPECT_TRUE(SoundSystem::isPlaying(second));
    EXPECT_NEAR(testsound::rms(after, kRate, 0.0, 0.2), before, before * 0.05);
    EXPECT_NEAR(testsound::frequency(after, kRate, 0.0, 0.2), 882.0, 10.0);
}

TEST_F(SoundSystemTest, FreeingASoundSilencesItsChannelsAndStaleHandlesStayDead) {
    auto tone = sampleOf(testsound::wav16(testsound::tone(441, 22050, 1.0, 0.5, 0.5), 22050));
    ASSERT_TRUE(tone);
    const int channel = SoundSystem::play(*tone, {});
    ASSERT_TRUE(SoundSystem::isPlaying(channel));
    // Destroying the sample while it plays must end the play at once, before anything more is
    // mixed.
    tone.reset();
    EXPECT_FALSE(SoundSystem::isPlaying(channel));
    EXPECT_LT(testsound::rms(render(0.05), kRate, 0.0, 0.05), 1e-4);
    EXPECT_FALSE(SoundSystem::isPlaying(-1));
    EXPECT_FALSE(SoundSystem::isPlaying(0x7FFFFFFF));
}

TEST_F(SoundSystemTest, ThirtyTwoChannelsAtMost) {
    auto tone = sampleOf(testsound::wav16(testsound::tone(441, 22050, 1.0, 0.01, 0.01), 22050));
    ASSERT_TRUE(tone);
    // Nothing is rendered in this test, so no tone can end and give its channel back before the
    // last play is tried.
    for (int i = 0; i < SoundSystem::kChannels; ++i) ASSERT_GE(SoundSystem::play(*tone, {}), 0);
    EXPECT_EQ(SoundSystem::play(*tone, {}), -1);
}

TEST_F(SoundSystemTest, RestartMakesEarlierSoundsAndHandlesSilent) {
    auto tone = sampleOf(testsound::wav16(testsound::tone(441, 22050, 1.0, 0.5, 0.5), 22050));
    ASSERT_TRUE(tone);
    const int channel = SoundSystem::play(*tone, {});
    SoundSystem::stop();
    SoundSystem::Config config;
    config.loopback = true;
    config.streamingThread = false;
    ASSERT_TRUE(SoundSystem::start(config));
    EXPECT_FALSE(SoundSystem::isPlaying(channel));
    // A sample made before the restart cannot be played after it; the sound has to be created
    // again.
    EXPECT_EQ(SoundSystem::play(*tone, {}), -1);
    auto fresh = sampleOf(testsound::wav16(testsound::tone(441, 22050, 1.0, 0.5, 0.5), 22050));
    ASSERT_TRUE(fresh);
    const int next = SoundSystem::play(*fresh, {});
    EXPECT_TRUE(SoundSystem::isPlaying(next));
    // The old sample's buffer belonged to the closed device: freeing it now must leave the new one be.
    tone.reset();
    EXPECT_TRUE(SoundSystem::isPlaying(next));
    EXPECT_GT(testsound::rms(render(0.05), kRate, 0.0, 0.05), 0.1);
}
