// The maps as a player meets them on the game's container: the world map's progress lines, area 6
// played through by its own buttons up to the next area, and a picture of every map kept in
// build/screens/maps with a contact sheet beside it, to look at.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/NewFontSprite.h"
#include "engine/RectButtonSprite.h"
#include "game/canvas/tests/FlowFixture.h"
#include "game/quest/Flag.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/MapScrollViews.h"
#include "game/testing/ScreenBook.h"
#include "toolkit/Image.h"

namespace {

namespace fs = std::filesystem;

class MapScreens : public flowfixture::FlowCanvas {
protected:
    void SetUp() override {
        FlowCanvas::SetUp();
        canvas().setProfileName("Pia");
        named("profileinputprompt")->show(false);
    }

    // The screen as it stands now, into the book.
    void keep(ScreenBook& book, const std::string& name) {
        lang::Ref<window::Image> screen = game->render();
        const uint32_t* p = screen->getImageBuffer();
        std::vector<uint32_t> pixels(p, p + 800 * 600);
        for (uint32_t& px : pixels) px |= 0xFF000000u;
        EXPECT_TRUE(book.keep(name, pixels, 800, 600)) << name;
    }

    Map& worldMap() {
        auto* world = named<Map>("worldmapdlg");
        world->initialize(nullptr, "WorldMap", &profile(), &store());
        return *world;
    }

    // The area's map at rest, with no pop-up over it.
    void openArea(const std::string& area) {
        enterArea(area.c_str());
        frames(40);
        closePopUp();
        settle();
    }

    // Until the flag, the move and the scroll have stopped.
    void settle() {
        for (int i = 0; i < 3000; ++i) {
            if (!areaMap->isMovePending() && !areaMap->isAutoScrolling() && !areaMap->getFlag()->walking) {
                frames(3);
                return;
            }
            frames(1);
        }
        ADD_FAILURE() << "the map never came to rest";
    }

    void pressMiddle(sprite::Sprite& s, int offsetX, int offsetY) {
        game->press(offsetX + s.getX() + s.getWidth() / 2, offsetY + s.getY() + s.getHeight() / 2);
    }
    sprite::RectButtonSprite& clickArea(int node) { return *areaMap->getNode(node)->getRectButtonSprite(); }
    void pressNode(int node) { pressMiddle(clickArea(node), areaMap->getX(), areaMap->getY()); }
    void hoverNode(int node) {
        sprite::RectButtonSprite& c = clickArea(node);
        game->move(areaMap->getX() + c.getX() + c.getWidth() / 2,
                   areaMap->getY() + c.getY() + c.getHeight() / 2);
        frames(10);
    }
    bool onScreen(int node) {
        const int x = areaMap->getX() + clickArea(node).getX() + clickArea(node).getWidth() / 2;
        return x >= 0 && x < 800;
    }
    // Presses area 6's right arrow, as a player does, until the node is on the screen.
    bool scrollRightTo(int node) {
        for (int k = 0; k < 40 && !onScreen(node); ++k) {
            pressMiddle(*areaMap->getScrollArrow(MapScrollViews::ARROW_RIGHT), areaMap->getX(),
                        areaMap->getY());
            frames(2);
        }
        return onScreen(node);
    }
    void closePopUp() {
        if (!Map::g_sprBigPopUp->visible()) return;
        auto* ok = dynamic_cast<sprite::Sprite*>(Map::g_sprBigPopUp->getSpriteBase("PopUpOk"));
        ASSERT_NE(ok, nullptr);
        pressMiddle(*ok, Map::g_sprBigPopUp->getX(), Map::g_sprBigPopUp->getY());
        frames(20);
        EXPECT_FALSE(Map::g_sprBigPopUp->visible()) << "the pop-up's OK closes it";
    }
};

TEST_F(MapScreens, theWorldMapsProgressLinesOfEveryAreaFitTheWindow) {
    Map& world = worldMap();
    auto* text = dynamic_cast<sprite::NewFontSprite*>(world.getSpriteBase("areadescriptionfont"));
    ASSERT_NE(text, nullptr);
    for (int area = 1; area <= UserData::kAreas; ++area) {
        for (const bool open : {false, true}) {
            world.getNode(area - 1)->locked = !open;
            world.DisplayWorldMapAreaInfo(area);
            const util::RectangleNM& r = text->getBounding();
            EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= 800 && r.y + r.height <= 600)
                << "area " << area << (open ? " open" : " locked") << ": " << r.x << "," << r.y << " "
                << r.width << " x " << r.height;
        }
    }
}

