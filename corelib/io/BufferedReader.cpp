/*
 * Serves reads from a fixed buffer that is filled from another reader in blocks. The unread part
 * runs from position_ up to count_; reading and skipping move position_, and refill() is called
 * only once that part is empty. A null source behaves like one at its end.
 */
#include "corelib/io/BufferedReader.h"

#include <algorithm>
#include <cstring>

namespace io {

BufferedReader::BufferedReader(Reader* r) {
    lang::assignRef(source_, r);
}

BufferedReader::~BufferedReader() {
    close();
    lang::releaseAndClear(source_);
}

void BufferedReader::close() {
    if (source_) source_->close();
}

// A source's negative end mark is clamped to 0, so the buffer is left empty and the next read asks
// the source again.
bool BufferedReader::refill() {
    position_ = 0;
    count_ = source_ ? source_->read(buffer_, 0, kBufferSize) : 0;
    // A source may answer more than it was asked for only by fault; never trust it past the buffer.
    count_ = std::clamp(count_, 0, kBufferSize);
    return count_ > 0;
}

int BufferedReader::read() {
    if (position_ >= count_ && !refill()) return -1;
    // The cast keeps byte 0xFF as 255, distinct from the -1 that means the end.
    return static_cast<unsigned char>(buffer_[position_++]);
}

int BufferedReader::read(lang::ByteArray& a) {
    return read(reinterpret_cast<char*>(a.data), 0, a.length);
}

// Refills until len characters are copied or the source ends, so a short count means the end; at
// the end it returns 0, not -1.
int BufferedReader::read(char* buf, int off, int len) {
    if (!buf || off < 0 || len <= 0) return 0;
    int copied = 0;
    while (copied < len) {
        if (position_ >= count_ && !refill()) break;
        const int n = std::min(len - copied, count_ - position_);
        std::memcpy(buf + off + copied, buffer_ + position_, static_cast<size_t>(n));
        position_ += n;
        copied += n;
    }
    return copied;
}

bool BufferedReader::ready() {
    return source_ && source_->ready();
}

void BufferedReader::reset() {
    count_ = position_ = 0;
    if (source_) source_->reset();
}

long BufferedReader::skip(long n) {
    if (n <= 0) return 0;
    const long buffered = count_ - position_;
    if (n <= buffered) {
        position_ += static_cast<int>(n);
        return n;
    }
    count_ = position_ = 0;
    // With 10 characters buffered, skip(25) drops those and asks the source to skip 15.
    return buffered + (source_ ? source_->skip(n - buffered) : 0);
}

}  // namespace io
