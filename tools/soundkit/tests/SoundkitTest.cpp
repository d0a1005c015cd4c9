/*
 * Checks the sound kit by round trips and by known values. WAV output goes back through the kit's
 * own reader, while Vorbis streams and XM modules are opened with libvorbisfile and libxmp, so the
 * encoders are tested against independent decoders. The synthesis tests compare effects, envelope,
 * pitch and sine with results that can be worked out by hand or by the standard library.
 */
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <cmath>
#include <cstring>

#include "tools/soundkit/Synth.h"
#include "tools/soundkit/VorbisFile.h"
#include "tools/soundkit/WavFile.h"
#include "tools/soundkit/XmModule.h"
#include "tools/soundkit/tests/VorbisDecode.h"

using namespace soundkit;

namespace {

using soundkit::test::decodeVorbis;

}  // namespace

TEST(WavFile, writesAPcmHeaderThatReadsBack) {
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.5f, -2.0f};
    const std::vector<uint8_t> wav = encodeWav(samples, 1, 22050);
    EXPECT_EQ(wav.size(), 44u + 10u);
    WavInfo info;
    ASSERT_TRUE(readWavInfo(wav, info));
    EXPECT_EQ(info.channels, 1);
    EXPECT_EQ(info.rate, 22050);
    EXPECT_EQ(info.frames, 5u);
    // Out-of-range samples are clamped, not wrapped.
    EXPECT_EQ(int16_t(wav[44 + 6] | wav[44 + 7] << 8), 32767);
    // The fourth and fifth samples lie 6 and 8 bytes into the data. The exact values depend on the
    // dither drawn for them, so another seed could shift them by a step.
    EXPECT_EQ(int16_t(wav[44 + 8] | wav[44 + 9] << 8), -32767);
    // With three bytes gone, the size in the RIFF header no longer matches the file.
    std::vector<uint8_t> cut(wav.begin(), wav.end() - 3);
    EXPECT_FALSE(readWavInfo(cut, info));
}

TEST(VorbisFile, decodesToExactlyTheFramesEncoded) {
    const int rate = 44100;
    std::vector<float> tone;
    // The odd 123 frames keep the length off a multiple of the encoder's 4096-frame chunks.
    for (int i = 0; i < rate * 2 + 123; ++i) {
        const float v = float(0.4 * std::sin(2 * M_PI * 440 * i / rate));
        tone.push_back(v);
        // The right side is half as loud, so swapped channels would show up in the comparison.
        tone.push_back(v * 0.5f);
    }
    const std::vector<uint8_t> ogg = encodeVorbis(tone, 2, rate, 0.3f, "test");
    int channels = 0, decodedRate = 0;
    const std::vector<float> back = decodeVorbis(ogg, channels, decodedRate);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(decodedRate, rate);
    EXPECT_EQ(back.size(), tone.size());
    double error = 0;
    // Vorbis is lossy, so samples are compared within a tolerance, leaving out 500 stereo frames
    // at each end.
    for (size_t i = 1000; i < back.size() - 1000; ++i)
        error = std::max(error, double(std::abs(back[i] - tone[i])));
    EXPECT_LT(error, 0.05);
}

TEST(XmModule, loadsAndPlaysInLibxmp) {
    XmModule m;
    m.name = "test";
    m.channels = 2;
    XmInstrument beep;
    beep.name = "beep";
    // 32 samples a cycle at 8363 Hz make about 261 Hz, which is middle C.
    for (int i = 0; i < 2000; ++i) beep.sample.data.push_back(int16_t(12000 * std::sin(2 * M_PI * i / 32.0)));
    beep.sample.loop = true;
    beep.sample.loopStart = 0;
    beep.sample.loopLength = 2000;
    beep.envelope = {{0, 64}, {10, 40}, {40, 0}};
    // An index into the points: the level stays at 40 until key off, then falls to 0.
    beep.sustain = 1;
    m.instruments.push_back(beep);
    XmPattern p(16, 2);
    // MIDI 60 becomes XM note 49; 0x50 is 0x10 + 64, full volume, and 0x30 below is half.
    p.at(0, 0) = {xmNote(60), 1, 0x50, 0, 0};
    p.at(8, 1) = {xmNote(67), 1, 0x30, 0, 0};
    p.at(12, 0) = {97, 0, 0, 0, 0};
    m.patterns.push_back(p);
    // Playing the one pattern twice sets the song length of 2 apart from the pattern count.
    m.order = {0, 0};
    const std::vector<uint8_t> bytes = m.encode();

    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), long(bytes.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    EXPECT_EQ(info.mod->chn, 2);
    EXPECT_EQ(info.mod->len, 2);
    EXPECT_EQ(info.mod->ins, 1);
    EXPECT_NE(std::strstr(info.mod->type, "XM 1.04"), nullptr) << info.mod->type;
    ASSERT_EQ(xmp_start_player(ctx, 44100, 0), 0);
    // Half a second of stereo. At 125 bpm a tick lasts 20 ms and a row of 6 ticks 0.12 s, so only
    // the first note is heard.
    std::vector<int16_t> buffer(44100);
    ASSERT_EQ(xmp_play_buffer(ctx, buffer.data(), int(buffer.size() * 2), 0), 0);
    int peak = 0;
    for (int16_t s : buffer) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 1000);
    xmp_end_player(ctx);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST(Synth, reverbAndEchoLeaveASilentBufferSilent) {
    StereoBuffer buffer(22050, 5000);
    Reverb(22050, 0.5, 0.5).process(buffer, 0.3);
    addEcho(buffer, 0.1, 0.4, 0.3);
    EXPECT_EQ(buffer.peak(), 0.0);
    Envelope e{0.01, 0.1, 0.5, 0.2};
    EXPECT_NEAR(e.at(0.01, 1), 1.0, 1e-9);
    EXPECT_NEAR(e.at(0.95, 1), 0.5, 1e-3);  // held at the sustain level until the gate closes
    // Five release times after the gate, 0.5 has shrunk by exp(-5) to about 0.0034.
    EXPECT_LT(e.at(e.end(1), 1), 0.01);
    EXPECT_NEAR(noteFrequency(69), 440.0, 1e-9);
}

TEST(Synth, fastSineMatchesTheLibrary) {
    // Negative values exercise the wrap into 0..1, and the uneven step lands on different phases
    // in each cycle.
    for (double x = -3; x < 3; x += 0.0137) EXPECT_NEAR(sine(x), std::sin(2 * M_PI * x), 1e-6) << x;
}
