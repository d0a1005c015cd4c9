// The shop and the canvas's purchase dialogs as the game's own container builds them: every child
// the shop binds is there and of its kind, each item keeps to its own cubby, every text it fetches
// exists and fits where it shows, and a picture of the opened shop is kept in the build tree
// (shop-screens/) to be looked at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/UserData.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/ShopItem.h"
#include "game/frontend/tests/GameDataSuite.h"
#include "game/frontend/tests/ProfileOptionsFixtures.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"
#include "tools/artkit/PngFile.h"

using lang::Ref;
using sprite::ButtonSprite;

namespace {

// The fixture takes the shop dialog from the loader's name table and lends it a record of its own.
// A test fills the record, calls open(), puts away the first-visit notice where it is in the way,
// then measures children through child(), boxOf() and within() or keeps a picture.
class ShopGameData : public GameDataSuite {
protected:
    void SetUp() override {
        shop = dynamic_cast<ShopDialog*>(loader->getNameTable()->get(lang::String("shopdlg")));
        ASSERT_NE(shop, nullptr);
        record.coins = 480;
    }
    // gtest runs this even when SetUp stopped at its assertion, hence the null check. The shop
    // holds a pointer to record, which dies with the fixture, so the pointer has to be taken away
    // here.
    void TearDown() override {
        if (shop) {
            shop->show(false);
            shop->getPopUp()->show(false);
            shop->setUserData(nullptr);
        }
    }

    // Opens shop n for the record and steps a frame, so that the pictures decode again.
    void open(int n) {
        // The record comes first, because without one the shop refuses to open. update() then
        // reads the shop number from the map name, "4" for n = 4, and show() opens that shop. A
        // first visit also brings up the notice, except in shop 10.
        shop->setUserData(&record);
        shop->update(std::to_string(n).c_str());
        shop->setNumCoins(static_cast<int>(record.coins));
        shop->show(true);
        util::RectangleNM changed;
        util::Region region;
        shop->nextFrame(1, changed, region);
    }

