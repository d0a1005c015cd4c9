#pragma once
// A file read through stdio.

#include <cstdio>

#include "corelib/io/InputStream.h"
#include "corelib/lang/String.h"

namespace io {

class FileInputStream : public InputStream {
public:
    // Each throws "Error Opening " + path when the file cannot be opened for reading.
    explicit FileInputStream(const char* path);
    explicit FileInputStream(const lang::String& path);
    // The path is folder + "/" + name; no "/" is added after an empty folder or one that ends with it.
    FileInputStream(const lang::String& name, const lang::String& folder);
    ~FileInputStream() override;
    FileInputStream(const FileInputStream&) = delete;
    FileInputStream& operator=(const FileInputStream&) = delete;

    using InputStream::read;
    // Throws "File error" on a read error.
    int read() override;
    void close() override;
    int read(unsigned char* buf, int off, int len) override;
    void reset() override;
    long skip(long n) override;

    // Moves to pos, clamped to the file; returns the distance moved.
    long setFilePos(long pos);
    // The file's length in bytes; 0 once closed.
    long length() const;

    bool typeof(const char* name) const override {
        return nameIs(name, "FileInputStream") || InputStream::typeof(name);
    }
    const char* classname() const override { return "FileInputStream"; }

private:
    void open(const lang::String& path);
    long position() const;
    long moveTo(long target);

    FILE* file_ = nullptr;
};

}  // namespace io
