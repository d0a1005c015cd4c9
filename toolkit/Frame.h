#pragma once
// The application's window: one SDL window showing a back image of its content size (800 x 600 for
// the game), windowed or full screen (the image scaled to fit, its aspect kept). It turns SDL's window
// and mouse events into calls of its own and its controls' operations (see NativeEvent.h), paints the
// areas marked for painting, and serves the requests posted to it. Made and used on the main thread;
// setFullScreen, quit and repaint may be called from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "corelib/lang/String.h"
#include "toolkit/Component.h"
#include "toolkit/Region.h"

namespace window {

class Display;
class WindowImage;

class Frame : public Component {
public:
    Frame();
    ~Frame() override;

    // Sets the window's content size (a new back image: window surfaces made before draw into the old
    // one), then resized().
    void resize(int width, int height) override;
    // Takes the content size from the window, then repaint().
    void resized() override;
    // Fills the bounds with the background colour.
    void onerase(Graphics& g) override;
    void show(unsigned char on) override;
    bool visible() override;
    // Opens the window (hidden, centred) with content |width| x |height|; a negative width fits it to
    // the screen's available area. The parent is not used. False when no window could be made.
    bool create(Component* parent, const util::RectangleNM& rect) override;
    // This frame while its window exists.
    Frame* topLevelWindow() const override;
    bool handleCarbonEvent(NativeEvent& event) override;

    // Asks the main thread for full screen (on) or a window. Nothing when that is already the state
    // last asked for; of requests made in a burst, the last one wins. The second flag is not used.
    virtual void setFullScreen(unsigned char on, unsigned char unused);
    // Posts the quit request, whose work is destroy().
    virtual void quit();
    // Nothing here.
    virtual void destroy();
    // Closes the window; called on another thread, the main thread does it a little later.
    virtual void close();
    // After the window was activated or deactivated; nothing here.
    virtual void activate(unsigned char active);
    // Moves the window (its top-left corner on the screen).
    virtual void setPosition(int x, int y);

    // True while the window shows full screen; changed only on the main thread.
    bool isFullScreen() const { return fullScreen_.load(); }
    // The state asked for last: full screen while a switch to it is on its way, and the state the
    // window is in once the main thread has served (or failed) the request.
    bool wantsFullScreen() const { return wantedFullScreen_.load(); }
    // Whether the window has the keyboard focus: mouse presses reach the controls only then.
    bool isActive() const { return active_; }
    bool isMinimized() const;
    // CP1252, shown as UTF-8.
    void setTitle(const lang::String& title);
    // The control that gets the key events; null for the frame itself.
    Component* focusedComponent() const { return focus_; }

    // Any thread: marks an area (window coordinates) for painting.
    void invalidate(const util::RectangleNM& area);

    // For the event loop (main thread). The frame of an SDL window id, or null; the frames with a
    // window, each held once for the caller.
    static Frame* forWindowId(uint32_t windowId);
    static std::vector<lang::Ref<Frame>> openFrames();
    // The window, null when closed.
    Display* display() const { return display_.get(); }
    // Sends an event of the window: key and command events to the focused control first.
    void dispatch(NativeEvent& event);
    void setActive(bool active) { active_ = active; }
    // The window must be shown again though nothing was drawn (it was exposed or changed size).
    void requestPresent() { presentNeeded_ = true; }
    bool needsPaint();
    // Paints the marked area (the frame, then its visible controls), then shows what was drawn.
    void paintAndPresent();

    bool typeof(const char* name) const override { return nameIs(name, "Frame") || Component::typeof(name); }
    const char* classname() const override { return "Frame"; }

protected:
    // Main thread: switches to full screen or back to a centred window.
    void safeSetFullScreen(bool on);

    // The size full screen is meant for and the smallest size of a user resize.
    int preferredWidth = 640;
    int preferredHeight = 480;

private:
    friend class Component;

    // Makes the mouse event of the control under the pointer; false when there is none, or for a press.
    bool handleMouse(NativeEvent& event);
    // The visible control at the window point, topmost first; null when none is.
    Component* controlAt(int x, int y) const;
    void addControl(Component* control);
    void removeControl(Component* control);
    void setFocus(Component* control);
    void closeWindow();

    std::unique_ptr<Display> display_;
    std::atomic<bool> windowOpen_{false};
    std::atomic<bool> fullScreen_{false};
    // The state asked for last, and the number of that request: an older request is skipped.
    std::atomic<bool> wantedFullScreen_{false};
    std::atomic<int> fullScreenRequest_{0};
    bool active_ = false;
    bool presentNeeded_ = false;
    // Controls in creation order (the last is on top); not held.
    std::vector<Component*> controls_;
    Component* focus_ = nullptr;
    std::mutex invalidMutex_;
    util::Region invalid_;
};

}  // namespace window
