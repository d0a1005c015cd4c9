// Painting through the frame's paint path into its back image, and the areas it marks for upload.

#include <stdexcept>
#include <thread>

#include "corelib/lang/Exception.h"

#include "corelib/lang/Lock.h"
#include "toolkit/Display.h"
#include "toolkit/EventLoop.h"
#include "toolkit/Graphics.h"
#include "toolkit/WindowGraphics.h"
#include "toolkit/WindowImage.h"
#include "toolkit/tests/WindowFixture.h"

namespace {

// Holds the image's lock while it reads the buffer. Rows follow each other without padding, so in
// an 800 pixel wide image (299, 149) is element 149 * 800 + 299 = 119499. Neither x nor y is
// checked against the size.
uint32_t pixelAt(window::Image& image, int x, int y) {
    lang::Lock lock(image);
    return image.getImageBuffer()[y * image.getWidth() + x];
}

std::vector<Box> rectsOf(const util::Region& region) {
    std::vector<Box> rects;
    for (int i = 0; i < region.getRectCount(); ++i) rects.push_back(boxOf(region.getRect(i)));
    return rects;
}

class WindowPaint : public WindowTest {
protected:
    // The base SetUp comes first, since it makes the frame and control used here. The two colours
    // differ so that a pixel tells who painted it: 10, 20, 30 reads back as 0xFF0A141E and 200, 0,
    // 0 as 0xFFC80000.
    void SetUp() override {
        WindowTest::SetUp();
        h.frame->setBackground(window::Color(10, 20, 30));
        h.control->setBackground(window::Color(200, 0, 0));
        image = h.frame->display()->backImage();
    }
    window::WindowImage* image = nullptr;
};

TEST_F(WindowPaint, RepaintPaintsTheFrameThenTheControlWithinItsBounds) {
    h.control->repaint();
    WindowHarness::pump();
    // Repainting the control also paints the frame beneath it, clipped to the control's box.
    EXPECT_EQ(h.frame->paints, (std::vector<Box>{Box{100, 50, 200, 100}}));
    EXPECT_EQ(h.control->paints, (std::vector<Box>{Box{100, 50, 200, 100}}));
    EXPECT_EQ(pixelAt(*image, 100, 50), 0xFFC80000u);
    // The last pixel inside: 100 + 200 - 1 and 50 + 100 - 1. The next one diagonally, (300, 150),
    // must be untouched.
    EXPECT_EQ(pixelAt(*image, 299, 149), 0xFFC80000u);
    EXPECT_EQ(pixelAt(*image, 300, 150), 0xFF000000u) << "outside, the first paint's black stays";
}

TEST_F(WindowPaint, HiddenControlsAreNotPaintedUntilShown) {
    h.frame->repaint();
    WindowHarness::pump();
    EXPECT_TRUE(h.hidden->paints.empty());
    EXPECT_EQ(pixelAt(*image, 520, 320), 0xFF0A141Eu) << "the frame's own background";
    // Showing the control has to cause its paint, as no repaint is requested here.
    h.hidden->show(true);
    WindowHarness::pump();
    EXPECT_EQ(h.hidden->paints, (std::vector<Box>{Box{500, 300, 50, 50}}));
}

TEST_F(WindowPaint, AnExposedWindowIsPaintedWhole) {
    h.windowEvent(SDL_WINDOWEVENT_EXPOSED);
    WindowHarness::pump();
    EXPECT_EQ(h.frame->paints, (std::vector<Box>{Box{0, 0, 800, 600}}));
    EXPECT_EQ(h.control->paints, (std::vector<Box>{Box{100, 50, 200, 100}}));
}

TEST_F(WindowPaint, RepaintsFromOtherThreadsArePaintedByTheLoop) {
    // The join ends the thread before the loop runs, so the request is already waiting when pump
    // starts and must give exactly one paint.
    std::thread([&] { h.control->repaint(); }).join();
    WindowHarness::pump();
    EXPECT_EQ(h.control->paints.size(), 1u);
}

TEST_F(WindowPaint, AFailingPaintIsReportedAndTheLoopGoesOn) {
    struct FailingControl : RecordingControl {
        using RecordingControl::RecordingControl;
        void update(window::Graphics& g) override {
            // The first update finds 1 and throws before anything is recorded; the second finds 0
            // and paints. The exception is thrown as a pointer, while the timer below throws a
            // standard one by value, so the loop has to report both kinds.
            if (failures-- > 0) throw new lang::Exception("no picture");
            RecordingControl::update(g);
        }
        int failures = 1;
    };
    std::vector<Call> log;
    lang::Ref<FailingControl> failing = lang::Ref<FailingControl>::adopt(new FailingControl("failing", log));
    failing->create(h.frame, util::RectangleNM(0, 0, 10, 10));
    failing->show(true);
    failing->repaint();
    bool timerThrew = false;
    window::InstallEventLoopTimer(0, 0, [&](int) {
        timerThrew = true;
        throw std::runtime_error("the clock stopped");
    });
    // The capture has to surround pump, because both reports are written to stderr while the loop
    // runs.
    testing::internal::CaptureStderr();
    WindowHarness::pump();
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(timerThrew);
    EXPECT_NE(report.find("a repaint failed: no picture"), std::string::npos) << report;
    EXPECT_NE(report.find("a timer failed: the clock stopped"), std::string::npos) << report;
    failing->repaint();
    WindowHarness::pump();
    EXPECT_EQ(failing->paints.size(), 1u) << "painted at the next repaint";
}

TEST_F(WindowPaint, WindowSurfacesMarkWhatTheyDrawForUpload) {
    // Delivers pending paints first, so that the damage read below comes from this test's own
    // drawing.
    WindowHarness::pump();
    ASSERT_TRUE(image->takeDamage().isEmpty()) << "the loop uploaded everything drawn";
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(h.control->getGraphics());
    ASSERT_TRUE(g);
    g->setColor(window::Color::white);
    util::Region clip;
    clip.addRect(0, 0, 100, 100);
    g->clipRgn(clip);
    // Coordinates count from the window's corner, not from the control at (100, 50). The fill
    // spans x 90 to 139, but the clip ends at 100, so the marked area is 10 wide instead of 50.
    g->fillRect(90, 40, 50, 5);
    EXPECT_EQ(rectsOf(image->takeDamage()), (std::vector<Box>{Box{90, 40, 10, 5}}));
    g->setOffset(200, 200);
    lang::Ref<window::Graphics> derived = lang::Ref<window::Graphics>::adopt(g->create());
    // The offset moves (0, 0) to (200, 200). That is outside the 100 x 100 clip set on g, so the
    // clip must not hold back the derived surface.
    derived->fillRect(0, 0, 3, 3);
    EXPECT_EQ(rectsOf(image->takeDamage()), (std::vector<Box>{Box{200, 200, 3, 3}}))
        << "a derived surface keeps the offset and marks too";
}

TEST_F(WindowTest, TitleIsShownAsUtf8) {
    // The bytes are read as Windows-1252: E9 becomes U+00E9 (C3 A9), and 80 becomes the euro sign
    // U+20AC (E2 82 AC), where Latin-1 would give a control character.
    h.frame->setTitle(lang::String("Caf\xE9 \x80"));
    EXPECT_STREQ(SDL_GetWindowTitle(SDL_GetWindowFromID(h.windowId)), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(FrameCreation, AFrameWithoutAWindowHasNoTopLevelWindow) {
    lang::Ref<window::Frame> frame = lang::Ref<window::Frame>::adopt(new window::Frame);
    // A width of 0 makes create fail. The control created in that frame must then fail too, and
    // its repaint and getGraphics must cope without a window.
    EXPECT_FALSE(frame->create(nullptr, util::RectangleNM(0, 0, 0, 600)));
    EXPECT_EQ(frame->topLevelWindow(), nullptr);
    lang::Ref<window::Component> control = lang::Ref<window::Component>::adopt(new window::Component);
    EXPECT_FALSE(control->create(frame.get(), util::RectangleNM(0, 0, 10, 10)));
    control->repaint();
    EXPECT_EQ(control->getGraphics(), nullptr);
}

struct FitCase {
    int width, height;
    util::RectangleNM area;
    int frameWidth, frameHeight;
    int fittedWidth, fittedHeight;
};

TEST(FitWindowToArea, ShrinksOnlyAWindowThatReachesTheArea) {
    // A shrunk side is the area less the frame, and 4 less again where the area exceeds the
    // preferred size: 620 - 30 - 4 = 586, but 600 - 30 = 570. In the last row the height shrinks
    // as well, although 600 + 30 is one below 631.
    const FitCase cases[] = {
        {800, 600, {0, 0, 1920, 1080}, 2, 30, 800, 600},  // fits
        {800, 600, {0, 0, 1024, 600}, 2, 30, 800, 570},   // height reached; width larger than preferred
        {800, 600, {0, 0, 1024, 620}, 2, 30, 800, 586},   // 4 less where the area beats the preferred 600
        {900, 700, {0, 24, 800, 600}, 2, 30, 798, 570},   // both reached, the area is the preferred size
        {800, 600, {0, 0, 801, 631}, 2, 30, 795, 597},    // one pixel short of fitting
    };
    for (const FitCase& c : cases) {
        const util::Dimension d =
            window::FitWindowToArea(c.width, c.height, c.area, c.frameWidth, c.frameHeight, 800, 600);
        EXPECT_EQ(d.width, c.fittedWidth) << c.area.width << " x " << c.area.height;
        EXPECT_EQ(d.height, c.fittedHeight) << c.area.width << " x " << c.area.height;
    }
}

}  // namespace
