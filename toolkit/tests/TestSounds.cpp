/*
 * Makes small sound files in memory and measures rendered sound. WAV files are appended field by
 * field in little-endian order, with the outer size patched in at the end; wav16 is a thin layer
 * over that builder. The Ogg path runs libvorbis from setup through analysis to libogg pages,
 * while the ProTracker module is filled in at fixed offsets. The two measuring functions take a
 * time window over interleaved stereo and need no state from the builders.
 */
#include "toolkit/tests/TestSounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace testsound {
namespace {

// Low byte first, as RIFF wants; bits above 16 are dropped, which lets put32 pass v >> 16 for its
// upper half.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

// The page only points into the stream's own buffers, so its bytes are copied out before the next
// libogg call on that stream can reuse them.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// Fields go out as given, without checks, so a caller can also make files that a reader has to
// refuse.
std::vector<uint8_t> buildWav(const WavSpec& spec) {
    std::vector<uint8_t> out;
    putTag(out, "RIFF");
    // Holds the place of the RIFF size, which is known only once everything is written.
    put32(out, 0);
    putTag(out, "WAVE");
    out.insert(out.end(), spec.chunkBeforeFmt.begin(), spec.chunkBeforeFmt.end());
    putTag(out, "fmt ");
    // The extensible form adds 24 bytes to the 16 of plain PCM: a 2-byte extension size and the 22
    // bytes it counts.
    const bool extensible = spec.format == 0xFFFE;
    put32(out, extensible ? 40 : 16);
    put16(out, spec.format);
    put16(out, spec.channels);
    put32(out, spec.rate);
    // Two channels of 16 bits give 2 * 16 / 8 = 4. The division rounds down, so one channel of 12
    // bits would give 1 unless the spec sets its own value.
    const uint16_t blockAlign = spec.blockAlign ? spec.blockAlign : static_cast<uint16_t>(spec.channels * spec.bits / 8);
    put32(out, spec.rate * blockAlign);
    put16(out, blockAlign);
    put16(out, spec.bits);
    if (extensible) {
        put16(out, 22);
        put16(out, spec.bits);
        put32(out, spec.channels == 1 ? 4 : 3);
        // KSDATAFORMAT_SUBTYPE_PCM
        const uint8_t guid[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
        out.insert(out.end(), guid, guid + 16);
    }
    putTag(out, "data");
    put32(out, static_cast<uint32_t>(spec.data.size()));
    out.insert(out.end(), spec.data.begin(), spec.data.end());
    // Chunks start at even offsets. The pad byte is left out of the data size above but counted in
    // the RIFF size below.
    if (spec.data.size() & 1) out.push_back(0);
    // The size leaves out the tag and the size field itself: a plain file with 4 data bytes is 48
    // bytes long and says 40.
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

// The amplitude moves in a straight line and stops one sample short of endAmplitude. The frame
// count is cut to a whole number, and a length of 0 gives an empty result.
std::vector<float> tone(double hz, int rate, double seconds, double startAmplitude, double endAmplitude) {
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double amplitude = startAmplitude + (endAmplitude - startAmplitude) * t / seconds;
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * t));
    }
    return out;
}

std::vector<uint8_t> wav16(const std::vector<float>& samples, int rate) {
    WavSpec spec;
    spec.rate = static_cast<uint32_t>(rate);
    // 1.0 becomes 32767 and -1.0 becomes -32767; samples must stay within that range to fit 16
    // bits.
    for (float s : samples) put16(spec.data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
    return buildWav(spec);
}

// Returns an empty vector if the encoder refuses the rate.
std::vector<uint8_t> oggVorbis(const std::vector<float>& samples, int rate) {
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.5f) != 0) return out;
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentHeader, codebooks;
    // A Vorbis stream opens with these three packets, in this order.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing here closes the header pages even if they are not full, so that audio starts on a
    // page of its own.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    // Takes each block the encoder has ready through analysis and bitrate management to packets.
    // Only filled pages are written; the rest waits in the stream for the last flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) appendPage(out, page);
            }
        }
    };
    // 2500 samples go in as 1024, 1024 and 452.
    for (size_t pos = 0; pos < samples.size();) {
        const size_t n = std::min<size_t>(1024, samples.size() - pos);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(pos),
                  samples.begin() + static_cast<std::ptrdiff_t>(pos + n), buffer[0]);
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
        pos += n;
    }
    // Writing 0 samples marks the end of the sound, which releases the last blocks; the flush
    // after it writes the page that is still part full.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page)) appendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The header takes 20 bytes of title, 31 sample headers of 30, 2 + 128 bytes of song positions and
// a 4-byte mark: 1084. The pattern and the sample data must follow in that order.
std::vector<uint8_t> protrackerModule() {
    constexpr size_t kSampleBytes = 256;
    std::vector<uint8_t> m(1084, 0);
    std::memcpy(m.data(), "tone", 4);
    for (int i = 0; i < 31; ++i) {
        uint8_t* header = m.data() + 20 + 30 * i;
        if (i == 0) {
            header[22] = 0;
            // Lengths are big-endian, so 128 words fit in the low byte alone.
            header[23] = kSampleBytes / 2;  // length in words
            header[25] = 64;                // volume
            header[29] = kSampleBytes / 2;  // loop over the whole sample
        } else {
            header[29] = 1;  // no loop
        }
    }
    m[950] = 1;    // one position
    m[951] = 127;
    std::memcpy(m.data() + 1080, "M.K.", 4);
    // One pattern: 64 rows of 4 channels; C-3 of sample 1 on the first two channels of row 0.
    std::vector<uint8_t> pattern(64 * 4 * 4, 0);
    for (int channel = 0; channel < 2; ++channel) {
        uint8_t* note = pattern.data() + channel * 4;
        note[0] = 0;
        note[1] = 214;
        // The sample number's low four bits sit in the upper half of this byte.
        note[2] = 1 << 4;
    }
    m.insert(m.end(), pattern.begin(), pattern.end());
    // One cycle is 32 bytes, so 256 bytes hold exactly 8 and the loop joins without a click.
    for (size_t i = 0; i < kSampleBytes; ++i)
        m.push_back(static_cast<uint8_t>(static_cast<int8_t>(std::lround(100.0 * std::sin(2.0 * M_PI * i / 32.0)))));
    return m;
}

// Both channels count: a sine of amplitude A gives about 0.71 A when on both sides but 0.5 A when
// on one. An empty window gives 0.
double rms(const std::vector<float>& stereo, int rate, double from, double to) {
    const size_t begin = static_cast<size_t>(from * rate) * 2;
    const size_t end = std::min(stereo.size(), static_cast<size_t>(to * rate) * 2);
    if (end <= begin) return 0.0;
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i) sum += static_cast<double>(stereo[i]) * stereo[i];
    return std::sqrt(sum / static_cast<double>(end - begin));
}

// A crossing needs a negative sample followed by one at or above zero, so a sample of exactly zero
// is not counted twice. The count is divided by the window asked for, so the recording must reach
// its end; over half a second the result moves in steps of 2 Hz.
double frequency(const std::vector<float>& stereo, int rate, double from, double to) {
    const size_t begin = static_cast<size_t>(from * rate);
    const size_t end = std::min(stereo.size() / 2, static_cast<size_t>(to * rate));
    int crossings = 0;
    for (size_t i = begin + 1; i < end; ++i) {
        if (stereo[2 * (i - 1)] < 0.0f && stereo[2 * i] >= 0.0f) ++crossings;
    }
    return crossings / (to - from);
}

}  // namespace testsound
