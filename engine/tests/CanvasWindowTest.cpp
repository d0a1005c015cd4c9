// The canvas as a control of a window: the loading background before start, exposes before and after
// the first repaint, and repaints that reach the window only where the dirty area is.

#include <gtest/gtest.h>

#include <vector>

#include "corelib/lang/Lock.h"
#include "engine/GameCanvas2.h"
#include "engine/tests/CanvasFixtures.h"
#include "engine/tests/SpriteFixtures.h"
#include "toolkit/Display.h"
#include "toolkit/WindowImage.h"

namespace {

using lang::Ref;

// The frame's background from SetUp: 24 is 0x18 in each channel. The marker is a colour that
// nothing here paints, so a marker pixel proves that no drawing reached it.
constexpr uint32_t kBackground = 0xFF181818u;
constexpr uint32_t kMarker = 0xFF00FF00u;

// Ticks and repaints only when the test says so; its threads run but leave it alone.
class QuietCanvas : public sprite::GameCanvas2 {
public:
    void nextFrame() override {}
    void doUpdate() override {}
    // The qualified call goes round the empty override above, so a frame step happens on the
    // test's thread and at a known moment.
    void tick() { GameCanvas2::nextFrame(); }
    util::RectangleNM dirtyBounds() {
        // The canvas's threads are running, so the bounds are read under the paint lock and
        // returned as a copy that stays valid after it.
        lang::Lock paint(paintLock(), true);
        return dirtyBounds_;
    }
};

class CanvasWindow : public ::testing::Test {
protected:
    void SetUp() override {
        frame->setBackground(window::Color(24, 24, 24));
        // The canvas covers x 20 to 179 and y 10 to 129 of the window. The pixel positions in the
        // tests follow from these numbers.
        canvas->create(frame.get(), util::RectangleNM(20, 10, 160, 120));
        canvas->show(true);
    }
    // The canvas is destroyed here, while the frame that holds it still exists.
    void TearDown() override { canvas->destroy(); }

    window::WindowImage& shown() { return *frame->display()->backImage(); }
    uint32_t pixel(int x, int y) {
        lang::Lock lock(shown(), true);
        return shown().getImageBuffer()[y * shown().getWidth() + x];
    }
    void fillWindow(uint32_t argb) {
        lang::Lock lock(shown(), true);
        uint32_t* p = shown().getImageBuffer();
        std::fill(p, p + shown().getWidth() * shown().getHeight(), argb);
    }
    // The canvas's update through a window surface clipped to the area (window coordinates).
    void expose(int x, int y, int width, int height) {
        Ref<window::Graphics> g = Ref<window::Graphics>::adopt(canvas->getGraphics());
        util::Region area;
        area.addRect(x, y, width, height);
        // The clip must be set before update, since it is what limits the drawing to the exposed
        // area.
        g->clipRgn(area);
        canvas->update(*g);
    }

    Ref<window::Frame> frame = fixtures::offscreenFrame();
    Ref<QuietCanvas> canvas = Ref<QuietCanvas>::adopt(new QuietCanvas);
};

TEST_F(CanvasWindow, BeforeStartTheCanvasShowsItsBackgroundOnly) {
    fillWindow(kMarker);
    frame->repaint();
    fixtures::pumpMainLoop();
    EXPECT_EQ(pixel(20, 10), kBackground);
    EXPECT_EQ(pixel(179, 129), kBackground);
    EXPECT_NE(pixel(180, 130), kMarker) << "the frame painted itself too";
    EXPECT_EQ(canvas->dirtyBounds(), util::RectangleNM(0, 0, 0, 0)) << "the loading paint marks nothing";
}

TEST_F(CanvasWindow, AnExposeBeforeTheFirstRepaintDrawsNothingButMarksTheArea) {
    canvas->start();
    fillWindow(kMarker);
    // The canvas sits at 20, 10, so window position 30, 20 becomes 10, 10 in the dirty bounds,
    // while the size stays 40 x 30.
    expose(30, 20, 40, 30);
    EXPECT_EQ(pixel(30, 20), kMarker);
    EXPECT_EQ(canvas->dirtyBounds(), util::RectangleNM(10, 10, 40, 30)) << "in canvas coordinates";

    canvas->tick();
    // The repaint covers window x 30 to 69 and y 20 to 49, so the pixels checked are the two inner
    // corners and their diagonal neighbours just outside.
    canvas->safeUpdate();
    EXPECT_EQ(pixel(30, 20), kBackground);
    EXPECT_EQ(pixel(69, 49), kBackground);
    EXPECT_EQ(pixel(70, 50), kMarker) << "nothing beyond the dirty area reaches the window";
    EXPECT_EQ(pixel(29, 19), kMarker);
}

TEST_F(CanvasWindow, AfterARepaintAnExposeShowsTheBackBuffer) {
    canvas->start();
    expose(20, 10, 160, 120);  // as the window's first paint of the canvas
    canvas->tick();
    canvas->safeUpdate();
    fillWindow(kMarker);
    // No tick or repaint follows, so the background at 100, 100 can only come from the back
    // buffer. The area ends at 109, which leaves 110, 110 as the marker.
    expose(100, 100, 10, 10);
    EXPECT_EQ(pixel(100, 100), kBackground);
    EXPECT_EQ(pixel(110, 110), kMarker);
}

TEST_F(CanvasWindow, AResizeMakesANewBlankBackBufferOfTheSize) {
    expose(20, 10, 1, 1);
    window::Image* first = canvas->getBackBuffer();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getWidth(), 160);
    canvas->resize(160, 120);
    EXPECT_EQ(canvas->getBackBuffer(), first) << "the same size keeps it";
    canvas->resize(100, 50);
    ASSERT_NE(canvas->getBackBuffer(), nullptr);
    EXPECT_EQ(canvas->getBackBuffer()->getWidth(), 100);
    EXPECT_EQ(canvas->getBackBuffer()->getHeight(), 50);
    // A width of 0 is ignored: the buffer of 100 x 50 stays in place.
    canvas->setImageSize(0, 50);
    EXPECT_EQ(canvas->getBackBuffer()->getWidth(), 100);
}

}  // namespace
