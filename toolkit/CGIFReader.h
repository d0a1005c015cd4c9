#pragma once
// The GIF decoder: the first image of a GIF87a or GIF89a file, as 32-bit pixels 0xAARRGGBB on the
// logical screen. Later images, timing and looping are not used. A transparent colour index gives the
// pixel value 0.
//
// Hostile files are held within bounds: screens over kMaxImageSide on a side are refused, so is a
// minimum code size above 11; the image is cut to the screen; the code tables stop at 4096 entries and
// no code string is written past the image. A corrupt or short stream keeps what was decoded, and the
// screen pixels it never reached hold colour index 0.

#include <cstdint>

namespace io {
class InputStream;
}

// Win32-style palette entry and rectangle.
struct tagRGBQUAD {
    uint8_t rgbBlue;
    uint8_t rgbGreen;
    uint8_t rgbRed;
    uint8_t rgbReserved;
};
struct tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Decodes length bytes at data, or the file at the path data when length is 0. On success pixels is a
// new array of width * height * 4 bytes that the caller frees with delete[], and hasAlpha tells whether
// the file declared a transparent index; on failure the result is false and pixels is untouched.
bool ReadGIF(const char* data, int length, int& width, int& height, unsigned char*& pixels,
             unsigned char& hasAlpha);

class CGIFReader {
public:
    static constexpr int kTableSize = 4096;
    static constexpr int kMaxMinimumCodeSize = 11;

    CGIFReader() = default;
    ~CGIFReader();
    CGIFReader(const CGIFReader&) = delete;
    CGIFReader& operator=(const CGIFReader&) = delete;

    // Holds the stream with a reference and reads the header.
    bool Open(io::InputStream* stream);
    // The signature, the logical screen and the global colour table.
    bool ReadHeader();
    // Finds the first image and decodes its colour indexes into the raster, which holds stride bytes for
    // each line of the logical screen; fills the 256-entry palette and the image's rectangle on the
    // screen, cut to it. False when there is no image or no colour table for it.
    bool GetNextImage(unsigned char* raster, tagRGBQUAD* palette, int stride, tagRECT* rect);

    int getScreenWidth() const { return screenWidth_; }
    int getScreenHeight() const { return screenHeight_; }
    // -1 when none was declared.
    int getTransparentIndex() const { return transparent_; }

private:
    class RasterWriter;

    // False when the image data is refused; data that stops early is not an error.
    bool ReadRaster(RasterWriter& out);
    // One LZW code; true on a corrupt code, which ends the image data.
    bool process(int code, RasterWriter& out);
    void resetCodes();
    int readByte();
    // The count read, which is less than count at the end of the stream.
    int readBytes(uint8_t* buffer, int count);

    uint8_t globalColors_[256 * 3] = {};
    uint32_t prefix_[kTableSize] = {};
    uint8_t suffix_[kTableSize] = {};
    // A code's string is at most one byte longer than the table has entries.
    uint8_t stack_[kTableSize + 1] = {};
    int stackTop_ = 0;
    int codeSize_ = 0;
    int codeMask_ = 0;
    int clearCode_ = 0;
    int endCode_ = 0;
    int nextFree_ = 0;
    int previous_ = -1;
    int firstChar_ = 0;
    int minimumCodeSize_ = 0;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    int transparent_ = -1;
    bool hasGlobalColors_ = false;
    int globalBits_ = 0;
    bool interlaced_ = false;
    io::InputStream* stream_ = nullptr;
};
