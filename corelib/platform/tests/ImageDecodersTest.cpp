/*
 * Checks the PNG and JPEG decoders, in file and memory mode, on images encoded here on the fly.
 * PNG pixels come from a formula that both the encoder and the expectation evaluate, so expected
 * bytes need no stored image; JPEG output is lossy and is compared with the djpeg program instead.
 * The decode helpers hand in a stale pointer to see that a failed decode clears it. Damaged, cut,
 * missing and oversized input must fail, except that a JPEG cut inside its scan data must decode
 * as djpeg decodes it. PNGIntact is tested on the same kinds of damage without decoding.
 */
#include "corelib/platform/ImageDecoders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <png.h>

namespace {

using Bytes = std::vector<unsigned char>;

// One decoded image, freed on scope exit.
struct Decoded {
    bool ok = false;
    std::unique_ptr<unsigned char[]> pixels;
    int width = 0;
    int height = 0;
    // Stays 0 for JPEG, whose decoder has no such output.
    unsigned char hasAlpha = 0;

    // Four bytes per pixel, in the order blue, green, red, alpha. In an image 13 wide, the alpha
    // of pixel (2, 1) is byte (13 + 2) * 4 + 3 = 63.
    unsigned char at(int x, int y, int channel) const {
        return pixels[(static_cast<size_t>(y) * width + x) * 4 + channel];
    }
    Bytes bytes() const {
        return Bytes(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 4);
    }
};

// The decoders must set the array to null on failure; a stale pointer would be freed by callers.
unsigned char gStaleByte;
// The address of a static byte, which no decoder can have allocated: finding it afterwards shows
// that the decoder never wrote the pointer.
unsigned char* const kStalePixels = &gStaleByte;

// Takes ownership of the pixels only after the checks. Putting the stale pointer into the
// unique_ptr would end in delete[] on a static byte, so a bad pointer is reported and dropped. A
// successful decode must also have given an array.
void keepPixels(Decoded& d, unsigned char* pixels) {
    if (pixels == kStalePixels || (!d.ok && pixels)) {
        ADD_FAILURE() << "pixel array left set after a failed decode";
        return;
    }
    EXPECT_EQ(d.ok, pixels != nullptr);
    d.pixels.reset(pixels);
}

// A length of 0 makes the first argument a path; a positive one makes it that many bytes of image
// data.
Decoded decodePng(const char* pathOrData, int length) {
    Decoded d;
    unsigned char* pixels = kStalePixels;
    d.ok = ReadPNG(pathOrData, length, pixels, d.width, d.height, d.hasAlpha);
    keepPixels(d, pixels);
    return d;
}

// For data that is not empty: a size of 0 would select file mode and have the pointer read as a
// path.
Decoded decodePng(const Bytes& data) {
    return decodePng(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()));
}

Decoded decodeJpeg(const char* pathOrData, int length) {
    Decoded d;
    unsigned char* pixels = kStalePixels;
    d.ok = ReadJPEG(pathOrData, length, pixels, d.width, d.height);
    keepPixels(d, pixels);
    return d;
}

Decoded decodeJpeg(const Bytes& data) {
    return decodeJpeg(reinterpret_cast<const char*>(data.data()), static_cast<int>(data.size()));
}

// A private folder for the files a test writes, removed afterwards.
class DecoderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters in place, so the string must be
        // writable and is copied to dir_ only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "quenwick-decoders-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string write(const std::string& name, const Bytes& data) {
        const std::string path = (dir_ / name).string();
        // The temporary stream is closed at the end of this statement, so the data is in the file
        // before the path is returned. An existing file of that name is overwritten.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
        return path;
    }

    std::filesystem::path dir_;
};

// ---- PNG ----

