/*
 * Shows a loading picture in the window until the data is in, then leaves the window to the
 * canvas. create makes the pictures, the canvas and the timer before start lets loading begin.
 * From then on the canvas's two item counters steer update, which sizes the bar by them and
 * decides when the loading screen may end. update draws the pictures that loaded releases, so both
 * hold the frame's monitor, and a null picture means there is nothing left to draw.
 */
#include "game/app/MyFrame.h"

#include <string>

#include "corelib/lang/Lock.h"
#include "corelib/platform/Platform.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "toolkit/Color.h"
#include "toolkit/Cursor.h"
#include "toolkit/EventLoop.h"
#include "toolkit/Graphics.h"

namespace {

const window::Color kWindowBackground(24, 24, 24);
const window::Color kLoadingGround(128, 0, 0);

}  // namespace

MyFrame::MyFrame(sprite::FrameClock* frameClock) : frameClock_(frameClock) {
    Environment environment = Environment::system();
    // The handler holds a bare pointer to this frame, without a count, and is in place before
    // create starts the loading.
    environment.showError = [this](const char* message) { showStartFault(message); };
    setEnvironment(std::move(environment));
    preferredWidth = kWidth;
    preferredHeight = kHeight;
}

MyFrame::~MyFrame() {
    lang::releaseAndClear(splash_);
    lang::releaseAndClear(back_);
    lang::releaseAndClear(progress_);
}

Tumbelo4Canvas* MyFrame::gameCanvas() const {
    return static_cast<Tumbelo4Canvas*>(getCanvas());
}

void MyFrame::showStartFault(const char* message) {
    std::string text = message;
    // Without a canvas, or with no problem noted by it, the message stands alone; otherwise the
    // problem follows after a blank line.
    if (Tumbelo4Canvas* canvas = gameCanvas(); canvas && !canvas->getStartupProblem().empty())
        text += "\n\n" + canvas->getStartupProblem();
    MessageBox(nullptr, text.c_str(), "Error", MB_OK | MB_ICONEXCLAMATION);
}

bool MyFrame::create(window::Component* parent, const util::RectangleNM& rect) {
    Frame::create(parent, rect);
    setBackground(kWindowBackground);
    const lang::String title = lang::String::getResourceString("IDS_GAMETITLE");
    if (!title.isEmpty()) setTitle(title);

    // A picture of the player's own beside the container takes the place of the game's splash.
    const std::string folder = platform_independent::GetResourcesPath();
    // The first picture that decodes wins, tried in this order. One that exists but is not valid
    // is released at the end of its round and the next name is tried.
    for (const char* file : {"loading.gif", "loading.png", "loading.jpg"}) {
        if (!platform_independent::FileExists((folder + "/" + file).c_str())) continue;
        lang::Ref<window::Image> image =
            lang::Ref<window::Image>::adopt(new window::Image(lang::String((folder + "/" + file).c_str())));
        if (image->valid()) {
            // The reference passes from the local Ref to the bare member, which loaded or the
            // destructor must release.
            splash_ = image.detach();
            break;
        }
    }
    if (!splash_) splash_ = new window::Image(lang::String("+logo"));
    progress_ = new window::Image(lang::String("+loading"));
    back_ = new window::Image(kWidth, kHeight, 1);

    lang::Ref<Tumbelo4Canvas> canvas = lang::Ref<Tumbelo4Canvas>::adopt(new Tumbelo4Canvas);
    canvas->create(this, util::RectangleNM(0, 0, kWidth, kHeight));
    if (frameClock_) canvas->setFrameClock(*frameClock_);
    init(canvas.get(), lang::String("+datafile"), lang::String(kOptionsName));
    show(true);
    canvas->setCursor(window::Cursor::wait);
    // The timer's function holds a counted reference, so the frame cannot go while a tick may
    // still call it. Removing the timer is what ends that hold.
    lang::Ref<MyFrame> self = lang::Ref<MyFrame>::retain(this);
    timer_ = window::InstallEventLoopTimer(0, kTimerMs, [self](int) { self->timerAction(); });
    start();
    canvas->requestFocus();
    return true;
}

void MyFrame::timerAction() {
    ++ticks_;
    repaint();
}

void MyFrame::onerase(window::Graphics&) {
}

void MyFrame::update(window::Graphics& g) {
    lang::Lock lock(*this, true);
    if (loadingDone_) return;
    g.beginDrawing();
    Tumbelo4Canvas* canvas = gameCanvas();
    const int toLoad = canvas ? canvas->itemsToLoad.load() : 0;
    const int loaded = canvas ? canvas->itemsLoaded.load() : 0;
    // Ticks and paints both raise ticks_, so with one paint to a tick the nth paint sees 2n - 1:
    // the 16th sees 31, after 16 x 60 = 960 ms. A toLoad of 0 means the count is not known yet,
    // not that all is loaded.
    if (ticks_ > kLeastTicks && toLoad > 0 && toLoad <= loaded) {
        // This paint still completes.
        loadingDone_ = true;
        window::RemoveEventLoopTimer(timer_);
        timer_ = 0;
    }
    ++ticks_;
    // loaded may have released the pictures before the least time is over; the counting above
    // still goes on, and the drawing begun must still be ended.
    if (!back_) {
        g.endDrawing();
        return;
    }
    lang::Ref<window::Graphics> screen = lang::Ref<window::Graphics>::adopt(back_->getGraphics());
    screen->setColor(kLoadingGround);
    screen->fillRect(0, 0, kWidth, kHeight);
    const double fraction = toLoad > 0 ? double(loaded) / toLoad : 0.0;
    if (splash_) {
        screen->drawImage(*splash_, (kWidth - splash_->getWidth()) / 2, (kHeight - splash_->getHeight()) / 2);
    }
    if (progress_ && progress_->valid()) {
        lang::Ref<window::Graphics> bar = lang::Ref<window::Graphics>::adopt(back_->getGraphics());
        // The clip reveals the bar: 30 of 120 items give 0.25, so a picture 400 wide shows its
        // left 100 pixels. It has a Graphics of its own, apart from the one that drew the ground
        // and splash.
        bar->clipRect(kBarX, kBarY, static_cast<int>(progress_->getWidth() * fraction), 100);
        bar->drawImage(*progress_, kBarX, kBarY);
        bar->dispose();
    }
    screen->dispose();
    g.drawImage(*back_, 0, 0);
    g.endDrawing();
}

void MyFrame::loaded() {
    // The base shows the canvas first, before this method takes the monitor, so the pictures go
    // only once something can cover them.
    LoaderFrame2::loaded();
    lang::Lock lock(*this, true);
    lang::releaseAndClear(progress_);
    lang::releaseAndClear(splash_);
    lang::releaseAndClear(back_);
}

void MyFrame::activate(unsigned char active) {
    if (!active && getCanvas()) getCanvas()->pause();
    LoaderFrame2::activate(active);
}

void MyFrame::destroy() {
    LoaderFrame2::destroy();
    // update may have removed the timer already and left 0 here.
    if (timer_) window::RemoveEventLoopTimer(timer_);
    timer_ = 0;
}

void MyFrame::quit() {
    if (Tumbelo4Canvas* canvas = gameCanvas()) canvas->CleanUpForExit();
    LoaderFrame2::quit();
}
