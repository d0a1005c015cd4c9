#pragma once
// A button of the shop that can carry a tooltip: a pop-up kept centred above the button and filled
// with the item's description. Without a tooltip it is a plain button, and the data file may name it
// as one ("ShopItem" with a button's numbers).

#include "corelib/lang/Object.h"
#include "corelib/lang/String.h"
#include "engine/ButtonSprite.h"
#include "game/canvas/PopUpDialog.h"

class ShopItem : public sprite::ButtonSprite {
    QW_DECLARE_CLASS(ShopItem)

public:
    ShopItem() = default;
    // A button over the image cut into columns x rows frames, with the state frames in the order the
    // button's constructor takes them; name becomes the sprite name (the action of a press). The
    // tooltip may be null.
    ShopItem(const char* name, window::Image* image, PopUpDialog* tooltip, int columns, int rows,
             int overFrame, int upFrame, int disabledFrame, int selectedFrame, int selectedOverFrame);

    // Moves the button, then centres the tooltip on the button's middle, 20 pixels above a button's
    // height over it.
    void setPosition(int x, int y) override;
    // Keeps the text; a tooltip takes it, sizes itself around it and is centred again.
    void setDescription(const lang::String& text);
    const lang::String& getDescription() const { return description_; }
    PopUpDialog* getTooltip() const { return tooltip_.get(); }

    bool typeof(const char* name) const override {
        return nameIs(name, "ShopItem") || ButtonSprite::typeof(name);
    }
    const char* classname() const override { return "ShopItem"; }

private:
    // Held with a reference, so that a tooltip released by its dialog first never dangles here.
    lang::Ref<PopUpDialog> tooltip_;
    lang::String description_;
};
