#pragma once
// The reader of one packed container file. Little-endian throughout: 4 unused bytes, the string-table
// size N, N bytes of string table, the item count C, then C entries of a name length byte, the name,
// the item's absolute offset and its size. Only the directory is read on opening.

#include <cstdint>
#include <vector>

#include "corelib/io/FileInputStream.h"
#include "corelib/lang/FileItem.h"
#include "corelib/util/Hashtable.h"

namespace lang {

class ResourceFileHeader : public Object {
public:
    // Throws "Error Opening " + path when the file is missing, or when its header or directory is
    // truncated or claims more than the file holds.
    explicit ResourceFileHeader(const String& path);

    // The item with a reference for the caller, or null; see ResourceFile::getResource. Under the
    // header's monitor, so threads may fetch at the same time.
    ResourceItem* getResource(const String& name, bool cache);
    bool hasResource(const String& name);
    // The string-table text with that id, or "".
    String getString(unsigned int id) const;
    // The item names (Strings), owned by the caller.
    util::Enumeration* itemNames() { return directory_.keys(); }

    bool typeof(const char* name) const override {
        return nameIs(name, "ResourceFileHeader") || Object::typeof(name);
    }
    const char* classname() const override { return "ResourceFileHeader"; }

private:
    Ref<io::FileInputStream> file_;
    std::vector<uint8_t> strings_;
    util::Hashtable directory_;
};

}  // namespace lang
