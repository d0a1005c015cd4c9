#pragma once
// Abstract character source, one byte per character; same end-of-input answers as InputStream.

#include "corelib/lang/Arrays.h"

namespace io {

class Reader : public lang::Object {
public:
    virtual void close() = 0;
    virtual int read() = 0;
    // Reads up to the array's length into it from its start.
    virtual int read(lang::ByteArray& a) = 0;
    virtual int read(char* buf, int off, int len) = 0;
    virtual bool ready() = 0;
    virtual void reset() = 0;
    virtual long skip(long n) = 0;

    bool typeof(const char* name) const override { return nameIs(name, "Reader") || Object::typeof(name); }
    const char* classname() const override { return "Reader"; }
};

}  // namespace io
