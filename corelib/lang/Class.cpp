#include "corelib/lang/Class.h"

#include <mutex>

#include "corelib/util/Hashtable.h"

namespace lang {
namespace {

// The registry lives as long as at least one record; records register during static initialisation,
// so it is made on first use.
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
util::Hashtable* s_hshClasses = nullptr;

}  // namespace

Class::Class(const String& name) : name_(name) {
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!s_hshClasses) s_hshClasses = new util::Hashtable();
    s_hshClasses->put(name_, this);
}

Class::~Class() {
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!s_hshClasses) return;
    // Records are static: the table's reference is dropped without ever reaching zero.
    s_hshClasses->remove(name_);
    if (s_hshClasses->size() == 0) {
        s_hshClasses->release();
        s_hshClasses = nullptr;
    }
}

Class* Class::forName(const String& name) {
    std::lock_guard<std::mutex> lock(registryMutex());
    if (!s_hshClasses) return nullptr;
    return static_cast<Class*>(s_hshClasses->get(name));
}

}  // namespace lang
