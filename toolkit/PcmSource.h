#pragma once
// Decoded sound as OpenAL takes it: 8-bit samples unsigned, 16-bit signed in native byte order,
// channels interleaved.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace window {

struct PcmFormat {
    int channels = 0;        // 1 or 2
    int bitsPerSample = 0;   // 8 or 16
    int rate = 0;            // frames per second

    size_t frameBytes() const { return static_cast<size_t>(channels) * static_cast<size_t>(bitsPerSample / 8); }
};

// A sound that delivers its frames in order, from the start again after rewind.
class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual PcmFormat format() const = 0;
    // Fills out with up to frames whole frames; returns how many, 0 at the end (or on damaged data).
    virtual size_t read(void* out, size_t frames) = 0;
    // Back to the first frame; false when the source cannot start over.
    virtual bool rewind() = 0;

    // Everything from the current position to the end; false when it would exceed maxBytes.
    bool readAll(std::vector<uint8_t>& out, size_t maxBytes);
};

}  // namespace window
