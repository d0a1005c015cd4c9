/*
 * Runs the shop: works out which items are offered, at what price and in what look, and carries a
 * purchase from press to payment. update picks the shop, setData fetches the sprites, and show
 * prepares them for the visit. A press stores the item and its quoted price and leaves an action
 * for the canvas, whose later PurchaseItem call tests both again before it changes the player's
 * record. Prices live in the number sprites, where 0 marks a free item. Items count from 1: items_
 * is indexed by that number, the rules and the record's arrays by one less.
 */
#include "game/frontend/ShopDialog.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/ShopItem.h"
#include "toolkit/Event.h"

QW_DEFINE_CLASS(ShopDialog)

namespace {

// Shop item numbers of the items with rules of their own.
constexpr int kCrystal = ITEM_CRYSTAL + 1;
constexpr int kPause = ITEM_HOURGLASS + 1;
constexpr int kPuzzleHint = ITEM_PUZZLE_HINT + 1;
constexpr int kHintPagesItem = ITEM_HINT_PAGES + 1;
constexpr int kAvalancheSuperbomb = ITEM_AVALANCHE_SUPERBOMB + 1;
constexpr int kSliderUnlock = ITEM_SLIDER_UNLOCK + 1;
constexpr int kPouch = ITEM_POUCH_LEVEL + 1;
constexpr int kContinuousUnlock = ITEM_CONTINUOUS_UNLOCK + 1;
constexpr int kCountdownUnlock = ITEM_COUNTDOWN_UNLOCK + 1;

// A literal, so data() ends in a null character; the calls that pass it on as a C string rely on
// that.
constexpr std::string_view kItemButtonPrefix = "buttonshopitem";

// The screen's fixed places: the pop-up and the coin row are centred on them, the description
// panel's text on its y.
constexpr int kCentreX = 400;
constexpr int kPopUpCentreY = 270;
constexpr int kCoinRowY = 565;
constexpr int kDescriptionCentreY = 183;
constexpr int kDescriptionWidth = 222;
// The hint page buttons stand this far in from the pop-up's sides and above its bottom.
constexpr int kPageButtonInsetX = 44;
constexpr int kPageButtonInsetY = 41;

// Prices of the items whose price grows.
constexpr int kHintPagePrice = 5;
constexpr int kPouchPrice = 100;

// Each row holds the price, the kind that decides when the item is sold out or full, and the shop
// whose first visit gives it away free, 0 for none. A shop named here also has the item in its
// unlockGroup; an item given away but not unlocked would stay hidden.
constexpr ShopDialog::ItemRule kRules[ShopDialog::kItems] = {
    {200, ShopDialog::ONE_TIME, 0},  // 1 crystal: never offered
    {45, ShopDialog::STOCK, 6},      // 2 pause (hourglass)
    {25, ShopDialog::STOCK, 2},      // 3 puzzle hint
    {15, ShopDialog::STOCK, 0},      // 4 colour bomb 0
    {15, ShopDialog::STOCK, 1},      // 5 colour bomb 1
    {15, ShopDialog::STOCK, 1},      // 6 colour bomb 2
    {15, ShopDialog::STOCK, 0},      // 7 colour bomb 3
    {15, ShopDialog::STOCK, 0},      // 8 colour bomb 4
    {15, ShopDialog::STOCK, 0},      // 9 colour bomb 5
    {kHintPagePrice, ShopDialog::HINT_PAGES, 0},
    {35, ShopDialog::STOCK, 7},      // 11 scramble
    {200, ShopDialog::ONE_TIME, 0},  // 12 large flashlight
    {45, ShopDialog::STOCK, 7},      // 13 super bomb
    {25, ShopDialog::STOCK, 6},      // 14 row blaster
    {35, ShopDialog::STOCK, 8},      // 15 row-and-column blaster
    {225, ShopDialog::ONE_TIME, 0},  // 16 avalanche superbomb
    {195, ShopDialog::ONE_TIME, 0},  // 17 slider unlock
    {kPouchPrice, ShopDialog::POUCH, 0},
    {255, ShopDialog::ONE_TIME, 0},  // 19 continuous unlock
    {345, ShopDialog::ONE_TIME, 0},  // 20 countdown unlock
};

// Null when the dialog is null, the child is missing or it has another type. The sub-file may thus
// leave sprites out, and code that uses a child has to test it first.
template <class T>
T* childAs(sprite::DialogSprite* dialog, const lang::String& name) {
    return dialog ? dynamic_cast<T*>(dialog->getSpriteBase(name.c_str())) : nullptr;
}

lang::String numbered(const char* prefix, int n) {
    return lang::String(prefix) + n;
}

void showSprite(sprite::SpriteBase* s, bool on) {
    if (s) s->show(on);
}

void showAndEnable(sprite::ButtonSprite* button) {
    if (!button) return;
    button->show(true);
    button->enable(true);
}

// Disabled as well as hidden, so that the button is left in neither state by itself; showAndEnable
// is the exact reverse.
void hideAndDisable(sprite::ButtonSprite* button) {
    if (!button) return;
    button->enable(false);
    button->show(false);
}

bool shownAtFrame(sprite::AnimateSprite* s, int frame) {
    return s && s->visible() && s->getFrame() == frame;
}

lang::String text(const lang::String& key) {
    return lang::String::getResourceString(key);
}

}  // namespace

