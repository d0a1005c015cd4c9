/*
 * Places the tooltip from the button's own position and size, so a move and a new text both end in
 * setPosition.
 */
#include "game/frontend/ShopItem.h"

QW_DEFINE_CLASS(ShopItem)

ShopItem::ShopItem(const char* name, window::Image* image, PopUpDialog* tooltip, int columns, int rows,
                   int overFrame, int upFrame, int disabledFrame, int selectedFrame, int selectedOverFrame)
    : ButtonSprite(image, columns, rows, overFrame, upFrame, disabledFrame, selectedFrame, selectedOverFrame),
      tooltip_(lang::Ref<PopUpDialog>::retain(tooltip)) {
    setName(name ? name : "");
}

void ShopItem::setPosition(int x, int y) {
    ButtonSprite::setPosition(x, y);
    if (!tooltip_) return;
    // A 60 x 40 button at (100, 300) puts a 200 wide tooltip at (30, 240).
    tooltip_->setPosition(getX() + getWidth() / 2 - tooltip_->getWidth() / 2, getY() - getHeight() - 20);
}

void ShopItem::setDescription(const lang::String& text) {
    description_ = text;
    if (!tooltip_) return;
    tooltip_->setText(text, true);
    setPosition(getX(), getY());
}
