#pragma once
// Lists with a movable front: removing the first element moves nothing, and removal or insertion moves
// the shorter side. Vector holds one reference to each non-null element; TVector holds plain values.

#include <cstdlib>
#include <cstring>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/Lock.h"

namespace util {

// Count, capacity and front, and the growth and movement rules, shared by both lists.
class TVectorBase : public lang::Object {
public:
    int size() const { return count_; }
    int capacity() const { return capacity_; }
    int front() const { return front_; }
    // Grows with every insertion and removal, so that what was worked out from the contents can tell
    // whether it still holds.
    unsigned changeCount() const { return changes_; }
    bool typeof(const char* name) const override {
        return nameIs(name, "TVectorBase") || Object::typeof(name);
    }
    const char* classname() const override { return "TVectorBase"; }

protected:
    // New capacity: 3/2 of the old, or old + need when that adds fewer than need slots.
    static int grownCapacity(int capacity, int need) {
        const int grown = capacity * 3 / 2;
        return grown - capacity < need ? capacity + need : grown;
    }
    int count_ = 0;
    int capacity_ = 0;
    int front_ = 0;
    unsigned changes_ = 0;
};

template <class T>
class TVector : public TVectorBase {
public:
    explicit TVector(int capacity = 0) { reserveExactly(capacity < 0 ? 0 : capacity); }
    ~TVector() override { std::free(data_); }
    TVector(const TVector&) = delete;
    TVector& operator=(const TVector&) = delete;

    void addElement(const T& v) {
        lang::Lock lock(*this, true);
        appendSlot() = v;
    }
    // No range test: callers stay within the count.
    T& elementAt(int i) { return data_[front_ + i]; }
    const T& elementAt(int i) const { return data_[front_ + i]; }
    int indexOf(const T& v) {
        lang::Lock lock(*this, true);
        for (int i = 0; i < count_; ++i) {
            if (data_[front_ + i] == v) return i;
        }
        return -1;
    }
    void removeElementAt(int index) {
        lang::Lock lock(*this, true);
        removeSlot(index);
    }
    bool removeElement(const T& v) {
        lang::Lock lock(*this, true);
        const int i = indexOf(v);
        if (i < 0) return false;
        removeSlot(i);
        return true;
    }
    void removeAllElements() {
        lang::Lock lock(*this, true);
        count_ = 0;
        front_ = 0;
        ++changes_;
    }

protected:
    void reserveExactly(int capacity) {
        T* fresh =
            capacity ? static_cast<T*>(std::calloc(static_cast<size_t>(capacity), sizeof(T))) : nullptr;
        if (count_ && fresh && data_)
            std::memcpy(fresh, data_ + front_, static_cast<size_t>(count_) * sizeof(T));
        std::free(data_);
        data_ = fresh;
        capacity_ = capacity;
        front_ = 0;
    }
    void grow(int need) { reserveExactly(grownCapacity(capacity_, need)); }

    T& appendSlot() {
        if (count_ + 1 > capacity_) grow(1);
        if (front_ + count_ + 1 > capacity_) {
            std::memmove(data_, data_ + front_, static_cast<size_t>(count_) * sizeof(T));
            std::memset(static_cast<void*>(data_ + count_), 0, static_cast<size_t>(front_) * sizeof(T));
            front_ = 0;
        }
        ++changes_;
        return data_[front_ + count_++];
    }

    void removeSlot(int index) {
        ++changes_;
        const int n = --count_;
        if (index == 0) {
            data_[front_] = T();
            ++front_;
        } else if (index < n - index) {
            std::memmove(data_ + front_ + 1, data_ + front_, static_cast<size_t>(index) * sizeof(T));
            data_[front_] = T();
            ++front_;
        } else {
            std::memmove(data_ + front_ + index, data_ + front_ + index + 1,
                         static_cast<size_t>(n - index) * sizeof(T));
            data_[front_ + n] = T();
        }
    }

    void insertSlot(const T& v, int index) {
        if (count_ == capacity_) grow(1);
        if ((index < count_ - index && front_ > 0) || front_ + count_ >= capacity_) {
            std::memmove(data_ + front_ - 1, data_ + front_, static_cast<size_t>(index) * sizeof(T));
            --front_;
        } else {
            std::memmove(data_ + front_ + index + 1, data_ + front_ + index,
                         static_cast<size_t>(count_ - index) * sizeof(T));
        }
        data_[front_ + index] = v;
        ++count_;
        ++changes_;
    }

    T* data_ = nullptr;
};

class Vector : public TVector<lang::Object*> {
public:
    explicit Vector(int capacity = 10) : TVector(capacity) {}
    ~Vector() override { releaseAll(); }

    // Appends o (null allowed), adding a reference.
    void addElement(lang::Object* o) {
        lang::Lock lock(*this, true);
        if (o) o->addRef();
        appendSlot() = o;
    }
    // 0 <= index <= size(), else throws "Index out of bounds".
    void insertElementAt(lang::Object* o, int index) {
        lang::Lock lock(*this, true);
        if (index < 0 || index > count_) throw new lang::Exception("Index out of bounds");
        if (o) o->addRef();
        insertSlot(o, index);
    }
    // No reference added; throws "Index out of range" outside 0 to size() - 1.
    lang::Object* elementAt(int index) {
        lang::Lock lock(*this, true);
        if (index < 0 || index >= count_) throw new lang::Exception("Index out of range");
        return data_[front_ + index];
    }
    // Without lock or range test: the caller holds the vector's monitor and keeps the index in range.
    lang::Object* elementAtUnsafe(int index) const { return data_[front_ + index]; }
    int indexOf(const lang::Object& o) {
        lang::Lock lock(*this, true);
        for (int i = 0; i < count_; ++i) {
            lang::Object* e = data_[front_ + i];
            if (e && e->equals(o)) return i;
        }
        return -1;
    }
    void removeElementAt(int index) {
        lang::Object* gone;
        {
            lang::Lock lock(*this, true);
            if (index < 0 || index >= count_) throw new lang::Exception("Index out of range");
            gone = data_[front_ + index];
            removeSlot(index);
        }
        lang::release(gone);
    }
    bool removeElement(const lang::Object& o) {
        lang::Object* gone;
        {
            lang::Lock lock(*this, true);
            const int i = indexOf(o);
            if (i < 0) return false;
            gone = data_[front_ + i];
            removeSlot(i);
        }
        lang::release(gone);
        return true;
    }
    void removeAllElements() {
        lang::Lock lock(*this, true);
        releaseAll();
    }
    // Sizes a to the count and stores each element with a reference added (the caller releases them).
    void copyInto(lang::ObjectArray* a) {
        lang::Lock lock(*this, true);
        a->setSize(count_);
        for (int i = 0; i < count_; ++i) {
            lang::Object* e = data_[front_ + i];
            if (e) e->addRef();
            a->data[i] = e;
        }
    }

    bool typeof(const char* name) const override { return nameIs(name, "Vector") || Object::typeof(name); }
    const char* classname() const override { return "Vector"; }

private:
    void releaseAll() {
        for (int i = 0; i < count_; ++i) {
            lang::Object*& slot = data_[front_ + i];
            lang::release(slot);
            slot = nullptr;
        }
        count_ = 0;
        front_ = 0;
        ++changes_;
    }
};

class Dimension : public lang::Object {
public:
    Dimension() = default;
    Dimension(int w, int h) : width(w), height(h) {}
    bool typeof(const char* name) const override { return nameIs(name, "Dimension") || Object::typeof(name); }
    const char* classname() const override { return "Dimension"; }
    int width = 0;
    int height = 0;
};

}  // namespace util