// Clamps instead of failing: 0 gives the rule of item 1, and a number past the end gives that of
// the last item.
const ShopDialog::ItemRule& ShopDialog::rule(int n) {
    return kRules[std::clamp(n, 1, kItems) - 1];
}

std::vector<int> ShopDialog::unlockGroup(int shop) {
    // The first item of a group stands for the whole group when UnlockItems asks whether it is
    // new. Shops 9 and 10 share a group, and item 1 is in none, which is why it is never offered.
    switch (shop) {
        case 1:
            return {6, 5};
        case 2:
            return {3, 10};
        case 3:
            return {17, 4};
        case 4:
            return {7, 19, 18};
        case 5:
            return {12, 16};
        case 6:
            return {2, 14};
        case 7:
            return {11, 13};
        case 8:
            return {8, 15};
        case 9:
        case 10:
            return {9, 20};
        default:
            return {};
    }
}

// ---- The profile record

bool ShopDialog::offered(int n) const {
    return userData_ && n >= 1 && n <= kItems && userData_->shopItemFlags[n - 1] != 0;
}

// Negative means never bought, and -1 is also the answer without a record. n is not checked here,
// so callers must pass 1 to kItems.
int ShopDialog::itemCount(int n) const {
    return userData_ ? userData_->itemCounts[n - 1] : -1;
}

// How many of one stock item the player may hold. A pouch never bought or at 0 allows 1, a pouch
// at level 2 allows 3.
int ShopDialog::stockLimit() const {
    const int pouch = itemCount(kPouch);
    return pouch < 0 ? 1 : pouch + 1;
}

int ShopDialog::hintsBought() const {
    // Counts the unbroken run of bought pages from the first, since the pop-up leafs through pages
    // 1 to this number. With flags 1, 1, 0, 1 the answer is 2.
    if (!userData_) return 0;
    int bought = 0;
    while (bought < kHintPages && userData_->hintFlags[bought] == 1) ++bought;
    return bought;
}

// ---- Set-up

bool ShopDialog::update(const lang::String& mapName) {
    // The map name "3-1" becomes "3" and so shop 3. Text without a leading number gives 0 and,
    // like a number out of range, sets -1, with which show refuses to open.
    lang::String name(mapName);
    name.replace("-1", "");
    const int shop = std::atoi(name.c_str());
    shopNumber_ = shop >= 1 && shop <= kShops ? shop : -1;
    // A choice made in an earlier shop must not be paid for in this one.
    selectedItem_ = -1;
    quotedPrice_ = -1;
    return shopNumber_ > 0;
}

void ShopDialog::setNumCoins(int coins) {
    if (coins_) coins_->setNumber(coins);
}

