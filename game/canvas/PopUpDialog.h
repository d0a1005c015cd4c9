#pragma once
// The game's one message pop-up: a framed box with a title, a body text and an OK button. It can take
// the border skin of a map area, sizes itself around its texts, keeps its OK button dimmed for a delay
// that depends on its mode and then fades it in, and may bob gently in place. A press on OK hides it and
// yields "PopUpOk"; the receiver decides from the pop-up mode what that does.
//
// Runs under the canvas monitor on the input thread (set-up, presses) and the render thread (steps,
// the OK button's delay notice); it takes no lock of its own.

#include "engine/BorderedDialog.h"

namespace sprite {
class ButtonSprite;
class NewFontSprite;
}  // namespace sprite

class PopUpDialog : public sprite::BorderedDialog {
    QW_DECLARE_CLASS(PopUpDialog)

public:
    // What "PopUpOk" means to its receiver, and how long the OK button stays dimmed.
    enum Mode {
        MODE_AREA_INTRO = 0,        // 35 frames
        MODE_AREA_UNLOCKED = 1,     // 30 frames
        MODE_PARLOR_UNLOCK = 2,     // 45 frames
        MODE_EXPLANATION = 3,       // 60 frames
        MODE_HINT_PAGES = 4,        // OK at once
        MODE_FAILURE_HINT = 5,      // 0 frames, then the fade
        MODE_ALL_MODES_LOCKED = 6,  // 30 frames
        MODE_TOOLTIP = 7,           // 7 and above: OK at once
        MODE_NOTICE = 8,            // a notice that OK only closes
    };

    PopUpDialog() = default;

    // The modes whose OK records the won challenge the return to the map put off (the canvas's
    // onPopUpOk); a quit with one of them up records it too.
    static bool defersSuccess(int mode) { return mode == MODE_PARLOR_UNLOCK || mode == MODE_EXPLANATION; }

    // Bobbing on or off.
    void initialize(bool bob);
    // The map area whose skin the next SetMode loads.
    void SetMapNumber(int area) { mapNumber_ = area; }
    // Stores the mode; a skinned pop-up also takes the area's border images. No new layout.
    void SetMode(int mode);
    int getMode() const { return mode; }
    void setTitle(const lang::String& text, bool autosize);
    void setText(const lang::String& text, bool autosize);
    // Centres OK horizontally, 41 pixels above the bottom edge.
    void PlaceOkButton();

    // Records the home position the bobbing swings around.
    void setPosition(int x, int y) override;
    // Showing starts the OK delay of the mode.
    void show(bool visible) override;
    // The OK button's "fadeinokbutton" notice: fades the button in. Always false.
    bool action(window::Event* e) override;
    // Ignored while hidden; a press on OK hides the pop-up and answers "PopUpOk".
    int mouseDown(window::Event* e) override;
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // Binds the children "title", "text", "textsmall" and "PopUpOk" and records the data-file size.
    void setData(sprite::DataLoader& loader) override;
    sprite::Sprite* copy() override;
    void copy(PopUpDialog& target);

    bool typeof(const char* name) const override {
        return nameIs(name, "PopUpDialog") || BorderedDialog::typeof(name);
    }
    const char* classname() const override { return "PopUpDialog"; }

    // The skin number of a map area: its border images are "+iBigPopTL" ... "+iBigPopC" followed by it.
    static int skinOfArea(int area);
    // Frames the OK button stays dimmed in a mode; -1 when it is enabled at once.
    static int okDelayOfMode(int mode);

    // Written by callers before SetMode, setTitle and setText: 1 takes the area skin and writes the
    // body into "text", 0 keeps the data file's border and writes into "textsmall".
    int skinned = 0;
    // Read by every receiver of "PopUpOk".
    int mode = 0;

private:
    void bobStep();
    // Clears the OK button's delay notice, shows it up and fades it in.
    void fadeInOk();

    int homeX_ = -1;
    int homeY_ = -1;
    int recordedWidth_ = 0;
    int recordedHeight_ = 0;
    sprite::NewFontSprite* text_ = nullptr;  // children: the child list holds them
    sprite::NewFontSprite* textSmall_ = nullptr;
    sprite::NewFontSprite* title_ = nullptr;
    sprite::ButtonSprite* ok_ = nullptr;
    bool bobbing_ = false;
    bool bobUpwards_ = false;
    int bobCounter_ = 0;
    int bobPeriod_ = 3;
    int mapNumber_ = 1;
};
