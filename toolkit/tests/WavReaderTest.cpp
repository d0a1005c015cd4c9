/*
 * Checks the WAV reader against files that testsound::buildWav makes in memory. Accepted layouts
 * are compared by format, frame count and sample bytes, then reading in pieces, rewinding and a
 * lost pad byte are tried. The last test damages one small good file in many ways and expects each
 * result to be refused. The file bytes stay alive in the test for as long as the reader made from
 * them.
 */
#include "toolkit/WavReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "toolkit/tests/TestSounds.h"

using testsound::WavSpec;
using window::WavReader;

namespace {

std::vector<uint8_t> bytesOf(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
}

// The remaining fields keep their defaults: plain PCM at 22050 Hz, with the block align worked out
// by buildWav.
WavSpec spec(uint16_t channels, uint16_t bits, std::vector<uint8_t> data) {
    WavSpec s;
    s.channels = channels;
    s.bits = bits;
    s.data = std::move(data);
    return s;
}

}  // namespace

// The last three fields are what the reader must report; frames counts whole frames only.
struct ReadableCase {
    const char* name;
    WavSpec spec;
    int channels;
    int bits;
    size_t frames;
};

TEST(WavReaderTest, ReadsPcmLayoutsAndSkipsOtherChunks) {
    // Eight bytes at 2 channels of 2 bytes make two frames, the same sound as the plain 16-bit
    // stereo case but with the longer fmt chunk.
    WavSpec extensible = spec(2, 16, bytesOf({1, 2, 3, 4, 5, 6, 7, 8}));
    extensible.format = 0xFFFE;
    // The chunk says 3 bytes but takes 8 + 3 + 1 = 12. A reader that steps by the stated size
    // alone would look for "fmt " one byte too early.
    WavSpec withList = spec(1, 8, bytesOf({10, 20, 30}));
    // An odd-sized chunk is followed by its pad byte.
    withList.chunkBeforeFmt = bytesOf({'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    const ReadableCase cases[] = {
        {"8-bit mono", spec(1, 8, bytesOf({0, 128, 255})), 1, 8, 3},
        {"8-bit stereo", spec(2, 8, bytesOf({0, 255, 128, 128})), 2, 8, 2},
        {"16-bit mono", spec(1, 16, bytesOf({0, 0x80, 0xFF, 0x7F})), 1, 16, 2},
        {"16-bit stereo", spec(2, 16, bytesOf({1, 2, 3, 4, 5, 6, 7, 8})), 2, 16, 2},
        {"partial last frame dropped", spec(1, 16, bytesOf({1, 2, 3, 4, 5})), 1, 16, 2},
        {"extensible PCM", extensible, 2, 16, 2},
        {"list chunk before fmt", withList, 1, 8, 3},
    };
    for (const ReadableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> file = testsound::buildWav(c.spec);
        auto reader = WavReader::open(file.data(), file.size());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->format().channels, c.channels);
        EXPECT_EQ(reader->format().bitsPerSample, c.bits);
        EXPECT_EQ(reader->format().rate, 22050);
        EXPECT_EQ(reader->frames(), c.frames);
        std::vector<uint8_t> all;
        ASSERT_TRUE(reader->readAll(all, 1 << 20));
        // The expected bytes are cut to the length read, because a partial last frame is missing
        // from it: 5 bytes of 16-bit mono give back 4. The length itself is checked next.
        EXPECT_EQ(all, std::vector<uint8_t>(c.spec.data.begin(),
                                             c.spec.data.begin() + static_cast<std::ptrdiff_t>(all.size())));
        EXPECT_EQ(all.size(), c.frames * reader->format().frameBytes());
    }
}

// Frames are one byte here, so five of them come as 3, 2 and then 0 at the end. The second read
// must overwrite the buffer from its start, hence the 4 in out[0].
TEST(WavReaderTest, ReadsInPiecesAndStartsOverAfterRewind) {
    const std::vector<uint8_t> file = testsound::buildWav(spec(1, 8, bytesOf({1, 2, 3, 4, 5})));
    auto reader = WavReader::open(file.data(), file.size());
    ASSERT_TRUE(reader);
    uint8_t out[8] = {};
    EXPECT_EQ(reader->read(out, 3), 3u);
    EXPECT_EQ(reader->read(out, 3), 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(reader->read(out, 3), 0u);
    ASSERT_TRUE(reader->rewind());
    EXPECT_EQ(reader->read(out, 8), 5u);
    EXPECT_EQ(out[0], 1);
}

// Three data bytes make buildWav add a pad byte, and it is the one removed. All samples are still
// there, though the RIFF size now claims one byte more than the file has.
TEST(WavReaderTest, ToleratesMissingPadByteAtTheEnd) {
    std::vector<uint8_t> file = testsound::buildWav(spec(1, 8, bytesOf({1, 2, 3})));
    file.pop_back();
    auto reader = WavReader::open(file.data(), file.size());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->frames(), 3u);
}

