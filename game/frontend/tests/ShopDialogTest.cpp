// The shop on a hand-made layout: what each area's shop sells and at what price, first visits and
// their free items, stock limits and the pouch, hint pages, the purchase as the canvas confirms it,
// the description panel, the coin row and the shop trophy.

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <set>

#include "corelib/lang/Lock.h"
#include "game/frontend/tests/ShopFixture.h"

namespace {

constexpr int kTablePrices[ShopDialog::kItems + 1] = {0,  200, 45, 25, 15, 15,  15,  15,  15,  15, 5,
                                                      35, 200, 45, 25, 35, 225, 195, 100, 255, 345};

// What the first visit of each shop offers, when it is the first shop the player enters, and which
// of those it gives away free.
struct ShopCase {
    int shop;
    std::set<int> offered;
    std::set<int> free;
};
const ShopCase kShops[] = {
    {1, {5, 6}, {5, 6}},
    {2, {3, 5, 6, 10}, {3}},
    {3, {3, 4, 5, 6, 10, 17}, {}},
    {4, {3, 4, 5, 6, 7, 10, 17, 18, 19}, {}},
    {5, {3, 4, 5, 6, 7, 10, 12, 16, 17, 18, 19}, {}},
    {6, {2, 3, 4, 5, 6, 7, 10, 12, 14, 16, 17, 18, 19}, {2, 14}},
    {7, {2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 16, 17, 18, 19}, {11, 13}},
    {8, {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {15}},
    {9, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {}},
    {10, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, {}},
};

}  // namespace

class ShopTest : public ShopFixture {};

TEST_F(ShopTest, eachShopsFirstVisitOffersItsAreasItemsAtTheirPrices) {
    for (const ShopCase& c : kShops) {
        SCOPED_TRACE(c.shop);
        record_ = UserData();
        record_.coins = 1000;
        open(c.shop);
        ASSERT_TRUE(shop_->visible());
        for (int n = 1; n <= ShopDialog::kItems; ++n) {
            SCOPED_TRACE(n);
            const bool offered = c.offered.count(n) > 0, free = c.free.count(n) > 0;
            EXPECT_EQ(record_.shopItemFlags[n - 1], offered ? 1 : 0);
            EXPECT_EQ(shown("buttonshopitem", n), offered);
            EXPECT_EQ(shown("shopitem", n), offered);
            // Every item is new to a player who never entered a shop.
            EXPECT_EQ(shown("new", n), offered);
            EXPECT_EQ(shown("free", n), free);
            EXPECT_EQ(shown("shopprice", n), offered && !free);
            if (offered) {
                EXPECT_EQ(price(n), free ? 0 : kTablePrices[n]);
            }
        }
        for (int s = 1; s <= ShopDialog::kShops; ++s) EXPECT_EQ(record_.shopVisited[s - 1], s <= c.shop) << s;
        // The notice of the first shop, of a further shop, or none in the last.
        EXPECT_EQ(shop_->getPopUp()->visible(), c.shop != 10);
        EXPECT_EQ(shown("blackdrop"), c.shop != 10);
        if (c.shop != 10) {
            EXPECT_EQ(popUpTitle(), c.shop == 1 ? "[FIRST_SHOP_VISIT_TITLE]" : "[NEW_SHOP_VISIT_TITLE]");
            EXPECT_EQ(popUpText(), c.shop == 1 ? "[FIRST_SHOP_VISIT_TEXT]" : "[NEW_SHOP_VISIT_TEXT]");
            EXPECT_EQ(shop_->getPopUp()->mode, PopUpDialog::MODE_EXPLANATION);
            EXPECT_FALSE(popUpButton("PopUpNext")->visible());
            EXPECT_FALSE(popUpButton("PopUpPrev")->visible());
        }
        if (c.shop != 10) dismissNotice();
        close();
    }
}

TEST_F(ShopTest, firstVisitFreeItemsCostTheirPriceAtTheNextOpening) {
    open(1);
    dismissNotice();
    EXPECT_FALSE(shown("blackdrop"));
    EXPECT_EQ(pressItem(5), "verifypurchase0");
    EXPECT_EQ(confirm(), 5);
    EXPECT_EQ(record_.coins, 1000u);
    EXPECT_EQ(count(5), 1);
    EXPECT_FALSE(shown("free", 5));
    EXPECT_FALSE(shown("new", 5));
    EXPECT_EQ(price(6), 0) << "the other free item stays free while the shop is open";

    close();
    open(1);
    EXPECT_FALSE(shop_->getPopUp()->visible()) << "no notice after the first visit";
    EXPECT_FALSE(shown("blackdrop"));
    EXPECT_EQ(price(6), 15);
    EXPECT_EQ(pressItem(6), "verifypurchase15");
    for (int n = 1; n <= ShopDialog::kItems; ++n) {
        EXPECT_FALSE(shown("free", n)) << n;
        EXPECT_FALSE(shown("new", n)) << n;
    }
}

TEST_F(ShopTest, aHigherShopEnteredFirstMarksTheLowerVisitedWithoutTheirFreeItems) {
    open(1);
    close();
    open(4);
    for (int s = 1; s <= 4; ++s) EXPECT_EQ(record_.shopVisited[s - 1], 1) << s;
    EXPECT_EQ(record_.shopVisited[4], 0);
    EXPECT_EQ(popUpTitle(), "[NEW_SHOP_VISIT_TITLE]");
    EXPECT_EQ(price(3), 25) << "shop 2's free puzzle hint is not free from shop 4";
    EXPECT_EQ(price(5), 15);
    for (int n : {3, 4, 7, 10, 17, 18, 19}) EXPECT_TRUE(shown("new", n)) << n;
    for (int n : {5, 6}) EXPECT_FALSE(shown("new", n)) << "offered since shop 1: " << n;
    for (int n = 1; n <= ShopDialog::kItems; ++n) EXPECT_FALSE(shown("free", n)) << n;

    // Shop 2 entered later is no first visit any more.
    dismissNotice();
    close();
    open(2);
    EXPECT_FALSE(shop_->getPopUp()->visible());
    EXPECT_EQ(price(3), 25);
}

TEST_F(ShopTest, theMapNameGivesTheShopNumberOrTheShopStaysShut) {
    const struct {
        const char* name;
        int shop;
    } cases[] = {{"1", 1},   {"10", 10}, {"7-1", 7}, {"1-1", 1},       {"3abc", 3}, {"0", -1},
                 {"11", -1}, {"-3", -1}, {"", -1},   {"WorldMap", -1}, {"-1", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shop_->update(c.name), c.shop > 0);
        EXPECT_EQ(shop_->getShopNumber(), c.shop);
        open(c.name);
        EXPECT_EQ(shop_->visible(), c.shop > 0);
        close();
    }
    record_ = UserData();
    for (uint8_t visited : record_.shopVisited) EXPECT_EQ(visited, 0);

    // Without a profile record the shop does not open either.
    shop_->setUserData(nullptr);
    shop_->update("2");
    shop_->show(true);
    EXPECT_FALSE(shop_->visible());
}

TEST_F(ShopTest, stockIsLimitedByThePouchWhichFillsAfterItsFourthLevel) {
    record_.coins = 5000;
    open(4);
    dismissNotice();
    // Without a pouch one of each power-up.
    EXPECT_EQ(pressItem(5), "verifypurchase15");
    EXPECT_EQ(confirm(), 5);
    EXPECT_EQ(mark(5), "full");
    EXPECT_EQ(pressItem(5), "buttonshopitem5");
    EXPECT_EQ(sounds(), (std::vector<int>{17, 26, 1}));

    // Each pouch level costs 100 more and holds one more: four at level 3.
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        EXPECT_EQ(pressItem(18), "verifypurchase" + std::to_string(100 * level));
        EXPECT_EQ(confirm(), 18);
        EXPECT_EQ(count(18), level);
        EXPECT_EQ(mark(18), "");
        EXPECT_TRUE(shown("pouchnums"));
        EXPECT_EQ(dynamic_cast<sprite::AnimateSprite*>(child("pouchnums"))->getFrame(), level);
    }
    for (int held = 0; held < 4; ++held) {
        EXPECT_EQ(mark(7), "") << held;
        pressItem(7);
        EXPECT_EQ(confirm(), 7);
    }
    EXPECT_EQ(mark(7), "full");
    // The fourth pouch is the last: it shows full, and the stock holds five.
    EXPECT_EQ(pressItem(18), "verifypurchase400");
    EXPECT_EQ(confirm(), 18);
    EXPECT_EQ(mark(18), "full");
    EXPECT_FALSE(shown("pouchnums"));
    EXPECT_EQ(mark(7), "");
    pressItem(7);
    EXPECT_EQ(confirm(), 7);
    EXPECT_EQ(count(7), 5);
    EXPECT_EQ(mark(7), "full");
    EXPECT_EQ(record_.coins, 5000u - 15u - 1000u - 75u);

