#pragma once
// Scoped guard of an object's recursive monitor.

#include "corelib/lang/Object.h"

namespace lang {

class Lock {
public:
    // Holds a reference to the object for the scope, then enters its monitor.
    explicit Lock(Object* o) : Lock(*o, false) {}
    explicit Lock(Object& o) : Lock(o, false) {}
    // With noRef the guard takes no reference: the caller keeps the object alive.
    Lock(Object& o, bool noRef) : object_(&o), noRef_(noRef) {
        if (!noRef_) object_->addRef();
        object_->sync();
    }
    ~Lock() {
        object_->unsync();
        if (!noRef_) object_->release();
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    Object* object_;
    bool noRef_;
};

}  // namespace lang
