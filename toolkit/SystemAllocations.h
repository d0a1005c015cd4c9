#pragma once
// The system's video and font libraries keep some allocations for the life of the process. Sanitizer
// builds check for leaks at exit; what those libraries allocate inside this scope is not counted.

#if defined(__SANITIZE_ADDRESS__)
#define QW_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QW_LEAK_CHECKS 1
#endif
#endif

#ifdef QW_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
namespace window {
using SystemAllocationScope = __lsan::ScopedDisabler;
}
#else
namespace window {
struct SystemAllocationScope {
    SystemAllocationScope() {}
};
}
#endif
