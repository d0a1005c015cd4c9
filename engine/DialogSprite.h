#pragma once
// The container every screen and pop-up is built on. It knows its children by name, routes presses
// and pointer moves to its child buttons and child dialogs, may be modal (taking every press while it
// is visible) and draggable, reports the outcome of a press as an action string, and frees its
// children's images while it is hidden.
//
// Input events arrive in the coordinates of the dialog's parent (the canvas for a top-level dialog)
// and are handed to child dialogs in this dialog's own.

#include "engine/FancyContainer.h"

namespace util {
class Hashtable;
}

namespace sprite {

class DialogSprite : public FancyContainer {
    QW_DECLARE_CLASS(DialogSprite)

public:
    // Results of mouseDown.
    enum PressResult {
        DIALOG_MISS = 0,        // not hit: the routing goes on below
        DIALOG_BUTTON = 1,      // a child button or child dialog took the press; actionString is set
        DIALOG_CLOSED = 2,      // the dialog closed itself (game dialogs)
        DIALOG_SWALLOWED = 3,   // hit (or modal) without a taker: empty action, the routing stops
    };
    // Drags keep a dialog on the canvas.
    static constexpr int kCanvasWidth = 800;
    static constexpr int kCanvasHeight = 600;

    // 1 x 1, not modal, not draggable, images loaded.
    DialogSprite() = default;
    explicit DialogSprite(bool isModal) : modal(isModal) {}
    ~DialogSprite() override;

    // Numbers: x, y, width, height, then optionally modal (1), shown (1) and draggable (non-zero). A
    // record without the sixth number leaves the dialog visible.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // Unloads the children's images while hidden and reloads them once drawn visible again.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    // Also its pictures loaded exactly while it is shown.
    bool quiet() override { return imagesLoaded_ == visible_ && FancyContainer::quiet(); }
    // Takes the loader's name table as the child name table; a hidden dialog unloads its children's
    // images at once.
    void setData(DataLoader& loader) override;
    bool add(SpriteBase* s) override;
    bool add(SpriteBase* s, SpriteBase* after) override;
    // Also forgets the child's name.
    bool remove(SpriteBase* s) override;

    // Adds s on top under name (an empty or null name clears the sprite's name). A sprite that was not
    // yet a child comes with the caller's reference, which the dialog takes over; renaming or raising a
    // child takes none, so a child found by getSpriteBase may be passed as it is. A rejected object
    // (not a sprite) is left to the caller. The name is taken from any child that had it before.
    virtual bool add(const char* name, SpriteBase* s);
    // True while visible.
    virtual bool wantKeys();
    // An unhandled action string offered by the canvas; 1, 2 or 3 ends the offer. 0 here.
    virtual int dialogAction(const lang::String& action);
    virtual bool keyDown(window::Event* e);
    virtual int mouseDown(window::Event* e);
    // Ends a drag; 0.
    virtual int mouseUp(window::Event* e);
    // Drags, or offers the pointer to the children; true when it is over an enabled button.
    virtual bool mouseMove(window::Event* e);

    // The child registered under name, without an added reference; null when there is none.
    SpriteBase* getSpriteBase(const char* name);
    // A hidden dialog frees its children's pictures at its first step after it was hidden. Called while
    // it is hidden, the pictures its children have now, or are given back before it shows, stay: its
    // steps free nothing more until it has been shown.
    void keepPicturesUntilShown();

    bool typeof(const char* name) const override {
        return nameIs(name, "DialogSprite") || FancyContainer::typeof(name);
    }
    const char* classname() const override { return "DialogSprite"; }

    // The outcome of the last press.
    lang::String actionString;
    bool modal = false;

protected:
    util::Hashtable* nameTable_ = nullptr;
    bool imagesLoaded_ = true;
    bool draggable_ = false;
    bool dragging_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
};

}  // namespace sprite
