#pragma once
// Ogg Vorbis streams for the game's music.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soundkit {

// Encodes interleaved float samples at a quality from -0.1 to 1 (0.3 is about 96 kbit/s in stereo).
// The decoded stream has exactly as many frames as given, so a loop stays a loop.
std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                  float quality, const std::string& title);

}  // namespace soundkit
