#pragma once
// The quest's shop "shopdlg": one dialog for the shops of the ten areas. A shop sells the items its
// area and every lower area have unlocked: power-ups kept in stock up to the pouch's limit, one-time
// items and mode unlocks, the pouch that raises the limit, and seven hint pages. The first visit of a
// shop shows a notice and makes some of its items free for that showing.
//
// A press on an item the player can afford selects it and asks the canvas ("verifypurchase" and the
// price) to confirm; the canvas then calls PurchaseItem. Coins, item counts, the items on offer, the
// hints bought and the shops visited live in the profile record the canvas hands over; the prices
// live in the number sprites "shopprice" + n and are read back from them (0: free this showing).
//
// Threads: the canvas calls every operation, and the engine every press, pointer move and frame step,
// under the canvas monitor; the dialog takes no lock of its own.
//
// The dialog's data file names, for every shop item number n from 1 to 20: "shopprice" + n (number),
// "free" + n, "new" + n, "soldoutfull" + n (frame 0 sold out, frame 1 inventory full), "shopitem" + n
// (framed picture), "shopcoin" + n and the button "buttonshopitem" + n; and "pouchnums" (frame: the
// pouch level), "itemdescription" (bitmap-font text), "shopitempreview" (framed), the panel texts
// "shoppurchasetext", "shopnopurchasetext", "shopinventoryfulltext", "shopinventorysoldouttext", the
// pop-up "hintdialog" with the buttons "PopUpNext" and "PopUpPrev", "coinsicon" (animated),
// "coinsiconx", "coins" (number), "blackdrop", "buttonexit" and "buttonhints".

#include <vector>

#include "corelib/lang/String.h"
#include "engine/DialogSprite.h"

namespace sprite {
class AnimateSprite;
class ButtonSprite;
class NewFontSprite;
class NumberSprite;
class Sprite;
}  // namespace sprite

class PopUpDialog;
class ShopItem;
struct UserData;

class ShopDialog : public sprite::DialogSprite {
    QW_DECLARE_CLASS(ShopDialog)

public:
    // Shop item numbers run from 1 to kItems; item n is item index n - 1 of the profile record.
    static constexpr int kItems = 20;
    static constexpr int kShops = 10;
    static constexpr int kHintPages = 7;
    // The pouch shows full above this level.
    static constexpr int kTopPouchLevel = 3;
    // The trophy for owning every item the shop can sell, and how many that is.
    static constexpr int kShopTrophy = 19;
    static constexpr int kItemsForTrophy = 19;
    // Sounds the shop plays.
    static constexpr int kSoundAffordable = 17;
    static constexpr int kSoundRefused = 1;
    static constexpr int kSoundPaid = 26;

    // How an item sells out.
    enum Kind { ONE_TIME, STOCK, HINT_PAGES, POUCH };
    struct ItemRule {
        int price;  // the table price; the hint pages and the pouch compute theirs
        Kind kind;
        int freeAtFirstVisit;  // the shop whose first visit gives it free; 0 none
    };
    // The rule of shop item n (1 to kItems).
    static const ItemRule& rule(int n);
    // The items a shop's first visit puts on offer, its first item first (shop 10 offers what shop 9
    // does); empty outside 1 to 10. Each shop also offers every lower shop's group.
    static std::vector<int> unlockGroup(int shop);

    ShopDialog() = default;

    // ---- Called by the canvas when it opens the shop: the profile record, the map's name, the coins,
    // then show(true).

    // The record every opening and purchase works on; not owned, given again before every opening.
    void setUserData(UserData* record) { userData_ = record; }
    UserData* getUserData() const { return userData_; }
    // The shop number is the map name read as a number after every "-1" in it is removed; false, and
    // no shop, unless it is 1 to 10. Clears the selected item.
    bool update(const lang::String& mapName);
    // Shows the number in "coins".
    void setNumCoins(int coins);
    // Opening (from hidden): rebuilds prices, marks and pictures from the profile record; a first
    // visit marks the shops up to this one visited, shows its notice, offers the items of this and
    // every lower shop and makes this shop's free items free. The shop does not open without a record
    // or a shop number. Hiding only hides.
    void show(bool on) override;
    // Buys the selected item after the canvas's confirmation and returns its number; -1, changing
    // nothing but the selection, when nothing is selected, or when the item is no longer for sale at
    // the price the player confirmed, or dearer than the coins now.
    int PurchaseItem();

    // ---- The engine's side

