#include "corelib/lang/Integer.h"

#include <cstdlib>
#include <mutex>

#include "corelib/platform/Platform.h"
#include "corelib/util/CRandom.h"

namespace lang {

int Integer::parseInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    // Accumulate in unsigned so that overlong input wraps like the 32-bit atol instead of overflowing.
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<uint32_t>(*p++ - '0');
    return static_cast<int>(negative ? 0u - value : value);
}

double Math::random() {
    static std::mutex mutex;
    static util::CRandom generator(static_cast<unsigned>(timeGetTime()));
    std::lock_guard<std::mutex> lock(mutex);
    return generator.next() * 4.656612873077393e-10;
}

}  // namespace lang
