// Work handed to the main thread while its event loop runs: posted requests, calls that wait, cursors,
// focus and quit requests.

#include <atomic>
#include <thread>

#include "corelib/lang/Thread.h"
#include "corelib/platform/Platform.h"
#include "toolkit/Cursor.h"
#include "toolkit/EventLoop.h"
#include "toolkit/tests/WindowFixture.h"

namespace {

constexpr int kRequestKind = 99;

// Writes down, on the main thread, the thread number and sequence number each request carries.
class RequestLog : public window::Component {
public:
    bool handleCarbonEvent(window::NativeEvent& event) override {
        // Both class and kind must match; any other event takes the base class's path and is not
        // counted.
        if (event.eventClass != window::kClassQWCo || event.kind != kRequestKind)
            return Component::handleCarbonEvent(event);
        // Once one request has arrived off the main thread this stays false, whatever follows.
        onMainThread = onMainThread && platform::IsMainThread();
        received.emplace_back(event.int1, event.int2);
        // Equality posts the quit once, at the last expected request. The default of 0 never
        // matches, as the list already holds at least one entry here.
        if (static_cast<int>(received.size()) == expected) PostQuitMessage(0);
        return true;
    }
    std::vector<std::pair<int, int>> received;
    bool onMainThread = true;
    int expected = 0;
};

// Ends the loop after ms should the test's own end never come.
int watchdog(bool& fired, long ms = 5000) {
    return window::InstallEventLoopTimer(ms, 0, [&fired](int) {
        fired = true;
        PostQuitMessage(0);
    });
}

TEST_F(WindowTest, RequestsFromSeveralThreadsRunOnTheMainThreadInTheirOrder) {
    constexpr int kThreads = 4;
    constexpr int kEach = 300;
    auto* log = new RequestLog;
    log->create(h.frame, util::RectangleNM(0, 0, 1, 1));
    // 4 * 300 + 4 = 1204. The extra request of each thread is posted after its blocking call
    // returns, so the loop cannot reach the count and quit while a call is still waiting.
    log->expected = kThreads * kEach + kThreads;
    // Each thread's blocking call must find all of that thread's requests done.
    std::atomic<int> callsSeeingAllDone{0};
    std::vector<std::thread> threads;
    // Starting the threads from a posted task holds them back until the main thread runs its
    // tasks. The vector is filled there and joined below, so only the main thread touches it.
    platform::PostToMainTask([&] {
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < kEach; ++i)
                    log->PostCarbonEvent(window::kClassQWCo, kRequestKind, t, i, 0, 0, 2);
                // This body reads the log without a lock because requests are also recorded on the
                // main thread. The count must be exactly 300: the thread's 301st request is not
                // posted until this call has returned.
                CallFromMainTask([&, t] {
                    int mine = 0;
                    for (const auto& r : log->received) mine += r.first == t;
                    if (mine == kEach) ++callsSeeingAllDone;
                });
                log->PostCarbonEvent(window::kClassQWCo, kRequestKind, t, kEach, 0, 0, 2);
            });
        }
    });
    bool timedOut = false;
    const int timer = watchdog(timedOut);
    window::RunEventLoop();
    window::RemoveEventLoopTimer(timer);
    for (auto& t : threads) t.join();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(log->onMainThread);
    EXPECT_EQ(callsSeeingAllDone.load(), kThreads);
    // next[t] is the sequence number due from thread t. Threads may interleave freely: (0,0),
    // (1,0), (0,1) passes, while (0,1) ahead of (0,0) fails. At the end each entry must stand at
    // 301, so a lost request shows as well.
    std::vector<int> next(kThreads, 0);
    for (const auto& [thread, sequence] : log->received) {
        ASSERT_EQ(sequence, next[thread]) << "thread " << thread;
        ++next[thread];
    }
    EXPECT_EQ(next, std::vector<int>(kThreads, kEach + 1));
    log->release();
}

