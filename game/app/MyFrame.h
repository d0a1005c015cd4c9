#pragma once
// The game's window. Over the loader frame (which owns the store, the loader thread and the canvas) it
// adds the window's title, the one Tumbelo4Canvas, and the loading screen shown while the data loads:
// the splash picture centred on a dark red ground and the progress bar revealed from its left edge as
// items load, repainted by a 60 ms timer. The loading screen stays at least about a second (until more
// than 30 timer ticks and paints), however fast the data loads; the canvas covers it once loaded.
//
// Deactivating the window asks the canvas to pause; quitting lets the canvas save first. A fault that
// ends the start (data that cannot be loaded, names the canvas binds missing from it) is one message.

#include "engine/LoaderFrame2.h"
#include "toolkit/Image.h"

class Tumbelo4Canvas;

namespace sprite {
class FrameClock;
}

class MyFrame : public sprite::LoaderFrame2 {
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;
    static constexpr long kTimerMs = 60;
    // Timer ticks and paints before the loading screen may end.
    static constexpr int kLeastTicks = 30;
    static constexpr int kBarX = 162;
    static constexpr int kBarY = 299;
    static constexpr const char* kOptionsName = "TumbeloIII";

    // frameClock, when given, paces the canvas's render thread in place of the system clock.
    explicit MyFrame(sprite::FrameClock* frameClock = nullptr);
    // Lets go of the loading images still held.
    ~MyFrame() override;

    // Main thread: the window, its title and loading images, the canvas in it, then loading starts with
    // the timer running. True.
    bool create(window::Component* parent, const util::RectangleNM& rect) override;
    // Main thread: the loading screen, until it has seen every item loaded.
    void update(window::Graphics& g) override;
    // Nothing: the window is never erased before a paint.
    void onerase(window::Graphics& g) override;
    // Loader thread: the canvas is shown, then the loading images go.
    void loaded() override;
    // A deactivation asks the canvas to pause, then the frame's own handling.
    void activate(unsigned char active) override;
    // The canvas saves, then the frame quits.
    void quit() override;
    // Main thread: the loading timer goes too, and with it its hold on the frame.
    void destroy() override;

    // One loading-timer tick: counts, asks for a repaint.
    void timerAction();

    bool loadingDone() const { return loadingDone_; }
    int ticks() const { return ticks_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "MyFrame") || LoaderFrame2::typeof(name);
    }
    const char* classname() const override { return "MyFrame"; }

private:
    Tumbelo4Canvas* gameCanvas() const;
    // The message of a fault that ends the start, with what the canvas found missing.
    void showStartFault(const char* message);

    // Each guarded by the frame's monitor; null after loading.
    window::Image* splash_ = nullptr;
    window::Image* back_ = nullptr;
    window::Image* progress_ = nullptr;
    int ticks_ = 0;
    bool loadingDone_ = false;
    int timer_ = 0;
    sprite::FrameClock* frameClock_;
};
