/*
 * Turns a GIF from memory or disk into 32-bit pixels. ReadGIF wraps the input in a stream and has
 * Open parse the header, whose screen size and colours GetNextImage depends on. GetNextImage walks
 * the blocks up to the first image and hands a RasterWriter to ReadRaster, which cuts the data
 * into codes; process expands them through the tables and puts colour indexes into the writer.
 * ReadGIF then looks the indexes up in the palette. The read methods share one stream position, so
 * they must run in file order.
 */
#include "toolkit/CGIFReader.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/FileInputStream.h"
#include "corelib/lang/Exception.h"
#include "corelib/platform/ImageDecoders.h"

namespace {

constexpr int kExtensionIntroducer = 0x21;
constexpr int kImageSeparator = 0x2C;
constexpr int kGraphicControlLabel = 0xF9;

// The low byte comes first: 0x40 0x01 gives 320. Results stay within 0 to 65535, so a sum such as
// left + width fits an int.
int littleEndian16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}

}  // namespace

// Places the decoded colour indexes: rows in file order (interlaced or not) go to their image rows, the
// image sits at its offset on the screen, and whatever falls outside the screen or past the image's
// width x height indexes is dropped.
class CGIFReader::RasterWriter {
public:
    // The visible size is the part on the screen: 50 columns at left 300 on a 320-pixel screen
    // leave 20, and at left 320 none.
    RasterWriter(unsigned char* raster, int stride, int screenWidth, int screenHeight, int left, int top,
                 int width, int height, bool interlaced)
        : raster_(raster),
          stride_(static_cast<size_t>(stride)),
          left_(left),
          top_(top),
          width_(width),
          height_(height),
          visibleWidth_(left < screenWidth ? std::min(width, screenWidth - left) : 0),
          visibleHeight_(top < screenHeight ? std::min(height, screenHeight - top) : 0),
          remaining_(static_cast<uint64_t>(width) * static_cast<uint64_t>(height)),
          step_(interlaced ? 8 : 1),
          pass_(interlaced ? 0 : kLastPass) {}

    bool full() const { return remaining_ == 0; }

    void put(uint8_t index) {
        if (remaining_ == 0) return;
        --remaining_;
        // Pixels off the screen are not stored but still counted and stepped over, so the ones
        // after them keep their places.
        if (column_ < visibleWidth_ && row_ < visibleHeight_) {
            raster_[static_cast<size_t>(top_ + row_) * stride_ + static_cast<size_t>(left_ + column_)] = index;
        }
        if (++column_ < width_) return;
        column_ = 0;
        row_ += step_;
        // The four passes of an interlaced image start at rows 0, 4, 2 and 1.
        while (row_ >= height_ && pass_ < kLastPass) {
            // One change of pass may not be enough, since a low image has no rows in some passes:
            // with height 3 the rows are 0, then 2 (row 4 is past the end), then 1.
            ++pass_;
            static constexpr int kStart[] = {0, 4, 2, 1};
            static constexpr int kStep[] = {8, 8, 4, 2};
            row_ = kStart[pass_];
            step_ = kStep[pass_];
        }
    }

private:
    unsigned char* raster_;
    size_t stride_;
    int left_, top_, width_, height_;
    int visibleWidth_, visibleHeight_;
    // Counts hidden pixels too. It is 64 bits wide because 65535 * 65535 is more than an int
    // holds; a zero width or height makes the writer full from the start.
    uint64_t remaining_;
    int column_ = 0;
    int row_ = 0;
    static constexpr int kLastPass = 3;
    int step_;
    // A plain image runs as the last pass, which has no successor.
    int pass_;
};

CGIFReader::~CGIFReader() {
    lang::releaseAndClear(stream_);
}

bool CGIFReader::Open(io::InputStream* stream) {
    lang::assignRef(stream_, stream);
    return ReadHeader();
}

int CGIFReader::readByte() {
    return stream_ ? stream_->read() : -1;
}

// One read may bring less than asked, so this repeats until count is reached or a read brings
// nothing.
int CGIFReader::readBytes(uint8_t* buffer, int count) {
    int total = 0;
    while (stream_ && total < count) {
        const int n = stream_->read(buffer, total, count - total);
        if (n < 1) break;
        total += n;
    }
    return total;
}

bool CGIFReader::ReadHeader() {
    uint8_t header[13];
    if (readBytes(header, 6) != 6) return false;
    if (std::memcmp(header, "GIF", 3) != 0 ||
        (std::memcmp(header + 3, "87a", 3) != 0 && std::memcmp(header + 3, "89a", 3) != 0)) {
        return false;
    }
    if (readBytes(header + 6, 7) != 7) return false;
    screenWidth_ = littleEndian16(header + 6);
    screenHeight_ = littleEndian16(header + 8);
    transparent_ = -1;
    const int packed = header[10];
    hasGlobalColors_ = (packed & 0x80) != 0;
    if (hasGlobalColors_) {
        globalBits_ = (packed & 7) + 1;
        // Three bytes for each of 2^bits colours: 1 to 8 bits make 6 to 768 bytes, which is the
        // size of globalColors_.
        const int bytes = 3 << globalBits_;
        if (readBytes(globalColors_, bytes) != bytes) return false;
    }
    return true;
}

