/*
 * Checks what a map holds when its files are refused, when its name is no quest map, and when one
 * map object is initialised twice. The tests write the map files as text in a table keyed by item
 * name, hand them to an AreaMap and read the outcome through the map's getters. A refused file
 * must leave a map that can still be shown, asked and run for some frames. A second initialize
 * must keep nothing from the first area, neither children nor notices still to be sent.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/quest/tests/MapFixtures.h"

using mapfixtures::AreaMap;
using mapfixtures::NodeSpec;

namespace {

int childrenOfClass(Map& map, const char* name) {
    int n = 0;
    for (int i = 0; i < map.getChildCount(); ++i) n += map.elementAt(i)->typeof(name);
    return n;
}

}  // namespace

TEST(MapLoad, refusedFilesLeaveTheMapWithoutWhatTheyWouldHaveGiven) {
    std::map<std::string, std::string> files =
        mapfixtures::mapFiles("2", {{NODE_START, 100, 100}, {NODE_CLASSIC, 200, 100}}, {{2}, {1}});
    // The first line is a good connection and the second names node 7 of a two-node map. Node 1
    // ends up without neighbours, so one bad line discards the whole file.
    files["mapconn_2"] = "1 2\n2 7\n";
    AreaMap a(2, files);
    a.profile.areaRecords[1].unlocked = 1;
    a.initialize();
    EXPECT_EQ(a.map->getNodeCount(), 2);
    EXPECT_TRUE(a.node(1).neighbours.empty()) << "a refused connection file joins nothing";
    EXPECT_NE(a.map->lastLoadError().find("+mapconn_2 line 2"), std::string::npos) << a.map->lastLoadError();

    // Node 1 is complete but the last line breaks off after three values, and the good node is
    // dropped with it.
    files["mapdata_2"] = "1 1\n1 100 100 10 0 1 1 1 1 0 0 -1 -1 -1 -1 0 0 0 0 0 0 0 \"Start\"\n3 0 0";
    AreaMap b(2, files);
    b.initialize();
    EXPECT_EQ(b.map->getNodeCount(), 0);
    EXPECT_NE(b.map->lastLoadError().find("+mapdata_2 line 3"), std::string::npos) << b.map->lastLoadError();
    b.map->show(true);
    EXPECT_FALSE(b.map->RecordChallengeSuccess());
    EXPECT_FALSE(b.map->CheckForFailureHint());
    EXPECT_EQ(b.map->ActivateChallenge(0, true), nullptr);
    b.frames(10);
}

TEST(MapLoad, aNameThatIsNoQuestMapBuildsAnEmptyMapAndTouchesNoRecord) {
    // "3x" begins with this fixture's own area number, so a parse that stopped at the first
    // non-digit would load area 3.
    for (const char* name : {"0", "11", "3x", ""}) {
        AreaMap a(3, {{NODE_START, 100, 100}}, {{}});
        const UserData before = a.profile;
        a.map->initialize(a.background.get(), name, &a.profile, &a.options);
        EXPECT_EQ(a.map->getAreaNumber(), -1) << name;
        EXPECT_EQ(a.map->getNodeCount(), 0);
        a.map->show(true);
        EXPECT_FALSE(a.map->RecordChallengeSuccess());
        a.map->GiveEasterCoin(true, 0, 0);
        a.frames(5);
        EXPECT_EQ(a.profile.coins, before.coins) << name;
        EXPECT_EQ(std::memcmp(a.profile.mapScrollState, before.mapScrollState, sizeof before.mapScrollState),
                  0);
    }
}

TEST(MapLoad, reinitialisingForAnotherAreaRemovesWhatTheNewOneHasNot) {
    std::map<std::string, std::string> files = mapfixtures::mapFiles(
        "5", {{NODE_START, 100, 100}, {NODE_CLASSIC, 200, 100}, {NODE_CLASSIC, 300, 100}},
        {{2}, {1, 3}, {2}});
    for (const auto& [item, text] :
         mapfixtures::mapFiles("1", {{NODE_START, 100, 100}, {NODE_CLASSIC, 300, 300}}, {{2}, {1}}))
        files[item] = text;
    AreaMap a(5, files);
    a.initialize();
    EXPECT_NE(a.map->getIceBoulder(), nullptr);
    EXPECT_EQ(childrenOfClass(*a.map, "MapNodeSprite"), 3);
    sprite::ButtonSprite* arrow = a.map->getScrollArrow(MapScrollViews::ARROW_LEFT);
    const int held = arrow->refCount();
    // The map object stays the same; the new name makes the second initialize load area 1.
    a.name = "1";
    a.initialize();
    EXPECT_EQ(arrow->refCount(), held) << "the children made once are added again without a reference more";
    EXPECT_EQ(a.map->getIceBoulder(), nullptr);
    EXPECT_EQ(a.map->getSnow(), nullptr);
    // Had the three old sprites stayed, there would be five here.
    EXPECT_EQ(childrenOfClass(*a.map, "MapNodeSprite"), 2);
    EXPECT_EQ(childrenOfClass(*a.map, "Flag"), 1) << "one flag";
    EXPECT_EQ(childrenOfClass(*a.map, "RectButtonSprite"), 2);
    EXPECT_EQ(a.map->elementAt(0), a.map->getBackground()) << "the background stays the lowest child";
    EXPECT_EQ(a.map->getCurrentNode(), -1);
}

TEST(MapLoad, aRebuiltMapHearsNothingItsKeptSpritesWereToTellOfTheOldOne) {
    // The flag reaches the exit, and one frame later tells the canvas to leave for the world map.
    for (const bool rebuilt : {false, true}) {
        SCOPED_TRACE(rebuilt ? "rebuilt" : "kept");
        AreaMap a(1, {{NODE_START, 100, 300}, {NODE_CLASSIC, 200, 300}, {NODE_EXIT, 300, 300}},
                  {{2}, {1, 3}, {2}});
        // Opened and won records let the flag go straight to the exit at index 2.
        for (const int n : {2, 3}) {
            a.record(n).unlocked = 1;
            a.record(n).bestResult = 1;
        }
        a.initialize();
        a.map->show(true);
        a.frames(2);
        ASSERT_NE(a.map->ActivateChallenge(2, false), nullptr);
        a.frames(1);
        if (rebuilt) {
            a.initialize();
            a.map->show(true);
        }
        a.frames(10);
        EXPECT_EQ(a.canvas.count("movetonextworldmaparea"), rebuilt ? 0 : 1);
    }
}
