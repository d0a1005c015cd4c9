/*
 * Maps a button state to a grid frame and to visibility, with setState as the centre: init,
 * enable, show, onMouseMove and unloadImage reach a new look through it. The hit tests combine
 * geometry with state_, so a disabled button takes no press even while it is drawn.
 */
#include "engine/ButtonSprite.h"

namespace sprite {

QW_DEFINE_CLASS(ButtonSprite)

ButtonSprite::ButtonSprite() {
    visible_ = false;
    drawnVisible_ = false;
}

ButtonSprite::ButtonSprite(window::Image* image, int columns, int rows, int overFrame, int upFrame,
                           int disabledFrame, int selectedFrame, int selectedOverFrame)
    : AnimateSprite(image, columns, rows),
      stateFrames{disabledFrame, upFrame, overFrame, selectedFrame, selectedOverFrame} {
    visible_ = false;
    drawnVisible_ = false;
}

bool ButtonSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    if (window::Image* image = images.at(0)) setImage(image);
    if (ints.length >= 2) setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    setGrid(recordInt(ints, 2, 1), recordInt(ints, 3, 1));
    stateFrames[BUTTON_OVER] = recordInt(ints, 4, stateFrames[BUTTON_OVER]);
    stateFrames[BUTTON_UP] = recordInt(ints, 5, stateFrames[BUTTON_UP]);
    stateFrames[BUTTON_DISABLED] = recordInt(ints, 6, stateFrames[BUTTON_DISABLED]);
    // The record has no numbers for the selected frames, so after init a selected state hides the
    // button until stateFrames is filled in.
    stateFrames[BUTTON_SELECTED] = -1;
    stateFrames[BUTTON_SELECTED_OVER] = -1;
    // The start state comes last because setState reads the frames set above: with 2, 1, 0 for
    // over, up and disabled, state 1 shows frame 1.
    if (ints.length >= 8) setState(ints[7]);
    return true;
}

void ButtonSprite::setState(int state) {
    if (state < 0 || state >= kStateCount) return;
    const int frame = stateFrames[state];
    if (frame != -1) {
        setFrame(frame);
        if (visible_) {
            state_ = state;
            return;
        }
    }
    // Calls the base version on purpose of order: state_ is still the old one here, and the
    // button's own show(false) would disable the button and enter setState again.
    Sprite::show(frame != -1);
    state_ = state;
}

void ButtonSprite::enable(bool on) {
    if (!on) {
        setState(BUTTON_DISABLED);
    } else if (!selected(state_)) {
        setState(BUTTON_UP);
    }
}

void ButtonSprite::show(bool on) {
    // Disabling may itself show a button that has a disabled frame, so the hiding below must come
    // second.
    if (!on && state_ != BUTTON_DISABLED) enable(false);
    Sprite::show(on);
}

bool ButtonSprite::hittest(int x, int y) {
    return hitByBounding ? Sprite::hittest(x, y) : AnimateSprite::hittestImage(x, y);
}

bool ButtonSprite::hittestAndEnabled(int x, int y) { return hittest(x, y) && state_ != BUTTON_DISABLED; }

bool ButtonSprite::hittestImageAndEnabled(int x, int y) {
    return hittestImage(x, y) && state_ != BUTTON_DISABLED;
}

bool ButtonSprite::onMouseMove(int x, int y) {
    if (state_ == BUTTON_DISABLED) return false;
    if (hittest(x, y)) {
        if (selected(state_)) {
            // Without a selected-over frame the look stays as it is; setting that state would hide
            // the button under the pointer.
            if (stateFrames[BUTTON_SELECTED_OVER] != -1) setState(BUTTON_SELECTED_OVER);
        } else {
            setState(BUTTON_OVER);
        }
        return true;
    }
    setState(selected(state_) ? BUTTON_SELECTED : BUTTON_UP);
    return false;
}

void ButtonSprite::unloadImage() {
    if (state_ == BUTTON_OVER) {
        setState(BUTTON_UP);
    } else if (state_ == BUTTON_SELECTED_OVER) {
        setState(BUTTON_SELECTED);
    }
}

Sprite* ButtonSprite::copy() {
    auto* b = new ButtonSprite;
    AnimateSprite::copy(*b);
    for (int i = 0; i < kStateCount; ++i) b->stateFrames[i] = stateFrames[i];
    // Assigned directly, because setState would also change the copy's frame and visibility.
    b->state_ = state_;
    return b;
}

}  // namespace sprite
