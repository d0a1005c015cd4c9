/*
 * Serves a fixed memory block through one cursor that the methods keep between 0 and size_, so the
 * bytes left are never negative.
 */
#include "corelib/io/ByteArrayInputStream.h"

#include <algorithm>
#include <cstring>

#include "corelib/lang/ResourceFile.h"

namespace io {

ByteArrayInputStream::ByteArrayInputStream(const unsigned char* data, int size)
    : data_(data), size_(data && size > 0 ? size : 0) {
}

ByteArrayInputStream::ByteArrayInputStream(const lang::String& name) {
    lang::ResourceFile* container = getResourceFile();
    if (!container) return;
    // The item reference is held until the destructor, because data_ points into the item's own
    // bytes.
    item_ = container->getResource(name.startsWith("+") ? name.substring(1) : name, false);
    if (!item_) return;
    data_ = item_->getData();
    size_ = data_ ? std::max(item_->getSize(), 0) : 0;
}

ByteArrayInputStream::~ByteArrayInputStream() {
    lang::releaseAndClear(item_);
}

int ByteArrayInputStream::read() {
    return position_ < size_ ? data_[position_++] : -1;
}

int ByteArrayInputStream::read(unsigned char* buf, int off, int len) {
    if (!buf || off < 0 || len <= 0) return 0;
    const int count = std::min(len, size_ - position_);
    if (count <= 0) return 0;
    // A null data_ comes with a size_ of 0, so the return above keeps it out of memcpy.
    std::memcpy(buf + off, data_ + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
}

long ByteArrayInputStream::skip(long n) {
    // At position 1 of 3, skip(5) moves 2 and skip(-10) moves -1.
    const long moved = std::clamp(n, -static_cast<long>(position_), static_cast<long>(size_ - position_));
    position_ += static_cast<int>(moved);
    return moved;
}

}  // namespace io
