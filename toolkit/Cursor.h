#pragma once
// A pointer shape: one of the system cursors, or none, which hides the pointer until another cursor is
// set. Components set them (Component::setCursor); only the main thread shows them.

#include "corelib/lang/Object.h"

namespace window {

class Cursor : public lang::Object {
public:
    static constexpr int kArrow = 0;
    static constexpr int kIBeam = 4;
    static constexpr int kCross = 5;
    static constexpr int kWatch = 7;
    static constexpr int kClosedHand = 8;
    static constexpr int kOpenHand = 9;
    static constexpr int kPointingHand = 10;
    static constexpr int kHidden = 4444;

    explicit Cursor(int id) : id(id) {}

    // Main thread only, and no-ops while the video subsystem is down:
    // makes the cursor of the id the pointer's shape (not for none); an id without a system cursor
    // shows the arrow.
    static void setShape(int id);
    // Hides and shows the pointer, counted: it shows again once every hide has been undone.
    static void hidePointer();
    static void showPointer();
    // Main thread only: forgets the system cursors, which SDL frees when its video subsystem stops.
    static void forgetSystemCursors();

    bool typeof(const char* name) const override { return nameIs(name, "Cursor") || Object::typeof(name); }
    const char* classname() const override { return "Cursor"; }

    // Made at start-up and never destroyed.
    static Cursor* const normal;
    static Cursor* const text;
    static Cursor* const cross;
    static Cursor* const wait;
    static Cursor* const closedHand;
    static Cursor* const openHand;
    static Cursor* const hand;
    static Cursor* const none;

    const int id;
};

}  // namespace window
