#pragma once
// A reader that takes its source's characters in blocks of 1024.

#include "corelib/io/Reader.h"

namespace io {

class BufferedReader : public Reader {
public:
    static constexpr int kBufferSize = 1024;

    // Adds a reference to r; the destructor closes and releases it.
    explicit BufferedReader(Reader* r);
    ~BufferedReader() override;
    BufferedReader(const BufferedReader&) = delete;
    BufferedReader& operator=(const BufferedReader&) = delete;

    void close() override;
    int read() override;
    int read(lang::ByteArray& a) override;
    // Copies until len characters are copied or the source yields nothing more; 0 at the end.
    int read(char* buf, int off, int len) override;
    bool ready() override;
    void reset() override;
    long skip(long n) override;

    bool typeof(const char* name) const override {
        return nameIs(name, "BufferedReader") || Reader::typeof(name);
    }
    const char* classname() const override { return "BufferedReader"; }

private:
    // False when the source has nothing more.
    bool refill();

    Reader* source_ = nullptr;
    int count_ = 0;
    int position_ = 0;
    char buffer_[kBufferSize];
};

}  // namespace io
