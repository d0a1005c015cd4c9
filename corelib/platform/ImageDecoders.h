#pragma once
// The PNG and JPEG decoding glue. Both decoders deliver the toolkit's pixel layout: 0xAARRGGBB words
// (bytes blue, green, red, alpha in memory), straight alpha, rows top-down with no gap between them.
// With length 0, pathOrData is a file path; otherwise it points to length bytes of encoded data, read in
// place. On success pixels is a new array of width * height * 4 bytes that the caller frees with delete[];
// on any failure the result is false, pixels is null and nothing is left allocated.

#include <cstddef>

// The largest width or height accepted from an image header.
constexpr int kMaxImageSide = 16384;

// True when the first 4 bytes are those of the PNG signature; bytes must hold at least 4.
bool CheckPNG(const unsigned char* bytes);

// Whether length bytes hold a whole PNG file as it was written: the signature, IHDR first, image data,
// IEND last, and every chunk inside the bytes with its CRC right. It reads without decoding, so a
// picture decoded only when first drawn can be proved readable at once.
bool PNGIntact(const unsigned char* bytes, size_t length);

// hasAlpha tells whether the image carries transparency (an alpha channel or a transparency chunk).
bool ReadPNG(const char* pathOrData, int length, unsigned char*& pixels, int& width, int& height,
             unsigned char& hasAlpha);

// JPEG pixels are opaque. Greyscale images are widened to RGB; CMYK images are refused.
bool ReadJPEG(const char* pathOrData, int length, unsigned char*& pixels, int& width, int& height);
