#pragma once
// The system's video and font libraries keep some allocations for the life of the process. Sanitizer
// builds check for leaks at exit; nothing allocated inside this scope is counted, so it encloses the
// calls into those libraries alone, never the project's own allocations.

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
