// GIF data from outside: any bytes either decode to a whole screen of pixels or are refused.
#include <cstddef>
#include <cstdint>

#include "toolkit/CGIFReader.h"

namespace {

// A screen at the decoder's cap of 16384 x 16384 takes over a gigabyte; the fuzzer keeps to screens
// that fit its memory limit many times over.
constexpr uint64_t kLargestScreen = 4096 * 4096;

uint64_t declaredScreen(const uint8_t* data, size_t size) {
    if (size < 10) return 0;
    return uint64_t{static_cast<uint32_t>(data[6] | data[7] << 8)} * static_cast<uint32_t>(data[8] | data[9] << 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A length of 0 would name a file.
    if (size == 0 || size > 0x7FFFFFFF || declaredScreen(data, size) > kLargestScreen) return 0;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    unsigned char hasAlpha = 0;
    if (ReadGIF(reinterpret_cast<const char*>(data), static_cast<int>(size), width, height, pixels, hasAlpha)) {
        // Every pixel is read, so a short buffer shows up under the sanitizer.
        const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
        const auto* words = reinterpret_cast<const uint32_t*>(pixels);
        volatile uint32_t sum = 0;
        for (size_t i = 0; i < count; ++i) sum = sum + words[i];
        delete[] pixels;
    }
    return 0;
}
