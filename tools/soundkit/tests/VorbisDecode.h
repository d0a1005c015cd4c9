#pragma once
// Decodes an Ogg Vorbis stream held in memory, for the tests that check what the kit encoded.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace soundkit::test {

struct MemoryFile {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

inline size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<MemoryFile*>(source);
    const size_t n = std::min(size * count, m->bytes->size() - m->at);
    std::memcpy(out, m->bytes->data() + m->at, n);
    m->at += n;
    return n / size;
}

// The decoded samples, interleaved; empty when the stream does not decode.
inline std::vector<float> decodeVorbis(const std::vector<uint8_t>& bytes, int& channels, int& rate) {
    MemoryFile file{&bytes};
    OggVorbis_File vf;
    if (ov_open_callbacks(&file, &vf, nullptr, 0, ov_callbacks{readMemory, nullptr, nullptr, nullptr}) != 0)
        return {};
    channels = vf.vi->channels;
    rate = static_cast<int>(vf.vi->rate);
    std::vector<float> out;
    float** pcm;
    int section;
    for (long n; (n = ov_read_float(&vf, &pcm, 4096, &section)) > 0;)
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) out.push_back(pcm[c][i]);
    ov_clear(&vf);
    return out;
}

}  // namespace soundkit::test