void ShopDialog::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    for (int n = 1; n <= kItems; ++n) {
        // Missing sprites stay null here, and the item then does without that part; without a
        // price sprite, however, it can't be bought, because GetItemPrice answers -1.
        ItemSprites& item = items_[n];
        item.price = childAs<sprite::NumberSprite>(this, numbered("shopprice", n));
        item.freeMark = childAs<sprite::Sprite>(this, numbered("free", n));
        item.newMark = childAs<sprite::Sprite>(this, numbered("new", n));
        item.soldOutFull = childAs<sprite::AnimateSprite>(this, numbered("soldoutfull", n));
        item.picture = childAs<sprite::AnimateSprite>(this, numbered("shopitem", n));
        item.padlock = childAs<sprite::Sprite>(this, numbered("padlock", n));
        item.coin = childAs<sprite::Sprite>(this, numbered("shopcoin", n));
        item.button = childAs<sprite::ButtonSprite>(this, numbered(kItemButtonPrefix.data(), n));
        if (item.price) item.price->setAlignment(0);
        if (item.picture) item.picture->setFrame(n - 1);
        showSprite(item.soldOutFull, false);
        showSprite(item.newMark, false);
        if (item.button) item.button->hitByBounding = false;
        if (auto* shopItem = dynamic_cast<ShopItem*>(item.button)) SetItemDescription(shopItem, n);
    }
    pouchNumbers_ = childAs<sprite::AnimateSprite>(this, "pouchnums");
    description_ = childAs<sprite::NewFontSprite>(this, "itemdescription");
    preview_ = childAs<sprite::AnimateSprite>(this, "shopitempreview");
    purchaseText_ = childAs<sprite::Sprite>(this, "shoppurchasetext");
    noPurchaseText_ = childAs<sprite::Sprite>(this, "shopnopurchasetext");
    fullText_ = childAs<sprite::Sprite>(this, "shopinventoryfulltext");
    soldOutText_ = childAs<sprite::Sprite>(this, "shopinventorysoldouttext");
    for (sprite::Sprite* s :
         {static_cast<sprite::Sprite*>(pouchNumbers_), static_cast<sprite::Sprite*>(description_),
          static_cast<sprite::Sprite*>(preview_), purchaseText_, noPurchaseText_, fullText_, soldOutText_})
        showSprite(s, false);
    if (description_) {
        description_->setAlignment(1);
        description_->setLeading(-6);
        description_->setKerning(-2);
    }
    popUp_ = childAs<PopUpDialog>(this, "hintdialog");
    // The page buttons are children of the pop-up, not of the shop, so they are looked up there;
    // without a pop-up both become null.
    popUpNext_ = childAs<sprite::ButtonSprite>(popUp_, "PopUpNext");
    popUpPrev_ = childAs<sprite::ButtonSprite>(popUp_, "PopUpPrev");
    if (popUp_) {
        popUp_->SetMode(PopUpDialog::MODE_AREA_UNLOCKED);
        popUp_->show(false);
    }
    showSprite(popUpNext_, false);
    showSprite(popUpPrev_, false);
    coinsIcon_ = childAs<sprite::AnimateSprite>(this, "coinsicon");
    if (coinsIcon_) {
        coinsIcon_->setLoopRange(0, coinsIcon_->getNumFrames() - 1);
        coinsIcon_->setFrameStep(1, true);
        coinsIcon_->setFrame(0);
    }
    coinsX_ = childAs<sprite::Sprite>(this, "coinsiconx");
    coins_ = childAs<sprite::NumberSprite>(this, "coins");
    blackdrop_ = childAs<sprite::Sprite>(this, "blackdrop");
    exit_ = childAs<sprite::ButtonSprite>(this, "buttonexit");
    // The reset has to come before SetItemPrices: it puts 1 into each price sprite, and a sprite
    // still at 0 would be taken for a free item and keep its 0.
    ResetFreeItems();
    ResetNewItems();
    SetItemPrices();
}

// ---- Prices and marks

int ShopDialog::GetItemPrice(int n) {
    if (n < 1 || n > kItems || !items_[n].price) return -1;
    return items_[n].price->getNumber();
}

void ShopDialog::setPrice(int n, int price) {
    if (items_[n].price) items_[n].price->setNumber(price);
}

// Ends free offers by writing 1, which stands for "not free" until SetItemPrices writes the real
// price. Items not offered keep the 1.
void ShopDialog::ResetFreeItems() {
    for (int n = 1; n <= kItems; ++n) {
        setPrice(n, 1);
        showSprite(items_[n].freeMark, false);
    }
}

void ShopDialog::ResetNewItems() {
    for (int n = 1; n <= kItems; ++n) showSprite(items_[n].newMark, false);
}

