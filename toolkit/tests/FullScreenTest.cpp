// Full screen under SDL's offscreen driver, whose desktop is 1024 x 768.

#include <thread>

#include "toolkit/Display.h"
#include "toolkit/tests/WindowFixture.h"

namespace {

// The harness keeps the window's ID, and SDL finds the window from it at each call.
SDL_Window* sdlWindow(const WindowHarness& h) {
    return SDL_GetWindowFromID(h.windowId);
}

// SDL_WINDOW_FULLSCREEN_DESKTOP is made of two bits, one of them shared with ordinary full screen.
// Comparing with the whole mask tells the two modes apart.
bool sdlFullScreen(const WindowHarness& h) {
    return (SDL_GetWindowFlags(sdlWindow(h)) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Requests on, off, on, ... count times from another thread, all before the main thread serves one.
void burstFromWorker(window::Frame* frame, int count) {
    std::thread worker([=] {
        // Even rounds ask for full screen. With a count of 100 the last i is 99, which asks for a
        // window; with 101 it is 100, which asks for full screen.
        for (int i = 0; i < count; ++i) frame->setFullScreen(i % 2 == 0, 0);
    });
    // Joining before the return makes sure that all requests wait when the caller pumps.
    worker.join();
}

TEST_F(WindowTest, BurstsEndInTheStateAskedForLast) {
    h.frame->setFullScreen(1, 0);
    h.frame->setFullScreen(0, 0);
    h.frame->setFullScreen(1, 0);
    EXPECT_FALSE(h.frame->isFullScreen()) << "only the main thread switches";
    WindowHarness::pump();
    EXPECT_TRUE(h.frame->isFullScreen());
    EXPECT_TRUE(sdlFullScreen(h));

    burstFromWorker(h.frame, 100);  // ends asking for a window
    WindowHarness::pump();
    EXPECT_FALSE(h.frame->isFullScreen());
    EXPECT_FALSE(sdlFullScreen(h));

    burstFromWorker(h.frame, 101);  // ends asking for full screen
    WindowHarness::pump();
    EXPECT_TRUE(h.frame->isFullScreen());
}

TEST_F(WindowTest, AskingForTheStateAlreadyAskedForPostsNothing) {
    h.frame->setFullScreen(1, 0);
    WindowHarness::pump();
    // The first request counts as one, and the same request again must leave the count there.
    ASSERT_EQ(h.frame->fullScreenRequests, 1);
    h.frame->setFullScreen(1, 0);
    WindowHarness::pump();
    EXPECT_EQ(h.frame->fullScreenRequests, 1);
    EXPECT_TRUE(h.frame->isFullScreen());
}

TEST_F(WindowTest, LeavingFullScreenCentresTheWindowAtItsOwnSize) {
    // Moved off centre first, so that the centred position found at the end cannot be the one it
    // started with.
    SDL_SetWindowPosition(sdlWindow(h), 5, 7);
    h.frame->setFullScreen(1, 0);
    WindowHarness::pump();
    h.frame->setFullScreen(0, 0);
    WindowHarness::pump();
    int x = 0, y = 0, w = 0, ht = 0;
    SDL_GetWindowPosition(sdlWindow(h), &x, &y);
    SDL_GetWindowSize(sdlWindow(h), &w, &ht);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(ht, 600);
    // The window ends at 112, 84.
    EXPECT_EQ(x, (1024 - 800) / 2);
    EXPECT_EQ(y, (768 - 600) / 2);
}

TEST_F(WindowTest, MousePositionsInFullScreenMapBackToTheImage) {
    auto* centre = new RecordingControl("centre", h.log);
    centre->create(h.frame, util::RectangleNM(350, 250, 100, 100));
    centre->show(true);
    h.frame->setFullScreen(1, 0);
    WindowHarness::pump();
    // Only what the press and the motion cause is to be counted.
    h.log.clear();
    // 1024 / 800 = 768 / 600 = 1.28: the screen's centre is the image's.
    h.press(512, 384, SDL_BUTTON_LEFT);
    // This maps to about 799, 599, outside the control, so the press stays the only entry.
    h.motion(1023, 767, 0);
    WindowHarness::pump();
    ASSERT_EQ(h.log.size(), 1u);
    EXPECT_EQ(h.log[0].what, "mouseDown");
    // 512 / 1.28 is 400, and the control starts at 350, which leaves 50. Likewise 384 / 1.28 is
    // 300, less 250.
    EXPECT_EQ(h.log[0].x, 50);
    EXPECT_EQ(h.log[0].y, 50);
    centre->release();
}

}  // namespace
