// The shop opened from its node, its purchase question and refusal answered by the canvas, and the
// challenge-failure dialog's three choices, on the real container with presses routed as the input
// thread routes them.

#include "engine/NumberSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/tests/DispatcherFixture.h"
#include "game/frontend/ShopDialog.h"
#include "game/quest/ChallengeFailureDialog.h"

namespace {

using dispatcherfixture::DispatcherTest;

// Brings the market to the state in which it sells and finds an item by what the coins allow.
// Coins have to be set before itemFor is called, since it compares prices with the profile as it
// stands.
class DispatcherShop : public DispatcherTest {
protected:
    // Area 1's market, opened from its node as the map's press launches it, for the second time.
    ShopDialog& openMarket() {
        enterArea(1, 4);
        act("LaunchChallenge4", canvas().areaMap);
        auto& shop = *named<ShopDialog>("shopdlg");
        PopUpDialog* notice = shop.getPopUp();
        // The helper returns a reference, and ASSERT macros need a void function; hence an EXPECT
        // and a return by hand before the null pointer is used.
        EXPECT_TRUE(notice && notice->visible());
        if (!notice) return shop;
        game().step(100);
        sprite::SpriteBase* ok = notice->getSpriteBase("PopUpOk");
        const util::RectangleNM& r = ok->getBounding();
        // The button's bounds are relative to the notice, so its position is added and the press
        // aimed at the centre: a notice at x 100 with a button at x 20, 60 wide, is pressed at
        // 150.
        game().press(notice->getX() + r.x + r.width / 2, notice->getY() + r.y + r.height / 2);
        EXPECT_FALSE(notice->visible());
        // The first visit gives its two items away; the next one sells them.
        shop.show(false);
        act("LaunchChallenge4", canvas().areaMap);
        return shop;
    }
    // The first item for sale at a price above 0 that is (not) within the coins.
    int itemFor(ShopDialog& shop, bool affordable) {
        // Items count from 1, as in the button names, while itemCounts starts at 0; hence item - 1
        // in the tests.
        for (int n = 1; n <= ShopDialog::kItems; ++n) {
            // A free item would count as affordable with any purse and prove nothing about paying.
            if (!shop.AvailableForPurchase(n) || shop.GetItemPrice(n) == 0) continue;
            const bool within = static_cast<uint32_t>(shop.GetItemPrice(n)) <= profile().coins;
            if (within == affordable) return n;
        }
        // No such item; the tests assert a result above 0 before they use it as an index.
        return -1;
    }
    void pressItem(int n) { pressChild("shopdlg", ("buttonshopitem" + std::to_string(n)).c_str()); }
};

TEST_F(DispatcherShop, AnItemIsBoughtOnlyAfterTheQuestionIsAnsweredYes) {
    // Still 300 after the "no" below, which also shows that the first visit's gifts cost nothing.
    profile().coins = 300;
    ShopDialog& shop = openMarket();
    ASSERT_TRUE(shop.visible());
    EXPECT_FALSE(canvas().areaMap->visible()) << "the shop replaces the map";
    EXPECT_EQ(shop.getUserData(), &profile());

    const int item = itemFor(shop, true);
    ASSERT_GT(item, 0);
    const int price = shop.GetItemPrice(item);
    const int16_t before = profile().itemCounts[item - 1];
    pressItem(item);
    ASSERT_TRUE(shown("shopaskdialog"));
    auto* question = named<sprite::DialogSprite>("shopaskdialog");
    EXPECT_EQ(dynamic_cast<sprite::NumberSprite*>(question->getSpriteBase("numbershopdialog"))->getNumber(),
              price);

    pressChild("shopaskdialog", "bpurchaseno");
    EXPECT_FALSE(shown("shopaskdialog"));
    EXPECT_EQ(profile().coins, 300u) << "no changes nothing";
    EXPECT_EQ(profile().itemCounts[item - 1], before);

    pressItem(item);
    pressChild("shopaskdialog", "bpurchaseyes");
    EXPECT_FALSE(shown("shopaskdialog"));
    // Cannot wrap below zero, as itemFor chose a price within the 300 coins: a price of 120 would
    // leave 180.
    EXPECT_EQ(profile().coins, static_cast<uint32_t>(300 - price));
    // Asks only that the count changed, not by how much.
    EXPECT_NE(profile().itemCounts[item - 1], before);

    // A second yes without a new question buys nothing.
    const uint32_t coins = profile().coins;
    // The question is closed by now, so the action is sent directly instead of through its button.
    act("bpurchaseyes", question);
    EXPECT_EQ(profile().coins, coins);
}

TEST_F(DispatcherShop, AnItemBeyondTheCoinsIsRefusedUntilTheRefusalIsAcknowledged) {
    // With an empty purse every item with a price is out of reach.
    profile().coins = 0;
    ShopDialog& shop = openMarket();
    const int item = itemFor(shop, false);
    ASSERT_GT(item, 0);
    pressItem(item);
    EXPECT_TRUE(shown("shoptooexpensivedialog"));
    EXPECT_FALSE(shown("shopaskdialog"));
    pressChild("shoptooexpensivedialog", "btooexpensiveok");
    EXPECT_FALSE(shown("shoptooexpensivedialog"));
    EXPECT_TRUE(shop.visible());
}

TEST_F(DispatcherShop, APriceSuffixIsReadOnceWhateverItRepeatsAndNeverBelowZero) {
    auto* question = named<sprite::DialogSprite>("shopaskdialog");
    auto* price = dynamic_cast<sprite::NumberSprite*>(question->getSpriteBase("numbershopdialog"));
    act("verifypurchaseverifypurchase25");
    EXPECT_TRUE(question->visible());
    EXPECT_EQ(price->getNumber(), 25) << "every occurrence of the prefix is removed";
    // Closed again so that the last check sees only what the negative price does.
    question->show(false);
    act("verifypurchase-5");
    EXPECT_FALSE(question->visible()) << "a negative price is no question to ask";
}

// ---- The challenge-failure dialog

class DispatcherFailure : public DispatcherTest {
protected:
    // Puts the failure dialog up directly, without playing a challenge; a negative price stands
    // for no unlock on offer.
    ChallengeFailureDialog& fail(int price) {
        auto* dialog = named<ChallengeFailureDialog>("challengefailuredlg");
        dialog->SetUnlockPrice(price);
        dialog->show(true);
        setShown("blackdrop", true);
        canvas().board.gameState = 7;
        return *dialog;
    }
};

TEST_F(DispatcherFailure, AnUnlockIsPaidOnlyWhenThePriceIsOfferedAndCovered) {
    struct Case {
        int price;
        uint32_t coins;
        bool paid;
    };
    // The dialog offers no unlock without a price; the action can still arrive.
    const Case cases[] = {{40, 40, true}, {40, 39, false}, {-1, 100000, false}, {0, 0, true}};
    for (const Case& c : cases) {
        profile().coins = c.coins;
        ChallengeFailureDialog& dialog = fail(c.price);
        // A refusal left up by the row before would otherwise satisfy, or spoil, this row's check.
        setShown("cantunlock", false);
        if (c.price >= 0) {
            pressChild("challengefailuredlg", "bunlockchallenge");
        } else {
            act("unlockcurrentchallenge", &dialog);
        }
        if (c.paid) {
            EXPECT_EQ(profile().coins, c.coins - static_cast<uint32_t>(c.price))
                << c.price << " of " << c.coins;
            EXPECT_FALSE(dialog.visible());
            EXPECT_FALSE(shown("cantunlock"));
        } else {
            EXPECT_EQ(profile().coins, c.coins) << c.price << " of " << c.coins;
            EXPECT_TRUE(dialog.visible()) << "the dialog stays open";
            EXPECT_TRUE(shown("cantunlock")) << c.price << " of " << c.coins;
        }
    }
}

TEST_F(DispatcherFailure, TryingAgainOrLeavingClosesTheDialogAndItsRefusal) {
    fail(-1);
    // Without a price the unlock is refused, which raises the second dialog that leaving has to
    // close as well.
    act("unlockcurrentchallenge");
    ASSERT_TRUE(shown("cantunlock"));
    pressChild("challengefailuredlg", "btryagain");
    EXPECT_FALSE(shown("challengefailuredlg"));
    EXPECT_FALSE(shown("cantunlock"));
    EXPECT_FALSE(shown("blackdrop"));

    // Both dialogs are closed by now, so they are raised afresh for the other way out.
    fail(-1);
    act("unlockcurrentchallenge");
    pressChild("challengefailuredlg", "bexitchallenge");
    EXPECT_FALSE(shown("challengefailuredlg"));
    EXPECT_FALSE(shown("cantunlock"));
}

}  // namespace
