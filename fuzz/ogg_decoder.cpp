// Ogg Vorbis sound data from outside, read through the decoder's memory callbacks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/OggDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto decoder = window::OggDecoder::open(data, size);
    if (!decoder) return 0;
    std::vector<uint8_t> pcm;
    decoder->readAll(pcm, size_t{1} << 24);
    if (decoder->rewind()) {
        int16_t frames[64];
        decoder->read(frames, 16);
    }
    return 0;
}
