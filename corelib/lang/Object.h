#pragma once
// The root of the object model: intrusive reference counts and a recursive monitor on every object.

#include <atomic>
#include <cstdint>

namespace lang {

class Object;
class String;
class Monitor;

// The pure interface of every object, in its fixed slot order.
class ObjectI {
public:
    virtual void addRef() = 0;
    virtual void release() = 0;
    virtual void sync() = 0;
    virtual void unsync() = 0;
    virtual int hashValue() const = 0;
    virtual bool equals(const Object& other) const = 0;
    virtual String toString() = 0;
    virtual void wait() = 0;
    virtual void wait(long ms) = 0;
    virtual void notify() = 0;
    virtual void notifyAll() = 0;

protected:
    ~ObjectI() = default;
};

class Object : public ObjectI {
public:
    // Waiting this long means waiting without a limit.
    static constexpr long kInfinite = 0x7FFFFFFF;

    Object();
    // A copy is a new object: count 1, no monitor. Only value classes are copied.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }

    void addRef() override;
    void release() override;
    void sync() override;
    void unsync() override;
    int hashValue() const override;
    bool equals(const Object& other) const override;
    String toString() override;
    void wait() override;
    void wait(long ms) override;
    // Wakes one waiting thread. With nobody waiting it leaves one pending signal, which the next wait
    // takes at once, but only once someone has waited on this object: before that it does nothing.
    void notify() override;
    // Wakes every thread waiting now; with nobody waiting it is notify.
    void notifyAll() override;

    virtual bool typeof(const char* name) const;
    virtual const char* classname() const;
    virtual ~Object();

    // Adds a reference unless the count has already reached 0 (the object is being destroyed): for
    // code that reaches an object through a pointer it does not hold and that its destructor clears.
    bool tryAddRef();

    int refCount() const { return count_.load(std::memory_order_relaxed); }
    // True when the calling thread holds this object's monitor.
    bool holdsMonitor() const;

protected:
    // Helper for typeof overrides: true when name equals own.
    static bool nameIs(const char* name, const char* own);

private:
    Monitor& monitor();

    std::atomic<int32_t> count_{1};
    std::atomic<Monitor*> monitor_{nullptr};
};

// Releases a reference that may be null.
inline void release(ObjectI* o) {
    if (o) o->release();
}

// Releases a held reference and clears the pointer.
template <class T>
void releaseAndClear(T*& p) {
    T* old = p;
    p = nullptr;
    if (old) old->release();
}

// Stores a new reference in a field: adds one to the new object, releases the old one.
template <class T, class U>
void assignRef(T*& field, U* value) {
    if (value) value->addRef();
    T* old = field;
    field = value;
    if (old) old->release();
}

// An owning intrusive pointer for code that keeps references in locals and members.
template <class T>
class Ref {
public:
    Ref() = default;
    // Takes over the caller's reference (a newly made object).
    static Ref adopt(T* p) {
        Ref r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static Ref retain(T* p) {
        if (p) p->addRef();
        return adopt(p);
    }
    Ref(const Ref& o) : p_(o.p_) {
        if (p_) p_->addRef();
    }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref& operator=(Ref o) noexcept {
        T* t = p_;
        p_ = o.p_;
        o.p_ = t;
        return *this;
    }
    ~Ref() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // Hands the reference to the caller.
    T* detach() {
        T* t = p_;
        p_ = nullptr;
        return t;
    }
    void reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept {
        T* t = p_;
        p_ = o.p_;
        o.p_ = t;
    }

private:
    T* p_ = nullptr;
};

}  // namespace lang
