#pragma once
// PCM WAV data (8 or 16 bit, mono or stereo) read straight from its bytes.

#include <memory>

#include "toolkit/PcmSource.h"

namespace window {

class WavReader : public PcmSource {
public:
    // The reader of a whole, undamaged PCM WAV, or null for anything else. The bytes must outlive it.
    static std::unique_ptr<WavReader> open(const uint8_t* bytes, size_t size);
    // True when the bytes begin like a WAV file (whether or not it is readable).
    static bool recognizes(const uint8_t* bytes, size_t size);

    PcmFormat format() const override { return format_; }
    size_t read(void* out, size_t frames) override;
    bool rewind() override;
    size_t frames() const { return frames_; }

private:
    WavReader(const uint8_t* samples, size_t frames, PcmFormat format)
        : samples_(samples), frames_(frames), format_(format) {}

    const uint8_t* samples_;
    size_t frames_;
    size_t position_ = 0;
    PcmFormat format_;
};

}  // namespace window
