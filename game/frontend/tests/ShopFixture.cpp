/*
 * Builds a shop dialog with named children on a recording canvas and gives tests short ways to
 * open it, press it and read it. The suite setup writes the string items to a container and chains
 * it for lookups; each test's setup then lays out the children, binds them through setData and
 * adds the shop to the canvas. The shop stays hidden until open hands it the profile record and
 * shows it. Presses and pointer moves go through the canvas, which collects actions and sounds
 * that the helpers clear or drain, so that a result belongs to one step of a test.
 */
#include "game/frontend/tests/ShopFixture.h"

#include <unistd.h>

#include <filesystem>

#include "corelib/lang/Lock.h"
#include "corelib/lang/ResourceFile.h"
#include "game/frontend/ShopItem.h"
#include "tools/container/ContainerWriter.h"

using frontend_fixtures::makeButton;
using frontend_fixtures::makeDialog;
using frontend_fixtures::makeSprite;
using frontend_fixtures::SubFile;
using lang::Ref;

namespace {

// The keys the shop fetches; each item's text is its key in brackets.
std::vector<std::string> stringKeys() {
    std::vector<std::string> keys = {"FIRST_SHOP_VISIT_TITLE",
                                     "FIRST_SHOP_VISIT_TEXT",
                                     "NEW_SHOP_VISIT_TITLE",
                                     "NEW_SHOP_VISIT_TEXT",
                                     "STR_HINT",
                                     "STR_HINTS",
                                     "STR_NOHINTS",
                                     "ITEM_CRYSTAL",
                                     "ITEM_PAUSE",
                                     "ITEM_PUZZLE_HINT",
                                     "ITEM_AVALANCHE_SUPERBOMB",
                                     "ITEM_UNLOCK_SLIDER",
                                     "ITEM_INVENTORY_POUCH",
                                     "ITEM_UNLOCK_CONTINUOUS",
                                     "ITEM_UNLOCK_COUNTDOWN"};
    // Item and hint numbers start at 1, in the keys as in the children's names.
    for (int n = 1; n <= ShopDialog::kItems; ++n) keys.push_back("ITEM_DESC_" + std::to_string(n));
    for (int page = 1; page <= ShopDialog::kHintPages; ++page) keys.push_back("HINT_" + std::to_string(page));
    return keys;
}

// The frames are stacked in one column: a 30 x 30 sprite of 8 frames gets a strip 30 wide and 240
// high.
Ref<sprite::AnimateSprite> makeFramed(int x, int y, int width, int height, int frames) {
    Ref<window::Image> strip = fixtures::solid(width, height * frames, 0xFF80C040);
    Ref<sprite::AnimateSprite> s =
        Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(strip.get(), 1, frames));
    s->setPosition(x, y);
    return s;
}

// Digits 10 pixels wide.
Ref<sprite::NumberSprite> makeNumber(int x, int y, int alignment) {
    Ref<window::Image> strip = fixtures::solid(150, 20, 0xFFFFFFFF);
    fixtures::Record record({strip.get()}, {x, y, alignment});
    Ref<sprite::NumberSprite> s = Ref<sprite::NumberSprite>::adopt(new sprite::NumberSprite);
    s->init(record.images, record.ints);
    return s;
}

}  // namespace

void ShopFixture::SetUpTestSuite() {
    // Files chained by an earlier suite are closed first, so that this one's container becomes the
    // head.
    closeResourceFiles();
    std::vector<ContainerEntry> items;
    for (const std::string& key : stringKeys()) {
        // The last hint is long enough to make the pop-up grow.
        const std::string padding = key == "HINT_7" ? " " + std::string(90, 'x') : "";
        // "[HINT_7]" with its padding is 99 characters, which MeasuredText counts as 1 + 98 / 30 =
        // 4 lines; the other hints, such as "[HINT_1]", fit on one.
        items.push_back({key, TextItem("[" + key + "]" + padding)});
    }
    // The process id keeps test processes running side by side from writing the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("shop-strings-" + std::to_string(::getpid()) + ".bin"))
            .string();
    std::string error;
    // A failed write leaves the function here, before anything tries to open the container.
    ASSERT_TRUE(WriteContainer(path, items, &error)) << error;
    Ref<lang::ResourceFile> file = Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(path.c_str()));
    std::filesystem::remove(path);  // the container keeps its open file
    chainResourceFile(file.get());
}

void ShopFixture::TearDownTestSuite() {
    closeResourceFiles();
}

