/*
 * Reads a packed container's header into a string table and a directory of unloaded items, then
 * serves both by id and by name. After a skipped 32-bit word come the table size, the table, the
 * item count, and for each item a length byte, the name, an offset and a size. The constructor
 * reads all of this or throws; item bytes are read later, on fetch, from the file kept in file_.
 */
#include "corelib/lang/ResourceFileHeader.h"

#include <climits>

#include "corelib/lang/Exception.h"
#include "corelib/lang/Lock.h"

namespace lang {

namespace {

uint32_t le32(const uint8_t* p) {
    // The casts come before the shifts because a high byte of 0x80 or more, shifted by 24, would
    // not fit in an int. Bytes 78 56 34 12 give 0x12345678.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads the header strictly: every count is checked against what is left of the file, so a damaged
// file is refused before anything is allocated for it.
class HeaderReader {
public:
    HeaderReader(io::FileInputStream& file, const String& path)
        : file_(file), path_(path), left_(static_cast<uint64_t>(file.length())) {}

    [[noreturn]] void fail() const { throw new Exception(String("Error Opening ") + path_); }

    void bytes(uint8_t* out, uint64_t n) {
        if (n > left_) fail();
        uint64_t got = 0;
        while (got < n) {
            const uint64_t chunk = n - got < INT_MAX ? n - got : INT_MAX;
            const int r = file_.read(out + got, 0, static_cast<int>(chunk));
            if (r <= 0) fail();
            got += static_cast<uint64_t>(r);
        }
        left_ -= n;
    }
    uint32_t u32() {
        uint8_t b[4];
        bytes(b, 4);
        return le32(b);
    }
    uint8_t u8() {
        uint8_t b;
        bytes(&b, 1);
        return b;
    }
    uint64_t left() const { return left_; }

private:
    io::FileInputStream& file_;
    const String& path_;
    uint64_t left_;
};

}  // namespace

ResourceFileHeader::ResourceFileHeader(const String& path)
    : file_(Ref<io::FileInputStream>::adopt(new io::FileInputStream(path))) {
    HeaderReader in(*file_, path);
    const uint64_t fileSize = in.left();
    in.u32();
    const uint32_t tableSize = in.u32();
    // The item count must still follow the table.
    if (tableSize > in.left() || in.left() - tableSize < 4) in.fail();
    strings_.resize(tableSize);
    in.bytes(strings_.data(), tableSize);

    const uint32_t count = in.u32();
    constexpr uint64_t kSmallestEntry = 1 + 4 + 4;
    // With 20 bytes left, at most 2 entries of 9 bytes fit, so a count of 3 is refused before the
    // loop.
    if (count > in.left() / kSmallestEntry) in.fail();
    char name[256];
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t length = in.u8();
        in.bytes(reinterpret_cast<uint8_t*>(name), length);
        const uint64_t offset = in.u32();
        const uint64_t size = in.u32();
        // offset is tested first, so fileSize - offset cannot wrap below zero.
        if (size > INT_MAX || offset > fileSize || size > fileSize - offset) in.fail();
        String key;
        key.append(name, length);
        auto* item = new FileItem(static_cast<long>(offset), static_cast<int>(size));
        directory_.put(key, item);
        item->release();
    }
}

ResourceItem* ResourceFileHeader::getResource(const String& name, bool cache) {
    Lock lock(*this, true);
    auto* entry = static_cast<FileItem*>(directory_.get(name));
    if (!entry) return nullptr;
    // A loaded entry is shared even when cache is false.
    if (entry->isLoaded()) {
        entry->addRef();
        return entry;
    }
    FileItem* item = entry;
    if (cache) {
        item->addRef();
    } else {
        item = entry->copyItem();
    }
    // The monitor is held here because load moves the file's shared position before reading. On
    // failure the release undoes the added reference or drops the copy; a directory entry stays
    // unloaded, so the next fetch tries again.
    if (!item->load(*file_)) {
        item->release();
        return nullptr;
    }
    return item;
}

bool ResourceFileHeader::hasResource(const String& name) {
    Lock lock(*this, true);
    return directory_.get(name) != nullptr;
}

String ResourceFileHeader::getString(unsigned int id) const {
    const size_t size = strings_.size();
    size_t pos = 0;
    // Each entry is a 4-byte id, a count byte and that many bytes, the last left out of the text:
    // a count of 3 yields 2 bytes and moves pos by 8.
    while (pos + 5 < size) {
        const uint8_t* entry = strings_.data() + pos;
        const size_t count = entry[4];
        if (count > size - pos - 5) break;
        if (le32(entry) == id) {
            String text;
            if (count > 0) text.append(reinterpret_cast<const char*>(entry + 5), count - 1);
            return text;
        }
        pos += 5 + count;
    }
    return String();
}

}  // namespace lang
