/*
 * Reads PCM frames straight from WAV bytes that the caller keeps alive. open does all the
 * checking: it walks the chunks once, collects the format and the sample data in whichever order
 * they come, and builds a reader only when both are present and usable. read and rewind then only
 * move position_, which stays between 0 and frames_.
 */
#include "toolkit/WavReader.h"

#include <bit>
#include <cstring>
#include <utility>

namespace window {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;
// The tail shared by the sub-format GUIDs of WAVE_FORMAT_EXTENSIBLE.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Built byte by byte, so neither alignment nor the machine's byte order matters: 0x44 0xAC gives
// 0xAC44, 44100.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}
bool tagIs(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct FmtChunk {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

// Extensible headers that carry PCM are turned into plain PCM here, so open compares a single
// format code. Other codes pass through and are turned away there.
bool readFmt(const uint8_t* body, size_t size, FmtChunk& fmt) {
    if (size < 16) return false;
    fmt.format = le16(body);
    fmt.channels = le16(body + 2);
    fmt.rate = le32(body + 4);
    fmt.blockAlign = le16(body + 12);
    fmt.bits = le16(body + 14);
    if (fmt.format == kFormatExtensible) {
        // cbSize, valid bits and channel mask come before the 16-byte sub-format GUID.
        if (size < 40) return false;
        // The GUID starts at 24: 16 bytes of basic fields, then 2 + 2 + 4. Its first two bytes are
        // the format code, the other 14 the shared tail.
        const uint8_t* guid = body + 24;
        if (le16(guid) != kFormatPcm || std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) return false;
        fmt.format = kFormatPcm;
    }
    return true;
}

}  // namespace

bool WavReader::recognizes(const uint8_t* bytes, size_t size) {
    return bytes && size >= 12 && tagIs(bytes, "RIFF") && tagIs(bytes + 8, "WAVE");
}

std::unique_ptr<WavReader> WavReader::open(const uint8_t* bytes, size_t size) {
    if (!recognizes(bytes, size)) return nullptr;
    FmtChunk fmt;
    bool haveFmt = false;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // The RIFF size is not trusted: chunks are walked against the real size of the bytes.
    size_t pos = 12;
    // pos never exceeds size here, so the subtraction cannot wrap. Fewer than 8 bytes left over at
    // the end are ignored.
    while (size - pos >= 8) {
        const uint8_t* header = bytes + pos;
        const size_t chunkSize = le32(header + 4);
        const size_t body = pos + 8;
        // Compared by subtraction because body + chunkSize could overflow where size_t has 32
        // bits.
        if (chunkSize > size - body) return nullptr;
        if (tagIs(header, "fmt ")) {
            if (haveFmt || !readFmt(bytes + body, chunkSize, fmt)) return nullptr;
            haveFmt = true;
        } else if (tagIs(header, "data")) {
            if (data) return nullptr;
            data = bytes + body;
            dataSize = chunkSize;
        }
        // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
        const size_t next = body + chunkSize;
        if (next == size) break;
        // A 5-byte chunk with its body at 20 ends at 25, so the next header is at 26.
        pos = next + (chunkSize & 1);
        if (pos > size) break;
    }
    if (!haveFmt || !data) return nullptr;
    if (fmt.format != kFormatPcm) return nullptr;
    if (fmt.channels != 1 && fmt.channels != 2) return nullptr;
    if (fmt.bits != 8 && fmt.bits != 16) return nullptr;
    if (fmt.rate < kMinRate || fmt.rate > kMaxRate) return nullptr;
    PcmFormat format{fmt.channels, fmt.bits, static_cast<int>(fmt.rate)};
    // The header's own frame size must agree with channels and bits, 4 bytes for 16-bit stereo,
    // for instance.
    if (fmt.blockAlign != format.frameBytes()) return nullptr;
    // A partial frame at the end is dropped.
    const size_t frames = dataSize / format.frameBytes();
    if (frames == 0) return nullptr;
    return std::unique_ptr<WavReader>(new WavReader(data, frames, format));
}

size_t WavReader::read(void* out, size_t frames) {
    // Cut to what is left: at the end n is 0, which tells the caller there is no more.
    const size_t n = frames < frames_ - position_ ? frames : frames_ - position_;
    const size_t frameBytes = format_.frameBytes();
    std::memcpy(out, samples_ + position_ * frameBytes, n * frameBytes);
    // WAV samples are little-endian; 8-bit ones have no byte order to change.
    if constexpr (std::endian::native == std::endian::big) {
        if (format_.bitsPerSample == 16) {
            auto* p = static_cast<uint8_t*>(out);
            for (size_t i = 0; i + 1 < n * frameBytes; i += 2) std::swap(p[i], p[i + 1]);
        }
    }
    position_ += n;
    return n;
}

bool WavReader::rewind() {
    position_ = 0;
    return true;
}

}  // namespace window
