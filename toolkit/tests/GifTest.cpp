/*
 * Builds GIF files in memory, decodes them and compares the result with what went in. Files come
 * from giflib's writer through a GifSpec, or are put together block by block where a file must
 * break the rules. Two paths lead into the decoder: readRaster opens a CGIFReader and returns
 * colour indexes, and readGif calls ReadGIF and returns finished 32-bit pixels. The first tests
 * use giflib's own decoding as the reference; the later ones cover transparency, animation, screen
 * and image of different size, refused files and damaged streams.
 */
#include "toolkit/CGIFReader.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "corelib/io/ByteArrayInputStream.h"
#include "toolkit/tests/TestImages.h"

using testimage::GifFrame;
using testimage::GifSpec;
using testimage::Rgb;

namespace {

// When decoding fails ok is false and pixels stays empty, so check ok before indexing into them.
struct Decoded {
    bool ok = false;
    int width = 0, height = 0;
    bool hasAlpha = false;
    std::vector<uint32_t> pixels;
};

Decoded readGif(const std::vector<uint8_t>& file) {
    Decoded d;
    unsigned char* pixels = nullptr;
    unsigned char alpha = 0;
    d.ok = ReadGIF(reinterpret_cast<const char*>(file.data()), static_cast<int>(file.size()), d.width, d.height,
                   pixels, alpha);
    // The array is read only after a success, when it holds width times height pixels of four
    // bytes each.
    if (d.ok) {
        const auto* words = reinterpret_cast<const uint32_t*>(pixels);
        d.pixels.assign(words, words + static_cast<size_t>(d.width) * d.height);
    }
    d.hasAlpha = alpha != 0;
    // The array belongs to the caller and is copied by now. Deleting a null pointer does nothing,
    // so a read that set no array needs no case of its own.
    delete[] pixels;
    return d;
}

// The index raster of the first image on the logical screen, one byte per pixel without padding.
struct Raster {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<uint8_t> indexes;
    tagRECT rect{};
};

// The reader must be opened before the screen size is asked for, and the size is needed to
// allocate the raster that GetNextImage fills. If opening fails, the result keeps ok false and no
// indexes.
Raster readRaster(const std::vector<uint8_t>& file) {
    Raster r;
    CGIFReader reader;
    lang::Ref<io::InputStream> stream = lang::Ref<io::InputStream>::adopt(
        new io::ByteArrayInputStream(file.data(), static_cast<int>(file.size())));
    if (!reader.Open(stream.get())) return r;
    r.width = reader.getScreenWidth();
    r.height = reader.getScreenHeight();
    // Rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8, and a width
    // of 8 stays 8.
    const int stride = (r.width + 3) & ~3;
    std::vector<uint8_t> raster(static_cast<size_t>(stride) * r.height);
    tagRGBQUAD palette[256] = {};
    r.ok = reader.GetNextImage(raster.data(), palette, stride, &r.rect);
    for (int y = 0; y < r.height; ++y) {
        // Copies the used part of each row, so that indexes can be addressed as y * width + x.
        r.indexes.insert(r.indexes.end(), raster.begin() + y * stride, raster.begin() + y * stride + r.width);
    }
    return r;
}

// The same count and seed give the same colours each time. The braces fix the order in which the
// three random values are drawn, which the arguments of a function call would not.
std::vector<Rgb> palette(int count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<Rgb> colors;
    for (int i = 0; i < count; ++i) {
        colors.push_back(Rgb{static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                             static_cast<uint8_t>(random())});
    }
    return colors;
}

// Builds the word that readGif is expected to return for an opaque pixel: 10, 20, 30 becomes
// 0xFF0A141E.
uint32_t argb(const Rgb& c) {
    return 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

// Indexes below count, in runs, so that the code table gets strings of every length.
std::vector<uint8_t> content(int width, int height, int count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> indexes;
    while (indexes.size() < static_cast<size_t>(width) * height) {
        const uint8_t value = static_cast<uint8_t>(random() % count);
        // The loop below runs to run inclusive, so a value is written run + 1 times: twice in
        // three cases out of four, otherwise 1 to 40 times.
        const size_t run = random() % 4 == 0 ? random() % 40 : 1;
        // The size is tested again here because a run may reach the end of the image. The result
        // has exactly width * height entries.
        for (size_t i = 0; i <= run && indexes.size() < static_cast<size_t>(width) * height; ++i) {
            indexes.push_back(value);
        }
    }
    return indexes;
}

// The one frame covers the whole screen and uses the global table. Its indexes stay below the
// number of colours, so each has an entry.
GifSpec oneFrame(int width, int height, int colors, uint32_t seed) {
    GifSpec spec;
    spec.screenWidth = width;
    spec.screenHeight = height;
    spec.globalColors = palette(colors, seed);
    GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.indexes = content(width, height, colors, seed + 1);
    spec.frames.push_back(frame);
    return spec;
}

}  // namespace

// Random files of giflib's writer: our index raster equals giflib's decoding, placed at the image's offset.
TEST(GifDecoder, IndexRasterMatchesGiflib) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        // Powers of two from 2 to 256, the sizes that a GIF colour table can have.
        const int colors = 2 << (random() % 8);
        GifSpec spec;
        spec.screenWidth = 1 + static_cast<int>(random() % 160);
        spec.screenHeight = 1 + static_cast<int>(random() % 120);
        GifFrame frame;
        frame.left = static_cast<int>(random() % spec.screenWidth);
        frame.top = static_cast<int>(random() % spec.screenHeight);
        // The offset is below the screen size, so at least one column is left. A screen 10 wide
        // with left 7 gives a width of 1 to 3.
        frame.width = 1 + static_cast<int>(random() % (spec.screenWidth - frame.left));
        frame.height = 1 + static_cast<int>(random() % (spec.screenHeight - frame.top));
        frame.interlaced = random() % 2 == 0;
        // About one round in three has a local table and no global one, so both places for the
        // colours are tried.
        if (random() % 3 == 0) {
            frame.localColors = palette(colors, round);
        } else {
            spec.globalColors = palette(colors, round);
        }
        frame.indexes = content(frame.width, frame.height, colors, round);
        spec.frames.push_back(frame);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << frame.width << " x " << frame.height
                                        << (frame.interlaced ? " interlaced" : ""));

        const std::vector<uint8_t> file = testimage::writeGif(spec);
        std::vector<uint8_t> reference;
        int width = 0, height = 0;
        ASSERT_TRUE(testimage::giflibFirstFrame(file, reference, width, height));
        // giflib must first give back the indexes that were written. If this fails, the test file
        // is at fault and not the decoder under test.
        ASSERT_EQ(reference, frame.indexes);

        const Raster ours = readRaster(file);
        ASSERT_TRUE(ours.ok);
        EXPECT_EQ(ours.rect.left, frame.left);
        // The bottom edge is exclusive, one past the image's last row.
        EXPECT_EQ(ours.rect.bottom, frame.top + frame.height);
        for (int y = 0; y < spec.screenHeight; ++y) {
            for (int x = 0; x < spec.screenWidth; ++x) {
                const bool inside = x >= frame.left && x < frame.left + frame.width && y >= frame.top &&
                                    y < frame.top + frame.height;
                const uint8_t expected =
                    inside ? reference[static_cast<size_t>(y - frame.top) * frame.width + (x - frame.left)] : 0;
                ASSERT_EQ(ours.indexes[static_cast<size_t>(y) * spec.screenWidth + x], expected)
                    << "at " << x << ", " << y;
            }
        }

        const Decoded pixels = readGif(file);
        ASSERT_TRUE(pixels.ok);
        // A frame's own table takes the place of the global one.
        const std::vector<Rgb>& table = frame.localColors.empty() ? spec.globalColors : frame.localColors;
        // The image's top left pixel as a position on the screen. With top 2, left 3 and a screen
        // 10 wide it is 23.
        const size_t first = static_cast<size_t>(frame.top) * spec.screenWidth + frame.left;
        EXPECT_EQ(pixels.pixels[first], argb(table[frame.indexes[0]]));
        EXPECT_FALSE(pixels.hasAlpha);
    }
}

