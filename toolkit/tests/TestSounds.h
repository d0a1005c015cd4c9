#pragma once
// Sounds made by the tests themselves, and measurements of what the loopback device rendered.

#include <cstdint>
#include <vector>

namespace testsound {

// A WAV file as the fields say; blockAlign 0 means the right one.
struct WavSpec {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint16_t blockAlign = 0;
    std::vector<uint8_t> data;
    // A chunk the reader must skip, placed before "fmt ".
    std::vector<uint8_t> chunkBeforeFmt;
};
std::vector<uint8_t> buildWav(const WavSpec& spec);

// A tone whose amplitude goes from start to end over its length (mono, values -1 to 1).
std::vector<float> tone(double hz, int rate, double seconds, double startAmplitude, double endAmplitude);
// 16-bit mono WAV of the samples.
std::vector<uint8_t> wav16(const std::vector<float>& samples, int rate);
// Mono Ogg Vorbis of the samples.
std::vector<uint8_t> oggVorbis(const std::vector<float>& samples, int rate);
// A four-channel ProTracker module: one looped tone started on the first row.
std::vector<uint8_t> protrackerModule();

// Measurements over interleaved stereo floats, between two times in seconds.
double rms(const std::vector<float>& stereo, int rate, double from, double to);
// Rising zero crossings per second of the left channel.
double frequency(const std::vector<float>& stereo, int rate, double from, double to);

}  // namespace testsound