void appendToBytes(png_structp png, png_bytep data, size_t length) {
    // The pointer given to png_set_write_fn. libpng calls this many times with small pieces, which
    // are appended in order.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

struct PngSpec {
    int colorType;
    int bitDepth;
    // Thirteen samples of 1, 2 or 4 bits take 13, 26 or 52 bits, so such rows end partway through
    // a byte and the decoder has to cope with the unused bits.
    int width = 13;
    int height = 7;
    bool interlaced = false;
    int transparentEntries = -1;  // palette images: entries in the tRNS chunk; other images: a tRNS key
};

// Raw sample values in the image's own bit depth, channel by channel.
int channelsOf(int colorType) {
    switch (colorType) {
        case PNG_COLOR_TYPE_GRAY:
            return 1;
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return 2;
        case PNG_COLOR_TYPE_RGB:
            return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return 4;
        default:
            return 1;  // palette index
    }
}

// A pure function of position and channel, which is what lets makePng and expectedPixel agree
// without sharing data. The unsigned product wraps and the shift drops its weakest bits. At (1,
// 0), channel 0, 37 * 2654435761 wraps to 3724842645, shifted 29100333, which is 13 in a 4-bit
// image. Palette images get an index below 2^depth, and makePng writes that many entries, so each
// index is valid.
unsigned sampleAt(const PngSpec& s, int x, int y, int channel) {
    const unsigned max = (1u << s.bitDepth) - 1;
    const unsigned paletteSize = s.colorType == PNG_COLOR_TYPE_PALETTE ? (1u << s.bitDepth) : max + 1;
    const unsigned v = static_cast<unsigned>(x * 37 + y * 101 + channel * 59) * 2654435761u >> 7;
    return v % (s.colorType == PNG_COLOR_TYPE_PALETTE ? paletteSize : max + 1);
}

// The casts wrap modulo 256: entry 20 has red 343 - 256 = 87, green 35 and blue 580 - 512 = 68.
// The factors are odd, so each channel alone tells all 256 entries apart and a wrong index cannot
// go unnoticed.
png_color paletteEntry(int i) {
    return png_color{static_cast<png_byte>(i * 17 + 3), static_cast<png_byte>(255 - i * 11),
                     static_cast<png_byte>(i * 29 % 256)};
}

// Entry 0 is fully clear; entry 7 wraps to 280 - 256 = 24.
unsigned char paletteAlpha(int i) {
    return static_cast<unsigned char>(i * 40 % 256);
}

Bytes makePng(const PngSpec& s) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, since no error handler was given. The empty
    // result then makes the calling test fail as well.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test image";
        return {};
    }
    // Hands out to appendToBytes; out must stay in place until png_write_end.
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    png_color_16 key{};
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        // The full 2^depth entries, so that no sample points past the palette.
        for (int i = 0; i < (1 << s.bitDepth); ++i) palette.push_back(paletteEntry(i));
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (s.transparentEntries > 0) {
            // May be fewer than the palette's entries; PNG treats the rest as opaque.
            for (int i = 0; i < s.transparentEntries; ++i) alphas.push_back(paletteAlpha(i));
            png_set_tRNS(png, info, alphas.data(), s.transparentEntries, nullptr);
        }
    } else if (s.transparentEntries >= 0) {
        // One value for all channels: libpng uses gray for grey images and the other three for
        // RGB. The key 0 is a real key here, unlike 0 entries in a palette.
        key.gray = key.red = key.green = key.blue = static_cast<png_uint_16>(s.transparentEntries);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    // The header goes out first; the transforms set after it apply to the rows.
    png_write_info(png, info);
    // The rows below hold one sample per byte, and libpng packs samples of 1, 2 and 4 bits
    // together.
    png_set_packing(png);
    // The rows hold 16-bit samples low byte first, while PNG stores the high byte first: 0x1234 is
    // laid down as 34 12 and swapped to 12 34.
    if (s.bitDepth == 16) png_set_swap(png);
    const int channels = channelsOf(s.colorType);
    const int bytesPerSample = s.bitDepth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(s.height,
                                            std::vector<png_byte>(s.width * channels * bytesPerSample));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < s.height; ++y) {
        for (int x = 0; x < s.width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const unsigned v = sampleAt(s, x, y, c);
                png_byte* at = &rows[y][(x * channels + c) * bytesPerSample];
                at[0] = static_cast<png_byte>(v);
                if (bytesPerSample == 2) at[1] = static_cast<png_byte>(v >> 8);
            }
        }
        // The row vectors have their final size already, so these pointers stay valid until the
        // image is written.
        rowPointers.push_back(rows[y].data());
    }
    // Takes all the rows at once because an interlaced image goes over them in several passes.
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A sample of the given depth widened or cut to 8 bits the way the decoder's transforms do it.
unsigned char to8(unsigned v, int bitDepth) {
    // Narrow samples are stretched so that the highest value becomes 255: 2 bits give 0, 85, 170
    // and 255, and a 4-bit 9 gives 9 * 17 = 153. A 16-bit sample keeps its high byte without
    // rounding, so 0x12FF becomes 0x12.
    switch (bitDepth) {
        case 1:
            return v ? 255 : 0;
        case 2:
            return static_cast<unsigned char>(v * 0x55);
        case 4:
            return static_cast<unsigned char>(v * 0x11);
        case 16:
            return static_cast<unsigned char>(v >> 8);
        default:
            return static_cast<unsigned char>(v);
    }
}

