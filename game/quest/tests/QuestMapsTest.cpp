// The game's own maps, read from the container the build packs: every file is accepted by the
// readers, and every area can be played through its screen, each node reached on the screen where
// the player can press it, up to the area's exit.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/ButtonSprite.h"
#include "engine/RectButtonSprite.h"
#include "game/quest/Flag.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/tests/MapFixtures.h"

using lang::Ref;

namespace {

// Opens the container of the game's items once for both tests and closes it after the last, so
// each Player builds its map from the same open files.
class QuestMaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { mapfixtures::openContainer(QUENWICK_CONTAINER); }
    static void TearDownTestSuite() { closeResourceFiles(); }
};

// A player on an area map, pressing what is on the screen.
struct Player : mapfixtures::MapScreen {
    // Areas count from 1 and the profile's records from 0, so area 7 unlocks areaRecords[6]. The
    // unlock is written before initialize, which is handed the profile.
    explicit Player(int area) : area(area) {
        profile.areaRecords[area - 1].unlocked = 1;
        background = Ref<window::Image>::adopt(new window::Image(lang::String("+iBackground") + area));
        map->initialize(background.get(), lang::String(area), &profile, &options);
    }
    // Until nothing moves: the flag, the move, the scroll.
    void settle() {
        // Two more frames are run after everything has come to rest, and then the move and the
        // scroll are asked again, since either can start in those frames. The count ends a map
        // that never stops with a failure instead of a hang.
        for (int i = 0; i < 2000; ++i) {
            if (!map->isMovePending() && !map->isAutoScrolling() && !map->getFlag()->walking) {
                frames(2);
                if (!map->isMovePending() && !map->isAutoScrolling()) return;
            }
            frames(1);
        }
        ADD_FAILURE() << "area " << area << ": the map never came to rest";
    }
    bool onScreen(int node) {
        const auto [x, y] = centreOf(*map->getNode(node));
        return x >= 0 && x < 800 && y >= 0 && y < 600;
    }
    void click(int node) { pressOn(*map->getNode(node)); }
    // The flag stands on the current node, or as near as the last step of a walk leaves it.
    void expectFlagOnCurrentNode(const std::string& after) {
        const MapNodeSprite& node = *map->getNode(map->getCurrentNode());
        Flag& flag = *map->getFlag();
        // With a speed of 4 the flag may stand up to 4 pixels off; max keeps 1 pixel for rounding
        // when the speed is 0.
        const int slack = std::max(flag.getSpeed(), 1);
        EXPECT_NEAR(flag.getX() + flag.getWidth() / 2, node.centreX(), slack)
            << after << ": the flag is not on node " << map->getCurrentNode() + 1;
        EXPECT_NEAR(flag.getY() + flag.getHeight() / 2 + Flag::kAreaLift, node.centreY(), slack)
            << after << ": the flag is not on node " << map->getCurrentNode() + 1;
    }
    // Scrolls with the arrows until the node is on the screen, trying every way the arrows lead;
    // false when none does.
    bool bringIntoView(int node) {
        std::set<std::pair<int, int>> seen;
        return search(node, seen);
    }
    // Goes depth first through the map positions the arrows lead to. The one seen set is shared by
    // the whole search, so no position is explored twice and the recursion ends. On success the
    // map stays where the node is in view; on failure it is scrolled back to where the call began.
    bool search(int node, std::set<std::pair<int, int>>& seen) {
        if (onScreen(node)) return true;
        seen.insert({map->getX(), map->getY()});
        const int x = map->getX(), y = map->getY(), view = map->getScrollQuadrant();
        for (int a = 0; a < MapScrollViews::kArrows; ++a) {
            sprite::ButtonSprite* arrow = map->getScrollArrow(MapScrollViews::Arrow(a));
            if (!arrow->visible() || arrow->getState() == sprite::ButtonSprite::BUTTON_DISABLED) continue;
            // Arrows are placed relative to the map, so its position is added to reach screen
            // coordinates. x and y date from the start of the call, which holds for each arrow
            // only because the map is brought back after a failed branch.
            press(arrow->getX() + arrow->getWidth() / 2 + x, arrow->getY() + arrow->getHeight() / 2 + y);
            settle();
            if (!seen.count({map->getX(), map->getY()}) && search(node, seen)) return true;
            // Back to where this press started.
            if (area >= 7) {
                map->ScrollToQuadrant(view);
            } else {
                map->ScrollMapToLocation(x, y, 1000);
            }
            settle();
        }
        return false;
    }

    int area;
};

}  // namespace

TEST_F(QuestMaps, everyMapFileIsAcceptedAndTheWorldMapChainsTheTenAreas) {
    for (const char* name : {"WorldMap", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}) {
        std::vector<lang::Ref<Challenge>> records;
        MapHeader header;
        std::string error;
        ASSERT_TRUE(MapFiles::readMapData(MapFiles::dataItem(name), MapFiles::mostNodes(name), records,
                                          header, error))
            << name << ": " << error;
        ASSERT_FALSE(records.empty()) << name;
        std::vector<std::vector<int>> lists;
        // The readers of connections and flag paths are given the number of records, so the map
        // data has to be read first.
        ASSERT_TRUE(
            MapFiles::readConnections(MapFiles::connectionItem(name), int(records.size()), lists, error))
            << name << ": " << error;
        std::vector<FlagPathLine> paths;
        ASSERT_TRUE(MapFiles::readFlagPaths(MapFiles::flagPathItem(name), int(records.size()), paths, error))
            << name << ": " << error;
    }
    std::vector<lang::Ref<Challenge>> world;
    MapHeader header;
    std::string error;
    MapFiles::readMapData("+mapdata_WorldMap", MapFiles::kWorldMapNodes, world, header, error);
    EXPECT_EQ(world.size(), 10u);
}