// Noise in 256 colours fills the 4096-entry table: giflib's writer then sends clear codes, our own writer
// goes on with the full table; both decode to the original indexes, like giflib's reader.
TEST(GifDecoder, FullTableWithAndWithoutClear) {
    const int width = 300, height = 200;
    std::mt19937 random(3);
    std::vector<uint8_t> noise(static_cast<size_t>(width) * height);
    // Each value keeps the low byte of a random number, so all 256 indexes can occur and long
    // repeats are rare.
    for (uint8_t& v : noise) v = static_cast<uint8_t>(random());

    GifSpec spec = oneFrame(width, height, 256, 1);
    // The runs that oneFrame made are replaced, since they would compress well and fill the table
    // more slowly.
    spec.frames[0].indexes = noise;
    std::vector<uint8_t> cleared = testimage::writeGif(spec);

    std::vector<uint8_t> deferred = testimage::gifHeader(width, height, 8, palette(256, 1));
    testimage::appendImage(deferred, 0, 0, width, height, 8, testimage::lzwEncode(noise, 8, true));
    // 0x3B is the trailer that ends a GIF file.
    deferred.push_back(0x3B);

    for (const std::vector<uint8_t>* file : {&cleared, &deferred}) {
        const Raster ours = readRaster(*file);
        ASSERT_TRUE(ours.ok);
        EXPECT_EQ(ours.indexes, noise);
        std::vector<uint8_t> reference;
        int w = 0, h = 0;
        ASSERT_TRUE(testimage::giflibFirstFrame(*file, reference, w, h));
        EXPECT_EQ(reference, noise);
    }
}

