#pragma once
// The control the game is shown on and the clock that drives it. Its render thread ticks at a fixed
// frame interval, steps every sprite and has the main thread repaint only the dirty region, first into
// the back buffer and then onto the window; its input thread hands the events that the main thread's
// handlers queue to processEvent one at a time. It also keeps the data file's sounds by sound number,
// its numbers and strings, the base folder, the data file name and the user store.
//
// Locks, always taken in this order: the canvas's own monitor, then the paint lock (the dirty region's
// monitor), then the display list's monitor (GameCanvas2), then a sprite's dirty lock. The event
// queue's monitor is taken alone. No thread waits for the main thread while it holds one of them.
//
// Life cycle: InitCanvas (main thread), loading (loader thread), start (both threads run), stop (both
// threads joined), destroy. A canvas is stopped before its last reference goes: its threads hold it
// until they end.

#include <atomic>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"
#include "corelib/util/RectangleNM.h"
#include "corelib/util/Vector.h"
#include "engine/Sprite.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Component.h"
#include "toolkit/Event.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"
#include "toolkit/Region.h"

namespace io {
class StreamTokenizer;
}

namespace sprite {

class FrameClock;
class InputThread;
class RenderThread;
class User;

class GameCanvas : public window::Component {
public:
    static constexpr int kDefaultFrameInterval = 40;

    // Not started, no threads, no back buffer, frame interval 40 ms, sound on.
    GameCanvas();
    // Stops the threads first (destroy), then lets go of the store, the sprites, the sounds and strings.
    ~GameCanvas() override;

    // Also the back buffer's size.
    void resize(int width, int height) override;
    // Before start: false. Afterwards the event is queued (and dropped once stopped); true.
    bool mouseDown(window::Event* e, int x, int y) override;
    bool mouseUp(window::Event* e, int x, int y) override;
    bool mouseMove(window::Event* e, int x, int y) override;
    bool mouseDrag(window::Event* e, int x, int y) override;
    // Main thread. Before start: the background only. Afterwards the last completed repaint, and the
    // exposed area is marked for the next tick.
    void paint(window::Graphics& g) override;
    // Makes the window graphics and the back buffer on first use, then paint(g).
    void update(window::Graphics& g) override;

    // Nothing here; the game asks for a pause at the next tick.
    virtual void pause();
    // On every AnimateSprite of the sprite array.
    virtual void setAnimateSpritesPaused(bool on);
    // Keeps the base folder, the data file name and the store (with a reference); the last is not used.
    virtual void InitCanvas(const lang::String& base, User* user, const lang::String& dataFile, int unused);
    // When something is dirty: safeUpdate on the main thread, waiting for it; called on the main thread,
    // directly. The caller holds none of the canvas's locks.
    virtual void doUpdate();
    // True here; the game's canvas keeps its data-file classes linked.
    virtual bool initGame();
    // Joins both threads (a render thread waiting for the main thread is served meanwhile), stops every
    // sound and lets go of the window and back-buffer graphics. Input is then accepted and dropped.
    // With threads to join: main thread only, without the canvas monitor (requireJoinable).
    virtual void stop();
    // stop() unless stopped, then unloads the sounds and frees the back buffer. As stop.
    virtual void destroy();
    // stop, destroy and the loader frame's destroy join threads without a time limit, and those threads
    // take the canvas monitor and wait for the main thread: a call that joins them is made on the main
    // thread without holding the canvas monitor (a handler, tick or notice under the monitor asks for
    // deferredQuit instead). Any other call is reported on stderr and aborts at once, rather than hang.
    static void requireJoinable(const char* caller, bool canvasMonitorHeld);
    // Makes the threads that do not exist yet; from now on input is queued.
    virtual void start();
    // quit() of the frame the canvas is in.
    virtual void quit();
    // Posts the quit command to the main thread, which the frame handles later.
    virtual void deferredQuit();
    // Main thread. A new blank back buffer when the size differs; nothing before the window graphics.
    virtual void setImageSize(int width, int height);
    // Switching off stops every sound of the list.
    virtual void enableSound(bool on);
    // Sound number n of the list: played or looped only while sound is enabled, stopped always. A
    // number outside the list does nothing; so does a null clip.
    virtual void playSound(int n);
    virtual void playSound(window::AudioClip* clip);
    virtual void loopSound(int n);
    virtual void loopSound(window::AudioClip* clip);
    virtual void stopSound(int n);
    virtual void stopSound(window::AudioClip* clip);
    // One frame step on the render thread: steps the sprite array, gathers the dirty region.
    virtual void nextFrame();
    // Marks an area (canvas coordinates) for repaint; null marks the whole canvas, a rectangle of width
    // 0 nothing.
    virtual void changed(util::RectangleNM* r);
    virtual void changed(util::RectangleNM& r);
    // The current event's work, on the input thread; true here. The current event may be null.
    virtual bool processEvent();
    // Main thread, inside safeUpdate: the dirty area into the back buffer, background first.
    virtual void redraw();
    // Main thread: redraw, then the dirty area of the back buffer onto the window.
    virtual void safeUpdate();