    // Binds the children and sets them up (prices aligned left, pictures on their frames, marks and
    // panel hidden, item buttons hit by their opaque pixels, the pop-up in its hint mode).
    void setData(sprite::DataLoader& loader) override;
    // Items, exit, hints and the pop-up's buttons; see the action strings in the source.
    int mouseDown(window::Event* e) override;
    // The description panel follows the enabled item under the pointer while the pop-up is closed.
    bool mouseMove(window::Event* e) override;

    // ---- The shop's own steps

    // Every price back to non-free (1) and every "free" mark hidden.
    void ResetFreeItems();
    void ResetNewItems();
    // Offers the groups of the shop number and of every lower shop; a group whose first item was not
    // offered yet shows "new" on all of its items.
    void UnlockItems();
    // Marks the shop visited and makes its free items free.
    void SetFreeItems();
    // Table prices for the items on offer that are not free; nothing without a record.
    void SetItemPrices();
    int GetItemPrice(int n);
    // Whether item n can be bought now; sets its price, free and sold-out marks to match.
    bool AvailableForPurchase(int n);
    // Pictures, buttons and marks of every item from the record, then SetItemPrices.
    void UpdateItems();
    // Centres the coin icon, its "x" and the coins as one row on (400, 565).
    void UpdateCoinUI();
    // The description panel of item n; -1 hides it.
    void ShowItemDescription(int n);
    // Opens the hint pages on the last hint bought.
    void ShowHintPopup();
    void ConfigureHintDialog();
    void ConfigureHintDialogScrollButtons();
    // The tooltip text of item n.
    static lang::String itemTooltip(int n);
    void SetItemDescription(ShopItem* item, int n);

    // ---- State, for the canvas and the tests

    int getShopNumber() const { return shopNumber_; }
    int getSelectedItem() const { return selectedItem_; }
    int getShownItem() const { return shownItem_; }
    int getHintPage() const { return hintPage_; }
    PopUpDialog* getPopUp() const { return popUp_; }
    // Whether item n is offered in the record; false without one.
    bool offered(int n) const;
    // Hints bought: the leading run of set hint flags, at most kHintPages.
    int hintsBought() const;

    bool typeof(const char* name) const override {
        return nameIs(name, "ShopDialog") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "ShopDialog"; }

private:
    // The children of one item, each null when the data file lacks it.
    struct ItemSprites {
        sprite::NumberSprite* price = nullptr;
        sprite::Sprite* freeMark = nullptr;
        sprite::Sprite* newMark = nullptr;
        sprite::AnimateSprite* soldOutFull = nullptr;
        sprite::AnimateSprite* picture = nullptr;
        // A mode unlock's open padlock, shown over its picture while it is for sale; none for others.
        sprite::Sprite* padlock = nullptr;
        sprite::Sprite* coin = nullptr;
        sprite::ButtonSprite* button = nullptr;
    };

    int itemCount(int n) const;
    // The number of stock items of one kind the profile may hold.
    int stockLimit() const;
    void setPrice(int n, int price);
    // The first-visit notice of the shop (not for the last shop).
    void showFirstVisitNotice();
    // Centred on (400, 270) with OK placed.
    void placePopUp();
    void openPopUp();
    void pressItem(int n);
    // The notice that makes the canvas show trophy 19 one frame later.
    void announceShopTrophy();
    void play(int sound);

    UserData* userData_ = nullptr;
    int shopNumber_ = -1;
    int shownItem_ = -1;
    int selectedItem_ = -1;
    // The price the player was asked to confirm for the selected item.
    int quotedPrice_ = -1;
    int hintPage_ = 0;

    // Children of the dialog, held by its child list.
    ItemSprites items_[kItems + 1];  // index = shop item number; 0 unused
    PopUpDialog* popUp_ = nullptr;
    sprite::ButtonSprite* popUpNext_ = nullptr;
    sprite::ButtonSprite* popUpPrev_ = nullptr;
    sprite::AnimateSprite* pouchNumbers_ = nullptr;
    sprite::NewFontSprite* description_ = nullptr;
    sprite::AnimateSprite* preview_ = nullptr;
    sprite::Sprite* purchaseText_ = nullptr;
    sprite::Sprite* noPurchaseText_ = nullptr;
    sprite::Sprite* fullText_ = nullptr;
    sprite::Sprite* soldOutText_ = nullptr;
    sprite::AnimateSprite* coinsIcon_ = nullptr;
    sprite::Sprite* coinsX_ = nullptr;
    sprite::NumberSprite* coins_ = nullptr;
    sprite::Sprite* blackdrop_ = nullptr;
    sprite::ButtonSprite* exit_ = nullptr;
};