void ShopDialog::SetItemPrices() {
    if (!userData_) return;
    int hintsOwned = 0;
    // Counts bought pages wherever they stand, unlike hintsBought, which stops at the first gap.
    for (int i = 0; i < kHintPages; ++i) hintsOwned += userData_->hintFlags[i] == 1;
    for (int n = 1; n <= kItems; ++n) {
        const int current = GetItemPrice(n);
        // A price of 0 is left alone, so a free offer survives the repeated calls from UpdateItems
        // until it is taken or the shop is shown again.
        if (!offered(n) || current == 0) {
            if (current == 0) showSprite(items_[n].freeMark, true);
            continue;
        }
        // A count below -1 can only come from a damaged record: it too means never bought.
        int price = rule(n).price;
        // Each page owned adds 5: with 3 pages the next one costs 5 + 5 * 3 = 20. Before the first
        // purchase the count is negative and the rule's 5 stands.
        if (n == kHintPagesItem && itemCount(n) >= 0) price = kHintPagePrice + kHintPagePrice * hintsOwned;
        // The level is the count: level 1 asks 100 * 1 + 100 = 200 for the next, and level 0 the
        // same 100 as a pouch never bought.
        if (n == kPouch && itemCount(n) >= 0) price = kPouchPrice * itemCount(n) + kPouchPrice;
        setPrice(n, price);
    }
}

void ShopDialog::UnlockItems() {
    if (!userData_) return;
    // Goes down to shop 1, so that a player who reaches shop 4 without having visited shop 3 gets
    // the items of both.
    for (int shop = shopNumber_; shop >= 1; --shop) {
        const std::vector<int> group = unlockGroup(shop);
        if (group.empty()) continue;
        // Read before the loop sets the flags; asked inside it, the first item would already count
        // as offered and the others would miss their new mark.
        const bool fresh = !offered(group.front());
        for (const int m : group) {
            if (fresh) showSprite(items_[m].newMark, true);
            userData_->shopItemFlags[m - 1] = 1;
        }
    }
}

void ShopDialog::SetFreeItems() {
    if (!userData_ || shopNumber_ < 1) return;
    userData_->shopVisited[shopNumber_ - 1] = 1;
    // Runs over the whole table, but shopNumber_ is at least 1 here, so the rules with 0 match no
    // shop.
    for (int n = 1; n <= kItems; ++n)
        if (rule(n).freeAtFirstVisit == shopNumber_) setPrice(n, 0);
}

bool ShopDialog::AvailableForPurchase(int n) {
    if (n < 1 || n > kItems) return false;
    ItemSprites& item = items_[n];
    // More than a query: each answer also sets the price, padlock, sold-out and free sprites of
    // the item, and ShowItemDescription reads the result from them. This branch covers items not
    // offered and those without a price sprite.
    if (!offered(n) || GetItemPrice(n) < 0) {
        showSprite(item.soldOutFull, false);
        showSprite(item.price, false);
        showSprite(item.padlock, false);
        return false;
    }
    const int count = itemCount(n);
    const Kind kind = rule(n).kind;
    // A one-time item is sold out from count 0 on. Hint pages are not, because their count stays 0
    // while pages are left and becomes 1 with the last one.
    const bool soldOut = (kind == ONE_TIME && count >= 0) || (kind == HINT_PAGES && count > 0);
    // Stock is full at the pouch's limit, so buying a bigger pouch makes full items available
    // again. With a pouch at level 1 the limit is 2: one pause can be joined by a second, not a
    // third.
    const bool full = (kind == STOCK && count >= stockLimit()) || (kind == POUCH && count > kTopPouchLevel);
    // A bought unlock has opened its mode.
    showSprite(item.padlock, !soldOut);
    if (soldOut || full) {
        showSprite(item.price, false);
        if (item.soldOutFull) {
            // Frame 0 says sold out, frame 1 full. ShowItemDescription tells the two apart by this
            // frame, so the order is fixed.
            item.soldOutFull->setFrame(soldOut ? 0 : 1);
            item.soldOutFull->show(true);
        }
        return false;
    }
    showSprite(item.soldOutFull, false);
    const bool free = GetItemPrice(n) == 0;
    showSprite(item.price, !free);
    if (free) showSprite(item.freeMark, true);
    return true;
}

