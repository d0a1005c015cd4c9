#pragma once
// The base of the application's main window. It owns the user store, the game canvas and the loader
// thread: it decides at start-up whether the game runs full screen, starts sound, loads the data file on
// the loader thread while the window shows a loading screen, then starts the canvas. Quitting records a
// normal exit, and the destroy request stops the canvas, the loader thread and sound, and ends the
// event loop. Deactivation and minimising leave full screen (it comes back when the window is shown
// again) and Escape leaves it.
//
// A subclass (the game's frame) makes the canvas in its window creation, calls init and start, draws
// the loading screen from the canvas's itemsLoaded and itemsToLoad, and extends loaded (base first),
// activate (pausing the canvas first) and quit (saving first). loaded runs on the loader thread.
//
// A data file that cannot be loaded (or an exception while loading) shows "Cannot open data file.
// Please reinstall this game." and ends the program with status 1.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "corelib/lang/String.h"
#include "corelib/lang/Thread.h"
#include "toolkit/Frame.h"

namespace sprite {

class GameCanvas2;
class User;

class LoaderFrame2 : public window::Frame, public lang::Runnable {
public:
    static constexpr long kSoundRetryMs = 3000;
    static constexpr const char* kLoadFailedMessage = "Cannot open data file. Please reinstall this game.";

    // What the frame asks of the system at start-up; tests put their own in its place.
    struct Environment {
        // Bits per pixel of the screen.
        std::function<int()> screenDepth;
        // A new store, not yet opened, owned by the caller.
        std::function<User*()> makeStore;
        // Starts the sound library; false when it did not start.
        std::function<bool(int mixBuffer, bool alternativeOutput)> startSound;
        std::function<void()> stopSound;
        // Waits before the sound start is tried again.
        std::function<void(long ms)> sleep;
        // Main thread: shows a fault that ends the program.
        std::function<void(const char* message)> showError;
        // Main thread, after everything has shut down: ends the program with the status.
        std::function<void(int status)> exit;

        // The screen, the store in the preferences folder, window::AudioClip, Sleep, a message box
        // and std::exit.
        static Environment system();
    };

    // Stopped, without canvas, thread or store, with the system's environment.
    LoaderFrame2();
    // Stops the canvas if destroy did not, then lets go of it and of the store. (The loader thread holds
    // the frame until destroy, goCanvas or the next start joins it.)
    ~LoaderFrame2() override;

    // Escape in full screen leaves it (true); anything else false.
    bool keyDown(window::Event* e, int key) override;
    // True; nothing else.
    bool action(window::Event* e) override;
    // Minimised: the canvas pauses. Shown again after a deactivation that left full screen: full
    // screen returns.
    void onwindowchanged() override;
    // The quit command goes to the canvas's quit; key events go to the canvas first.
    bool handleCarbonEvent(window::NativeEvent& event) override;
    // Leaves full screen, stores "NORMALEXIT" = 1 and posts the destroy request.
    void quit() override;
    // Main thread, once, without the canvas monitor (GameCanvas::requireJoinable): stops the canvas,
    // joins the loader thread, destroys the canvas, stops sound and ends the event loop.
    void destroy() override;
    // The window's close box: the canvas's quit.
    void close() override;
    // A deactivation in full screen leaves it and remembers to return.
    void activate(unsigned char active) override;

    // Opens the store for the options name, decides on full screen, sets the score host from the
    // "SCOREHOST" option and hands the base folder, the store and the data file name to the canvas.
    virtual bool init(GameCanvas2* canvas, const lang::String& dataFile, const lang::String& optionsName);
    // Makes canvas the frame's canvas (held), stopping and destroying one it had.
    virtual bool goCanvas(GameCanvas2* canvas);
    // Nothing here.
    virtual void showCanvas();
    // Starts sound from "MIXBUFFER" and "USEWINMM", once more after 3000 ms, then with the alternative
    // output; true when it started.
    virtual bool soundInit();
    // While stopped: sound, then the loader thread running run(). When the first sound start fails, the
    // rest of soundInit runs on a thread of its own beside the loader, so that the loading screen does
    // not wait for it.
    virtual void start();
    // Sound, then run() on the calling thread.
    virtual void startnow();
    // Stops the canvas; start may run again.
    virtual void stop();
    // The loader thread's body: loads the data file into the canvas unless it is loaded, then starts
    // the canvas and calls loaded(), unless the frame was stopped or is quitting by then.
    void run() override;
    // Loader thread: has the main thread show the canvas and repaint the frame.
    virtual void loaded();

    // The frame's object part serves the Runnable part.
    void addRef() override { Frame::addRef(); }
    void release() override { Frame::release(); }

    void setEnvironment(Environment environment) { environment_ = std::move(environment); }
    bool isStopped() const { return stopped_; }
    bool isQuitting() const { return quitting_; }
    bool loadFailed() const { return loadFailed_; }
    // Without an added reference; null before goCanvas or init.
    GameCanvas2* getCanvas() const { return canvas_; }
    User* getUser() const { return user_; }
    const lang::String& getBaseFolder() const { return baseFolder_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "LoaderFrame2") || Frame::typeof(name) || nameIs(name, "Runnable");
    }
    const char* classname() const override { return "LoaderFrame2"; }

protected:
    // Main thread: the fault's message, the shutdown, the window closed, the exit with status 1.
    void failLoading();
    // Joins and lets go of the loader thread.
    void joinLoader();

    lang::Thread* loaderThread_ = nullptr;
    GameCanvas2* canvas_ = nullptr;
    std::atomic<bool> stopped_{true};
    bool restoreFullScreen_ = false;
    std::atomic<bool> quitting_{false};
    std::atomic<bool> loadFailed_{false};
    User* user_ = nullptr;
    lang::String baseFolder_;

private:
    struct SoundSettings {
        int mixBuffer = -1;
        bool alternativeOutput = false;
    };
    SoundSettings soundSettings() const;
    // soundInit after its first start failed.
    bool retrySound(const SoundSettings& settings);
    void joinSoundRetry();

    Environment environment_;
    std::thread soundRetry_;
    // Orders the loader thread's start of the canvas against stop.
    std::mutex startMutex_;
    std::atomic<bool> destroyed_{false};
};

}  // namespace sprite