TEST(GifDecoder, TransparentIndexGivesZeroAndAlpha) {
    GifSpec spec = oneFrame(8, 4, 4, 2);
    spec.frames[0].transparent = 2;
    // Index 2 stands at the start, in the middle and in runs, so transparent pixels are met next
    // to every other colour.
    spec.frames[0].indexes = {0, 1, 2, 3, 2, 2, 1, 0, 0, 0, 0, 0, 3, 3, 3, 3, 2, 1, 0, 1, 2, 3, 0, 1, 2, 2, 2, 2, 1, 1, 1, 1};
    const Decoded d = readGif(testimage::writeGif(spec));
    ASSERT_TRUE(d.ok);
    EXPECT_TRUE(d.hasAlpha);
    for (size_t i = 0; i < d.pixels.size(); ++i) {
        const uint8_t index = spec.frames[0].indexes[i];
        // A transparent pixel is zero in all four bytes, not just in its alpha.
        EXPECT_EQ(d.pixels[i], index == 2 ? 0u : argb(spec.globalColors[index])) << i;
    }

    // The same file without a transparent index: index 2 is now an ordinary opaque colour.
    spec.frames[0].transparent = -1;
    const Decoded opaque = readGif(testimage::writeGif(spec));
    EXPECT_FALSE(opaque.hasAlpha);
    for (uint32_t p : opaque.pixels) EXPECT_EQ(p >> 24, 0xFFu);
}

// Only the first image counts; the looping extension and the second frame's control block are skipped.
TEST(GifDecoder, AnimationYieldsTheFirstFrame) {
    GifSpec spec = oneFrame(6, 6, 4, 5);
    spec.netscapeLoop = true;
    GifFrame second = spec.frames[0];
    // The second frame differs in both its transparency and its content. If anything of it reached
    // the result, either hasAlpha or the colours would show it.
    second.transparent = 1;
    for (uint8_t& v : second.indexes) v = 3;
    spec.frames.push_back(second);
    const Decoded d = readGif(testimage::writeGif(spec));
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.hasAlpha);
    for (size_t i = 0; i < d.pixels.size(); ++i) {
        EXPECT_EQ(d.pixels[i], argb(spec.globalColors[spec.frames[0].indexes[i]]));
    }
}

// A logical screen larger than the image: the image sits at its offset, the rest is index 0.
TEST(GifDecoder, ScreenLargerThanTheImage) {
    GifSpec spec;
    spec.screenWidth = 10;
    spec.screenHeight = 7;
    spec.globalColors = palette(4, 9);
    GifFrame frame;
    frame.left = 3;
    frame.top = 2;
    frame.width = 4;
    frame.height = 3;
    // 4 x 3 pixels of index 3, which end up in columns 3 to 6 and rows 2 to 4.
    frame.indexes.assign(12, 3);
    spec.frames.push_back(frame);
    const Decoded d = readGif(testimage::writeGif(spec));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.width, 10);
    ASSERT_EQ(d.height, 7);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 2 && y < 5;
            // Outside the image the pixels take the opaque colour of entry 0 and are not
            // transparent.
            EXPECT_EQ(d.pixels[static_cast<size_t>(y) * 10 + x], argb(spec.globalColors[inside ? 3 : 0]));
        }
    }
}