void ShopDialog::UpdateItems() {
    showSprite(pouchNumbers_, false);
    for (int n = 1; n <= kItems; ++n) {
        ItemSprites& item = items_[n];
        if (AvailableForPurchase(n)) {
            if (n == kPouch && pouchNumbers_) {
                // The frame is the pouch level; a pouch never bought has a negative count and
                // shows frame 0.
                pouchNumbers_->setFrame(std::max(itemCount(n), 0));
                pouchNumbers_->show(true);
            }
            if (item.picture) {
                item.picture->show(true);
                item.picture->setColorBalance(128, 128, 128, 128);
            }
            showSprite(item.coin, true);
            showAndEnable(item.button);
        } else if (offered(n)) {
            // Sold out or full: the picture stays, and the button keeps taking the pointer so that
            // the panel can say why the item cannot be bought.
            showSprite(item.picture, true);
            showSprite(item.coin, false);
            showAndEnable(item.button);
        } else {
            showSprite(item.picture, false);
            showSprite(item.coin, false);
            hideAndDisable(item.button);
        }
    }
    // Prices come last because a purchase may have raised them; the loop above needs to know only
    // whether a price is 0 or negative.
    SetItemPrices();
}

// ---- Opening

void ShopDialog::show(bool on) {
    if (!on) {
        DialogSprite::show(false);
        return;
    }
    // Fades call show(true) again while the shop is up: that must not undo this showing's prices.
    if (visible()) return;
    // Stays hidden without a record or a valid shop, since the code below indexes shopVisited with
    // shopNumber_ - 1.
    if (!userData_ || shopNumber_ < 1) return;
    // The card of the last showing would describe an item the pointer may not be on.
    ShowItemDescription(-1);
    ResetFreeItems();
    ResetNewItems();
    SetItemPrices();
    UpdateItems();
    // Lays the row out for the number now in the coin sprite, so setNumCoins belongs before show.
    UpdateCoinUI();
    if (userData_->shopVisited[shopNumber_ - 1] == 0) {
        // Earlier shops count as visited too: after a first entry at shop 3, shops 1 and 2 give
        // neither a notice nor free items later.
        for (int shop = 1; shop <= shopNumber_; ++shop) userData_->shopVisited[shop - 1] = 1;
        hideAndDisable(popUpNext_);
        hideAndDisable(popUpPrev_);
        // The last shop opens without a notice, but its unlocks and free items still follow.
        if (shopNumber_ != kShops) showFirstVisitNotice();
        // The order matters from here on. The reset would wipe out free prices if it came after
        // SetFreeItems, and SetItemPrices needs the unlocked flags to price the new items and the
        // zeros to show the free marks.
        ResetFreeItems();
        ResetNewItems();
        UnlockItems();
        SetFreeItems();
        SetItemPrices();
        UpdateItems();
    }
    DialogSprite::show(true);
}

void ShopDialog::showFirstVisitNotice() {
    if (!popUp_) return;
    // The backdrop stays up while the pop-up is open; the PopUpOk press in mouseDown takes it
    // down.
    showSprite(blackdrop_, true);
    popUp_->initialize(false);
    popUp_->skinned = 1;
    popUp_->SetMapNumber(shopNumber_);
    popUp_->SetMode(PopUpDialog::MODE_EXPLANATION);
    const bool first = shopNumber_ == 1;
    popUp_->setTitle(text(first ? "FIRST_SHOP_VISIT_TITLE" : "NEW_SHOP_VISIT_TITLE"), false);
    popUp_->setText(text(first ? "FIRST_SHOP_VISIT_TEXT" : "NEW_SHOP_VISIT_TEXT"), false);
    openPopUp();
}

// Needs the final text, because the centring uses the pop-up's current size: a page 300 high gets
// its top at 270 - 150 = 120. Callers make sure that popUp_ is not null.
void ShopDialog::placePopUp() {
    popUp_->setPosition(kCentreX - popUp_->getWidth() / 2, kPopUpCentreY - popUp_->getHeight() / 2);
    popUp_->PlaceOkButton();
}

void ShopDialog::openPopUp() {
    placePopUp();
    popUp_->show(true);
}

void ShopDialog::UpdateCoinUI() {
    if (!coinsIcon_ || !coinsX_ || !coins_) return;
    const int iconWidth = coinsIcon_->getWidth();
    const int iconHeight = coinsIcon_->getHeight();
    const int xWidth = coinsX_->getWidth();
    const int coinsWidth = coins_->getBounding().width;
    // Centres icon, sign and number as one row. With widths 40, 10 and 50 the icon starts at 400 -
    // 50 = 350 and the sign at 390. The number gets 390 + 10 + 25 + 1 = 426, half its width
    // included, as for a number placed by its middle.
    const int iconX = kCentreX - (iconWidth + xWidth + coinsWidth) / 2;
    const int iconY = kCoinRowY - iconHeight / 2;
    coinsIcon_->setPosition(iconX, iconY);
    coinsX_->setPosition(iconX + iconWidth, iconY + (iconHeight - coinsX_->getHeight()) / 2 + 1);
    coins_->setPosition(coinsX_->getX() + xWidth + coinsWidth / 2 + 1, iconY + 1);
}

