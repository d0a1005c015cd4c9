#pragma once
// Array objects. `data` and `length` are public and indexed directly without a bounds test; `setSize`
// keeps the prefix and zero-fills the rest. Object arrays hold no references: their owner releases.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "corelib/lang/Lock.h"
#include "corelib/lang/Object.h"

namespace lang {

class String;

// The shared body of the arrays. Object arrays resize under their own monitor; int and byte arrays
// are guarded by their owners.
template <class T, bool kLockedResize>
class PlainArray : public Object {
public:
    PlainArray() = default;
    explicit PlainArray(int n) { setSize(n); }
    PlainArray(const PlainArray& o) : Object() { *this = o; }
    ~PlainArray() override { std::free(data); }

    void setSize(int n) {
        if constexpr (kLockedResize) {
            Lock lock(*this, true);
            resize(n);
        } else {
            resize(n);
        }
    }

    PlainArray& operator=(const PlainArray& o) {
        if (this == &o) return *this;
        Lock lock(*this, true);
        resize(o.length);
        if (length > 0) std::memcpy(data, o.data, static_cast<size_t>(length) * sizeof(T));
        return *this;
    }

    T& operator[](int i) { return data[i]; }
    const T& operator[](int i) const { return data[i]; }

    T* data = nullptr;
    int length = 0;

private:
    void resize(int n) {
        if (n < 0) n = 0;
        T* fresh = n ? static_cast<T*>(std::calloc(static_cast<size_t>(n), sizeof(T))) : nullptr;
        const int keep = n < length ? n : length;
        if (keep > 0 && fresh) std::memcpy(fresh, data, static_cast<size_t>(keep) * sizeof(T));
        std::free(data);
        data = fresh;
        length = n;
    }
};

class IntArray : public PlainArray<int32_t, false> {
public:
    using PlainArray::PlainArray;
    using PlainArray::operator=;
    bool typeof(const char* name) const override { return nameIs(name, "IntArray") || Object::typeof(name); }
    const char* classname() const override { return "IntArray"; }
};

class ByteArray : public PlainArray<uint8_t, false> {
public:
    using PlainArray::PlainArray;
    using PlainArray::operator=;
    bool typeof(const char* name) const override { return nameIs(name, "ByteArray") || Object::typeof(name); }
    const char* classname() const override { return "ByteArray"; }
};

// Holds no references: the owner releases the elements.
class ObjectArray : public PlainArray<Object*, true> {
public:
    using PlainArray::PlainArray;
    using PlainArray::operator=;
    bool typeof(const char* name) const override { return nameIs(name, "ObjectArray") || Object::typeof(name); }
    const char* classname() const override { return "ObjectArray"; }
};

// A typed view of an object array; T derives from Object.
template <class T>
class TArray : public ObjectArray {
public:
    TArray() = default;
    explicit TArray(int n) : ObjectArray(n) {}
    T* get(int i) const { return static_cast<T*>(data[i]); }
    void set(int i, T* value) { data[i] = value; }
    // Null for an index outside the array.
    T* at(int i) const { return (i >= 0 && i < length) ? get(i) : nullptr; }
};

class StringArray : public TArray<String> {
public:
    StringArray() = default;
    explicit StringArray(int n) : TArray(n) {}
    bool typeof(const char* name) const override { return nameIs(name, "StringArray") || ObjectArray::typeof(name); }
    const char* classname() const override { return "StringArray"; }
};

}  // namespace lang