    // The limits by pouch level, read from a record: never bought, then levels 0 to 3.
    for (int pouch : {-1, 0, 1, 3}) {
        record_.itemCounts[17] = static_cast<int16_t>(pouch);
        const int limit = pouch < 0 ? 1 : pouch + 1;
        record_.itemCounts[3] = static_cast<int16_t>(limit - 1);
        EXPECT_TRUE(shop_->AvailableForPurchase(4)) << pouch;
        record_.itemCounts[3] = static_cast<int16_t>(limit);
        EXPECT_FALSE(shop_->AvailableForPurchase(4)) << pouch;
    }
}

TEST_F(ShopTest, oneTimeItemsSellOutAndEveryPurchaseCountsForTheTray) {
    record_.coins = 100000;
    open(9);
    dismissNotice();
    // The tray shows a power-up from a count of 1 on: the first purchase of a never-owned item
    // makes its count 1, not 0. Unlocks read 1 as unlocked.
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 14, 15, 12, 16, 17, 19, 20}) {
        SCOPED_TRACE(n);
        ASSERT_EQ(count(n), -1);
        ASSERT_EQ(pressItem(n).rfind("verifypurchase", 0), 0u);
        EXPECT_EQ(confirm(), n);
        EXPECT_EQ(count(n), 1);
        const bool oneTime = ShopDialog::rule(n).kind == ShopDialog::ONE_TIME;
        EXPECT_EQ(mark(n), oneTime ? "sold out" : "full");
        EXPECT_FALSE(shown("shopprice", n));
        EXPECT_FALSE(shown("shopcoin", n));
        EXPECT_TRUE(shown("shopitem", n));
        EXPECT_EQ(pressItem(n), "buttonshopitem" + std::to_string(n)) << "not for sale: the press stays";
    }
    EXPECT_EQ(count(1), -1) << "the crystal is never offered";
    EXPECT_FALSE(shown("buttonshopitem", 1));
}