TEST_F(QuestMaps, everyAreaCanBePlayedThroughFromItsStartToItsExit) {
    for (int area = 1; area <= 10; ++area) {
        SCOPED_TRACE("area " + std::to_string(area));
        Player p(area);
        ASSERT_GT(p.map->getNodeCount(), 0) << p.map->lastLoadError();
        EXPECT_TRUE(p.map->lastLoadError().empty()) << p.map->lastLoadError();
        p.map->show(true);
        // Stands in for the OK on the first visit's pop-up: backdrop and pop-up go, then the first
        // animation runs.
        p.map->ShowBlackDrop(false);
        Map::g_sprBigPopUp->show(false);
        p.map->ShowFirstAnimation();
        p.settle();
        bool exitOpened = false;
        for (int round = 0; round < 80; ++round) {
            // The first open node still to be played or visited.
            int target = -1;
            for (int i = 0; i < p.map->getNodeCount() && target < 0; ++i) {
                MapNodeSprite* n = p.map->getNode(i);
                if (!n->locked && !n->completed && n->type() <= NODE_CASINO && n->visible()) target = i;
            }
            // Comes before the check for a missing target, because there may be no open node while
            // the boulder stands, and the loop would end too early. One superbomb is put in the
            // profile, the avalanche gets 60 frames, and the nodes are looked at again.
            if (area == 5 && p.map->getNode(1)->completed && p.map->getIceBoulder() &&
                p.map->getIceBoulder()->visible()) {
                p.profile.itemCounts[ITEM_AVALANCHE_SUPERBOMB] = 1;
                p.map->StartAvalanche();
                p.frames(60);
                continue;
            }
            if (target < 0) break;
            ASSERT_TRUE(p.bringIntoView(target))
                << "node " << target + 1 << " cannot be brought onto the screen";
            // The first click only walks the flag to the node; a click on the node the flag stands
            // on launches it.
            if (p.map->getCurrentNode() != target) {
                p.click(target);
                ASSERT_EQ(p.map->getCurrentNode(), target) << "node " << target + 1 << " refused the click";
                p.settle();
                p.expectFlagOnCurrentNode("the click on node " + std::to_string(target + 1));
            }
            // The walk may have scrolled the map, so the node's place is checked again before the
            // second click.
            ASSERT_TRUE(p.onScreen(target))
                << "node " << target + 1 << " went off the screen: map at " << p.map->getX() << ","
                << p.map->getY() << " view " << p.map->getScrollQuadrant();
            p.click(target);
            ASSERT_EQ(std::string(p.map->actionString.c_str()), "LaunchChallenge" + std::to_string(target))
                << "node " << target + 1;
            // A shop or casino has no result to win, so the launch ends its round.
            if (p.map->getNode(target)->isShopOrCasino()) continue;
            p.profile.challengeRecords[area - 1][target].bestResult = 100;
            const bool deferred = p.map->CheckForGameParlorUnlock() || p.map->CheckForExplanation();
            if (deferred) {
                EXPECT_FALSE(p.map->RecordChallengeSuccess()) << "a deferred success must not open the exit";
            } else {
                // RecordChallengeSuccess stands first so that it is called for each win that is
                // not deferred; with exitOpened in front, || would skip it once the exit is open.
                exitOpened = p.map->RecordChallengeSuccess() || exitOpened;
            }
            Map::g_sprBigPopUp->show(false);
            p.map->ShowBlackDrop(false);
            p.settle();
            p.expectFlagOnCurrentNode("the win of node " + std::to_string(target + 1));
        }
        for (int i = 0; i < p.map->getNodeCount(); ++i) {
            MapNodeSprite* n = p.map->getNode(i);
            // Only types up to NODE_MIXED have to be completed, whereas the play above also takes
            // types up to NODE_CASINO.
            if (n->type() <= NODE_MIXED) {
                EXPECT_TRUE(n->completed) << "node " << i + 1 << " was never reached";
            }
        }
        EXPECT_EQ(p.profile.trophyCounts[area - 1], 1) << "the area-key trophy";
        // The last area has no exit to leave by, so its check ends here.
        if (area == 10) {
            EXPECT_EQ(p.map->GetEndNode(), nullptr);
            continue;
        }
        ASSERT_TRUE(exitOpened);
        const int exit = p.map->GetEndNode()->getIndex();
        ASSERT_TRUE(p.bringIntoView(exit));
        p.click(exit);
        p.settle();
        p.frames(12);
        EXPECT_EQ(p.canvas.count("movetonextworldmaparea"), 1);
    }
}
