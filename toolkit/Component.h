#pragma once
// A control inside a frame's window: it gets the mouse events over it and, while it has the keyboard
// focus, the key events, as calls of its virtual operations with window::Event records; it paints
// through a window surface when its area needs painting.
//
// Components are made, created and destroyed on the main thread. From other threads they may be
// repainted, shown or hidden, given a cursor, and post requests: those are carried out on the main
// thread, in the order they were made.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "corelib/lang/Object.h"
#include "corelib/util/RectangleNM.h"
#include "corelib/util/Vector.h"
#include "toolkit/Color.h"
#include "toolkit/NativeEvent.h"
#include "toolkit/Receiver.h"

namespace window {

class Cursor;
class Event;
class Frame;
class Graphics;

class Component : public lang::Object, public Receiver {
public:
    Component();
    // A control still in a window (or hiding the pointer) goes on the main thread; elsewhere the
    // destructor reports it on stderr and aborts.
    ~Component() override;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // Sets the size (bounds keep their corner) and calls resized().
    virtual void resize(int width, int height);
    // After a size change; nothing here.
    virtual void resized();
    virtual const util::Dimension& size() const;
    virtual util::Dimension getSize();
    // In window coordinates.
    virtual const util::RectangleNM& bounds();
    virtual const util::RectangleNM& getBounds();
    virtual Component* getParent() const;
    // Input; x, y relative to the component's corner. True when handled; false here.
    virtual bool mouseDown(Event* event, int x, int y);
    virtual bool mouseUp(Event* event, int x, int y);
    virtual bool mouseMove(Event* event, int x, int y);
    virtual bool mouseDrag(Event* event, int x, int y);
    virtual bool keyDown(Event* event, int key);
    virtual bool keyUp(Event* event, int key);
    // True here.
    bool action(Event* event) override;
    // Posts the focus request when the component was created.
    virtual void requestFocus();
    // Whether the window point lies in the bounds.
    virtual bool inside(int x, int y);
    // Nothing here.
    virtual void paint(Graphics& g);
    // Fills the bounds with the background colour, then paint(g).
    virtual void update(Graphics& g);
    // Marks the bounds for painting; the event loop paints them. Any thread.
    virtual void repaint();
    // Nothing here.
    virtual void onerase(Graphics& g);
    // After the window was minimised or restored; nothing here.
    virtual void onwindowchanged();
    // A component is created hidden. Any thread.
    virtual void show(unsigned char on);
    virtual bool visible();
    // Holds the cursor. Off the main thread the change is posted; on it, it is shown at once.
    virtual void setCursor(Cursor* cursor);
    // Moves the pointer to the window point and calls mouseMove with a MOUSE_MOVE event there.
    virtual void setCursorPosition(int x, int y);
    // A new window surface on the top-level window's back image, owned by the caller; null without one.
    virtual Graphics* getGraphics();
    virtual void setBackground(const Color& color);
    virtual void setForeground(const Color& color);
    virtual const Color& getBackground();
    virtual const Color& getForeground();
    // The pointer in window coordinates.
    virtual util::Point getCursorPosition();
    // Whether the pointer lies within the bounds.
    virtual bool containsCursor();
    // Makes the component a control of the parent's top-level window at rect (window coordinates) and
    // takes the parent's background colour. Answers whether a native handle was set, which it never is.
    virtual bool create(Component* parent, const util::RectangleNM& rect);
    // The frame whose window this component is in; null without a parent or when the window is gone.
    virtual Frame* topLevelWindow() const;
    // Queue an event for this component's handleCarbonEvent on the main thread, without blocking; the
    // event holds the component until it has been handled. The priority is not used.
    virtual void PostCarbonEvent(uint32_t eventClass, uint32_t kind, short priority);
    // With one parameter; a kParamDirectObject parameter becomes the direct object.
    virtual void PostCarbonEvent(uint32_t eventClass, uint32_t kind, uint32_t name, void* param,
                                 short priority);
    virtual void PostCarbonEvent(uint32_t eventClass, uint32_t kind, int i1, int i2, int i3, int i4,
                                 short priority);
    // Main thread. True when handled; what is not handled goes on to the frame.
    virtual bool handleCarbonEvent(NativeEvent& event);

    // The native window handle create() answers about and the sound library is given; none here.
    void* nativeHandle() const { return nativeHandle_; }
    // Whether create() made it a control (of a window that still exists).
    bool isCreated() const { return window_ != nullptr; }
    bool isCursorHidden() const { return cursorHidden_ != 0; }

    bool typeof(const char* name) const override { return nameIs(name, "Component") || Object::typeof(name); }
    const char* classname() const override { return "Component"; }

protected:
    // Main thread: the cursor request's work.
    void applyCursor(int id);
    // Makes a key event of the character and offers it as the keyboard handler does.
    bool handleKeyEvent(const NativeEvent& event);
    // Main thread: update() through a window surface clipped to the area (window coordinates).
    void paintArea(const util::Region& area);
    void post(NativeEvent event);

    // Never set on this platform.
    void* nativeHandle_ = nullptr;
    Component* parent_ = nullptr;
    Cursor* cursor_ = nullptr;
    util::Dimension size_;
    util::RectangleNM bounds_;
    Color background_;
    Color foreground_;
    uint8_t cursorHidden_ = 0;

private:
    friend class Frame;

    // The frame whose window holds the control; cleared when that window goes.
    Frame* window_ = nullptr;
    std::atomic<bool> visible_{false};
    std::mutex cursorMutex_;
};

}  // namespace window