bool CGIFReader::GetNextImage(unsigned char* raster, tagRGBQUAD* palette, int stride, tagRECT* rect) {
    uint8_t block[256];
    for (;;) {
        const int introducer = readByte();
        if (introducer == kImageSeparator) break;
        if (introducer == 0) continue;
        if (introducer != kExtensionIntroducer) return false;
        const int label = readByte();
        if (label < 0) return false;
        for (bool first = true;; first = false) {
            const int size = readByte();
            if (size <= 0) break;
            const int n = readBytes(block, size);
            // A graphic control block shorter than its four bytes declares nothing.
            if (label == kGraphicControlLabel && first && n >= 4 && (block[0] & 1)) transparent_ = block[3];
            if (n < size) break;
        }
    }

    uint8_t descriptor[9];
    if (readBytes(descriptor, 9) != 9) return false;
    const int left = littleEndian16(descriptor);
    const int top = littleEndian16(descriptor + 2);
    const int width = littleEndian16(descriptor + 4);
    const int height = littleEndian16(descriptor + 6);
    const int packed = descriptor[8];
    interlaced_ = (packed & 0x40) != 0;
    const bool hasLocalColors = (packed & 0x80) != 0;
    if (!hasLocalColors && !hasGlobalColors_) return false;

    uint8_t localColors[256 * 3] = {};
    const uint8_t* colors = globalColors_;
    int bits = globalBits_;
    if (hasLocalColors) {
        bits = (packed & 7) + 1;
        readBytes(localColors, 3 << bits);
        colors = localColors;
    }

    rect->left = std::min(left, screenWidth_);
    rect->top = std::min(top, screenHeight_);
    rect->right = std::min(left + width, screenWidth_);
    rect->bottom = std::min(top + height, screenHeight_);

    RasterWriter out(raster, stride, screenWidth_, screenHeight_, left, top, width, height, interlaced_);
    if (!ReadRaster(out)) return false;

    // Only the table's own entries are set. The code size is read separately, so larger indexes
    // can occur; they take what the caller left in the palette, which ReadGIF zeroes.
    for (int i = 0; i < (1 << bits); ++i) {
        palette[i].rgbRed = colors[3 * i];
        palette[i].rgbGreen = colors[3 * i + 1];
        palette[i].rgbBlue = colors[3 * i + 2];
    }
    return true;
}

// Needs minimumCodeSize_ and clearCode_ set first. A minimum of 8 gives 9-bit codes, mask 511 and,
// after clear code 256 and end code 257, first free entry 258. The negative previous_ tells
// process that no string came before the next code.
void CGIFReader::resetCodes() {
    codeSize_ = minimumCodeSize_ + 1;
    codeMask_ = (1 << codeSize_) - 1;
    nextFree_ = clearCode_ + 2;
    previous_ = -1;
}

bool CGIFReader::ReadRaster(RasterWriter& out) {
    minimumCodeSize_ = readByte();
    if (minimumCodeSize_ < 0) return true;
    // The limit keeps the first code size at 12 bits or less and the clear code at 2048 or less,
    // within the tables.
    if (minimumCodeSize_ > kMaxMinimumCodeSize) return false;
    clearCode_ = 1 << minimumCodeSize_;
    endCode_ = clearCode_ + 1;
    for (int i = 0; i < clearCode_; ++i) {
        prefix_[i] = 0;
        suffix_[i] = static_cast<uint8_t>(i);
    }
    resetCodes();
    stackTop_ = 0;

    uint8_t block[256];
    uint32_t bits = 0;
    int held = 0;
    for (;;) {
        const int size = readByte();
        if (size <= 0) return true;
        const int n = readBytes(block, size);
        for (int i = 0; i < n; ++i) {
            // Codes are packed from the low bit up and may cross byte and sub-block borders, so
            // leftover bits are kept from one block to the next. At most 11 are left here, so
            // adding a byte makes at most 19.
            bits |= static_cast<uint32_t>(block[i]) << held;
            held += 8;
            while (codeSize_ <= held) {
                const int code = static_cast<int>(bits & static_cast<uint32_t>(codeMask_));
                if (code == endCode_) return true;
                // The code is taken out before process runs, because process may change codeSize_.
                bits >>= codeSize_;
                held -= codeSize_;
                if (process(code, out) || out.full()) return true;
            }
        }
        if (n < size) return true;
    }
}

