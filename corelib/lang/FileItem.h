#pragma once
// An item of a packed container: its place in the file, and its bytes once loaded.

#include <memory>

#include "corelib/lang/ResourceFile.h"

namespace io {
class FileInputStream;
}

namespace lang {

class FileItem : public ResourceItem {
public:
    FileItem(long offset, int size) : size_(size), offset_(offset) {}

    // Null until loaded; never null once loaded, even for an empty item.
    const uint8_t* getData() override { return data_.get(); }
    int getSize() override { return size_; }

    // A new unloaded item over the same bytes, owned by the caller.
    FileItem* copyItem() const { return new FileItem(offset_, size_); }
    bool isLoaded() const { return data_ != nullptr; }
    // Reads the bytes from the file; false, and still unloaded, when the file holds fewer.
    bool load(io::FileInputStream& file);

    bool typeof(const char* name) const override {
        return nameIs(name, "FileItem") || ResourceItem::typeof(name);
    }
    const char* classname() const override { return "FileItem"; }

private:
    std::unique_ptr<uint8_t[]> data_;
    int size_;
    long offset_;
};

}  // namespace lang
