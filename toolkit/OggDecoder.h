#pragma once
// Ogg Vorbis decoded with libvorbisfile from bytes in memory, to 16-bit PCM.

#include <memory>

#include "toolkit/PcmSource.h"

namespace window {

class OggDecoder : public PcmSource {
public:
    // The decoder of a mono or stereo Ogg Vorbis stream, or null. The bytes must outlive it.
    static std::unique_ptr<OggDecoder> open(const uint8_t* bytes, size_t size);
    static bool recognizes(const uint8_t* bytes, size_t size);
    ~OggDecoder() override;
    OggDecoder(const OggDecoder&) = delete;
    OggDecoder& operator=(const OggDecoder&) = delete;

    PcmFormat format() const override { return format_; }
    size_t read(void* out, size_t frames) override;
    bool rewind() override;

    // The memory the decoder reads from, through libvorbisfile's callbacks.
    struct Input {
        const uint8_t* bytes;
        size_t size;
        size_t position;
    };

private:
    OggDecoder(const uint8_t* bytes, size_t size);

    Input input_;
    struct File;
    std::unique_ptr<File> file_;
    PcmFormat format_;
};

}  // namespace window
