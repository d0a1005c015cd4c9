#pragma once
// Encoded images for the image and GIF tests: GIFs written by giflib or packed by hand, PNGs written by
// cairo and JPEGs by libjpeg.

#include <cstdint>
#include <vector>

namespace testimage {

struct Rgb {
    uint8_t r, g, b;
};

struct GifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    // Empty: the frame uses the global table.
    std::vector<Rgb> localColors;
    int transparent = -1;
    // width * height colour indexes, top row first.
    std::vector<uint8_t> indexes;
};

struct GifSpec {
    int screenWidth = 0, screenHeight = 0;
    // Empty: no global table. A table's size is a power of two from 2 to 256.
    std::vector<Rgb> globalColors;
    std::vector<GifFrame> frames;
    bool netscapeLoop = false;
};

// The file as giflib's writer makes it; interlaced frames are handed over in interlaced row order.
std::vector<uint8_t> writeGif(const GifSpec& spec);

// giflib's decoding of the first frame: its indexes, top row first.
bool giflibFirstFrame(const std::vector<uint8_t>& file, std::vector<uint8_t>& indexes, int& width, int& height);

// A GIF code stream packed by hand, least significant bit first, in sub-blocks of up to 255 bytes.
class CodeWriter {
public:
    void put(int code, int bits);
    std::vector<uint8_t> subBlocks() const;

private:
    std::vector<uint8_t> bytes_;
    uint32_t accumulator_ = 0;
    int held_ = 0;
};

// LZW codes of the indexes at the given minimum code size, a clear code first and the end code last.
// When the table is full the writer sends a clear code, or, with deferClear, goes on with a full table.
std::vector<uint8_t> lzwEncode(const std::vector<uint8_t>& indexes, int minimumCodeSize, bool deferClear);

// "GIF89a", a logical screen with an optional global table (bits: 2^bits entries, 0 for none).
std::vector<uint8_t> gifHeader(int screenWidth, int screenHeight, int bits, const std::vector<Rgb>& colors);
// An image descriptor (without a local table), the minimum code size and the data sub-blocks.
void appendImage(std::vector<uint8_t>& file, int left, int top, int width, int height, int minimumCodeSize,
                 const std::vector<uint8_t>& data, bool interlaced = false);

// A PNG of width x height straight-alpha pixels.
std::vector<uint8_t> writePng(const std::vector<uint32_t>& pixels, int width, int height);
// A baseline JPEG of opaque pixels at quality 100.
std::vector<uint8_t> writeJpeg(const std::vector<uint32_t>& pixels, int width, int height);

}  // namespace testimage
