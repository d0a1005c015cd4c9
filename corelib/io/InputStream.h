#pragma once
// Abstract byte source. Single-byte reads give 0 to 255, or -1 at the end; block reads give the count
// read, 0 at the end. A negative offset or length reads nothing.

#include "corelib/lang/Object.h"

namespace io {

class InputStream : public lang::Object {
public:
    virtual int read() = 0;
    virtual void close() = 0;
    // Stores up to len bytes from buf + off.
    virtual int read(unsigned char* buf, int off, int len) = 0;
    virtual void reset() = 0;
    // Moves by n, never before the start nor past the end; returns the distance moved.
    virtual long skip(long n) = 0;

    bool typeof(const char* name) const override {
        return nameIs(name, "InputStream") || Object::typeof(name);
    }
    const char* classname() const override { return "InputStream"; }
};

}  // namespace io
