/*
 * Reads a file through one stdio handle. Every constructor ends in open, and skip and setFilePos
 * both end in moveTo, which limits the target to the file's length. close leaves the handle null,
 * and from then on reads answer as at the end and moves give 0.
 */
#include "corelib/io/FileInputStream.h"

#include <sys/stat.h>

#include <algorithm>

#include "corelib/lang/Exception.h"

namespace io {

FileInputStream::FileInputStream(const char* path) {
    open(lang::String(path ? path : ""));
}

FileInputStream::FileInputStream(const lang::String& path) {
    open(path);
}

FileInputStream::FileInputStream(const lang::String& name, const lang::String& folder) {
    lang::String path(folder);
    if (!folder.isEmpty() && !folder.endsWith("/")) path.append('/');
    path.append(name);
    open(path);
}

FileInputStream::~FileInputStream() {
    close();
}

void FileInputStream::open(const lang::String& path) {
    file_ = std::fopen(path.c_str(), "rb");
    // stdio opens a folder too, and only its reads fail.
    struct stat st;
    // close sets file_ to null, so a folder ends in the same throw as a missing file.
    if (file_ && (fstat(fileno(file_), &st) != 0 || S_ISDIR(st.st_mode))) close();
    if (!file_) throw new lang::Exception(lang::String("Error Opening ") + path);
}

int FileInputStream::read() {
    if (!file_) return -1;
    const int c = std::fgetc(file_);
    // fgetc gives EOF both at the end and on failure; only ferror tells them apart.
    if (c == EOF && std::ferror(file_)) throw new lang::Exception("File error");
    return c == EOF ? -1 : c;
}

void FileInputStream::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int FileInputStream::read(unsigned char* buf, int off, int len) {
    if (!file_ || !buf || off < 0 || len <= 0) return 0;
    return static_cast<int>(std::fread(buf + off, 1, static_cast<size_t>(len), file_));
}

void FileInputStream::reset() {
    // rewind also clears the stdio end and error marks, so read() works again after reaching the
    // end.
    if (file_) std::rewind(file_);
}

long FileInputStream::length() const {
    struct stat st;
    if (!file_ || fstat(fileno(file_), &st) != 0) return 0;
    return static_cast<long>(st.st_size);
}

long FileInputStream::position() const {
    return file_ ? std::ftell(file_) : 0;
}

long FileInputStream::moveTo(long target) {
    if (!file_) return 0;
    const long before = position();
    target = std::clamp(target, 0L, length());
    if (std::fseek(file_, target, SEEK_SET) != 0) return 0;
    return position() - before;
}

long FileInputStream::skip(long n) {
    const long here = position();
    // Clamping before adding keeps the sum in range.
    const long size = length();
    // At position 4 of a 10-byte file, skip(100) is cut to 6 and skip(-100) to -4.
    return moveTo(here + std::clamp(n, -here, size - here));
}

long FileInputStream::setFilePos(long pos) {
    return moveTo(pos);
}

}  // namespace io