TEST_F(ShopTest, aPurchaseWithTooFewCoinsIsRefusedAndExactCoinsBuy) {
    record_.coins = 24;
    open(5);
    dismissNotice();
    sounds();
    EXPECT_EQ(pressItem(3), "tooexpensive");
    EXPECT_EQ(sounds(), std::vector<int>{1});
    EXPECT_EQ(shop_->getSelectedItem(), -1);
    EXPECT_EQ(confirm(), -1) << "nothing selected";
    EXPECT_EQ(record_.coins, 24u);

    record_.coins = 25;
    EXPECT_EQ(pressItem(3), "verifypurchase25");
    EXPECT_EQ(sounds(), std::vector<int>{17});
    EXPECT_EQ(confirm(), 3);
    EXPECT_EQ(sounds(), std::vector<int>{26});
    EXPECT_EQ(record_.coins, 0u);
    EXPECT_EQ(dynamic_cast<sprite::NumberSprite*>(child("coins"))->getNumber(), 0);
}

TEST_F(ShopTest, aConfirmationBuysOnceAndOnlyWhatWasQuoted) {
    record_.coins = 100;
    open(5);
    dismissNotice();
    EXPECT_EQ(pressItem(4), "verifypurchase15");
    EXPECT_EQ(confirm(), 4);
    EXPECT_EQ(confirm(), -1) << "a second confirmation finds nothing selected";
    EXPECT_EQ(count(4), 1);
    EXPECT_EQ(record_.coins, 85u);

    // The coins went elsewhere between the question and the answer: nothing is bought.
    EXPECT_EQ(pressItem(10), "verifypurchase5");
    record_.coins = 4;
    sounds();
    EXPECT_EQ(confirm(), -1);
    EXPECT_EQ(sounds(), std::vector<int>{1});
    EXPECT_EQ(record_.coins, 4u);
    EXPECT_EQ(count(10), -1);

    // The price changed under the question (the free price of a first visit is gone after a new
    // opening): the player is not charged the new price.
    record_ = UserData();
    record_.coins = 100;
    close();
    open(1);
    dismissNotice();
    EXPECT_EQ(pressItem(6), "verifypurchase0");
    close();
    open(1);
    EXPECT_EQ(price(6), 15);
    EXPECT_EQ(confirm(), -1);
    EXPECT_EQ(record_.coins, 100u);
    EXPECT_EQ(count(6), -1);

    // A new map name clears the selection too.
    EXPECT_EQ(pressItem(6), "verifypurchase15");
    shop_->update("1");
    EXPECT_EQ(confirm(), -1);
}

