#pragma once
// Reads a memory block in place, either a caller's or the bytes of a data-container item.

#include "corelib/io/InputStream.h"
#include "corelib/lang/String.h"

namespace lang {
class ResourceItem;
}

namespace io {

class ByteArrayInputStream : public InputStream {
public:
    // Over the caller's block, which must outlive the stream; a negative size counts as 0.
    ByteArrayInputStream(const unsigned char* data, int size);
    // Over the container item named name, one leading "+" removed. Without an open container or such an
    // item the stream is empty.
    explicit ByteArrayInputStream(const lang::String& name);
    ~ByteArrayInputStream() override;
    ByteArrayInputStream(const ByteArrayInputStream&) = delete;
    ByteArrayInputStream& operator=(const ByteArrayInputStream&) = delete;

    using InputStream::read;
    int read() override;
    void close() override {}
    int read(unsigned char* buf, int off, int len) override;
    void reset() override { position_ = 0; }
    long skip(long n) override;

    int size() const { return size_; }
    int position() const { return position_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "ByteArrayInputStream") || InputStream::typeof(name);
    }
    const char* classname() const override { return "ByteArrayInputStream"; }

private:
    const unsigned char* data_ = nullptr;
    int size_ = 0;
    int position_ = 0;
    lang::ResourceItem* item_ = nullptr;
};

}  // namespace io
