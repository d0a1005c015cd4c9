#pragma once
// Collects written bytes in a growing buffer. The buffer and the write position are public: the
// written bytes are buffer.data[0 .. position).

#include "corelib/io/OutputStream.h"

namespace io {

class ByteArrayOutputStream : public OutputStream {
public:
    // The buffer starts zero-filled with size bytes, 100 when size is 0 or less.
    explicit ByteArrayOutputStream(int size = 0);

    void close() override {}
    void flush() override {}
    void write(lang::ByteArray& bytes) override;
    // Grows the buffer to exactly position + len when that reaches its length; throws "Error Writing"
    // when the total would not fit in an int.
    void write(const void* buf, int len) override;
    void writeString(const lang::String& s) override;
    void write(int b) override;

    bool typeof(const char* name) const override {
        return nameIs(name, "ByteArrayOutputStream") || OutputStream::typeof(name);
    }
    const char* classname() const override { return "ByteArrayOutputStream"; }

    lang::ByteArray buffer;
    int position = 0;
};

}  // namespace io
