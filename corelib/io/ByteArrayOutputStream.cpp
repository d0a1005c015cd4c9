/*
 * Appends at position. The array, text and single-byte forms all end in the block write, which
 * alone checks the total and grows the buffer.
 */
#include "corelib/io/ByteArrayOutputStream.h"

#include <climits>
#include <cstring>

#include "corelib/lang/Exception.h"

namespace io {

ByteArrayOutputStream::ByteArrayOutputStream(int size) : buffer(size > 0 ? size : 100) {
}

void ByteArrayOutputStream::write(lang::ByteArray& bytes) {
    write(bytes.data, bytes.length);
}

void ByteArrayOutputStream::write(const void* buf, int len) {
    if (!buf || len <= 0) return;
    // Subtracting from INT_MAX cannot overflow, whereas the sum on the next line could, so this
    // test comes first.
    if (len > INT_MAX - position) throw new lang::Exception("Error Writing");
    if (position + len >= buffer.length) buffer.setSize(position + len);
    std::memcpy(buffer.data + position, buf, static_cast<size_t>(len));
    position += len;
}

void ByteArrayOutputStream::writeString(const lang::String& s) {
    write(s.c_str(), s.length());
}

void ByteArrayOutputStream::write(int b) {
    const auto byte = static_cast<unsigned char>(b & 0xFF);
    write(&byte, 1);
}

}  // namespace io