TEST_F(WindowTest, CallFromTheMainThreadRunsAtOnceInsideTheLoop) {
    std::vector<int> order;
    platform::PostToMainTask([&] {
        order.push_back(1);
        // The main thread is busy with this very task, so a call that queued its work and waited
        // for the loop would never return. The order 1, 2, 3 shows that it runs in place.
        CallFromMainTask([&] { order.push_back(2); });
        order.push_back(3);
        PostQuitMessage(0);
    });
    window::RunEventLoop();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(WindowTest, CallFromAnotherThreadWakesTheWaitingLoop) {
    bool timedOut = false;
    const int timer = watchdog(timedOut);
    std::thread caller([] {
        // The loop is asleep in SDL by now, with nothing to do.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The argument comes back only if the function ran on the main thread. Any other answer
        // posts no quit, and the watchdog then ends the loop and fails the test.
        void* answer =
            CallFromMainTask([](void* arg) -> void* { return platform::IsMainThread() ? arg : nullptr; },
                             reinterpret_cast<void*>(42));
        if (answer == reinterpret_cast<void*>(42)) PostQuitMessage(0);
    });
    window::RunEventLoop();
    caller.join();
    window::RemoveEventLoopTimer(timer);
    EXPECT_FALSE(timedOut);
}

TEST_F(WindowTest, CursorFromAWorkerThreadIsShownOnlyByTheMainThread) {
    // SDL_QUERY reads the cursor state without changing it. The test needs a visible cursor to
    // begin with, or the checks below would prove nothing.
    ASSERT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    std::thread worker([&] { h.control->setCursor(window::Cursor::none); });
    // After the join the worker's request has certainly been made, yet nothing has been pumped, so
    // both checks below see the state from before it.
    worker.join();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "the worker must not touch SDL's cursor";
    EXPECT_FALSE(h.control->isCursorHidden());
    WindowHarness::pump();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_TRUE(h.control->isCursorHidden());
    h.control->setCursor(window::Cursor::hand);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "on the main thread the change is immediate";
}

TEST_F(WindowTest, HidingTwiceHidesOnceAndAnyOtherCursorShowsAgain) {
    auto* other = new RecordingControl("other", h.log);
    other->create(h.frame, util::RectangleNM(0, 0, 10, 10));
    h.control->setCursor(window::Cursor::none);
    // The repeat must not count as a second hide. If it did, one change of cursor would not undo
    // both, and the pointer would still be hidden after the other control is released.
    h.control->setCursor(window::Cursor::none);
    other->setCursor(window::Cursor::none);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    h.control->setCursor(window::Cursor::openHand);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the other control still hides it";
    other->release();
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "a destroyed control gives its hide back";
    h.control->setCursor(window::Cursor::wait);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

TEST_F(WindowTest, FocusAndQuitArePostedRequests) {
    auto* other = new RecordingControl("other", h.log);
    other->create(h.frame, util::RectangleNM(0, 0, 10, 10));
    other->requestFocus();
    h.frame->quit();
    // Neither request has taken effect before the pump: the focus is where it was and no call has
    // been logged.
    EXPECT_EQ(h.frame->focusedComponent(), h.control);
    EXPECT_TRUE(h.log.empty());
    WindowHarness::pump();
    EXPECT_EQ(h.frame->focusedComponent(), other);
    // The whole log is compared, so the focus change must add no entry of its own.
    EXPECT_EQ(h.log, std::vector<Call>{Call({"frame", "destroy"})});
    other->release();
}

TEST_F(WindowTest, CursorPositionAndContainment) {
    // The fault this guards against measured the pointer against 0, 0 and the size, not the bounds.
    auto* far = new RecordingControl("far", h.log);
    far->create(h.frame, util::RectangleNM(400, 300, 100, 100));
    far->setCursorPosition(450, 350);
    EXPECT_EQ(far->getCursorPosition().x, 450);
    EXPECT_EQ(far->getCursorPosition().y, 350);
    // A check against 0, 0 and the 100 by 100 size would get both positions wrong: 450, 350 lies
    // outside that square and 50, 50 inside it.
    EXPECT_TRUE(far->containsCursor());
    far->setCursorPosition(50, 50);
    EXPECT_FALSE(far->containsCursor());
    const std::vector<Call> moves{{"far", "mouseMove", window::Event::MOUSE_MOVE, 450, 350},
                                  {"far", "mouseMove", window::Event::MOUSE_MOVE, 50, 50}};
    // Only the first two calls are compared, so later ones do not matter. The min keeps the range
    // inside a shorter log, which then fails the comparison instead of reading past its end.
    EXPECT_EQ(std::vector<Call>(h.log.begin(), h.log.begin() + std::min<size_t>(2, h.log.size())), moves);
    far->release();
}

using ComponentDeathTest = WindowTest;

TEST_F(ComponentDeathTest, AControlInAWindowGoesOnTheMainThreadOnly) {
    // In this style the child process runs the test again from its start up to the death
    // statement, instead of carrying on from a fork of a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto* control = new RecordingControl("late", h.log);
    control->create(h.frame, util::RectangleNM(0, 0, 10, 10));
    // The release happens in the child process alone. The parent still owns its control and
    // releases it below, on the main thread.
    EXPECT_DEATH(std::thread([&] { control->release(); }).join(),
                 "a control in a window was destroyed off the main thread");
    control->release();
    // One in no window has nothing of the main thread's to change.
    auto* loose = new RecordingControl("loose", h.log);
    std::thread([&] { loose->release(); }).join();
}

}  // namespace