// ---- The description panel

void ShopDialog::ShowItemDescription(int n) {
    if (n < 1 || n > kItems) {
        // Any number outside the items clears the card; -1 is what mouseMove compares with when
        // the pointer is on nothing.
        shownItem_ = -1;
        for (sprite::Sprite* s :
             {static_cast<sprite::Sprite*>(preview_), static_cast<sprite::Sprite*>(description_),
              purchaseText_, noPurchaseText_, fullText_, soldOutText_})
            showSprite(s, false);
        return;
    }
    shownItem_ = n;
    if (preview_) {
        preview_->setFrame(n - 1);
        preview_->show(true);
    }
    if (description_) {
        description_->setText(text(numbered("ITEM_DESC_", n)).c_str());
        description_->wrapToWidth(kDescriptionWidth);
        const int height = description_->getBounding().height;
        // Centred on the panel only after wrapping, as the height depends on the line count: a
        // text 60 high starts at 183 - 30 = 153.
        description_->setPosition(description_->getX(), kDescriptionCentreY - height / 2);
        description_->show(true);
    }
    // The fallback for an item that is neither for sale nor sold out nor full, such as the
    // crystal. AvailableForPurchase has to run before the frame tests, because it sets the sprite
    // they look at.
    sprite::Sprite* panel = noPurchaseText_;
    if (AvailableForPurchase(n)) {
        panel = purchaseText_;
    } else if (shownAtFrame(items_[n].soldOutFull, 0)) {
        panel = soldOutText_;
    } else if (shownAtFrame(items_[n].soldOutFull, 1)) {
        panel = fullText_;
    }
    for (sprite::Sprite* s : {purchaseText_, noPurchaseText_, fullText_, soldOutText_})
        showSprite(s, s == panel);
}

bool ShopDialog::mouseMove(window::Event* e) {
    // While the pop-up is open the card stays as it is, so moving over the items behind it changes
    // nothing.
    if (visible() && !(popUp_ && popUp_->visible())) {
        // The buttons are tested in the dialog's own coordinates, so its position is taken off the
        // event's.
        const int x = e->x - getX();
        const int y = e->y - getY();
        int under = -1;
        for (int n = 1; n <= kItems; ++n)
            if (items_[n].button && items_[n].button->hittestAndEnabled(x, y)) under = n;
        // The crystal is never offered, so its button stays hidden; its showcase still says what it is.
        if (sprite::ButtonSprite* crystal = items_[kCrystal].button; under < 0 && crystal) {
            const util::RectangleNM& cubby = crystal->getBounding();
            if (x >= cubby.x && x < cubby.x + cubby.width && y >= cubby.y && y < cubby.y + cubby.height)
                under = kCrystal;
        }
        // Compared with the shown item so that the text is wrapped and placed again only when the
        // pointer changes items, not at each move.
        if (under != shownItem_) ShowItemDescription(under);
    }
    return DialogSprite::mouseMove(e);
}

// ---- Presses
//
// Actions to the canvas: "exitshop"; "verifypurchase" followed by the price of an affordable item,
// which the canvas confirms before it calls PurchaseItem; "tooexpensive". A press on an item that is
// not for sale keeps the button's name. The pop-up's buttons stay with the shop.

int ShopDialog::mouseDown(window::Event* e) {
    if (!visible()) return DIALOG_MISS;
    if (!hittest(e->x, e->y)) return modal ? DIALOG_SWALLOWED : DIALOG_MISS;
    const int answer = DialogSprite::mouseDown(e);
    if (answer != DIALOG_BUTTON) return answer;
    // Copied first, because the branches below overwrite actionString while the name is still
    // being compared.
    const lang::String pressed = actionString;
    if (pressed.equals("buttonexit")) {
        actionString = "exitshop";
    } else if (pressed.startsWith(kItemButtonPrefix.data())) {
        // The digits after the prefix are the item number: "buttonshopitem12" gives 12. Without
        // digits atoi gives 0, which pressItem ignores.
        pressItem(std::atoi(pressed.substring(static_cast<int>(kItemButtonPrefix.size())).c_str()));
    } else if (pressed.equals("buttonhints")) {
        ShowHintPopup();
    } else if (pressed.equals("PopUpOk")) {
        showSprite(blackdrop_, false);
        // Emptied, so that closing the pop-up leaves no action for the canvas.
        actionString = lang::String();
    } else if (pressed.equals("PopUpNext")) {
        // Stops at the last page of the unbroken run, and its counterpart at page 1, so hintPage_
        // never names a page the player has not bought.
        if (hintPage_ < hintsBought()) ++hintPage_;
        ConfigureHintDialog();
    } else if (pressed.equals("PopUpPrev")) {
        if (hintPage_ > 1) --hintPage_;
        ConfigureHintDialog();
    }
    return DIALOG_BUTTON;
}

