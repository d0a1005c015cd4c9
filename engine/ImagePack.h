#pragma once
// Image packs: files that hold many images, each scrambled. Integers are signed 32-bit big-endian:
//
//   count (at least 1), total (a bound on the pack's size: at most 10,000,000, at least 4 * count),
//   then count entries of: length L, one byte n (the name field's size, at least 1), n name bytes
//   (the last one is not part of the name), and L bytes of a GIF, PNG or JPEG file, each XORed with
//   kScrambleKey.
//
// Every entry's header and data must fit in total; reading stops at the first entry that breaks a
// bound, and the entries before it stay. An image taken from a pack has a source name that names the
// pack and the entry, so it decodes again after a flush.

#include <cstdint>
#include <functional>
#include <vector>

#include "corelib/lang/String.h"

namespace sprite {

class ImagePack {
public:
    static constexpr uint8_t kScrambleKey = 0xA7;
    static constexpr int32_t kLargestTotal = 10000000;
    // Source names of pack entries: the prefix, the entry's data offset and length, ':' and the path.
    static constexpr const char* kSourcePrefix = "pack:";

    // Calls found(name, source) for each entry with data, in pack order, where source is the image
    // source name of the entry. False when the file cannot be opened. path is used as it is.
    static bool read(const lang::String& path,
                     const std::function<void(const lang::String& name, const lang::String& source)>& found);

    // The encoded bytes of an entry, unscrambled, from its source name; false when the name is not such
    // a source or the pack no longer holds the entry.
    static bool readSource(const lang::String& source, std::vector<unsigned char>& bytes);

    // Makes window::Image decode the source names of pack entries. Idempotent.
    static void registerSource();
};

}  // namespace sprite