void ShopFixture::SetUp() {
    canvas_ = Ref<frontend_fixtures::RecordingCanvas>::adopt(new frontend_fixtures::RecordingCanvas);
    shop_ = makeDialog<ShopDialog>(0, 0, 800, 600);
    shop_->show(false);
    SubFile names;
    auto put = [&](const std::string& name, sprite::SpriteBase* s) { names.put(*shop_, name.c_str(), s); };

    put("backdrop", makeSprite(0, 0, 800, 600).get());
    for (int n = 1; n <= ShopDialog::kItems; ++n) {
        const std::string k = std::to_string(n);
        // Item 7, for example, stands in the second column of the second row, at (400, 160).
        const int x = itemX(n), y = itemY(n);
        // The item buttons are shop items without a tooltip, as the game's data file makes them.
        Ref<window::Image> plate = fixtures::solid(180, 60, 0xFF3060C0);
        // The plate is 180 wide for three frames side by side, which makes the button 60 x 60, the
        // size that pressItem and hover count on.
        fixtures::Record record({plate.get()}, {x, y, 3, 1, 1, 0, 2, 1});
        Ref<ShopItem> button = Ref<ShopItem>::adopt(new ShopItem);
        button->init(record.images, record.ints);
        put("buttonshopitem" + k, button.get());
        // One frame for each item, so that the frame can tell which item is shown.
        put("shopitem" + k, makeFramed(x + 5, y + 5, 50, 50, ShopDialog::kItems).get());
        put("shopcoin" + k, makeSprite(x, y + 62, 12, 12).get());
        // The price starts 2 pixels right of the 12-pixel coin, both just below the button.
        put("shopprice" + k, makeNumber(x + 14, y + 62, 1).get());
        put("free" + k, makeSprite(x, y + 62, 40, 12).get());
        put("new" + k, makeSprite(x + 40, y, 20, 10).get());
        // mark() reads the two frames: 0 is "sold out", the other "full".
        put("soldoutfull" + k, makeFramed(x, y + 20, 60, 20, 2).get());
    }
    put("pouchnums", makeFramed(0, 0, 10, 10, 5).get());
    // Kept in a member as well, so that a test can read its measure and the width it was wrapped
    // to.
    description_ = Ref<MeasuredText>::adopt(new MeasuredText);
    description_->setPosition(150, 0);
    put("itemdescription", description_.get());
    put("shopitempreview", makeFramed(100, 30, 80, 80, ShopDialog::kItems).get());
    for (const char* text :
         {"shoppurchasetext", "shopnopurchasetext", "shopinventoryfulltext", "shopinventorysoldouttext"})
        put(text, makeSprite(40, 300, 200, 20).get());
    put("coinsicon", makeFramed(0, 0, 30, 30, 8).get());
    put("coinsiconx", makeSprite(0, 0, 12, 10).get());
    put("coins", makeNumber(0, 0, 1).get());
    put("buttonexit", makeButton(700, 540, 80, 40).get());
    put("buttonhints", makeButton(20, 540, 80, 40).get());
    put("blackdrop", makeSprite(0, 0, 800, 600).get());

    // The pop-up last, so that it lies over everything.
    Ref<PopUpDialog> popUp = makeDialog<PopUpDialog>(0, 0, kPopUpWidth, kPopUpHeight);
    // The pop-up has its own name table because its children belong to it and not to the shop;
    // press() therefore looks in both places.
    SubFile popUpNames;
    for (const char* text : {"title", "text", "textsmall"})
        popUpNames.put(*popUp, text, Ref<MeasuredText>::adopt(new MeasuredText).get());
    popUpNames.put(*popUp, "PopUpOk", makeButton(0, 0, 100, 30).get());
    popUpNames.put(*popUp, "PopUpNext", makeButton(0, 0, 40, 30).get());
    popUpNames.put(*popUp, "PopUpPrev", makeButton(0, 0, 40, 30).get());
    // The pop-up gets its children before it joins the shop's table, so it is complete when the
    // shop is bound.
    popUp->setData(popUpNames);
    put("hintdialog", popUp.get());

    // Bound only after the last put, when the table holds every child.
    shop_->setData(names);
    canvas_->addSprite("shopdlg", shop_.get(), -1);
    record_.coins = 1000;
}

void ShopFixture::TearDown() {
    shop_.reset();
    canvas_.reset();
}