// The BGRA bytes a pixel of the written image must decode to.
std::array<unsigned char, 4> expectedPixel(const PngSpec& s, int x, int y) {
    auto sample = [&](int c) { return to8(sampleAt(s, x, y, c), s.bitDepth); };
    // Entries of a palette are handled in the default case; for the other types a value from 0 up
    // is a colour key.
    const bool keyed = s.transparentEntries >= 0 && s.colorType != PNG_COLOR_TYPE_PALETTE;
    switch (s.colorType) {
        case PNG_COLOR_TYPE_GRAY: {
            const unsigned char g = sample(0);
            // The key is compared with the raw sample, before widening or cutting. In a 16-bit
            // image with key 0, the sample 0x00FF also ends as byte 0 but must stay opaque, while
            // the 0 at (0, 0) is clear.
            const bool clear = keyed && sampleAt(s, x, y, 0) == static_cast<unsigned>(s.transparentEntries);
            return {g, g, g, static_cast<unsigned char>(clear ? 0 : 255)};
        }
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            return {sample(0), sample(0), sample(0), sample(1)};
        case PNG_COLOR_TYPE_RGB: {
            // A colour is clear only when all three channels equal the key.
            bool clear = keyed;
            for (int c = 0; c < 3; ++c)
                clear = clear && sampleAt(s, x, y, c) == static_cast<unsigned>(s.transparentEntries);
            return {sample(2), sample(1), sample(0), static_cast<unsigned char>(clear ? 0 : 255)};
        }
        case PNG_COLOR_TYPE_RGB_ALPHA:
            return {sample(2), sample(1), sample(0), sample(3)};
        default: {
            // The index is used as it is, not widened by to8.
            const int i = static_cast<int>(sampleAt(s, x, y, 0));
            const png_color c = paletteEntry(i);
            // Without a tRNS chunk the count is -1, so the test fails for each index and the entry
            // is opaque.
            const unsigned char a = i < s.transparentEntries ? paletteAlpha(i) : 255;
            return {c.blue, c.green, c.red, a};
        }
    }
}

