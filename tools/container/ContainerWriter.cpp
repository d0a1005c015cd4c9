/*
 * Lays out named items as a container and writes it to disk. Packing goes over the items twice:
 * the first pass checks them and adds up the sizes, and the second can then write final offsets
 * without going back. The file is written under a temporary name and renamed at the end. Every
 * failure returns false with its reason, and a failed packing leaves the output vector untouched.
 */
#include "tools/container/ContainerWriter.h"

#include <climits>
#include <cstdio>
#include <set>

namespace {

bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Writes the low 32 bits, lowest byte first: 300 becomes 44, 1, 0, 0. Higher bits are dropped, so
// callers must pass values already known to fit.
void putU32(std::vector<uint8_t>& out, uint64_t v) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

}  // namespace

bool PackContainer(const std::vector<ContainerEntry>& items, std::vector<uint8_t>* out, std::string* error) {
    // The views point into the names of items, which stay unchanged for the whole call.
    std::set<std::string_view> seen;
    uint64_t directorySize = 0;
    uint64_t dataSize = 0;
    for (const ContainerEntry& item : items) {
        if (item.name.empty()) return fail(error, "an item has an empty name");
        // The directory stores the length of a name in one byte.
        if (item.name.size() > 255) return fail(error, "item name longer than 255 bytes: " + item.name);
        if (!seen.insert(item.name).second) return fail(error, "item name given twice: " + item.name);
        if (item.bytes.size() > INT_MAX) return fail(error, "item larger than 2 GiB: " + item.name);
        directorySize += 1 + item.name.size() + 8;
        dataSize += item.bytes.size();
    }
    // The header is three 32-bit numbers; a directory entry is a length byte, the name and two
    // more numbers. A single item "ab" takes 11 bytes, so its data starts at 23.
    const uint64_t dataStart = 12 + directorySize;
    if (dataStart + dataSize > UINT32_MAX) return fail(error, "container larger than 4 GiB");

    std::vector<uint8_t> bytes;
    bytes.reserve(dataStart + dataSize);
    putU32(bytes, 0);
    putU32(bytes, 0);
    putU32(bytes, items.size());
    uint64_t offset = dataStart;
    for (const ContainerEntry& item : items) {
        bytes.push_back(static_cast<uint8_t>(item.name.size()));
        bytes.insert(bytes.end(), item.name.begin(), item.name.end());
        // An empty item does not move the offset, so it shares its position with the item after
        // it.
        putU32(bytes, offset);
        putU32(bytes, item.bytes.size());
        offset += item.bytes.size();
    }
    for (const ContainerEntry& item : items) bytes.insert(bytes.end(), item.bytes.begin(), item.bytes.end());
    *out = std::move(bytes);
    return true;
}

bool WriteContainer(const std::string& path, const std::vector<ContainerEntry>& items, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!PackContainer(items, &bytes, error)) return false;
    // Lying beside the target, the partial file is in the same folder, so the rename need not move
    // data between file systems.
    const std::string partial = path + ".partial";
    FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) return fail(error, "cannot create " + partial);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing flushes the buffer, so a full disk may show up only here. The file is closed first
    // in either case, and then the partial one is removed.
    if (std::fclose(f) != 0 || !written) {
        std::remove(partial.c_str());
        return fail(error, "cannot write " + partial);
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail(error, "cannot replace " + path);
    }
    return true;
}

std::vector<uint8_t> TextItem(std::string_view text) {
    std::vector<uint8_t> bytes;
    bytes.reserve(text.size() + text.size() / 16 + 1);
    char previous = '\0';
    for (const char c : text) {
        // The previous character is that of the input, so in "\r\n\n" only the second LF gets a
        // CR. A leading LF gets one too.
        if (c == '\n' && previous != '\r') bytes.push_back('\r');
        bytes.push_back(static_cast<uint8_t>(c));
        previous = c;
    }
    bytes.push_back(0);
    return bytes;
}