TEST_F(ShopTest, hintPagesGrowInPriceOpenOnTheLastBoughtAndSellOutAfterTheSeventh) {
    record_.coins = 1000;
    open(2);
    dismissNotice();
    // None bought: the hints button shows the empty page without page buttons.
    press("buttonhints");
    EXPECT_TRUE(shop_->getPopUp()->visible());
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_EQ(popUpTitle(), "[STR_HINTS]");
    EXPECT_EQ(popUpText(), "[STR_NOHINTS]");
    EXPECT_EQ(shop_->getPopUp()->mode, PopUpDialog::MODE_HINT_PAGES);
    EXPECT_FALSE(popUpButton("PopUpNext")->visible());
    EXPECT_FALSE(popUpButton("PopUpPrev")->visible());
    EXPECT_EQ(press("PopUpOk"), "");
    EXPECT_FALSE(shown("blackdrop"));

    for (int hint = 1; hint <= 7; ++hint) {
        SCOPED_TRACE(hint);
        EXPECT_EQ(pressItem(10), "verifypurchase" + std::to_string(5 * hint));
        EXPECT_EQ(confirm(), 10);
        // The purchase opens the new page.
        EXPECT_TRUE(shop_->getPopUp()->visible());
        EXPECT_EQ(shop_->getHintPage(), hint);
        EXPECT_EQ(popUpTitle(), "[STR_HINT]#" + std::to_string(hint) + ":");
        EXPECT_EQ(popUpText().substr(0, 8), "[HINT_" + std::to_string(hint) + "]");
        EXPECT_FALSE(popUpButton("PopUpNext")->visible());
        EXPECT_EQ(popUpButton("PopUpPrev")->visible(), hint >= 2);
        EXPECT_EQ(count(10), hint < 7 ? 0 : 1);
        press("PopUpOk");
    }
    EXPECT_EQ(mark(10), "sold out");
    EXPECT_EQ(record_.coins, 1000u - 140u);

    // Paging back to the first and forward again.
    press("buttonhints");
    for (int page = 6; page >= 1; --page) {
        press("PopUpPrev");
        EXPECT_EQ(shop_->getHintPage(), page);
    }
    EXPECT_FALSE(popUpButton("PopUpPrev")->visible());
    EXPECT_TRUE(popUpButton("PopUpNext")->visible());
    press("PopUpNext");
    EXPECT_EQ(popUpTitle(), "[STR_HINT]#2:");
}