// The row holds the bytes of one 8-bit pixel and must have as many as the colour type has
// channels. No transform is set, so they reach the file unchanged.
Bytes encodeOnePixel(int colorType, std::vector<png_byte> row) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        ADD_FAILURE() << "libpng could not write the test image";
        return {};
    }
    png_set_write_fn(png, &out, appendToBytes, nullptr);
    png_set_IHDR(png, info, 1, 1, 8, colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string describe(const PngSpec& s) {
    return "colour type " + std::to_string(s.colorType) + ", depth " + std::to_string(s.bitDepth) +
           (s.interlaced ? ", interlaced" : "") + ", tRNS " + std::to_string(s.transparentEntries);
}

class PngDecoding : public DecoderFiles {};

TEST_F(PngDecoding, EveryColourTypeAndDepthInFileAndMemoryMode) {
    const PngSpec specs[] = {
        {PNG_COLOR_TYPE_GRAY, 1},
        {PNG_COLOR_TYPE_GRAY, 2},
        {PNG_COLOR_TYPE_GRAY, 4},
        {PNG_COLOR_TYPE_GRAY, 8},
        {PNG_COLOR_TYPE_GRAY, 16},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {PNG_COLOR_TYPE_RGB, 8},
        {PNG_COLOR_TYPE_RGB, 16},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {PNG_COLOR_TYPE_PALETTE, 1},
        {PNG_COLOR_TYPE_PALETTE, 2},
        {PNG_COLOR_TYPE_PALETTE, 4},
        {PNG_COLOR_TYPE_PALETTE, 8},
        {PNG_COLOR_TYPE_PALETTE, 8, 13, 7, false, 100},
        {PNG_COLOR_TYPE_PALETTE, 2, 13, 7, false, 3},
        {PNG_COLOR_TYPE_GRAY, 4, 13, 7, false, 5},
        {PNG_COLOR_TYPE_GRAY, 16, 13, 7, false, 0},
        {PNG_COLOR_TYPE_RGB, 8, 13, 7, false, 0},
        {PNG_COLOR_TYPE_RGB_ALPHA, 8, 13, 7, true},
        {PNG_COLOR_TYPE_PALETTE, 4, 13, 7, true, 9},
        {PNG_COLOR_TYPE_GRAY, 1, 1, 1},
    };
    for (const PngSpec& s : specs) {
        SCOPED_TRACE(describe(s));
        const Bytes png = makePng(s);
        const Decoded memory = decodePng(png);
        ASSERT_TRUE(memory.ok);
        ASSERT_EQ(memory.width, s.width);
        ASSERT_EQ(memory.height, s.height);
        // A palette needs at least one tRNS entry to count as having alpha, whereas for the other
        // types a key of 0 is enough. The flag follows the format, not whether some pixel is in
        // fact transparent.
        const bool alpha = s.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                           s.colorType == PNG_COLOR_TYPE_RGB_ALPHA || s.transparentEntries > 0 ||
                           (s.transparentEntries == 0 && s.colorType != PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(memory.hasAlpha != 0, alpha);
        for (int y = 0; y < s.height; ++y) {
            for (int x = 0; x < s.width; ++x) {
                const auto want = expectedPixel(s, x, y);
                for (int c = 0; c < 4; ++c)
                    ASSERT_EQ(memory.at(x, y, c), want[c]) << x << "," << y << " byte " << c;
            }
        }
        // Length 0 selects file mode. The pixels in memory mode were already checked one by one,
        // so comparing the two results covers the file's pixels too.
        const Decoded file = decodePng(write("image.png", png).c_str(), 0);
        ASSERT_TRUE(file.ok);
        EXPECT_EQ(file.hasAlpha, memory.hasAlpha);
        EXPECT_EQ(file.bytes(), memory.bytes());
    }
}

// The expected bytes are written out here, so an error shared by sampleAt and expectedPixel would
// still be seen.
TEST(PngPixels, GreyAndGreyAlphaValues) {
    const Decoded grey = decodePng(encodeOnePixel(PNG_COLOR_TYPE_GRAY, {40}));
    ASSERT_TRUE(grey.ok);
    EXPECT_FALSE(grey.hasAlpha);
    EXPECT_EQ(grey.bytes(), (Bytes{40, 40, 40, 255}));
    // The second byte is the alpha and must arrive unchanged, without being multiplied into the
    // grey.
    const Decoded greyAlpha = decodePng(encodeOnePixel(PNG_COLOR_TYPE_GRAY_ALPHA, {40, 128}));
    ASSERT_TRUE(greyAlpha.ok);
    EXPECT_TRUE(greyAlpha.hasAlpha);
    EXPECT_EQ(greyAlpha.bytes(), (Bytes{40, 40, 40, 128}));
}

TEST_F(PngDecoding, DamagedMissingAndOversizedImagesFail) {
    const Bytes good = makePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    // Cut after the 8-byte signature, inside the header chunk (which ends at byte 33), in the
    // middle, and 13 bytes from the end: the end chunk takes 12, so the last byte of the checksum
    // before it is lost as well.
    for (size_t cut : {size_t{8}, size_t{30}, good.size() / 2, good.size() - 13}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(decodePng(Bytes(good.begin(), good.begin() + cut)).ok);
    }
    Bytes corrupt = good;
    corrupt[good.size() / 2] ^= 0x55;  // inside the compressed data: the checksum fails
    EXPECT_FALSE(decodePng(corrupt).ok);
    EXPECT_FALSE(decodePng(Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0}).ok);
    EXPECT_FALSE(decodePng((dir_ / "missing.png").c_str(), 0).ok);
    EXPECT_FALSE(decodePng(write("empty.png", {}).c_str(), 0).ok);
    // A negative length is neither a path nor a size and must be refused, even with good data
    // behind the pointer.
    EXPECT_FALSE(decodePng(reinterpret_cast<const char*>(good.data()), -5).ok);
    // The limit itself is still accepted and one more is not, for width and height separately.
    // One-bit images a single pixel across keep these extreme sizes cheap.
    EXPECT_TRUE(decodePng(makePng({PNG_COLOR_TYPE_GRAY, 1, kMaxImageSide, 1})).ok);
    EXPECT_FALSE(decodePng(makePng({PNG_COLOR_TYPE_GRAY, 1, kMaxImageSide + 1, 1})).ok);
    EXPECT_FALSE(decodePng(makePng({PNG_COLOR_TYPE_GRAY, 1, 1, kMaxImageSide + 1})).ok);
}

// Every damage the decoder refuses, told from the chunks alone; a sound picture of each kind passes.
TEST_F(PngDecoding, AnIntactPngIsToldFromItsChunksWithoutDecoding) {
    for (const PngSpec& spec :
         {PngSpec{PNG_COLOR_TYPE_RGB_ALPHA, 8, 40, 30}, PngSpec{PNG_COLOR_TYPE_PALETTE, 4},
          PngSpec{PNG_COLOR_TYPE_GRAY, 16, 9, 9, true}}) {
        // Covers an image with alpha, a palette image with its extra chunk, and an interlaced
        // 16-bit one.
        const Bytes good = makePng(spec);
        EXPECT_TRUE(PNGIntact(good.data(), good.size())) << spec.colorType;
    }
    const Bytes good = makePng({PNG_COLOR_TYPE_RGB, 8, 40, 30});
    // From no data at all to a file that lacks just the last byte of the end chunk's checksum.
    for (size_t cut : {size_t{0}, size_t{8}, size_t{30}, good.size() / 2, good.size() - 1}) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(PNGIntact(good.data(), cut));
    }
    // A flipped bit in the image data, in the header, or in the end chunk's checksum.
    for (size_t at : {good.size() / 2, size_t{17}, good.size() - 2}) {
        SCOPED_TRACE(at);
        // A fresh copy each time, so that each damage is tested alone. Byte 17 belongs to the
        // width in the header chunk.
        Bytes damaged = good;
        damaged[at] ^= 0x10;
        EXPECT_FALSE(PNGIntact(damaged.data(), damaged.size()));
    }
    // A chunk length that runs past the end, and bytes after the end chunk.
    Bytes overlong = good;
    // The four length bytes of the first chunk start at 8, highest first: the length 0x0000000D
    // becomes 0x7F00000D.
    overlong[8] = 0x7F;
    EXPECT_FALSE(PNGIntact(overlong.data(), overlong.size()));
    Bytes trailing = good;
    // Even a single byte after the end chunk makes the file not intact.
    trailing.push_back(0);
    EXPECT_FALSE(PNGIntact(trailing.data(), trailing.size()));
    EXPECT_FALSE(PNGIntact(nullptr, 100));
}

