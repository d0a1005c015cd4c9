#pragma once
// Abstract byte sink.

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"

namespace io {

class OutputStream : public lang::Object {
public:
    virtual void close() = 0;
    virtual void flush() = 0;
    virtual void write(lang::ByteArray& bytes) = 0;
    virtual void write(const void* buf, int len) = 0;
    // The text's bytes without its NUL.
    virtual void writeString(const lang::String& s) = 0;
    // The low 8 bits of b.
    virtual void write(int b) = 0;

    bool typeof(const char* name) const override {
        return nameIs(name, "OutputStream") || Object::typeof(name);
    }
    const char* classname() const override { return "OutputStream"; }
};

}  // namespace io