// Every node opened by playing the one before, each pressed where the screen shows it, the map
// scrolled by its own arrow: the exit's sign then leads to the next area.
TEST_F(MapScreens, areaSixIsPlayedThroughByItsButtonsUpToTheNextArea) {
    profile().areaRecords[5].unlocked = 1;
    openArea("6");
    for (int round = 0; round < 60; ++round) {
        int target = -1;
        for (int i = 0; i < areaMap->getNodeCount() && target < 0; ++i) {
            MapNodeSprite* n = areaMap->getNode(i);
            if (!n->locked && !n->completed && n->type() <= NODE_CASINO && n->visible()) target = i;
        }
        if (target < 0) break;
        ASSERT_TRUE(scrollRightTo(target)) << "the right arrow does not bring node " << target + 1 << " on";
        if (areaMap->getCurrentNode() != target) {
            pressNode(target);
            settle();
            ASSERT_EQ(areaMap->getCurrentNode(), target) << "node " << target + 1 << " refused the press";
        }
        MapNodeSprite* n = areaMap->getNode(target);
        if (n->isShopOrCasino()) {
            n->SetCompleted();
            continue;
        }
        profile().challengeRecords[5][target].bestResult = 100;
        areaMap->RecordChallengeSuccess();
        frames(60);
        closePopUp();
        settle();
    }
    MapNodeSprite* exit = areaMap->GetEndNode();
    ASSERT_TRUE(exit && exit->visible()) << "the exit never opened";
    ASSERT_TRUE(scrollRightTo(exit->getIndex()));
    pressNode(exit->getIndex());
    settle();
    game->clearActions();
    pressNode(exit->getIndex());
    frames(30);
    EXPECT_EQ(actionsSeen("movetonextworldmaparea"), 1);
}

TEST_F(MapScreens, everyMapIsKeptAsAPicture) {
    const fs::path screens = fs::path(QUENWICK_BUILD_DIR) / "screens";
    ScreenBook book{screens / "maps"};
    const auto keep = [&](const std::string& name) { this->keep(book, name); };
    for (int a = 0; a < UserData::kAreas; ++a) {
        profile().areaRecords[a].unlocked = 1;
        for (ProgressRecord& r : profile().challengeRecords[a]) r.unlocked = 1;
    }
    canvas().switchState(2);
    frames(40);
    Map& world = worldMap();
    world.show(true);
    frames(10);
    world.DisplayWorldMapAreaInfo(1);
    frames(2);
    keep("world-map-with-a-status-and-the-start-button");

    for (int area = 1; area <= UserData::kAreas; ++area) {
        const std::string name = "area-" + std::to_string(area);
        openArea(std::to_string(area));
        keep(name);
        if (area == 1) {
            // The mini menu drops from its button.
            auto* menu = named<sprite::Sprite>("buttonminimenu");
            pressMiddle(*menu, 0, 0);
            frames(20);
            EXPECT_TRUE(shown("mapminimenudlg"));
            keep(name + "-mini-menu");
            pressMiddle(*menu, 0, 0);
            frames(20);
        }
        // The hover title of the casino, and of the lowest classic node.
        int casino = -1, lowClassic = -1;
        for (int i = 0; i < areaMap->getNodeCount(); ++i) {
            MapNodeSprite* n = areaMap->getNode(i);
            if (n->type() == NODE_CASINO) casino = i;
            if (n->type() == NODE_CLASSIC &&
                (lowClassic < 0 || n->centreY() > areaMap->getNode(lowClassic)->centreY()))
                lowClassic = i;
        }
        if (area <= 5) {
            hoverNode(lowClassic);
            keep(name + "-classic-title");
        }
        hoverNode(casino);
        keep(name + "-casino-title");
        if (area >= 6) {
            // The casino's enter button where its activation leaves the map.
            pressNode(casino);
            settle();
            keep(name + "-casino-enter-button");
        }
        if (area == 6) {
            // The far end, where the exit's sign stands beside the arrows.
            for (int k = 0; k < 40 && areaMap->getX() > 800 - areaMap->getWidth(); ++k) {
                areaMap->ScrollRight();
                frames(2);
            }
            keep(name + "-far-end");
        }
    }
    EXPECT_TRUE(book.writeContactSheet(screens / "maps-contact-sheet.png", "Tumbelo IV: the maps"));
}

}  // namespace