TEST(PngSignature, FirstFourBytes) {
    // The arrays hold just four bytes, so CheckPNG must decide without looking further.
    const unsigned char png[] = {0x89, 0x50, 0x4E, 0x47};
    const unsigned char gif[] = {0x47, 0x49, 0x46, 0x38};
    EXPECT_TRUE(CheckPNG(png));
    EXPECT_FALSE(CheckPNG(gif));
}

// ---- JPEG ----

struct JpegSpec {
    int width;
    int height;
    int components;  // 1 grey, 3 colour, 4 CMYK
    // Sampling of the first component, applied to colour images only. 2 by 2 stores the colour
    // channels at half size in both directions, 1 by 1 at full size.
    int hSampling = 2;
    int vSampling = 2;
    bool progressive = false;
    bool restartMarkers = false;
};

Bytes makeJpeg(const JpegSpec& s) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    // libjpeg's standard error handler ends the process on a fatal error, so there is no error
    // path here as there is in makePng.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates one itself and may replace it as the data grows; it
    // belongs to the caller, who frees it. Both variables are final only after
    // jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = s.width;
    cinfo.image_height = s.height;
    cinfo.input_components = s.components;
    cinfo.in_color_space = s.components == 1 ? JCS_GRAYSCALE : s.components == 3 ? JCS_RGB : JCS_CMYK;
    // Needs the input colour space set above, and overwrites the sampling and scan settings, so
    // those are changed only afterwards.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 85, TRUE);
    if (s.components == 3) {
        cinfo.comp_info[0].h_samp_factor = s.hSampling;
        cinfo.comp_info[0].v_samp_factor = s.vSampling;
    }
    if (s.progressive) jpeg_simple_progression(&cinfo);
    // A restart marker after each row of blocks.
    if (s.restartMarkers) cinfo.restart_in_rows = 1;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(s.width) * s.components);
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = static_cast<int>(cinfo.next_scanline);
        for (int x = 0; x < s.width; ++x) {
            // The channels get different slopes. At (10, 2), channel 1, the value is 10 * 4 + 2 *
            // 4 + (20 % 7) * 9 = 40 + 8 + 54 = 102; larger sums wrap at 256.
            for (int c = 0; c < s.components; ++c) {
                // Smooth gradients with some detail, so every part of the decoder has work.
                row[x * s.components + c] =
                    static_cast<unsigned char>((x * (3 + c) + y * (5 - c) + (x * y) % 7 * 9) & 0xFF);
            }
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&cinfo, &rowPointer, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Destroying the compressor leaves the buffer alone, so it can still be copied here.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// The reference decode: djpeg's PPM or PGM output as BGRA bytes.
Bytes djpeg(const std::string& path, int& width, int& height) {
    // Error output is discarded; failure shows as an empty result. The single quotes keep a path
    // with spaces in one piece.
    const std::string command = "djpeg -pnm '" + path + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    Bytes pnm;
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        pnm.insert(pnm.end(), chunk, chunk + n);
    pclose(pipe);
    char magic[3] = {};
    int maxValue = 0;
    int consumed = 0;
    // sscanf needs text ending in NUL, which the pixel data does not provide; 64 bytes are ample
    // for the header.
    const std::string text(pnm.begin(), pnm.begin() + std::min<size_t>(pnm.size(), 64));
    // %n stores the number of characters read but is not counted, so a full header gives 4.
    if (std::sscanf(text.c_str(), "%2s %d %d %d%n", magic, &width, &height, &maxValue, &consumed) != 4 ||
        maxValue != 255)
        return {};
    const bool grey = std::strcmp(magic, "P5") == 0;
    // One whitespace character separates the header from the pixels. For "P6", "64 48" and "255"
    // on three lines, consumed is 12 and the pixels start at byte 13.
    const size_t start = static_cast<size_t>(consumed) + 1;
    Bytes bgra;
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
        // at throws when the output is shorter than the header promised.
        const unsigned char* p = &pnm.at(start + i * (grey ? 1 : 3));
        // Red, green and blue are turned round to blue, green, red; a grey value fills all three.
        // Alpha is always 255.
        bgra.insert(bgra.end(), {grey ? p[0] : p[2], grey ? p[0] : p[1], p[0], 255});
    }
    return bgra;
}