    template <class T>
    static T* child(sprite::DialogSprite& d, const std::string& name) {
        // The cast gives null both for a missing child and for one of another kind, so one check
        // covers both. It is an EXPECT because the ASSERT macros return without a value and cannot
        // stand in a function that returns one.
        auto* c = dynamic_cast<T*>(d.getSpriteBase(name.c_str()));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    static util::RectangleNM boxOf(sprite::Sprite& s) {
        return util::RectangleNM(s.getX(), s.getY(), s.getWidth(), s.getHeight());
    }
    // Shared edges count as inside: a box from 0 to 800 fits an outer one 800 wide, and one pixel
    // more fails. Both boxes must be in the same coordinates.
    static bool within(const util::RectangleNM& inner, const util::RectangleNM& outer) {
        return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }
    // Returning a std::string copies the characters, so the result does not depend on the life of
    // the lang::String.
    static std::string text(const char* key) { return lang::String::getResourceString(key).c_str(); }

    // Draws the shop (or another dialog over it) as the canvas would and keeps the picture as
    // shop-screens/<name>.png.
    void keepPicture(const char* name, sprite::DialogSprite* over = nullptr) {
        // A step first: children shown since the last one decode their pictures in it.
        util::RectangleNM changed;
        util::Region region;
        shop->nextFrame(2, changed, region);
        if (over) over->nextFrame(2, changed, region);
        Ref<window::Image> target = Ref<window::Image>::adopt(new window::Image(800, 600, 1));
        for (int p = 0; p < 800 * 600; ++p) target->getImageBuffer()[p] = 0xFF000000u;
        Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
        shop->drawSprite(*g);
        // Drawn last, so that the dialog covers the shop.
        if (over) over->drawSprite(*g);
        g->dispose();
        artkit::Raster raster(800, 600);
        // The raster must be as large as the image, since the copy writes all 480,000 pixels in
        // one run.
        std::copy(target->getImageBuffer(), target->getImageBuffer() + 800 * 600, raster.pixels.begin());
        const std::filesystem::path screens = std::filesystem::path(QUENWICK_BUILD_DIR) / "shop-screens";
        std::filesystem::create_directories(screens);
        artkit::writePng(raster, screens / (std::string(name) + ".png"), true);
    }

    ShopDialog* shop = nullptr;
    // A fresh record is a player who has entered no shop and owns nothing, so a test's first
    // opening counts as a first visit.
    UserData record;
};

}  // namespace

TEST_F(ShopGameData, theShopAndThePurchaseDialogsHoldWhatTheyBind) {
    EXPECT_FALSE(shop->visible());
    EXPECT_TRUE(shop->modal);
    for (int n = 1; n <= ShopDialog::kItems; ++n) {
        const std::string k = std::to_string(n);
        child<sprite::NumberSprite>(*shop, "shopprice" + k);
        child<sprite::Sprite>(*shop, "free" + k);
        child<sprite::Sprite>(*shop, "new" + k);
        EXPECT_EQ(child<sprite::AnimateSprite>(*shop, "soldoutfull" + k)->getNumFrames(), 2);
        // Items count from 1 and picture frames from 0, so shopitem7 has to show frame 6.
        EXPECT_EQ(child<sprite::AnimateSprite>(*shop, "shopitem" + k)->getFrame(), n - 1);
        child<sprite::Sprite>(*shop, "shopcoin" + k);
        EXPECT_FALSE(child<ShopItem>(*shop, "buttonshopitem" + k)->hitByBounding);
    }
    EXPECT_EQ(child<sprite::AnimateSprite>(*shop, "shopitempreview")->getNumFrames(), ShopDialog::kItems);
    // The pouch level is itself the frame number, so levels 0 to kTopPouchLevel need one frame
    // more than the top level.
    EXPECT_GE(child<sprite::AnimateSprite>(*shop, "pouchnums")->getNumFrames(),
              ShopDialog::kTopPouchLevel + 1);
    EXPECT_EQ(child<sprite::NewFontSprite>(*shop, "itemdescription")->getAlignment(), 1);
    for (const char* name : {"shoppurchasetext", "shopnopurchasetext", "shopinventoryfulltext",
                             "shopinventorysoldouttext", "coinsiconx", "blackdrop"})
        child<sprite::Sprite>(*shop, name);
    EXPECT_GT(child<sprite::AnimateSprite>(*shop, "coinsicon")->getNumFrames(), 1);
    child<sprite::NumberSprite>(*shop, "coins");
    child<ButtonSprite>(*shop, "buttonexit");
    child<ButtonSprite>(*shop, "buttonhints");
    PopUpDialog* popUp = child<PopUpDialog>(*shop, "hintdialog");
    ASSERT_EQ(popUp, shop->getPopUp());
    EXPECT_TRUE(popUp->modal);
    for (const char* name : {"PopUpOk", "PopUpNext", "PopUpPrev"}) child<ButtonSprite>(*popUp, name);
    for (const char* name : {"title", "text"}) child<sprite::NewFontSprite>(*popUp, name);

    // The canvas's dialogs of a purchase, above the shop.
    auto* ask =
        dynamic_cast<sprite::DialogSprite*>(loader->getNameTable()->get(lang::String("shopaskdialog")));
    auto* poor = dynamic_cast<sprite::DialogSprite*>(
        loader->getNameTable()->get(lang::String("shoptooexpensivedialog")));
    ASSERT_NE(ask, nullptr);
    ASSERT_NE(poor, nullptr);
    for (sprite::DialogSprite* d : {ask, poor}) {
        EXPECT_TRUE(d->modal);
        EXPECT_FALSE(d->visible());
        EXPECT_GT(loader->getObjects()->indexOf(*d), loader->getObjects()->indexOf(*shop))
            << "above the shop";
    }
    // Their buttons stand inside the frame's bottom edge (22 pixels, less the buttons' 4 of glow).
    const util::RectangleNM inner(0, 0, 360, 200 - 18);
    // Children are placed in their dialog's own coordinates, so the limit starts at 0, 0. Its
    // bottom is 200 - 18 = 182: a button 32 high may start at y 150 and no lower.
    EXPECT_TRUE(within(boxOf(*child<ButtonSprite>(*ask, "bpurchaseyes")), inner));
    EXPECT_TRUE(within(boxOf(*child<ButtonSprite>(*ask, "bpurchaseno")), inner));
    EXPECT_TRUE(within(boxOf(*child<ButtonSprite>(*poor, "btooexpensiveok")), inner));

    // The question over the shop, as the canvas asks it.
    open(4);
    shop->getPopUp()->show(false);
    child<sprite::NumberSprite>(*ask, "numbershopdialog")->setNumber(345);
    ask->show(true);
    keepPicture("asking-before-a-purchase", ask);
    ask->show(false);
    poor->show(true);
    keepPicture("too-few-coins", poor);
    poor->show(false);
}

TEST_F(ShopGameData, everyItemKeepsToItsOwnCubbyAndTakesPressesAllOverIt) {
    // A first visit of the last shop with everything on offer, to a player who owns the pouch, all
    // the ruby bombs it holds and the slider mode.
    record.itemCounts[ITEM_POUCH_LEVEL] = 1;
    record.itemCounts[ITEM_COLOUR_BOMB_0] = 2;
    record.itemCounts[ITEM_SLIDER_UNLOCK] = 1;
    open(9);
    // The bought unlock has opened its mode: no padlock; the unlocks for sale keep theirs.
    EXPECT_FALSE(child<sprite::Sprite>(*shop, "padlock17")->visible());
    EXPECT_TRUE(child<sprite::Sprite>(*shop, "padlock19")->visible());
    EXPECT_TRUE(child<sprite::Sprite>(*shop, "padlock20")->visible());
    for (int n = 1; n <= ShopDialog::kItems; ++n) {
        SCOPED_TRACE(n);
        const std::string k = std::to_string(n);
        auto* button = child<ShopItem>(*shop, "buttonshopitem" + k);
        const util::RectangleNM cubby = boxOf(*button);
        EXPECT_TRUE(within(cubby, util::RectangleNM(0, 0, 800, 600)));
        // Position is checked for hidden parts too, since another record may show them.
        for (const char* part : {"shopitem", "shopcoin", "free", "new", "soldoutfull"})
            EXPECT_TRUE(within(boxOf(*child<sprite::Sprite>(*shop, part + k)), cubby)) << part;
        // The price at its widest.
        auto* price = child<sprite::NumberSprite>(*shop, "shopprice" + k);
        const int shown = price->getNumber();
        // 400 is the price of the fourth pouch, the highest the shop asks, and the number's bounds
        // follow its digits. The real price goes back afterwards because the picture at the end
        // shows it.
        price->setNumber(400);
        EXPECT_TRUE(within(price->getBounding(), cubby));
        price->setNumber(shown);
        for (int m = n + 1; m <= ShopDialog::kItems; ++m) {
            const util::RectangleNM other =
                boxOf(*child<ShopItem>(*shop, "buttonshopitem" + std::to_string(m)));
            // Two boxes are apart when one ends at or before the start of the other on either
            // axis. Touching is allowed: with x 100 and width 88, a neighbour at 188 passes, while
            // one at 187 must be clear of it vertically.
            EXPECT_TRUE(cubby.x + cubby.width <= other.x || other.x + other.width <= cubby.x ||
                        cubby.y + cubby.height <= other.y || other.y + other.height <= cubby.y)
                << "overlaps item " << m;
        }
        if (n == 1) continue;  // the crystal is never sold
        // With hitByBounding off, the box alone does not settle a hit, so nine points are tried
        // near the edges and in the middle. A cubby at x 300 is pressed at 302, 344 and 385. Full
        // and sold-out items must take the press as well.
        for (int dx : {2, 44, 85})
            for (int dy : {2, 54, 105})
                EXPECT_TRUE(button->hittestAndEnabled(cubby.x + dx, cubby.y + dy)) << dx << " " << dy;
    }
    EXPECT_TRUE(within(boxOf(*child<sprite::Sprite>(*shop, "pouchnums")),
                       boxOf(*child<sprite::Sprite>(*shop, "shopitem18"))));
    shop->getPopUp()->show(false);
    shop->getSpriteBase("blackdrop")->show(false);
    // The state is set by hand in place of a pointer resting on the button.
    child<ShopItem>(*shop, "buttonshopitem13")->setState(ButtonSprite::BUTTON_OVER);
    keepPicture("shop-9-full-sold-out-and-pointed-at");
}

TEST_F(ShopGameData, everyTextTheShopShowsIsThereAndFitsItsPlace) {
    for (const char* key :
         {"FIRST_SHOP_VISIT_TITLE", "FIRST_SHOP_VISIT_TEXT", "NEW_SHOP_VISIT_TITLE", "NEW_SHOP_VISIT_TEXT",
          "STR_HINT", "STR_HINTS", "STR_NOHINTS", "ITEM_CRYSTAL", "ITEM_PAUSE", "ITEM_PUZZLE_HINT",
          "ITEM_AVALANCHE_SUPERBOMB", "ITEM_UNLOCK_SLIDER", "ITEM_INVENTORY_POUCH", "ITEM_UNLOCK_CONTINUOUS",
          "ITEM_UNLOCK_COUNTDOWN"})
        EXPECT_FALSE(text(key).empty()) << key;

    // The description stays on the card, between the preview and the card's last line.
    open(9);
    shop->getPopUp()->show(false);
    shop->getSpriteBase("blackdrop")->show(false);
    auto* description = child<sprite::NewFontSprite>(*shop, "itemdescription");
    auto* preview = child<sprite::Sprite>(*shop, "shopitempreview");
    auto* last = child<sprite::Sprite>(*shop, "shoppurchasetext");
    for (int n = 1; n <= ShopDialog::kItems; ++n) {
        SCOPED_TRACE(n);
        // The description is placed anew for each text, so its bounds are read only after this
        // call.
        shop->ShowItemDescription(n);
        const util::RectangleNM box = description->getBounding();
        EXPECT_GE(box.y, preview->getY() + preview->getHeight());
        EXPECT_LE(box.y + box.height, last->getY());
        // The limits 24 and 276 leave 252 pixels, centred on x 150.
        EXPECT_GE(box.x, 24);
        EXPECT_LE(box.x + box.width, 276);
    }
    shop->ShowItemDescription(13);
    keepPicture("description-of-the-super-bomb");

    // Every notice and hint page stays on the screen, its buttons inside it.
    PopUpDialog* popUp = shop->getPopUp();
    // The buttons' positions are relative to the pop-up, so they are held against its size and not
    // its place on the screen.
    auto inside = [&](const char* name) {
        auto* b = child<ButtonSprite>(*popUp, name);
        return b->getX() >= 0 && b->getY() >= 0 && b->getX() + b->getWidth() <= popUp->getWidth() &&
               b->getY() + b->getHeight() <= popUp->getHeight();
    };
    for (int page = 0; page <= ShopDialog::kHintPages; ++page) {
        SCOPED_TRACE(page);
        // Sets the first flags up to page and clears the rest: page 3 gives 1, 1, 1, 0 and so on.
        // The pop-up opens on the last hint bought, here the third; page 0 stands for none bought
        // and shows the text for that.
        for (int h = 0; h < ShopDialog::kHintPages; ++h) record.hintFlags[h] = h < page ? 1 : 0;
        shop->ShowHintPopup();
        EXPECT_TRUE(within(boxOf(*popUp), util::RectangleNM(0, 0, 800, 600)));
        EXPECT_TRUE(inside("PopUpOk"));
        // The first page has nothing before it, so the button back shows from page 2 on.
        if (page >= 2) {
            EXPECT_TRUE(inside("PopUpPrev"));
        }
        auto* title = child<sprite::NewFontSprite>(*popUp, "title");
        auto* body = child<sprite::NewFontSprite>(*popUp, "text");
        EXPECT_LE(title->getBounding().width, popUp->getWidth() - 40);
        const util::RectangleNM b = body->getBounding();
        EXPECT_LE(b.y + b.height, child<ButtonSprite>(*popUp, "PopUpOk")->getY());
        if (page > 0) {
            // The title joins STR_HINT, a number sign, the page and a colon. \xA0 is the Latin-1
            // no-break space, and the escape ends at the number sign because that is no hex digit.
            EXPECT_EQ(std::string(title->getText().c_str()), "Hint\xA0#" + std::to_string(page) + ":");
            EXPECT_FALSE(text(("HINT_" + std::to_string(page)).c_str()).empty());
        }
        if (page == 3) keepPicture("hint-page-3");
    }
}

TEST_F(ShopGameData, theFirstVisitNoticeFitsOnTheScreen) {
    // Shop 1 has a notice of its own and shop 4 the one for further shops, so these two openings
    // cover both texts.
    for (int n : {1, 4}) {
        SCOPED_TRACE(n);
        // Assigning keeps the record's address, so a shop that already points to it sees the
        // cleared values.
        record = UserData();
        open(n);
        PopUpDialog* popUp = shop->getPopUp();
        ASSERT_TRUE(popUp->visible());
        EXPECT_TRUE(within(boxOf(*popUp), util::RectangleNM(0, 0, 800, 600)));
        auto* body = child<sprite::NewFontSprite>(*popUp, "text");
        const util::RectangleNM b = body->getBounding();
        EXPECT_LE(b.y + b.height, child<ButtonSprite>(*popUp, "PopUpOk")->getY());
        EXPECT_LE(b.width, popUp->getWidth() - 40);
        keepPicture(n == 1 ? "first-visit-notice" : "new-shop-notice");
        popUp->show(false);
        shop->getSpriteBase("blackdrop")->show(false);
        keepPicture(n == 1 ? "first-visit-of-shop-1" : "first-visit-of-shop-4");
        // Shut before the next round, so that shop 4 goes through an opening of its own.
        shop->show(false);
    }
}
