#pragma once
// The clickable sprite: one frame of its grid per button state, a hover look that follows the pointer,
// and hit tests by its bounding rectangle or by the opaque pixels of its current frame. It has no click
// handler: dialogs and the canvas find the topmost enabled button under a press and report its name.
//
// A button takes presses exactly while it is not disabled, whatever its visibility; hiding a button
// disables it, and showing it does not enable it again.

#include "engine/AnimateSprite.h"

namespace sprite {

class ButtonSprite : public AnimateSprite {
    QW_DECLARE_CLASS(ButtonSprite)

public:
    enum State {
        BUTTON_DISABLED = 0,
        BUTTON_UP = 1,
        BUTTON_OVER = 2,
        BUTTON_SELECTED = 3,
        BUTTON_SELECTED_OVER = 4,
    };
    static constexpr int kStateCount = 5;

    // Hidden and disabled, state frames (0, 0, 0, -1, -1).
    ButtonSprite();
    // Note the order of the frames: over, up, disabled, selected, selected-over. Hidden and disabled.
    ButtonSprite(window::Image* image, int columns, int rows, int overFrame, int upFrame, int disabledFrame,
                 int selectedFrame, int selectedOverFrame);

    // Numbers: x, y, columns, rows, over frame, up frame, disabled frame, optionally the start state
    // (without it the button stays hidden and disabled). Shorter records keep the defaults.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // Hiding disables the button first.
    void show(bool on) override;
    // By the bounding rectangle, or by the current frame's opaque pixels when hitByBounding is clear.
    bool hittest(int x, int y) override;
    // A new ButtonSprite with the same state frames and state; it hit-tests by its rectangle.
    Sprite* copy() override;
    // Keeps the image and drops only the hover look, so that a button never reappears lit.
    void unloadImage() override;

    virtual bool hittestAndEnabled(int x, int y);
    virtual bool hittestImageAndEnabled(int x, int y);

    // Shows the state's frame; a state whose frame is -1 hides the button, one with a frame shows a
    // hidden button. A value outside the states is ignored.
    void setState(int state);
    int getState() const { return state_; }
    // On: up, unless selected. Off: disabled (a selected button loses its selection).
    void enable(bool on);
    // Hover tracking; true when the pointer is over the enabled button.
    bool onMouseMove(int x, int y);

    bool typeof(const char* name) const override {
        return nameIs(name, "ButtonSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "ButtonSprite"; }

    // The frame shown in each state, indexed by state; -1 hides the button in that state.
    int stateFrames[kStateCount] = {0, 0, 0, -1, -1};
    // Hit tests by the bounding rectangle; cleared for buttons with irregular outlines.
    bool hitByBounding = true;

protected:
    int state_ = BUTTON_DISABLED;

private:
    static bool selected(int state) { return state == BUTTON_SELECTED || state == BUTTON_SELECTED_OVER; }
};

}  // namespace sprite
