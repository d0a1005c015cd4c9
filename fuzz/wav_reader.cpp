// WAV sound data from outside: any bytes either open as PCM that reads back whole, or are refused.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto reader = window::WavReader::open(data, size);
    if (!reader) return 0;
    std::vector<uint8_t> pcm;
    reader->readAll(pcm, size_t{1} << 24);
    if (reader->rewind()) {
        uint8_t frame[4];
        reader->read(frame, 1);
    }
    return 0;
}
