// The screens a new player meets in the first minutes, each reached on the game's own canvas, held to
// the layout rules as it stands and kept for a person to look at: in build/screens/tour, and all of
// them on build/content-out/tour-contact-sheet.png.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/tests/PlayFixture.h"
#include "game/frontend/HighScoreSprite.h"
#include "game/frontend/ShopDialog.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/quest/TrophyRoom.h"
#include "game/testing/LayoutCheck.h"
#include "game/testing/ScreenBook.h"
#include "toolkit/Image.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = QUENWICK_BUILD_DIR;
constexpr int kTrophyPurist = 15;

std::string contentFile(const char* name) {
    std::ifstream in(std::string(QUENWICK_CONTENT_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool overlap(const util::RectangleNM& a, const util::RectangleNM& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class ScreenTour : public PlayTest {
protected:
    void TearDown() override {
        book.writeContactSheet(kBuild / "content-out" / "tour-contact-sheet.png",
                               "Tumbelo IV: the first screens a player meets");
    }

    // A fresh canvas, the first profile named and the start menu gone.
    void restart() {
        game.reset();
        SetUp();
        canvas().startMenu->show(false);
        for (const char* name : {"profileinputprompt", "blackdrop"}) named(name)->show(false);
    }
    sprite::SpriteBase* named(const char* name) { return canvas().getSpriteBase(name); }
    template <class T>
    T* named(const char* name) {
        return dynamic_cast<T*>(canvas().getSpriteBase(name));
    }
    // A game in play with its console laid out, as the start actions leave it.
    void play(int mode, bool quest) {
        startPlaying(mode, quest);
        canvas().showGameArea(true, true);
    }
    void act(const char* action, lang::Object* sender = nullptr) {
        canvas().handleAction(sender, lang::String(action));
    }

    // The screen as it stands, held to the layout rules, then kept under name.
    void keep(const std::string& name) {
        game->step(2);
        const std::vector<std::string> problems = checkLayout(*game, rules, strings);
        for (const std::string& problem : problems) ADD_FAILURE() << name << ": " << problem;
        lang::Ref<window::Image> screen = game->render();
        const int stride = screen->getImageBufferWidth() / 4;
        std::vector<uint32_t> pixels;
        for (int y = 0; y < screen->getHeight(); ++y)
            for (int x = 0; x < screen->getWidth(); ++x)
                pixels.push_back(screen->getImageBuffer()[size_t(y) * stride + x] | 0xFF000000u);
        EXPECT_TRUE(book.keep(name, pixels, screen->getWidth(), screen->getHeight())) << name;
    }

    // The middle of a dialog's child, in the window.
    void pressChild(sprite::DialogSprite& dialog, const char* child) {
        auto* s = dynamic_cast<sprite::Sprite*>(dialog.getSpriteBase(child));
        ASSERT_NE(s, nullptr) << child;
        game->press(dialog.getX() + s->getX() + s->getWidth() / 2, dialog.getY() + s->getY() + s->getHeight() / 2);
    }

    const LayoutRules rules = LayoutRules::parse(contentFile("layout.txt"), "content/layout.txt");
    const StringsWithPrefix strings = stringsOfContainer(CanvasHarness::kContainer);
    ScreenBook book{kBuild / "screens" / "tour"};
};

TEST_F(ScreenTour, theFirstScreensKeepTheirLayout) {
    // A countdown's end: its figures stay clear of the game-over banner.
    restart();
    ASSERT_NO_FATAL_FAILURE(play(MODE_COUNTDOWN, false));
    board().stats.presses = 40;
    board().stats.misses = 3;
    board().stats.quickPresses = 12;
    // The clock ran out: the statistics, then the game over they lead to.
    board().gameState = STATE_LEVEL_END_DELAY;
    board().frameCountdown = 1;
    game->step();
    ASSERT_EQ(board().gameState, STATE_COUNTDOWN_STATS);
    act("STATSDONE");
    ASSERT_EQ(board().gameState, STATE_GAME_OVER);
    game->step(2);
    auto* figures = named<sprite::NewFontSprite>("levelstats");
    auto* banner = named<sprite::Sprite>("gameover");
    ASSERT_TRUE(figures->visible() && banner->visible());
    EXPECT_FALSE(overlap(util::RectangleNM(figures->getBounding()), util::RectangleNM(banner->getBounding())))
        << "the banner hides the figures";
    keep("countdown-game-over");

    // The in-game menus, over the paused game, with no ribbon sticking out behind them.
    for (const bool quest : {false, true}) {
        restart();
        ASSERT_NO_FATAL_FAILURE(play(MODE_CLASSIC, quest));
        act("bmenu");
        EXPECT_FALSE(named("pausing")->visible());
        keep(quest ? "quest-menu" : "in-game-menu");
    }

    // The tray's tooltip, beside the slot under the pointer.
    canvas().getUserData()->itemCounts[ITEM_SCRAMBLE] = 2;
    act("bcancel", named("questmenu"));
    canvas().PopulatePowerupTray();
    sprite::Sprite* slot = canvas().tray.get(2);
    game->move(slot->getX() + slot->getWidth() / 2, slot->getY() + slot->getHeight() / 2);
    ASSERT_TRUE(canvas().shopItemSprite->visible());
    keep("tray-tooltip");

    // The area map's mini menu.
    restart();
    canvas().areaName = "1";
    canvas().switchState(3);
    for (const char* name : {"mapbigpopupdlg", "popupdlg"}) named(name)->show(false);
    named("mapminimenudlg")->show(true);
    keep("mini-menu");

    // The trophy room, pointed at a trophy whose description takes two lines.
    restart();
    auto* room = named<TrophyRoom>("trophyroom");
    canvas().getUserData()->trophyCounts[kTrophyPurist - 1] = 1;
    room->profile = canvas().getUserData();
    room->show(true);
    room->ShowTrophyDescription(kTrophyPurist);
    keep("trophy-room");

    // The profile list's question before a player is deleted.
    restart();
    auto* list = named<sprite::DialogSprite>("profilelist");
    list->show(true);
    pressChild(*list, "delete");
    ASSERT_TRUE(list->getSpriteBase("profileConfirm")->visible());
    keep("delete-player");

    // The empty high-score table.
    restart();
    auto* scores = named<HighScoreSprite>("hscores");
    scores->setMode("M6");
    named("blackdrop")->show(true);
    scores->show(true);
    keep("empty-high-scores");

    // The shop of the last area with the slider mode bought, pointed at the crystal.
    restart();
    UserData& profile = *canvas().getUserData();
    profile.coins = 480;
    profile.itemCounts[ITEM_SLIDER_UNLOCK] = 1;
    for (int n = 2; n <= ShopDialog::kItems; ++n) profile.shopItemFlags[n - 1] = 1;
    auto* shop = named<ShopDialog>("shopdlg");
    shop->setUserData(&profile);
    shop->update("10");
    shop->show(true);
    shop->getPopUp()->show(false);
    named("blackdrop")->show(false);
    EXPECT_FALSE(shop->getSpriteBase("padlock17")->visible()) << "a bought unlock has opened";
    auto* crystal = dynamic_cast<sprite::Sprite*>(shop->getSpriteBase("buttonshopitem1"));
    game->move(crystal->getX() + crystal->getWidth() / 2, crystal->getY() + crystal->getHeight() / 2);
    EXPECT_EQ(shop->getShownItem(), 1) << "the crystal says what it is";
    keep("shop-bought-unlock-and-crystal");

    // A casino: its description, then a round played to its end.
    restart();
    auto* casino = named<CasinoDialog>("casinodlg");
    canvas().getUserData()->coins = 1000;
    casino->setUserData(canvas().getUserData());
    casino->update(1);
    casino->show(true);
    keep("casino-description");
    pressChild(*casino, "bdescriptionok");
    pressChild(*casino, "buttonplay");
    for (int i = 0; i < 2000 && casino->isPlaying(); ++i) game->step();
    ASSERT_FALSE(casino->isPlaying());
    game->step(60);
    ASSERT_TRUE(casino->getSpriteBase("buttonplay")->visible()) << "Play Again";
    keep("casino-play-again");
}

}  // namespace
