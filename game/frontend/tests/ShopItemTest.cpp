// The shop's item button: plain without a tooltip, and a tooltip kept centred over it.

#include <gtest/gtest.h>

#include "corelib/lang/Class.h"
#include "game/frontend/ShopItem.h"
#include "game/frontend/tests/ShopFixture.h"

using frontend_fixtures::makeButton;
using frontend_fixtures::makeDialog;
using frontend_fixtures::SubFile;
using lang::Ref;

namespace {

// A tooltip pop-up whose texts have the fixture's fixed measure.
Ref<PopUpDialog> makeTooltip() {
    // The starting width of 100 is what the first centring check halves.
    Ref<PopUpDialog> tooltip = makeDialog<PopUpDialog>(0, 0, 100, 60);
    SubFile names;
    for (const char* text : {"title", "text", "textsmall"})
        names.put(*tooltip, text, Ref<MeasuredText>::adopt(new MeasuredText).get());
    names.put(*tooltip, "PopUpOk", makeButton(0, 0, 20, 10).get());
    tooltip->setData(names);
    return tooltip;
}

// Makes an item 64 x 48 from a strip of three frames side by side; a null tooltip gives the plain
// button.
Ref<ShopItem> makeItem(PopUpDialog* tooltip) {
    Ref<window::Image> strip = fixtures::solid(3 * 64, 48, 0xFF3060C0);
    return Ref<ShopItem>::adopt(new ShopItem("buttonshopitem3", strip.get(), tooltip, 3, 1, 1, 0, 2, -1, -1));
}

}  // namespace

TEST(ShopItem, theDataFileMakesItByNameAsAButton) {
    ShopItem::forceInclude();
    lang::Class* record = lang::Class::forName("ShopItem");
    // An assertion rather than an expectation, because the next line calls through the pointer.
    ASSERT_NE(record, nullptr);
    Ref<lang::Object> made = Ref<lang::Object>::adopt(record->newInstance());
    ASSERT_TRUE(made->typeof("ShopItem"));
    EXPECT_TRUE(made->typeof("ButtonSprite"));
    EXPECT_TRUE(made->typeof("AnimateSprite"));
    // The cast relies on the typeof assertion above, which ends the test if the object is of
    // another class.
    EXPECT_EQ(static_cast<ShopItem*>(made.get())->getTooltip(), nullptr);
}

TEST(ShopItem, withoutATooltipItMovesAndTakesADescriptionAsAPlainButton) {
    Ref<ShopItem> item = makeItem(nullptr);
    EXPECT_EQ(item->getName(), "buttonshopitem3");
    item->setPosition(120, 90);
    EXPECT_EQ(item->getX(), 120);
    EXPECT_EQ(item->getY(), 90);
    EXPECT_EQ(item->getWidth(), 64);
    lang::String text("Clears a whole row.");
    item->setDescription(text);
    EXPECT_EQ(item->getDescription(), "Clears a whole row.");
    item->enable(true);
    // The item now covers x from 120 to 183 and y from 90 to 137, so (150, 100) is inside; it is
    // enabled first because the check needs both.
    EXPECT_TRUE(item->hittestAndEnabled(150, 100));
}

TEST(ShopItem, theTooltipStaysCentredOverTheItemAsItMovesAndGrows) {
    Ref<PopUpDialog> tooltip = makeTooltip();
    Ref<ShopItem> item = makeItem(tooltip.get());
    // The tooltip should land at x = 301 + 32 - 50 = 283 and y = 200 - 48 - 20 = 132.
    item->setPosition(301, 200);
    // Centred on the item's middle, 20 pixels above an item's height over it.
    EXPECT_EQ(tooltip->getX(), 301 + 64 / 2 - 100 / 2);
    EXPECT_EQ(tooltip->getY(), 200 - 48 - 20);

    lang::String shortText("Row blaster");
    item->setDescription(shortText);
    const int narrow = tooltip->getWidth();
    lang::String longText("Clears every block of its row at once");
    // By MeasuredText the short text is 11 characters, 110 pixels on one line, and this one 37
    // characters, 300 pixels on two. The item does not move in between, so setDescription itself
    // has to place the grown tooltip again.
    item->setDescription(longText);
    EXPECT_GT(tooltip->getWidth(), narrow);
    EXPECT_EQ(tooltip->getX(), 301 + 64 / 2 - tooltip->getWidth() / 2);
    EXPECT_EQ(tooltip->getY(), 200 - 48 - 20);
    // An unskinned pop-up, as tooltips are: the small body text.
    auto* text = dynamic_cast<sprite::NewFontSprite*>(tooltip->getSpriteBase("textsmall"));
    EXPECT_EQ(std::string(text->getText().c_str()), "Clears every block of its row at once");

    // Halves truncate toward zero, also left of the canvas.
    item->setPosition(-31, 10);
    // The item's middle is at x = 1 here, so the tooltip's left edge is negative.
    EXPECT_EQ(tooltip->getX(), -31 + 32 - tooltip->getWidth() / 2);
}

class ShopTooltipTest : public ShopFixture {};

TEST_F(ShopTooltipTest, theShopGivesEachItemItsTooltipText) {
    const struct {
        int item;
        const char* key;
    } cases[] = {{1, "ITEM_CRYSTAL"},
                 {2, "ITEM_PAUSE"},
                 {3, "ITEM_PUZZLE_HINT"},
                 {16, "ITEM_AVALANCHE_SUPERBOMB"},
                 {17, "ITEM_UNLOCK_SLIDER"},
                 {18, "ITEM_INVENTORY_POUCH"},
                 {19, "ITEM_UNLOCK_CONTINUOUS"},
                 {20, "ITEM_UNLOCK_COUNTDOWN"},
                 {4, nullptr},
                 {13, nullptr}};
    // Items 4 and 13 stand for those without a tooltip text and must end up with an empty
    // description.
    for (const auto& c : cases) {
        // A new item for each case, so that a text left by the case before cannot pass for this
        // one's.
        Ref<ShopItem> item = makeItem(nullptr);
        shop_->SetItemDescription(item.get(), c.item);
        EXPECT_EQ(std::string(item->getDescription().c_str()), c.key ? "[" + std::string(c.key) + "]" : "")
            << c.item;
    }
    // The shop's own item buttons got theirs when it bound them.
    auto* pause = dynamic_cast<ShopItem*>(child("buttonshopitem", 2));
    // This button was bound in the fixture's SetUp; the shop was never opened, so binding alone
    // must have set the text.
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(std::string(pause->getDescription().c_str()), "[ITEM_PAUSE]");
    // A null item must be accepted; the check is that the call returns.
    shop_->SetItemDescription(nullptr, 2);
}
