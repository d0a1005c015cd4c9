#pragma once
// Starts the sound library on OpenAL Soft's loopback device for each test: nothing reaches a sound
// card, and the test itself drives the streaming and the mixing, step by step.

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/AudioClip.h"
#include "toolkit/SoundSystem.h"

class LoopbackTest : public ::testing::Test {
protected:
    static constexpr int kRate = 44100;

    void SetUp() override;
    void TearDown() override;
    // Mixes the next seconds of sound, refilling the streams before every slice as the streaming
    // thread would.
    std::vector<float> render(double seconds);
};