// A table of 4 colours with indexes up to 255: the missing entries are opaque black.
TEST(GifDecoder, IndexesBeyondTheTableAreBlack) {
    const std::vector<uint8_t> indexes = {0, 3, 4, 200, 255, 1};
    const std::vector<Rgb> colors = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {100, 110, 120}};
    std::vector<uint8_t> file = testimage::gifHeader(6, 1, 2, colors);
    // A code size of 8 lets the stream carry indexes up to 255, although the table made from 2
    // bits has 4 entries. Index 4 is the first one beyond it.
    testimage::appendImage(file, 0, 0, 6, 1, 8, testimage::lzwEncode(indexes, 8, false));
    file.push_back(0x3B);
    const Decoded d = readGif(file);
    ASSERT_TRUE(d.ok);
    const std::vector<uint32_t> expected = {argb(colors[0]), argb(colors[3]), 0xFF000000u, 0xFF000000u,
                                            0xFF000000u, argb(colors[1])};
    EXPECT_EQ(d.pixels, expected);
}

TEST(GifDecoder, RefusedFiles) {
    const std::vector<Rgb> colors = palette(4, 1);
    const std::vector<uint8_t> data = testimage::lzwEncode({1, 2, 3, 0}, 2, false);
    // Makes a 2 x 2 image on a screen of the given size. The cases below change one thing in such
    // a file, so that a refusal has one cause.
    auto withImage = [&](int screenWidth, int screenHeight, int bits) {
        std::vector<uint8_t> file = testimage::gifHeader(screenWidth, screenHeight, bits, colors);
        testimage::appendImage(file, 0, 0, 2, 2, 2, data);
        file.push_back(0x3B);
        return file;
    };
    // The unchanged file must decode, or the refusals below would prove nothing.
    ASSERT_TRUE(readGif(withImage(2, 2, 2)).ok);

    std::vector<uint8_t> otherVersion = withImage(2, 2, 2);
    // Byte 4 is the middle character of the version, after GIF and the 8, so this turns the
    // version into 88a.
    otherVersion[4] = '8';
    std::vector<uint8_t> trailerFirst = testimage::gifHeader(2, 2, 2, colors);
    trailerFirst.push_back(0x3B);
    std::vector<uint8_t> strayByte = testimage::gifHeader(2, 2, 2, colors);
    // A block starts with 0x21 for an extension, 0x2C for an image or 0x3B for the trailer. 0x17
    // is none of them.
    strayByte.push_back(0x17);
    std::vector<uint8_t> bigCodes = testimage::gifHeader(2, 2, 2, colors);
    // GIF codes have at most 12 bits, and a minimum size of 12 would already need 13 for the clear
    // code.
    testimage::appendImage(bigCodes, 0, 0, 2, 2, 12, data);
    std::vector<uint8_t> headerOnly = testimage::gifHeader(2, 2, 2, colors);
    // The signature and the screen descriptor take 13 bytes together, so this cut falls inside the
    // descriptor.
    headerOnly.resize(10);

    const struct {
        const char* name;
        std::vector<uint8_t> file;
    } cases[] = {
        {"GIF88a", otherVersion},
        {"no colour table", withImage(2, 2, 0)},
        {"first block is the trailer", trailerFirst},
        {"stray byte between blocks", strayByte},
        {"minimum code size 12", bigCodes},
        {"screen wider than 16384", withImage(16385, 2, 2)},
        {"screen without area", withImage(0, 2, 2)},
        {"short header", headerOnly},
    };
    for (const auto& c : cases) EXPECT_FALSE(readGif(c.file).ok) << c.name;
}