TEST_F(ShopTest, hintPageButtonsSitOnTheBottomEdgeOfThePageTheyShow) {
    for (int i = 0; i < 7; ++i) record_.hintFlags[i] = 1;
    record_.itemCounts[9] = 1;
    open(3);
    dismissNotice();
    // The seventh page is long: the pop-up grows for it and shrinks again on the sixth.
    press("buttonhints");
    PopUpDialog* popUp = shop_->getPopUp();
    for (int page : {7, 6, 7}) {
        SCOPED_TRACE(page);
        if (page != shop_->getHintPage()) press(page == 6 ? "PopUpPrev" : "PopUpNext");
        ASSERT_EQ(shop_->getHintPage(), page);
        EXPECT_EQ(popUp->getHeight() > kPopUpHeight, page == 7);
        for (const char* name : {"PopUpPrev", "PopUpOk"}) {
            sprite::ButtonSprite* b = popUpButton(name);
            EXPECT_EQ(b->getY() + b->getHeight() + 41, popUp->getHeight()) << name;
        }
        EXPECT_EQ(popUpButton("PopUpPrev")->getX(), 44);
        if (page == 6) {
            sprite::ButtonSprite* next = popUpButton("PopUpNext");
            EXPECT_EQ(next->getX() + next->getWidth() + 44, popUp->getWidth());
            EXPECT_EQ(next->getY() + next->getHeight() + 41, popUp->getHeight());
        }
        EXPECT_EQ(popUp->getX(), 400 - popUp->getWidth() / 2);
        EXPECT_EQ(popUp->getY(), 270 - popUp->getHeight() / 2);
    }
}

TEST_F(ShopTest, nineteenItemsOwnedWinTheShopTrophyOnce) {
    record_.coins = 10000;
    open(9);
    dismissNotice();
    // Everything the shop sells but the countdown unlock is owned.
    for (int n = 2; n <= 19; ++n) record_.itemCounts[n - 1] = 0;
    record_.itemCounts[17] = 3;
    ASSERT_EQ(pressItem(20), "verifypurchase345");
    canvas_->actions.clear();
    EXPECT_EQ(confirm(), 20);
    EXPECT_EQ(record_.trophyCounts[ShopDialog::kShopTrophy], 1);
    EXPECT_TRUE(canvas_->actions.empty()) << "the trophy shows one frame later";
    step(2);
    EXPECT_EQ(canvas_->actions, std::vector<std::string>{"showtrophy19"});

    // A later purchase wins it no more.
    record_.itemCounts[4] = 0;
    pressItem(5);
    canvas_->actions.clear();
    EXPECT_EQ(confirm(), 5);
    step(3);
    EXPECT_TRUE(canvas_->actions.empty());
}

TEST_F(ShopTest, theDescriptionPanelFollowsThePointerAndSaysWhyAnItemCannotBeBought) {
    record_.coins = 1000;
    record_.itemCounts[4] = 1;  // colour bomb 1: full
    open(4);
    dismissNotice();
    record_.itemCounts[16] = 1;  // the slider unlock: sold out
    shop_->UpdateItems();
    const struct {
        int item;
        const char* panel;
    } cases[] = {{3, "shoppurchasetext"},
                 {5, "shopinventoryfulltext"},
                 {17, "shopinventorysoldouttext"},
                 // Never for sale, and still described from its showcase.
                 {1, "shopnopurchasetext"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        hover(c.item);
        EXPECT_EQ(shop_->getShownItem(), c.item);
        EXPECT_EQ(dynamic_cast<sprite::AnimateSprite*>(child("shopitempreview"))->getFrame(), c.item - 1);
        EXPECT_TRUE(shown("shopitempreview"));
        EXPECT_EQ(std::string(description_->getText().c_str()), "[ITEM_DESC_" + std::to_string(c.item) + "]");
        EXPECT_EQ(description_->wrappedAt, 222);
        EXPECT_EQ(description_->getY(), 183 - 20 / 2);
        EXPECT_EQ(description_->getX(), 150);
        for (const char* panel :
             {"shoppurchasetext", "shopnopurchasetext", "shopinventoryfulltext", "shopinventorysoldouttext"})
            EXPECT_EQ(shown(panel), std::string(panel) == c.panel) << panel;
    }
    hover(-1);
    EXPECT_EQ(shop_->getShownItem(), -1);
    EXPECT_FALSE(shown("itemdescription"));
    EXPECT_FALSE(shown("shopitempreview"));
    EXPECT_FALSE(shown("shoppurchasetext"));

    // Not while the pop-up is open.
    press("buttonhints");
    hover(3);
    EXPECT_EQ(shop_->getShownItem(), -1);

    // A new opening starts with a clear card, wherever the pointer was left.
    press("PopUpOk");
    hover(3);
    close();
    open(4);
    EXPECT_EQ(shop_->getShownItem(), -1);
    EXPECT_FALSE(shown("itemdescription"));
    EXPECT_FALSE(shown("shoppurchasetext"));
}

TEST_F(ShopTest, theCoinRowIsCentredUnderTheShopAndFollowsAPurchase) {
    open(1);
    dismissNotice();
    close();
    record_.coins = 1005;
    open(1);
    auto* icon = dynamic_cast<sprite::Sprite*>(child("coinsicon"));
    auto* x = dynamic_cast<sprite::Sprite*>(child("coinsiconx"));
    auto* coins = dynamic_cast<sprite::NumberSprite*>(child("coins"));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const util::RectangleNM number = coins->getBounding();
        EXPECT_EQ(x->getX(), icon->getX() + icon->getWidth());
        EXPECT_GE(number.x, x->getX() + x->getWidth());
        EXPECT_NEAR((icon->getX() + number.x + number.width) / 2.0, 400, 1.5);
        EXPECT_EQ(icon->getY() + icon->getHeight() / 2, 565);
        EXPECT_EQ(x->getY(), icon->getY() + (icon->getHeight() - x->getHeight()) / 2 + 1);
        // A purchase takes the row from four digits to three.
        if (pass == 0) {
            pressItem(6);
            EXPECT_EQ(confirm(), 6);
        }
    }
    EXPECT_EQ(coins->getNumber(), 990);
}

