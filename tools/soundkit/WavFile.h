#pragma once
// RIFF WAVE files of 16-bit PCM, the form the game's sound samples take.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundkit {

// Encodes interleaved samples in -1..1 (clamped) as a 16-bit PCM WAV file, with a small triangular
// dither so that quiet tails fade smoothly.
std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int channels, int rate);

struct WavInfo {
    int channels = 0, rate = 0, bits = 0;
    std::size_t frames = 0;
};

// Reads the header of a PCM WAV file; false when it is not one or its sizes do not add up.
bool readWavInfo(const std::vector<uint8_t>& bytes, WavInfo& info);

}  // namespace soundkit