// Only quotes: nothing is paid here. An affordable item at 45 leaves "verifypurchase45" as the
// action, and the coins move when the canvas calls PurchaseItem.
void ShopDialog::pressItem(int n) {
    if (n < 1 || n > kItems) return;
    if (!AvailableForPurchase(n)) {
        play(kSoundRefused);
        return;
    }
    const int price = GetItemPrice(n);
    // Coins are unsigned and the price is signed, so both are widened; a plain comparison would
    // turn the price into an unsigned number. A price equal to the coins is affordable. userData_
    // cannot be null here, as AvailableForPurchase refuses without it.
    if (int64_t{price} <= int64_t{userData_->coins}) {
        selectedItem_ = n;
        quotedPrice_ = price;
        actionString = lang::String("verifypurchase") + price;
        play(kSoundAffordable);
    } else {
        actionString = "tooexpensive";
        play(kSoundRefused);
    }
}

// ---- Purchase

int ShopDialog::PurchaseItem() {
    const int n = selectedItem_;
    const int quoted = quotedPrice_;
    // Cleared before any test, so one press pays for at most one purchase: a second call finds -1
    // and changes nothing.
    selectedItem_ = -1;
    quotedPrice_ = -1;
    if (n < 1 || n > kItems || !userData_) return -1;
    const int price = GetItemPrice(n);
    // The confirmation came later than the press: the item, its price and the coins may have moved.
    if (!AvailableForPurchase(n) || price != quoted || int64_t{price} > int64_t{userData_->coins}) {
        play(kSoundRefused);
        return -1;
    }
    play(kSoundPaid);
    // Cannot wrap below zero, since the test above refused a price larger than the coins.
    userData_->coins -= static_cast<uint32_t>(price);
    // The sprite takes an int, so larger sums are shown as INT_MAX while the record keeps the true
    // amount. The number has to be set before UpdateCoinUI measures its width.
    setNumCoins(static_cast<int>(std::min<uint32_t>(userData_->coins, INT_MAX)));
    UpdateCoinUI();

    int16_t& count = userData_->itemCounts[n - 1];
    if (n == kHintPagesItem) {
        uint16_t* hints = userData_->hintFlags;
        // 0 records that buying has begun, which makes SetItemPrices raise the price page by page.
        count = 0;
        // With the last page but one owned, the last is next, even if an earlier one is missing.
        // Otherwise the first missing page is given: after pages 1 to 3 that is index 3, page 4.
        if (hints[kHintPages - 2] == 1 && hints[kHintPages - 1] != 1) {
            hints[kHintPages - 1] = 1;
        } else {
            int next = 0;
            while (next < kHintPages && hints[next] == 1) ++next;
            if (next < kHintPages) hints[next] = 1;
        }
        // Every page bought: the pages are sold out.
        if (hintsBought() == kHintPages) count = 1;
        ShowHintPopup();
    } else {
        // Lifts "never bought" to 0 first, so the first purchase gives a count of 1 whatever
        // negative number the record held.
        if (count < 0) count = 0;
        ++count;
    }

    if (userData_->trophyCounts[kShopTrophy] == 0) {
        int owned = 0;
        // A count of 0 still means bought before, so a used-up stock item counts as owned. The
        // trophy test above keeps the notice from being given twice.
        for (int i = 0; i < kItems; ++i) owned += userData_->itemCounts[i] >= 0;
        if (owned == kItemsForTrophy) {
            userData_->trophyCounts[kShopTrophy] = 1;
            announceShopTrophy();
        }
    }
    if (price == 0) {
        // Taking a free item ends its offer. Any price but 0 would do, as the UpdateItems call
        // below ends in SetItemPrices, which then writes the regular price; left at 0, the item
        // would stay free.
        setPrice(n, 1);
        showSprite(items_[n].freeMark, false);
        showSprite(items_[n].newMark, false);
    }
    UpdateItems();
    return n;
}

