/*
 * Builds maps from small generated files and checks the moving decoration each tested area gets:
 * how many sprites, where they start, how they stack and when the next event is due. A test
 * constructs an AreaMap, changes options if needed, calls initialize() and then steps frames,
 * because the countdown moves with the frames. Constructing an AreaMap replaces the one open
 * container, so each map here is initialized before the next is constructed.
 */
#include <gtest/gtest.h>

#include "engine/MagnifySprite.h"
#include "engine/RandomSource.h"
#include "game/quest/RainSprite.h"
#include "game/quest/tests/MapFixtures.h"

using mapfixtures::AreaMap;

namespace {

AreaMap plain(int area, int width = 800, int height = 600) {
    return AreaMap(area, {{NODE_START, 100, 300}}, {{}}, width, height);
}

// The index stands for stacking order, a later child lying above an earlier one. A sprite that is
// not a child gives -1, which fails a check for an index above 0.
int childIndex(Map& map, sprite::SpriteBase* child) {
    for (int i = 0; i < map.getChildCount(); ++i)
        if (map.elementAt(i) == child) return i;
    return -1;
}

// Needs a map whose build made the bubbles, since getBubble() gives null in an area without them.
int visibleBubbles(AreaMap& a) {
    int n = 0;
    for (int i = 0; i < Map::kBubbles; ++i) n += a.map->getBubble(i)->visible();
    return n;
}

}  // namespace

TEST(MapAmbient, areaThreesBubblesRiseInClustersAndWaitForHiddenOnes) {
    AreaMap a = plain(3);
    a.initialize();
    EXPECT_EQ(a.map->getAmbientCountdown(), 1);
    EXPECT_EQ(visibleBubbles(a), 0);
    a.frames(1);
    const int first = visibleBubbles(a);
    EXPECT_GE(first, 3) << "the first cluster comes on the first visible frame";
    EXPECT_LE(first, 5);
    EXPECT_GE(a.map->getAmbientCountdown(), 20);
    EXPECT_LE(a.map->getAmbientCountdown(), 50);

    // Leaves at most the last two bubbles hidden, fewer than the three a cluster needs, so the
    // direct call below has to take the retry branch.
    for (int i = 0; i < Map::kBubbles - 2; ++i) a.map->getBubble(i)->show(true);
    a.map->CreateBubbleCluster();
    EXPECT_EQ(a.map->getAmbientCountdown(), 20) << "too few hidden bubbles: try again in 20 frames";
    a.map->show(false);
    EXPECT_EQ(visibleBubbles(a), 0) << "hiding the map hides the bubbles";
}

TEST(MapAmbient, eachAreaBuildsItsOwnLife) {
    AreaMap clouds = plain(4);
    clouds.initialize();
    ASSERT_NE(clouds.map->getCloud(0), nullptr);
    EXPECT_TRUE(clouds.map->getCloud(0)->visible());
    EXPECT_LE(clouds.map->getCloud(0)->getX(), 300) << "the first cloud starts on the map";
    EXPECT_EQ(clouds.map->getCloud(1)->getX(), -clouds.map->getCloud(1)->getWidth())
        << "the second left of it";

    AreaMap fuses = plain(7, 800, 1200);
    fuses.initialize();
    for (int k = 0; k < Map::kFuses; ++k) {
        EXPECT_TRUE(fuses.map->getFuse(k)->visible());
        EXPECT_EQ(fuses.map->getFuse(k)->getFrame(), k) << "the fuses burn out of step";
    }
    EXPECT_EQ(fuses.map->getFuse(4)->getY(), 806);

    AreaMap snow = plain(5);
    snow.initialize();
    ASSERT_NE(snow.map->getSnow(), nullptr);
    EXPECT_EQ(snow.map->getSnow()->flakeCount(), RainSprite::kFlakes);
    AreaMap noSnow = plain(5);
    // Must be set before initialize(), which hands the options to the map.
    noSnow.options.specialFX = 0;
    noSnow.initialize();
    noSnow.map->show(true);
    EXPECT_EQ(noSnow.map->getSnow(), nullptr) << "effects off: no snow, and showing makes none";

    AreaMap none = plain(1);
    none.initialize();
    EXPECT_EQ(none.map->getCloud(0), nullptr);
    EXPECT_EQ(none.map->getBubble(0), nullptr);

    // The open container is now the one made for the area 1 map above, so this rebuild finds the
    // files named for area 1.
    snow.name = "1";
    snow.initialize();
    EXPECT_EQ(snow.map->getSnow(), nullptr) << "the next area's build removes the snow";
}

TEST(MapAmbient, areaSixsCloudsDriftAboveThePictureAndBehindTheNodes) {
    AreaMap sky(6, {{NODE_START, 100, 300}, {NODE_SHOP, 300, 300}}, {{1}, {0}}, 1600, 600);
    sky.initialize();
    for (int k = 0; k < Map::kClouds; ++k) {
        const int cloud = childIndex(*sky.map, sky.map->getCloud(k));
        // Index 0 is left to the picture, so a cloud has to come after it.
        EXPECT_GT(cloud, 0) << "cloud " << k << " above the picture";
        for (int n = 0; n < sky.map->getNodeCount(); ++n)
            EXPECT_LT(cloud, childIndex(*sky.map, sky.map->getNode(n)))
                << "cloud " << k << ", node " << n + 1;
    }
    // Cloud shadows still fall over everything.
    AreaMap shade = plain(4);
    shade.initialize();
    EXPECT_GT(childIndex(*shade.map, shade.map->getCloud(0)), childIndex(*shade.map, shade.map->getNode(0)));
}

TEST(MapAmbient, areaEightGlintsACrystalEverySevenFrames) {
    AreaMap a = plain(8, 800, 1200);
    a.initialize();
    EXPECT_EQ(a.map->getBling(31)->getY(), -6);
    a.frames(5);
    int lit = 0;
    for (int k = 0; k < Map::kBlings; ++k) lit += a.map->getBling(k)->visible();
    EXPECT_EQ(lit, 1);
    EXPECT_EQ(a.map->getAmbientCountdown(), 7);
    for (int k = 0; k < Map::kBlings; ++k) a.map->getBling(k)->show(true);
    a.map->ShowCrystalBling();
    EXPECT_EQ(a.map->getAmbientCountdown(), 7) << "with every crystal lit the glint waits";
}

TEST(MapAmbient, areaSevenTremblesWithASound) {
    AreaMap a = plain(7, 800, 1200);
    a.initialize();
    // The delay is drawn from a range, so the test reads it and runs exactly that many frames: a
    // draw of 60 means 60 steps to the tremble.
    const int countdown = a.map->getAmbientCountdown();
    EXPECT_GE(countdown, 50);
    EXPECT_LE(countdown, 124);
    a.frames(countdown);
    EXPECT_TRUE(a.map->isShaking());
    // The log compares whole entries, so a looped sound 14 would not count, and a second play
    // would fail.
    EXPECT_EQ(a.canvas.sounds.count("play 14"), 1);
}
