#pragma once
// The instructions dialog. Its first screen offers three page buttons; each shows one full picture
// page over the dialog's background (above "bg", below the buttons) and "backinstructions" returns
// to the first screen. The credits button hands "showcredits" to the canvas. A page's picture is
// loaded from the container each time it is opened, so that a closed dialog keeps none.
//
// Runs under the canvas monitor on the input thread; it takes no lock of its own.

#include "engine/DialogSprite.h"

namespace sprite {
class Sprite;
}

class InstructSprite : public sprite::DialogSprite {
    QW_DECLARE_CLASS(InstructSprite)

public:
    InstructSprite() = default;

    // Makes the page, at the sub-file's first two numbers, hidden, directly above "bg".
    void setData(sprite::DataLoader& loader) override;
    // A press outside is swallowed; page buttons and "backinstructions" are answered here (3), "bclose"
    // hides the dialog (2), "bcredits" becomes "showcredits" (1).
    int mouseDown(window::Event* e) override;

    // The first screen: the page hidden, the page buttons enabled, "backinstructions" disabled.
    void goToHome();

    // The picture item a page button opens; null for any other button.
    static const char* pageOfButton(const lang::String& button);
    // The page sprite (a child), null before setData.
    sprite::Sprite* getPage() const { return page_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "InstructSprite") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "InstructSprite"; }

private:
    void enablePageButtons(bool on);

    sprite::Sprite* page_ = nullptr;  // a child: the child list holds it
};