TEST_F(ShopTest, exitAndHintsButtonsAndPressesOutsideTheItems) {
    open(2);
    EXPECT_EQ(press("buttonexit"), "") << "the first-visit notice takes every press";
    dismissNotice();
    EXPECT_EQ(press("buttonexit"), "exitshop");
    // An item not offered is neither shown nor pressed: the modal shop swallows the press.
    EXPECT_FALSE(shown("buttonshopitem", 20));
    EXPECT_EQ(pressItem(20), "");
    EXPECT_EQ(shop_->getSelectedItem(), -1);
    // Hidden, the shop takes no press.
    close();
    EXPECT_EQ(pressItem(3), "");
}

TEST_F(ShopTest, aFadeWhileOpenKeepsTheFreeItemsOfTheFirstVisit) {
    open(1);
    shop_->fadeOut();
    EXPECT_EQ(price(5), 0);
    EXPECT_TRUE(shown("free", 5));
}

TEST_F(ShopTest, aDamagedProfileRecordNeverCrashesTheShopNorTakesCoinsItHasNot) {
    // Records with every field at random, extremes among them, in every shop.
    std::mt19937 random(7);
    auto pick = [&](std::initializer_list<int> extremes, int low, int high) {
        if (random() % 3 == 0) return *(extremes.begin() + random() % extremes.size());
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        record_ = UserData();
        record_.coins = static_cast<uint32_t>(pick({0, 1, INT32_MAX, -1}, 0, 500));
        for (int i = 0; i < UserData::kItems; ++i) {
            record_.itemCounts[i] = static_cast<int16_t>(pick({-32768, -1, 0, 32767}, -2, 6));
            record_.shopItemFlags[i] = static_cast<uint8_t>(pick({0, 1, 255}, 0, 1));
        }
        for (uint16_t& hint : record_.hintFlags) hint = static_cast<uint16_t>(pick({0, 1, 65535}, 0, 1));
        for (uint8_t& visited : record_.shopVisited) visited = static_cast<uint8_t>(pick({0, 1, 255}, 0, 1));
        close();
        shop_->getPopUp()->show(false);
        open(1 + round % ShopDialog::kShops);
        shop_->getPopUp()->show(false);
        for (int n = 1; n <= ShopDialog::kItems; ++n) {
            const uint32_t before = record_.coins;
            const int price = shop_->GetItemPrice(n);
            pressItem(n);
            hover(n);
            const int bought = confirm();
            EXPECT_LE(record_.coins, before);
            if (bought > 0) {
                EXPECT_EQ(before - record_.coins, static_cast<uint32_t>(price));
            } else {
                EXPECT_EQ(record_.coins, before);
            }
        }
        press("buttonhints");
        press("PopUpNext");
        press("PopUpPrev");
        step(2);
    }
}
