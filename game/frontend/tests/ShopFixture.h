#pragma once
// A shop on a small hand-made layout over the canvas's real press routing: every child the shop binds,
// its hint pop-up with texts of a fixed measure, a profile record, and string items whose texts name
// their keys ("[HINT_3]"), so that a test can press items by place and read what the shop shows.

#include <gtest/gtest.h>

#include <string>

#include "engine/AnimateSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/UserData.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/tests/ProfileOptionsFixtures.h"

// A text field 10 pixels a character wide and 20 a line high, with a line for every 30 characters,
// so that layouts can be checked to the pixel without a font.
struct MeasuredText : sprite::NewFontSprite {
    util::RectangleNM& getBounding() override {
        const int length = getText().length();
        const int lines = length == 0 ? 0 : 1 + (length - 1) / 30;
        const int width = 10 * std::min(length, 30);
        box = util::RectangleNM(getAlignment() == 1 ? getX() - width / 2 : getX(), getY(), width, 20 * lines);
        return box;
    }
    void wrapToWidth(int width) override { wrappedAt = width; }
    util::RectangleNM box;
    int wrappedAt = -1;
};

class ShopFixture : public ::testing::Test {
public:
    // Item n's button: 60 x 60 on a grid of five columns, 100 pixels apart, from (300, 60).
    static int itemX(int n) { return 300 + (n - 1) % 5 * 100; }
    static int itemY(int n) { return 60 + (n - 1) / 5 * 100; }
    static constexpr int kPopUpWidth = 400, kPopUpHeight = 200;

protected:
    // The string items stand at the head of the container chain for the suite (the head alone is
    // searched), and are closed after it.
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Opens the shop of the map name as the canvas does: the record, the name, the coins, show.
    void open(const char* mapName);
    void open(int shop) { open(std::to_string(shop).c_str()); }
    void close() { shop_->show(false); }
    // A press through the canvas's routing on item n's button, on a named child of the shop or of
    // its pop-up; the action the dispatcher received ("" for none).
    std::string pressItem(int n);
    std::string press(const char* child);
    // Waits out the first-visit notice's dimmed OK and presses it.
    void dismissNotice();
    // The pointer over item n (-1: over nothing).
    void hover(int n);
    // Renders n frames of the canvas, as the render thread does.
    void step(int n = 1);
    // The confirmation of the canvas's dialog: what "bpurchaseyes" does.
    int confirm() { return shop_->PurchaseItem(); }

    sprite::SpriteBase* child(const char* name) const { return shop_->getSpriteBase(name); }
    sprite::SpriteBase* child(const char* prefix, int n) const;
    bool shown(const char* name) const;
    bool shown(const char* prefix, int n) const { return child(prefix, n) && child(prefix, n)->visible(); }
    int price(int n) { return shop_->GetItemPrice(n); }
    // "sold out", "full" or "" by the item's mark.
    std::string mark(int n) const;
    int16_t count(int n) const { return record_.itemCounts[n - 1]; }
    std::string popUpTitle() const;
    std::string popUpText() const;
    sprite::ButtonSprite* popUpButton(const char* name) const;
    // Sounds played since the last call.
    std::vector<int> sounds();

    lang::Ref<frontend_fixtures::RecordingCanvas> canvas_;
    lang::Ref<ShopDialog> shop_;
    lang::Ref<MeasuredText> description_;
    UserData record_;
};