// Damaged code streams keep what was decoded; the rest of the screen is index 0.
TEST(GifDecoder, CorruptStreamsKeepWhatWasDecoded) {
    const std::vector<Rgb> colors = palette(4, 4);
    // With a code size of 2 the colours are codes 0 to 3, clear is 4, end is 5 and the first code
    // is 3 bits wide. The hand-written streams below rely on this.
    auto fileOf = [&](const std::vector<uint8_t>& data, int width, int height) {
        std::vector<uint8_t> file = testimage::gifHeader(width, height, 2, colors);
        testimage::appendImage(file, 0, 0, width, height, 2, data);
        file.push_back(0x3B);
        return file;
    };
    // Clear (4) and 1; the next free code is 6, so 7 is past the table.
    testimage::CodeWriter pastTable;
    // The 1 is decoded before the 7 stops the stream, so the 3 after it must not appear: 1, 0, 0,
    // 0 is expected.
    for (int code : {4, 1, 7, 3}) pastTable.put(code, 3);
    // Clear, then a table code where a colour must come.
    testimage::CodeWriter notRoot;
    // After a clear the table has no strings yet, so 6 stands for nothing. Decoding stops before
    // the first pixel and the 1 is not reached.
    for (int code : {4, 6, 1}) notRoot.put(code, 3);
    // The code stream of 16 pixels cut after its first sub-block bytes.
    std::vector<uint8_t> whole = testimage::lzwEncode(std::vector<uint8_t>(16, 3), 2, false);
    // whole[0] is the length of the first sub-block. The cut stream declares a length of 2 and
    // carries just the next two bytes.
    std::vector<uint8_t> cut = {2, whole[1], whole[2]};
    // More pixels than the image holds: the rest is dropped.
    std::vector<uint8_t> tooMany(40, 2);

    const struct {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"code past the table", fileOf(pastTable.subBlocks(), 4, 1), {1, 0, 0, 0}},
        {"table code first", fileOf(notRoot.subBlocks(), 2, 1), {0, 0}},
        {"stream cut short", fileOf(cut, 4, 4), {}},
        {"more pixels than the image", fileOf(testimage::lzwEncode(tooMany, 2, false), 3, 2), {2, 2, 2, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        const Raster r = readRaster(c.file);
        // Damage in the code stream does not make the read fail, unlike the faulty headers in
        // RefusedFiles.
        ASSERT_TRUE(r.ok) << c.name;
        // An empty list marks the case whose exact cut-off point is not fixed here. It is checked
        // after the loop.
        if (!c.expected.empty()) {
            EXPECT_EQ(r.indexes, c.expected) << c.name;
        }
    }
    // Index 2 is the stream cut short, so the order of the cases matters. The first pixel was
    // decoded and the last was not reached.
    const Raster cutRaster = readRaster(cases[2].file);
    EXPECT_EQ(cutRaster.indexes[0], 3);
    EXPECT_EQ(cutRaster.indexes.back(), 0);
}

// An image that reaches past the logical screen is cut to it; a graphic control block too short to hold
// the transparent index declares none, and the blocks after it are still read.
TEST(GifDecoder, HostileHeaders) {
    const std::vector<Rgb> colors = palette(4, 6);
    std::vector<uint8_t> pastScreen = testimage::gifHeader(4, 3, 2, colors);
    // The image claims 60000 x 60000 pixels from column 2, row 1 of a 4 x 3 screen, but its stream
    // holds just 64.
    testimage::appendImage(pastScreen, 2, 1, 60000, 60000, 2, testimage::lzwEncode(std::vector<uint8_t>(64, 1), 2, false));
    pastScreen.push_back(0x3B);
    const Raster r = readRaster(pastScreen);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.rect.right, 4);
    EXPECT_EQ(r.rect.bottom, 3);
    // All 64 pixels belong to the image's first row, which is 60000 wide. Columns 2 and 3 of
    // screen row 1 show the first two, and row 2 gets none.
    const std::vector<uint8_t> expected = {0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    EXPECT_EQ(r.indexes, expected);

    std::vector<uint8_t> shortControl = testimage::gifHeader(2, 1, 2, colors);
    // A graphic control extension with 2 data bytes in place of 4. Its flags say that a
    // transparent index follows, but the block ends before it.
    shortControl.insert(shortControl.end(), {0x21, 0xF9, 2, 0x01, 0x00, 0});
    testimage::appendImage(shortControl, 0, 0, 2, 1, 2, testimage::lzwEncode({3, 1}, 2, false));
    shortControl.push_back(0x3B);
    const Decoded d = readGif(shortControl);
    ASSERT_TRUE(d.ok);
    EXPECT_FALSE(d.hasAlpha);
    // The right colour here shows that reading went on at the correct byte after the short block.
    EXPECT_EQ(d.pixels[0], argb(colors[3]));
}
