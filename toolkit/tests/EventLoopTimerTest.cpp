// The event loop's timers.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "corelib/platform/MainTask.h"
#include "toolkit/EventLoop.h"

namespace {

TEST(EventLoopTimer, RepeatsUntilRemovedAndFiresOneShotsOnce) {
    std::vector<char> fired;
    int repeating = 0;
    // The id is captured by reference, because it is assigned only when the install call returns,
    // after the lambda has been made; the callback reads it later, inside the loop.
    repeating = window::InstallEventLoopTimer(0, 5, [&](int id) {
        EXPECT_EQ(id, repeating);
        fired.push_back('r');
        if (std::count(fired.begin(), fired.end(), 'r') == 3) {
            // The timer removes itself from within its own callback.
            window::RemoveEventLoopTimer(id);
            // One more pass of the loop shows whether the removal held.
            window::InstallEventLoopTimer(15, 0, [](int) { PostQuitMessage(0); });
        }
    });
    window::InstallEventLoopTimer(2, 0, [&](int) { fired.push_back('o'); });
    const int never = window::InstallEventLoopTimer(1, 0, [&](int) { fired.push_back('n'); });
    window::RemoveEventLoopTimer(never);
    // Ends the loop if the third repeat never comes; removed afterwards so that it cannot post a
    // quit message into a later loop.
    const int watchdog = window::InstallEventLoopTimer(5000, 0, [](int) { PostQuitMessage(0); });
    window::RunEventLoop();
    window::RemoveEventLoopTimer(watchdog);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 'r'), 3);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 'o'), 1);
    EXPECT_EQ(std::count(fired.begin(), fired.end(), 'n'), 0);
    EXPECT_EQ(fired.front(), 'r') << "due at once";
}

}  // namespace
