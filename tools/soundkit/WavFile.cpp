/*
 * Writes 16-bit PCM WAV files and checks the headers of existing ones. The writer puts out a fixed
 * 44-byte header and then the dithered samples; the reader walks the chunks until it meets the
 * sample data. Both go through small helpers that handle numbers low byte first, whatever the byte
 * order of the machine.
 */
#include "tools/soundkit/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/soundkit/Synth.h"

namespace soundkit {

namespace {

void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Does no range check: the caller makes sure that four bytes exist at this position.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint32_t get16(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8;
}

}  // namespace

std::vector<uint8_t> encodeWav(const std::vector<float>& samples, int channels, int rate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data.
    put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, uint32_t(channels));
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * channels * 2));
    put16(out, uint32_t(channels * 2));
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, dataBytes);
    // The fixed seed makes equal input give equal bytes.
    NoiseSource dither(12345);
    for (float s : samples) {
        // The mean of two uniform values is triangular and stays within one step either way. It
        // can push a full-scale sample past 32767, so the next line clamps again.
        const double v = std::clamp(double(s), -1.0, 1.0) * 32767 + (dither.next() + dither.next()) * 0.5;
        put16(out, uint32_t(uint16_t(int16_t(std::clamp(std::lround(v), -32768L, 32767L)))));
    }
    return out;
}

bool readWavInfo(const std::vector<uint8_t>& b, WavInfo& info) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    if (get32(b, 4) + 8 != b.size()) return false;
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = get32(b, at + 4);
        // Guards the reads below against a chunk that claims more bytes than the file has.
        if (at + 8 + size > b.size()) return false;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (get16(b, at + 8) != 1) return false;
            info.channels = int(get16(b, at + 10));
            info.rate = int(get32(b, at + 12));
            info.bits = int(get16(b, at + 22));
            // A channel count above 0 also keeps the division for the data chunk from dividing by
            // zero.
            haveFormat = info.channels > 0 && info.bits == 16;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            if (!haveFormat) return false;
            info.frames = size / size_t(info.channels * 2);
            return size % uint32_t(info.channels * 2) == 0;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 14 bytes.
        at += 8 + size + (size & 1);
    }
    return false;
}

}  // namespace soundkit