void ShopDialog::announceShopTrophy() {
    Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance;
    if (!exit_ || !canvas) return;
    // The destination is where the button already stands, so nothing moves on the screen; the
    // motion serves to carry the "showtrophy" notice to the canvas.
    exit_->setDestination(exit_->getX(), exit_->getY(), 1);
    lang::Ref<lang::String> notice =
        lang::Ref<lang::String>::adopt(new lang::String(numbered("showtrophy", kShopTrophy)));
    exit_->setNotify(canvas, notice.get());
}

void ShopDialog::play(int sound) {
    if (Tumbelo4Canvas::g_CanvasInstance) Tumbelo4Canvas::g_CanvasInstance->playAudio(sound);
}

// ---- Hint pages

void ShopDialog::ShowHintPopup() {
    if (!popUp_) return;
    showSprite(blackdrop_, true);
    popUp_->initialize(false);
    // Opens on the newest page, which after a purchase in order is the one just bought. 0 means no
    // page yet and selects the text that says so.
    hintPage_ = hintsBought();
    ConfigureHintDialog();
    popUp_->show(true);
}

void ShopDialog::ConfigureHintDialog() {
    if (!popUp_) return;
    popUp_->skinned = 1;
    // The skin of this shop's area, also when no first-visit notice set it during this showing.
    popUp_->SetMapNumber(shopNumber_);
    if (hintPage_ > 0) {
        popUp_->setTitle(text("STR_HINT") + "#" + hintPage_ + ":", false);
        popUp_->setText(text(numbered("HINT_", hintPage_)), false);
        ConfigureHintDialogScrollButtons();
    } else {
        popUp_->setTitle(text("STR_HINTS"), false);
        popUp_->setText(text("STR_NOHINTS"), false);
        hideAndDisable(popUpNext_);
        hideAndDisable(popUpPrev_);
    }
    // Placed after the text, so that the buttons sit on the bottom edge of the page they show and a
    // page of another height stays centred.
    sprite::ButtonSprite* sizing = popUpNext_ ? popUpNext_ : popUpPrev_;
    // Both buttons take their height on the page from the one found first, so they stand level. In
    // a pop-up 400 wide and 300 high, a button of 40 by 30 gets y = 300 - 30 - 41 = 229 and, as
    // the next button, x = 400 - 40 - 44 = 316.
    if (sizing) {
        const int y = popUp_->getHeight() - sizing->getHeight() - kPageButtonInsetY;
        if (popUpNext_)
            popUpNext_->setPosition(popUp_->getWidth() - popUpNext_->getWidth() - kPageButtonInsetX, y);
        if (popUpPrev_) popUpPrev_->setPosition(kPageButtonInsetX, y);
    }
    placePopUp();
    popUp_->SetMode(PopUpDialog::MODE_HINT_PAGES);
}

void ShopDialog::ConfigureHintDialogScrollButtons() {
    // Next needs a later bought page and previous an earlier one, so with a single page both are
    // hidden.
    if (hintPage_ < hintsBought()) {
        showAndEnable(popUpNext_);
    } else {
        hideAndDisable(popUpNext_);
    }
    if (hintPage_ >= 2) {
        showAndEnable(popUpPrev_);
    } else {
        hideAndDisable(popUpPrev_);
    }
}

// ---- Tooltips

lang::String ShopDialog::itemTooltip(int n) {
    // Items without a case here, such as the colour bombs, get an empty tooltip.
    switch (n) {
        case kCrystal:
            return text("ITEM_CRYSTAL");
        case kPause:
            return text("ITEM_PAUSE");
        case kPuzzleHint:
            return text("ITEM_PUZZLE_HINT");
        case kAvalancheSuperbomb:
            return text("ITEM_AVALANCHE_SUPERBOMB");
        case kSliderUnlock:
            return text("ITEM_UNLOCK_SLIDER");
        case kPouch:
            return text("ITEM_INVENTORY_POUCH");
        case kContinuousUnlock:
            return text("ITEM_UNLOCK_CONTINUOUS");
        case kCountdownUnlock:
            return text("ITEM_UNLOCK_COUNTDOWN");
        default:
            return lang::String();
    }
}

void ShopDialog::SetItemDescription(ShopItem* item, int n) {
    if (item) item->setDescription(itemTooltip(n));
}
