// The leak checker's blind spot for the system libraries' window allocations covers those libraries
// alone: what the project allocates while opening and presenting a window is still checked.

#include "toolkit/SystemAllocations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/Display.h"
#include "toolkit/WindowImage.h"

namespace {

#ifdef QW_LEAK_CHECKS
constexpr uintptr_t kMask = 0x5A5A5A5A5A5A5A5Au;

// Opens, presents and closes a window, leaking one reference to the back image the display made; only
// a masked copy of its address is left, and this frame is gone before the check looks at the stack.
__attribute__((noinline)) uintptr_t leakTheBackImage() {
    auto display = std::make_unique<window::Display>();
    if (!display->open(64, 48)) return 0;
    display->present(true);
    window::WindowImage* image = display->backImage();
    image->addRef();
    return reinterpret_cast<uintptr_t>(image) ^ kMask;
}
#endif

TEST(SystemAllocationScope, TheProjectsOwnWindowAllocationsAreStillCheckedForLeaks) {
#ifndef QW_LEAK_CHECKS
    GTEST_SKIP() << "needs the leak checker (an AddressSanitizer build)";
#else
    const uintptr_t hidden = leakTheBackImage();
    ASSERT_NE(hidden, 0u);
    testing::internal::CaptureStderr();
    const int leaked = __lsan_do_recoverable_leak_check();
    const std::string report = testing::internal::GetCapturedStderr();
    reinterpret_cast<window::WindowImage*>(hidden ^ kMask)->release();
    EXPECT_EQ(leaked, 1);
    EXPECT_NE(report.find("Display::open"), std::string::npos) << report;
#endif
}

}  // namespace
