/*
 * Exercises the platform layer: handing work to the main thread, Windows-style calls such as
 * timeGetTime and MessageBox, and helpers for files, fonts, separators and web addresses. The
 * thread running the tests is the main thread, so work sent by other threads waits until the test
 * serves it, through RunMainTasks, serveMainUntil or Sleep. A worker blocked in CallFromMainTask
 * must be served, or released by closing the queue, before it is joined. The queue, quit request,
 * font name, separators and PATH outlive a test, so tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "corelib/lang/Exception.h"
#include "corelib/lang/String.h"
#include "corelib/platform/MessageWindow.h"
#include "corelib/platform/Platform.h"
#include "corelib/util/RectangleNM.h"

namespace {

// Serves main-thread work until done() holds or about five seconds have passed.
template <class Done>
void serveMainUntil(Done done) {
    // The bound counts rounds of a 1 ms wait, not clock time, so slow tasks stretch it. Running
    // out of rounds is not reported here; the caller's own checks have to notice.
    for (int i = 0; i < 5000 && !done(); ++i) {
        platform::RunMainTasks();
        platform::WaitForMainTasks(1);
    }
    // Picks up tasks posted between the last pass and the moment done() became true.
    platform::RunMainTasks();
}

TEST(MainTaskTest, OnTheMainThreadTheCallRunsAtOnce) {
    int ran = 0;
    // Nothing in this test runs the queue, so a call that queued itself and waited would never
    // return.
    EXPECT_TRUE(CallFromMainTask([&] { ++ran; }));
    EXPECT_EQ(ran, 1);
    auto twice = [](void* p) -> void* { return static_cast<char*>(p) + 1; };
    char buf[2];
    // The form with an argument hands back the callable's own result: buf goes in and buf + 1
    // comes out.
    EXPECT_EQ(CallFromMainTask(twice, buf), buf + 1);
}

TEST(MainTaskTest, CallsFromOtherThreadsRunOnTheMainThreadInPostingOrder) {
    // Needs no lock: the tasks that append to it run on the main thread, and it is read there too.
    std::vector<int> order;
    std::atomic<int> finished{0};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            CallFromMainTask([&order, i] {
                EXPECT_TRUE(platform::IsMainThread());
                order.push_back(i);
            });
        }
        ++finished;
    });
    std::thread poster([&] {
        // Posting does not wait, so i is captured by value; a reference would see later values or
        // a finished loop.
        for (int i = 100; i < 120; ++i) platform::PostToMainTask([&order, i] { order.push_back(i); });
        ++finished;
    });
    serveMainUntil([&] { return finished == 2; });
    worker.join();
    poster.join();
    platform::RunMainTasks();
    // An assertion rather than an expectation, because the loop below indexes both halves up to
    // 19.
    ASSERT_EQ(order.size(), 40u);
    std::vector<int> mine, posted;
    // The two threads may interleave freely, so order is checked per thread. A run of 0, 100, 101,
    // 1 splits into 0, 1 and 100, 101, which is correct.
    for (int v : order) (v < 100 ? mine : posted).push_back(v);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(mine[static_cast<size_t>(i)], i);
        EXPECT_EQ(posted[static_cast<size_t>(i)], 100 + i);
    }
}

TEST(MainTaskTest, AFailingTaskIsReportedAndTheQueueGoesOn) {
    // The destructor sets the flag, which lets the test see that the queue released the exception
    // it caught.
    struct Failure : lang::Exception {
        explicit Failure(bool* gone) : lang::Exception("the board broke"), gone_(gone) {}
        ~Failure() override { *gone_ = true; }
        bool* gone_;
    };
    bool released = false;
    bool lastRan = false;
    platform::PostToMainTask([&] { throw new Failure(&released); });
    platform::PostToMainTask([] { throw std::runtime_error("no memory left"); });
    platform::PostToMainTask([&] { lastRan = true; });
    testing::internal::CaptureStderr();
    // Failed tasks count as run: two that throw and one that succeeds give 3.
    EXPECT_EQ(platform::RunMainTasks(), 3);
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(lastRan);
    EXPECT_TRUE(released);
    EXPECT_NE(report.find("a main-thread task failed: the board broke"), std::string::npos) << report;
    EXPECT_NE(report.find("no memory left"), std::string::npos) << report;

    // A waiting caller whose work threw hears that it did not finish.
    std::atomic<int> answer{-1};
    // The bool result becomes 0 or 1, so -1 can stand for no answer yet.
    std::thread caller([&] { answer = CallFromMainTask([] { throw new lang::Exception("lost"); }); });
    testing::internal::CaptureStderr();
    serveMainUntil([&] { return answer != -1; });
    testing::internal::GetCapturedStderr();
    caller.join();
    EXPECT_EQ(answer, 0);
}

TEST(MainTaskTest, AClosedQueueReleasesWaitingCallers) {
    std::atomic<int> answered{0};
    std::atomic<bool> ran{false};
    std::thread caller([&] {
        const bool didRun = CallFromMainTask([&] { ran = true; });
        // 0 means no answer yet, 1 that the work ran, 2 that the call came back without running
        // it; the late call below uses 3 for the same outcome.
        answered = didRun ? 1 : 2;
    });
    // Waits until the caller's task is queued but does not run it, so that closing the queue meets
    // a caller that is really blocked.
    while (!platform::WaitForMainTasks(1)) {
    }
    platform::CloseMainTasks();
    caller.join();
    EXPECT_EQ(answered, 2);
    EXPECT_FALSE(ran);
    // With the queue closed, a new call must come back false at once, as nobody will serve it.
    std::thread late([&] { answered = CallFromMainTask([] {}) ? 1 : 3; });
    late.join();
    EXPECT_EQ(answered, 3);
    platform::OpenMainTasks();
}

TEST(PlatformTest, QuitRequest) {
    // Cleared first so that a request left from earlier cannot pass for this one, and again below
    // for the tests that follow.
    platform::ClearQuitRequest();
    EXPECT_FALSE(platform::QuitRequested());
    PostQuitMessage(0);
    EXPECT_TRUE(platform::QuitRequested());
    platform::ClearQuitRequest();
    platform::RunMainTasks();
}

TEST(PlatformTest, SleepOnTheMainThreadServesMainTasks) {
    std::atomic<bool> done{false};
    // The test never calls RunMainTasks, so this call can finish only if Sleep serves the queue.
    std::thread worker([&] { done = CallFromMainTask([] {}); });
    const unsigned long start = timeGetTime();
    while (!done && timeGetTime() - start < 5000) Sleep(10);
    worker.join();
    EXPECT_TRUE(done);
}

TEST(PlatformTest, ClockAndSemaphores) {
    const unsigned long t0 = timeGetTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const unsigned long dt = timeGetTime() - t0;
    EXPECT_GE(dt, 30u);
    EXPECT_LT(dt, 1000u);

    SemaphoreHandle s = CreateBinarySemaphore();
    // A new semaphore starts without a signal, so the first wait runs into its 10 ms limit.
    EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_TIMEOUT);
    SignalSemaphore(s);
    SignalSemaphore(s);  // a binary semaphore keeps one signal
    EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 10), WAIT_TIMEOUT);
    DeleteSemaphore(s);

    long count = 0;
    // Both calls return the value after the change: 0 becomes 1, then 0 again.
    EXPECT_EQ(InterlockedIncrement(&count), 1);
    EXPECT_EQ(InterlockedDecrement(&count), 0);

    CRITICAL_SECTION cs;  // never initialised: made on first entry
    EnterCriticalSection(&cs);
    // The same thread may enter again without blocking, and each entry is paired with a leave.
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    DeleteCriticalSection(&cs);
}

TEST(PlatformTest, StrcmpiFoldsAsciiOnly) {
    EXPECT_EQ(strcmpi("Bquit", "bQUIT"), 0);
    EXPECT_EQ(strcmpi("a", "b"), -1);
    EXPECT_EQ(strcmpi("b", "A"), 1);
    // These bytes differ by 0x20, just like ASCII upper and lower case, so folding beyond ASCII
    // would give 0. Unfolded, 201 is below 233, hence -1.
    EXPECT_EQ(strcmpi("\xC9", "\xE9"), -1);  // bytes compare unsigned
    EXPECT_EQ(strcmpi("ab", "a"), 1);
}

TEST(PlatformTest, MessageBoxWithoutDisplayConsentsToNothing) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBox(nullptr, "Cannot open data file.", "Error", MB_OK), IDOK);
    // The icon flag shares the argument with the button choice and must not disturb it.
    EXPECT_EQ(MessageBox(nullptr, "Delete the profile?", "Question", MB_YESNO | MB_ICONEXCLAMATION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, lang::String("caf\xE9"), lang::String("T"), MB_OKCANCEL), IDCANCEL);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Error: Cannot open data file.\n"), std::string::npos) << err;
    EXPECT_NE(err.find("Question: Delete the profile? [not shown: No]"), std::string::npos) << err;
    EXPECT_NE(err.find("caf\xC3\xA9"), std::string::npos);  // UTF-8 at the boundary
}

// The window of the game's own: the whole text wrapped inside it, every line break kept, the box's
// buttons drawn.
TEST(PlatformTest, TheOwnMessageWindowShowsTheWholeTextAndTheButtons) {
    const MessageWindow::Picture one = MessageWindow::draw({"Cannot open data file.", "Error", MB_OK});
    EXPECT_GT(one.width, 0);
    // One element per pixel, with no padding between rows.
    EXPECT_EQ(one.pixels.size(), size_t(one.width) * one.height);
    std::string words;
    for (int i = 0; i < 40; ++i) words += "missing ";
    const MessageWindow::Picture wrapped = MessageWindow::draw({words, "Error", MB_OK});
    const MessageWindow::Picture broken = MessageWindow::draw({"One.\n\nTwo.", "Error", MB_OK});
    EXPECT_EQ(wrapped.width, one.width) << "wrapped, never wider";
    EXPECT_GT(wrapped.height, one.height + 40);
    EXPECT_GT(broken.height, one.height + 30) << "three lines";
    // A single changed character must change the pixels, which shows that the text is really
    // drawn.
    EXPECT_NE(MessageWindow::draw({"Cannot open data file!", "Error", MB_OK}).pixels, one.pixels);
    const MessageWindow::Picture question = MessageWindow::draw({"Cannot open data file.", "Error", MB_YESNO});
    // With text and height the same, the pixel difference checked next comes from the buttons.
    EXPECT_EQ(question.height, one.height);
    EXPECT_NE(question.pixels, one.pixels) << "two buttons";
}

TEST(PlatformTest, ScreenQueriesAnswerHeadless) {
    util::RectangleNM r;
    platform_independent::GetAvailableScreenSize(r);
    EXPECT_GT(r.width, 0);
    EXPECT_GT(r.height, 0);
    EXPECT_GE(platform_independent::ScreenDepth(), 8);
}

TEST(PlatformTest, FileExists) {
    // A true answer for a relative name does not depend on such a file being there.
    EXPECT_TRUE(platform_independent::FileExists("no-such-item"));
    EXPECT_TRUE(platform_independent::FileExists("/"));
    EXPECT_FALSE(platform_independent::FileExists("/no/such/file"));
    EXPECT_FALSE(platform_independent::FileExists(nullptr));
}

TEST(PlatformTest, FontNameAndResourcesPath) {
    const auto held = platform_independent::FontName();
    EXPECT_EQ(std::string(held), "Helvetica");
    platform_independent::SetFontName("Verdana, set while another thread holds the old name");
    EXPECT_EQ(std::string(held), "Helvetica") << "the answer outlives a later change";
    platform_independent::SetFontName("Verdana");
    EXPECT_EQ(platform_independent::FontName(), "Verdana");
    platform_independent::SetFontName("Helvetica");
    const std::string path = platform_independent::GetResourcesPath();
    // The suffix is five characters; a path shorter than that would make substr throw.
    EXPECT_EQ(path.substr(path.size() - 5), "/data");
}

TEST(PlatformTest, SeparatorsFallBackAndCanBeSet) {
    char buf[2];
    platform_independent::SetNumberSeparators(',', '\xA0');
    platform_independent::GetDecimalSeparator(buf, sizeof buf);
    EXPECT_EQ(buf[0], ',');
    platform_independent::GetThousandsSeparator(buf, sizeof buf);
    EXPECT_EQ(buf[0], '\xA0');
    // The two-byte buffer holds one separator byte and its terminator.
    EXPECT_EQ(buf[1], '\0');
    // Zeros drop the values set above. The fallback is not pinned to one character, just required
    // not to be empty.
    platform_independent::SetNumberSeparators(0, 0);
    platform_independent::GetDecimalSeparator(buf, sizeof buf);
    EXPECT_NE(buf[0], '\0');
}

TEST(PlatformTest, NormalizeURL) {
    const struct {
        const char *in, *out;
    } cases[] = {
        {"www.example.com/page\n", "http://www.example.com/page"},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"ex\r\nample.com", "http://example.com"},
        {"file:///etc/passwd", ""},
        {"javascript://x", ""},
        {"http://", ""},
        {"http://host/with space", ""},
        {"http://host/\x7f", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(platform_independent::NormalizeURL(c.in), c.out) << c.in;
    EXPECT_EQ(platform_independent::NormalizeURL(nullptr), "");
}

TEST(PlatformTest, LaunchURLRunsTheOpenerWithTheAddressAsOneArgument) {
    // A writable array, since mkdtemp replaces the X's in place.
    char dir[] = "/tmp/qw-launch-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string folder(dir);
    const std::string out = folder + "/args";
    {
        // The block closes the script before it is launched, so its text is flushed and it is no
        // longer open for writing.
        std::ofstream script(folder + "/xdg-open");
        // Writes the argument count and then each argument, with a bar after each. The rename
        // makes the finished file appear in one step, so the polling below cannot read half a
        // line.
        script << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > " << out << ".tmp && mv " << out << ".tmp " << out << "\n";
    }
    chmod((folder + "/xdg-open").c_str(), 0755);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (folder + ":" + oldPath).c_str(), 1);
    platform_independent::LaunchURL("example.com/a;b$(x)\n", 0);
    platform_independent::LaunchURL("file:///etc/passwd", 0);  // ignored
    setenv("PATH", oldPath.c_str(), 1);
    std::string args;
    // The opener may still be running when LaunchURL returns, so the result is polled for, up to
    // 500 times 10 ms.
    for (int i = 0; i < 500 && args.empty(); ++i) {
        std::ifstream in(out);
        std::getline(in, args);
        if (args.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The leading 1 shows a single argument; the semicolon and $(x) arrive literally, so no shell
    // interpreted them.
    EXPECT_EQ(args, "1|http://example.com/a;b$(x)|");
    unlink(out.c_str());
    unlink((folder + "/xdg-open").c_str());
    rmdir(dir);
}

}  // namespace