// Each case departs from one good file of 48 bytes, so that a refusal can be put down to that
// change.
TEST(WavReaderTest, RefusesDamagedOrUnsupportedFiles) {
    const WavSpec good = spec(1, 16, bytesOf({1, 2, 3, 4}));
    const std::vector<uint8_t> goodFile = testsound::buildWav(good);
    // Changes the fields before the file is built, so the chunk sizes still agree with the
    // contents.
    auto withSpec = [&](const std::function<void(WavSpec&)>& change) {
        WavSpec s = good;
        change(s);
        return testsound::buildWav(s);
    };
    // Patches a copy of the finished file, which allows sizes and tags that disagree with what
    // follows them.
    auto withBytes = [&](const std::function<void(std::vector<uint8_t>&)>& change) {
        std::vector<uint8_t> file = goodFile;
        change(file);
        return file;
    };
    const size_t fmtAt = 12;
    // The fmt chunk starts after the 12-byte RIFF header and takes 8 + 16 bytes, so "data" is at
    // 36, its size at 40 and the samples at 44.
    const size_t dataAt = fmtAt + 8 + 16;
    // The cut at 30 falls inside the fmt body, which runs from 20 to 36. Setting the top byte of
    // the data size to 0x80 asks for over 2 GB. The cases with zero channels or 12 bits set a
    // block align of 2, so that the align is not what looks odd.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"only the RIFF header", std::vector<uint8_t>(goodFile.begin(), goodFile.begin() + 12)},
        {"not RIFF", withBytes([](auto& f) { f[0] = 'X'; })},
        {"not WAVE", withBytes([](auto& f) { f[8] = 'X'; })},
        {"cut inside fmt", std::vector<uint8_t>(goodFile.begin(), goodFile.begin() + 30)},
        {"data longer than the file", std::vector<uint8_t>(goodFile.begin(), goodFile.end() - 1)},
        {"huge chunk size", withBytes([&](auto& f) { f[fmtAt + 4] = f[fmtAt + 5] = f[fmtAt + 6] = f[fmtAt + 7] = 0xFF; })},
        {"huge data size", withBytes([&](auto& f) { f[dataAt + 7] = 0x80; })},
        {"fmt too short", withBytes([&](auto& f) { f[fmtAt + 4] = 14; })},
        {"no data chunk", withBytes([&](auto& f) { f[dataAt] = 'x'; })},
        {"no fmt chunk", withBytes([&](auto& f) { f[fmtAt] = 'x'; })},
        {"float samples", withSpec([](auto& s) { s.format = 3; })},
        {"compressed", withSpec([](auto& s) { s.format = 2; })},
        {"no channels", withSpec([](auto& s) { s.channels = 0; s.blockAlign = 2; })},
        {"three channels", withSpec([](auto& s) { s.channels = 3; })},
        {"24-bit", withSpec([](auto& s) { s.bits = 24; s.data.resize(6); })},
        {"12-bit", withSpec([](auto& s) { s.bits = 12; s.blockAlign = 2; })},
        {"rate 0", withSpec([](auto& s) { s.rate = 0; })},
        {"rate far too high", withSpec([](auto& s) { s.rate = 10000000; })},
        {"wrong block align", withSpec([](auto& s) { s.blockAlign = 4; })},
        {"no samples", withSpec([](auto& s) { s.data.clear(); })},
        {"less than a frame", withSpec([](auto& s) { s.data.resize(1); })},
        {"extensible, not PCM", withBytes([](auto& f) {
             WavSpec s = spec(1, 16, bytesOf({1, 2}));
             s.format = 0xFFFE;
             f = testsound::buildWav(s);
             // The subformat GUID starts 24 bytes into the fmt body, after 16 + 2 + 2 + 4; its
             // first byte goes from 1, PCM, to 3, float.
             f[fmtAt + 8 + 24] = 3;
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For the empty file the size is 0 and data() may be null.
        EXPECT_FALSE(WavReader::open(c.file.data(), c.file.size()));
    }
}