void ShopFixture::open(const char* mapName) {
    // The canvas's lock is held over the whole sequence, so that another thread taking it cannot
    // meet a half-opened shop.
    lang::Lock lock(*canvas_);
    shop_->setUserData(&record_);
    shop_->update(mapName);
    shop_->setNumCoins(static_cast<int>(record_.coins));
    shop_->show(true);
}

sprite::SpriteBase* ShopFixture::child(const char* prefix, int n) const {
    return shop_->getSpriteBase((prefix + std::to_string(n)).c_str());
}

bool ShopFixture::shown(const char* name) const {
    // False for a missing child as well as a hidden one, so a false result does not prove that the
    // name exists.
    sprite::SpriteBase* s = child(name);
    return s && s->visible();
}

std::string ShopFixture::mark(int n) const {
    // No mark, or a hidden one, reads as ""; the frame counts only while the mark is visible.
    auto* s = dynamic_cast<sprite::AnimateSprite*>(child("soldoutfull", n));
    if (!s || !s->visible()) return "";
    return s->getFrame() == 0 ? "sold out" : "full";
}

std::string ShopFixture::pressItem(int n) {
    // Without this an action left from an earlier press would be returned when this one causes
    // none.
    canvas_->actions.clear();
    // 30 pixels in from the corner is the middle of the 60 x 60 button: item 7 is pressed at (430,
    // 190).
    canvas_->press(itemX(n) + 30, itemY(n) + 30);
    return canvas_->actions.empty() ? "" : canvas_->actions.back();
}

std::string ShopFixture::press(const char* name) {
    auto* s = dynamic_cast<sprite::Sprite*>(child(name));
    int dx = 0, dy = 0;
    if (!s) {
        // The shop's own children come first. A pop-up button is placed relative to the pop-up, so
        // the pop-up's position is added; the shop lies at (0, 0) and needs no offset.
        s = popUpButton(name);
        dx = shop_->getPopUp()->getX();
        dy = shop_->getPopUp()->getY();
    }
    if (!s) {
        // ADD_FAILURE marks the test as failed but does not leave the function, hence the return
        // before s is used.
        ADD_FAILURE() << "no child " << name;
        return "";
    }
    canvas_->actions.clear();
    // The press lands in the child's middle: "buttonexit" at (700, 540), 80 x 40, is pressed at
    // (740, 560).
    canvas_->press(dx + s->getX() + s->getWidth() / 2, dy + s->getY() + s->getHeight() / 2);
    return canvas_->actions.empty() ? "" : canvas_->actions.back();
}

void ShopFixture::dismissNotice() {
    // One frame beyond the delay, so that OK is no longer dimmed when pressed.
    step(PopUpDialog::okDelayOfMode(PopUpDialog::MODE_EXPLANATION) + 1);
    // The pop-up is expected to close by itself, without an action reaching the canvas.
    EXPECT_EQ(press("PopUpOk"), "");
    EXPECT_FALSE(shop_->getPopUp()->visible());
}

void ShopFixture::hover(int n) {
    // Zero or less gives (5, 5), left of and above the item grid that starts at (300, 60).
    const int x = n > 0 ? itemX(n) + 30 : 5;
    const int y = n > 0 ? itemY(n) + 30 : 5;
    canvas_->route(*fixtures::inputEvent(window::Event::MOUSE_MOVE, x, y));
}

void ShopFixture::step(int n) {
    for (int i = 0; i < n; ++i) canvas_->nextFrame();
}

std::string ShopFixture::popUpTitle() const {
    auto* t = dynamic_cast<sprite::NewFontSprite*>(shop_->getPopUp()->getSpriteBase("title"));
    return t ? t->getText().c_str() : "";
}

std::string ShopFixture::popUpText() const {
    // A hidden body text reads as "", while popUpTitle does not look at visibility.
    auto* t = dynamic_cast<sprite::NewFontSprite*>(shop_->getPopUp()->getSpriteBase("text"));
    return t && t->visible() ? t->getText().c_str() : "";
}

sprite::ButtonSprite* ShopFixture::popUpButton(const char* name) const {
    return dynamic_cast<sprite::ButtonSprite*>(shop_->getPopUp()->getSpriteBase(name));
}

std::vector<int> ShopFixture::sounds() {
    std::vector<int> played;
    // The swap leaves the canvas's list empty, so the next call returns only newer sounds.
    played.swap(canvas_->sounds.played);
    return played;
}
