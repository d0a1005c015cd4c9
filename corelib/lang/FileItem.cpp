#include "corelib/lang/FileItem.h"

#include "corelib/io/FileInputStream.h"

namespace lang {

bool FileItem::load(io::FileInputStream& file) {
    // An offset past the end stops at the end, where the read below then comes up short.
    file.setFilePos(offset_);
    auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(size_ > 0 ? size_ : 1));
    int got = 0;
    while (got < size_) {
        const int n = file.read(bytes.get(), got, size_ - got);
        if (n <= 0) return false;
        got += n;
    }
    data_ = std::move(bytes);
    return true;
}

}  // namespace lang