class JpegDecoding : public DecoderFiles {
protected:
    // Decodes in both modes and compares with the reference decoder byte for byte.
    void expectLikeDjpeg(const Bytes& jpeg, const std::string& name) {
        const std::string path = write(name, jpeg);
        int width = 0;
        int height = 0;
        // A fatal check in this method leaves the method only, so the caller's loop still goes on
        // to its next image.
        const Bytes reference = djpeg(path, width, height);
        ASSERT_FALSE(reference.empty()) << "djpeg (package libjpeg-turbo-progs) gave no image";
        const Decoded memory = decodeJpeg(jpeg);
        ASSERT_TRUE(memory.ok);
        EXPECT_EQ(memory.width, width);
        EXPECT_EQ(memory.height, height);
        // Compared inside EXPECT_TRUE so that a mismatch is reported without printing both pixel
        // arrays. An exact match is asked for, so even rounding differences between the two
        // decoders fail.
        EXPECT_TRUE(memory.bytes() == reference);
        const Decoded file = decodeJpeg(path.c_str(), 0);
        ASSERT_TRUE(file.ok);
        EXPECT_TRUE(file.bytes() == reference);
    }
};

TEST_F(JpegDecoding, MatchesTheReferenceDecoder) {
    // The 300 by 30 image has two rows of 16-line blocks, so a restart marker falls between them.
    // The single pixel is far smaller than one block, and the rest of that block must be cut away.
    const JpegSpec specs[] = {
        {64, 48, 3},               // 4:2:0
        {37, 23, 3, 1, 1},         // 4:4:4, sizes that are no multiple of a block
        {101, 67, 3, 2, 1, true},  // 4:2:2, progressive
        {300, 9000 / 300, 3, 2, 2, false, true},
        {45, 31, 1},  // greyscale, widened to RGB
        {45, 31, 1, 1, 1, true},
        {1, 1, 3},
    };
    for (const JpegSpec& s : specs) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " components " +
                     std::to_string(s.components) + (s.progressive ? " progressive" : ""));
        expectLikeDjpeg(makeJpeg(s), "image.jpg");
    }
}

