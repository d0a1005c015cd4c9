/*
 * Passes each call on to the held stream, so position, skip limits and end answers are the
 * stream's own. With a null stream it behaves like an empty source.
 */
#include "corelib/io/InputStreamReader.h"

namespace io {

InputStreamReader::InputStreamReader(InputStream* s) {
    lang::assignRef(stream_, s);
}

InputStreamReader::~InputStreamReader() {
    // Closing must come before the release, which may destroy the stream.
    close();
    lang::releaseAndClear(stream_);
}

void InputStreamReader::close() {
    if (stream_) stream_->close();
}

int InputStreamReader::read() {
    return stream_ ? stream_->read() : -1;
}

int InputStreamReader::read(lang::ByteArray& a) {
    return stream_ ? stream_->read(a.data, 0, a.length) : 0;
}

int InputStreamReader::read(char* buf, int off, int len) {
    return stream_ ? stream_->read(reinterpret_cast<unsigned char*>(buf), off, len) : 0;
}

void InputStreamReader::reset() {
    if (stream_) stream_->reset();
}

long InputStreamReader::skip(long n) {
    return stream_ ? stream_->skip(n) : 0;
}

}  // namespace io
