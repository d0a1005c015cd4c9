#pragma once
// Characters from a byte stream, one byte per character.

#include "corelib/io/InputStream.h"
#include "corelib/io/Reader.h"

namespace io {

class InputStreamReader : public Reader {
public:
    // Adds a reference to s; the destructor closes and releases it.
    explicit InputStreamReader(InputStream* s);
    ~InputStreamReader() override;
    InputStreamReader(const InputStreamReader&) = delete;
    InputStreamReader& operator=(const InputStreamReader&) = delete;

    void close() override;
    int read() override;
    int read(lang::ByteArray& a) override;
    int read(char* buf, int off, int len) override;
    bool ready() override { return true; }
    void reset() override;
    long skip(long n) override;

    bool typeof(const char* name) const override {
        return nameIs(name, "InputStreamReader") || Reader::typeof(name);
    }
    const char* classname() const override { return "InputStreamReader"; }

private:
    InputStream* stream_ = nullptr;
};

}  // namespace io