bool CGIFReader::process(int code, RasterWriter& out) {
    if (code == clearCode_) {
        resetCodes();
        return false;
    }
    if (previous_ < 0) {
        // The first code after a clear names a colour, or the data is corrupt.
        if (code >= clearCode_) return true;
        out.put(static_cast<uint8_t>(code));
        previous_ = code;
        firstChar_ = code;
        return false;
    }
    // A code equal to nextFree_ is valid although its entry does not exist yet; a greater one is
    // corrupt.
    if (code > nextFree_) return true;

    // Every entry's prefix is a smaller code, so the walk ends at a root within the table's size.
    int current = code;
    stackTop_ = 0;
    // The entry still to be made is the previous string plus that string's own first character,
    // pushed first because the stack empties backwards. With a minimum size of 8, codes 5 and 258
    // after a clear write 5, then 5 5.
    if (code == nextFree_) {
        stack_[stackTop_++] = static_cast<uint8_t>(firstChar_);
        current = previous_;
    }
    while (current > clearCode_) {
        stack_[stackTop_++] = suffix_[current];
        current = static_cast<int>(prefix_[current]);
    }
    // The root is the string's first character, which also completes the new entry: the previous
    // string plus this character.
    firstChar_ = current;
    stack_[stackTop_++] = static_cast<uint8_t>(firstChar_);

    // A full table takes no more entries until the next clear code.
    if (nextFree_ < kTableSize) {
        prefix_[nextFree_] = static_cast<uint32_t>(previous_);
        suffix_[nextFree_] = static_cast<uint8_t>(firstChar_);
        ++nextFree_;
        // Codes widen once the next entry's number no longer fits: at 512 with mask 511 they go to
        // 10 bits. A minimum size of 0 starts with mask 1 and entry 3, so the first new entry
        // widens them twice, to 3 bits.
        while (nextFree_ > codeMask_ && codeSize_ < 12) {
            ++codeSize_;
            codeMask_ = (1 << codeSize_) - 1;
        }
    }
    previous_ = code;
    while (stackTop_ > 0) out.put(stack_[--stackTop_]);
    return false;
}

bool ReadGIF(const char* data, int length, int& width, int& height, unsigned char*& pixels,
             unsigned char& hasAlpha) {
    if (!data || length < 0) return false;
    try {
        lang::Ref<io::InputStream> stream;
        if (length == 0) {
            stream = lang::Ref<io::InputStream>::adopt(new io::FileInputStream(data));
        } else {
            stream = lang::Ref<io::InputStream>::adopt(
                new io::ByteArrayInputStream(reinterpret_cast<const unsigned char*>(data), length));
        }
        auto reader = std::make_unique<CGIFReader>();
        if (!reader->Open(stream.get())) return false;
        const int screenWidth = reader->getScreenWidth();
        const int screenHeight = reader->getScreenHeight();
        if (screenWidth < 1 || screenHeight < 1 || screenWidth > kMaxImageSide || screenHeight > kMaxImageSide) {
            return false;
        }
        const size_t stride = (static_cast<size_t>(screenWidth) + 3) & ~size_t{3};
        const size_t pixelCount = static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight);
        // The trailing parentheses zero the raster, so pixels the decoder never reaches read as
        // index 0.
        std::unique_ptr<unsigned char[]> raster(new (std::nothrow) unsigned char[stride * screenHeight]());
        if (!raster) return false;
        tagRGBQUAD palette[256] = {};
        tagRECT rect{};
        if (!reader->GetNextImage(raster.get(), palette, static_cast<int>(stride), &rect)) return false;

        uint32_t colors[256];
        for (int i = 0; i < 256; ++i) {
            colors[i] = 0xFF000000u | static_cast<uint32_t>(palette[i].rgbRed) << 16 |
                        static_cast<uint32_t>(palette[i].rgbGreen) << 8 | palette[i].rgbBlue;
        }
        const int transparent = reader->getTransparentIndex();
        // Clears the colour as well as the alpha. The index came from a single byte, so it lies
        // within the table.
        if (transparent >= 0) colors[transparent] = 0;

        // Allocated after the decoding has succeeded, and the out parameters are set only once
        // this has too, so a failure leaves them as they were.
        unsigned char* out = new (std::nothrow) unsigned char[pixelCount * 4];
        if (!out) return false;
        auto* words = reinterpret_cast<uint32_t*>(out);
        for (size_t y = 0; y < static_cast<size_t>(screenHeight); ++y) {
            const unsigned char* row = raster.get() + y * stride;
            uint32_t* target = words + y * static_cast<size_t>(screenWidth);
            for (int x = 0; x < screenWidth; ++x) target[x] = colors[row[x]];
        }
        width = screenWidth;
        height = screenHeight;
        pixels = out;
        hasAlpha = transparent >= 0 ? 1 : 0;
        return true;
    } catch (lang::Exception* e) {
        e->release();
        return false;
    }
}
