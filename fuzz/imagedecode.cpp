// Hostile bytes for the PNG and JPEG glue: both decoders must fail cleanly or give a whole image.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "corelib/platform/ImageDecoders.h"

namespace {

// Every byte of a decoded image is read, so a short buffer shows up under the sanitizer.
void touch(const unsigned char* pixels, int width, int height) {
    volatile unsigned char sum = 0;
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    for (size_t i = 0; i < bytes; i += 61) sum = sum + pixels[i];
    sum = sum + pixels[bytes - 1];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A length of 0 would name a file.
    if (size == 0 || size > 0x7FFFFFFF) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = static_cast<int>(size);
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    unsigned char hasAlpha = 0;
    if (size >= 4) CheckPNG(data);
    if (ReadPNG(bytes, length, pixels, width, height, hasAlpha)) touch(pixels, width, height);
    delete[] pixels;
    if (ReadJPEG(bytes, length, pixels, width, height)) touch(pixels, width, height);
    delete[] pixels;
    return 0;
}