    // The next token's number truncated towards zero, or 0 when it is not a number.
    int readNumber(io::StreamTokenizer& t);
    // A new string of the next token's text, owned by the caller.
    lang::String* readString(io::StreamTokenizer& t);
    // Queues the event for the input thread (with a reference) and wakes it; ignores null and every
    // event before start or after stop. Any thread.
    void setEvent(window::Event* e);
    // The whole canvas in the background colour.
    void paintLoading(window::Graphics& g);
    // The main thread's half of doUpdate.
    static void* RemoteCallUpdate(void* canvas);

    // The render thread's time source; the system clock unless set. Set it before start; the clock must
    // outlive the canvas's threads.
    void setFrameClock(FrameClock& clock) { clock_ = &clock; }
    FrameClock& frameClock() const { return *clock_; }
    bool isStarted() const { return started_; }
    bool isStopped() const { return stopped_; }
    // Set by GameCanvas2::setData (or a game's override of it) once the data file is loaded.
    bool isLoaded() const { return loaded_; }
    void setLoaded(bool on) { loaded_ = on; }
    // The back buffer, null before the first update; valid while the caller holds the paint lock.
    window::Image* getBackBuffer() const { return backBuffer_; }
    // The paint lock: the dirty region's monitor.
    lang::Object& paintLock() { return dirtyRegion_; }
    const lang::String& getBaseFolder() const { return baseFolder_; }
    const lang::String& getDataFileName() const { return dataFileName_; }
    // Without an added reference; null before InitCanvas.
    User* getUser() const { return user_; }

    bool typeof(const char* name) const override { return nameIs(name, "GameCanvas") || Component::typeof(name); }
    const char* classname() const override { return "GameCanvas"; }

    // Loading progress: the data loader raises itemsLoaded on the loader thread towards itemsToLoad,
    // while the loading screen reads both on the main thread.
    std::atomic<int32_t> itemsToLoad{0};
    std::atomic<int32_t> itemsLoaded{0};
    // Milliseconds per tick; a subclass may set another value in its constructor.
    int frameInterval = kDefaultFrameInterval;
    // Frame steps since construction; sprites receive it in nextFrame.
    std::atomic<int32_t> frameNumber{0};
    // The data file's sounds; the index is the sound number. The canvas holds a reference to each.
    lang::TArray<window::AudioClip> sounds;
    // The data file's "<data>" and "<strings>" sections.
    lang::IntArray numbers;
    lang::StringArray strings;

protected:
    friend class InputThread;
    friend class RenderThread;

    // Canvas monitor and paint lock held: steps every sprite of the sprite array into the dirty region.
    void stepSpriteArray();
    // Canvas monitor and paint lock held: widens the dirty bounding rectangle by the area a step handed
    // over and sets the dirty flag; an area without extent marks nothing.
    void markStepped(const util::RectangleNM& area);
    // Canvas monitor and paint lock held, back buffer present: a surface on the back buffer clipped to
    // the dirty area, which it has filled with the background colour. The caller disposes of it with
    // endRedraw, which also empties the dirty area.
    window::Graphics* beginRedraw();
    void endRedraw(window::Graphics* g);
    // Draws the sprites of the sprite array that overlap the dirty region (only the visible ones when
    // onlyVisible); paint lock held.
    void drawSpriteArray(window::Graphics& g, bool onlyVisible);

    // The event queue (window::Event, each held); its monitor is the queue lock.
    util::Vector eventQueue_;
    // The event processEvent handles, held by the input thread; null between events.
    window::Event* currentEvent_ = nullptr;
    // Made by the first update (on the window's back image) and the first redraw (on the back buffer).
    window::Graphics* windowGraphics_ = nullptr;
    window::Graphics* backGraphics_ = nullptr;
    std::atomic<bool> soundEnabled_{true};
    // Set whenever an area was marked since the last repaint.
    std::atomic<bool> dirty_{false};
    window::Image* backBuffer_ = nullptr;
    // Stepped and drawn before everything else; the canvas releases its elements.
    SpriteArray spriteArray;
    util::RectangleNM dirtyBounds_;
    util::Region dirtyRegion_;

private:
    void stopAllSounds();

    InputThread* inputThread_ = nullptr;
    RenderThread* renderThread_ = nullptr;
    std::atomic<bool> started_{false};
    std::atomic<bool> stopped_{false};
    std::atomic<bool> updateDone_{false};
    lang::String baseFolder_;
    lang::String dataFileName_;
    User* user_ = nullptr;
    std::atomic<bool> loaded_{false};
    FrameClock* clock_;
};

}  // namespace sprite