TEST_F(JpegDecoding, CutOffScanDataDecodesLikeTheReference) {
    // A cut block ends as if an end-of-image marker followed, in both decoders alike. 8000 bytes of a
    // larger image also cross the memory source's 4096-byte steps.
    for (const JpegSpec& s :
         {JpegSpec{200, 160, 3}, JpegSpec{200, 160, 3, 2, 2, true}, JpegSpec{64, 64, 1}}) {
        const Bytes whole = makeJpeg(s);
        // The second cut never exceeds the size less two, so at least the two-byte end marker is
        // missing; for a file under 8002 bytes, only that is.
        for (size_t cut : {whole.size() / 2, std::min<size_t>(8000, whole.size() - 2)}) {
            SCOPED_TRACE(std::to_string(cut) + " of " + std::to_string(whole.size()));
            // The cut data must still count as a successful decode, with the same filler pixels as
            // the reference.
            expectLikeDjpeg(Bytes(whole.begin(), whole.begin() + cut), "cut.jpg");
        }
    }
}

TEST_F(JpegDecoding, UnusableDataFails) {
    EXPECT_FALSE(decodeJpeg(Bytes{'a', 'b', 'c'}).ok);
    EXPECT_FALSE(decodeJpeg(Bytes{0xFF, 0xD8, 0xFF}).ok);  // a start marker and nothing more
    const Bytes whole = makeJpeg({40, 40, 3});
    EXPECT_FALSE(decodeJpeg(Bytes(whole.begin(), whole.begin() + 100)).ok);  // cut inside the header
    EXPECT_FALSE(decodeJpeg(makeJpeg({16, 16, 4})).ok);                      // CMYK is refused
    EXPECT_FALSE(decodeJpeg((dir_ / "missing.jpg").c_str(), 0).ok);
    EXPECT_FALSE(decodeJpeg(write("empty.jpg", {}).c_str(), 0).ok);
    // Good data, so only the negative length can be the reason for the failure.
    EXPECT_FALSE(decodeJpeg(reinterpret_cast<const char*>(whole.data()), -1).ok);
    // As for PNG, the limit is accepted and one more refused, in each direction; the other side is
    // one block of 8 to keep the images small.
    EXPECT_TRUE(decodeJpeg(makeJpeg({kMaxImageSide, 8, 1})).ok);
    EXPECT_FALSE(decodeJpeg(makeJpeg({kMaxImageSide + 1, 8, 1})).ok);
    EXPECT_FALSE(decodeJpeg(makeJpeg({8, kMaxImageSide + 1, 1})).ok);
}

}  // namespace
