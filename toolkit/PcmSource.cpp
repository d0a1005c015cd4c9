/*
 * Collects the frames a source still has into one vector, in chunks of up to 16384 frames, until
 * read returns 0.
 */
#include "toolkit/PcmSource.h"

namespace window {

bool PcmSource::readAll(std::vector<uint8_t>& out, size_t maxBytes) {
    const size_t frameBytes = format().frameBytes();
    if (frameBytes == 0) return false;
    std::vector<uint8_t> chunk(16384 * frameBytes);
    out.clear();
    for (;;) {
        size_t got = read(chunk.data(), 16384) * frameBytes;
        if (got == 0) return true;
        // out never grows past maxBytes, so this subtraction cannot wrap.
        if (got > maxBytes - out.size()) return false;
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    }
}

}  // namespace window
