/*
 * Tests how the flag reads its paths from a map's control file and walks along them. FlagOnMap
 * serves the file text from a container, initializes a flag from it and records the sounds played;
 * Frames then advances the flag frame by frame. Node numbers count from 1 in the file and from 0
 * in calls, so the line "1 2 ..." is the path from 0 to 1.
 */
#include <gtest/gtest.h>

#include "game/quest/tests/MapFixtures.h"

using lang::Ref;
using mapfixtures::Frames;
using mapfixtures::ItemContainer;
using mapfixtures::RecordingCanvas;

namespace {

// A 10 x 20 flag on a map named T whose file holds the given text.
struct FlagOnMap {
    // The container is built before the flag is initialized, since initialize looks up the entry
    // "control_" plus the map name.
    explicit FlagOnMap(const std::string& paths, const char* mapName = "T")
        : container(std::map<std::string, std::string>{{std::string("control_") + mapName, paths}}) {
        flag = mapfixtures::flagTemplate(10, 20);
        flag->initialize(mapName);
    }
    ItemContainer container;
    RecordingCanvas canvas;
    Ref<Flag> flag;
};

}  // namespace

TEST(Flag, oneLineGivesBothDirectionsResampledToSinglePixels) {
    FlagOnMap f("; one pair\n2 5 100 200 130 200\n");
    EXPECT_EQ(f.flag->controlPoints(1, 4), std::vector<MapPoint>({{100, 200}, {130, 200}}));
    EXPECT_EQ(f.flag->controlPoints(4, 1), std::vector<MapPoint>({{130, 200}, {100, 200}}));
    const std::vector<MapPoint>& sampled = f.flag->sampledPath(1, 4);
    ASSERT_EQ(sampled.size(), 31u);
    // Integer division gives x = 100 for k = 1 and 129 for k = 30; the 31st point is the end, 130,
    // itself.
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(sampled[size_t(k - 1)], (MapPoint{100 + 30 * k / 31, 200})) << k;
    EXPECT_EQ(sampled.back(), (MapPoint{130, 200}));
    // 30 / 31 is 0 in integers, so the way back starts exactly on 130.
    EXPECT_EQ(f.flag->sampledPath(4, 1).front(), (MapPoint{130 - 30 / 31, 200}));
    EXPECT_TRUE(f.flag->sampledPath(0, 1).empty());
}

TEST(Flag, aWalkPacesByItsLengthSoundsAtEachNodeAndStopsOnItsLastPlacedPoint) {
    // Nodes 1, 2 and 3 along a line, 40 pixels apart.
    FlagOnMap f("1 2 0 100 40 100\n2 3 40 100 80 100\n");
    ASSERT_TRUE(f.flag->Move({0, 1}));
    // The pace grows with the length of the walk: 4 for these 40 pixels, 7 for the 160 of the
    // longer walk below.
    EXPECT_EQ(f.flag->getSpeed(), 4);
    Frames frames(*f.flag);
    frames.run(1);
    EXPECT_EQ(f.flag->getX(), 0 - 5) << "centred on the first point";
    EXPECT_EQ(f.flag->getY(), 100 - 10 - Flag::kAreaLift) << "on an area map, 16 pixels higher";
    frames.run(1);
    // The second placement is point 4 of the path, at x = 4; less half the flag's width that is
    // -1.
    EXPECT_EQ(f.flag->getX(), 40 * 4 / 40 - 5);
    // Two frames have run already. The limit of 100 ends the loop if the walk never stops.
    int ticks = 2;
    while (f.flag->walking && ticks < 100) {
        frames.run(1);
        ++ticks;
    }
    // Points 0, 4, 8 up to 40 make 11 placements, and the 12th frame finds the path used up.
    EXPECT_EQ(ticks, 12) << "41 points at 4 a frame: 11 placements, then the end";
    EXPECT_EQ(f.flag->getX(), 40 - 5) << "point 40 is the last one placed";
    EXPECT_EQ(f.canvas.sounds.events, std::vector<std::string>({"loop 23", "play 24", "stop 23"}));

    f.canvas.sounds.events.clear();
    // There and back over both paths: four segments in one walk, so the loop sound starts and
    // stops once.
    ASSERT_TRUE(f.flag->Move({0, 1, 2, 1, 0}));
    EXPECT_EQ(f.flag->getSpeed(), 7);
    while (f.flag->walking) frames.run(1);
    EXPECT_EQ(f.canvas.sounds.count("loop 23"), 1);
    EXPECT_EQ(f.canvas.sounds.count("play 24"), 4) << "once per node reached, the last included";
    EXPECT_EQ(f.canvas.sounds.count("stop 23"), 1);
}

TEST(Flag, startDelayEmptySegmentsWorldMapAndRefusedWalks) {
    FlagOnMap f("1 2 0 0 10 0\n", "WorldMap");
    EXPECT_TRUE(f.flag->worldMapFlag);
    f.flag->startDelay = 15;
    ASSERT_TRUE(f.flag->Move({0, 1}));
    Frames frames(*f.flag);
    frames.run(14);
    EXPECT_TRUE(f.canvas.sounds.events.empty()) << "nothing moves before the 15th frame";
    frames.run(1);
    EXPECT_EQ(f.canvas.sounds.events, std::vector<std::string>({"loop 23"}));
    // Half the height of 20 and no kAreaLift, unlike on the area map above.
    EXPECT_EQ(f.flag->getY(), 0 - 10) << "centred on the world map";
    while (f.flag->walking) frames.run(1);

    // Nodes 2 and 3 have no path: the walk passes them without moving or sounding.
    f.canvas.sounds.events.clear();
    const int x = f.flag->getX();
    ASSERT_TRUE(f.flag->Move({1, 2, 3}));
    frames.run(5);
    EXPECT_FALSE(f.flag->walking);
    EXPECT_EQ(f.flag->getX(), x);
    EXPECT_EQ(f.canvas.sounds.events, std::vector<std::string>({"loop 23", "stop 23"}));

    // A walk needs at least two nodes, and an index outside the node range, such as 35 or -1,
    // refuses it whole.
    EXPECT_FALSE(f.flag->Move({1}));
    EXPECT_FALSE(f.flag->Move({1, 35}));
    EXPECT_FALSE(f.flag->Move({-1, 1}));
    EXPECT_FALSE(f.flag->walking);
}

TEST(Flag, reinitialisingForAnotherMapForgetsEveryPathAndCopiesCarryNone) {
    // Map A draws two pairs, B just the first of them with a longer path, and C has a line one
    // coordinate short.
    ItemContainer container({{"control_A", "1 2 0 0 10 0\n3 4 0 0 0 10\n"},
                             {"control_B", "1 2 0 0 20 0\n"},
                             {"control_C", "1 2 0 0 20\n"}});
    Ref<Flag> flag = mapfixtures::flagTemplate(10, 20);
    flag->initialize("A");
    // Ten pixels give 11 points, counting both ends.
    EXPECT_EQ(flag->sampledPath(2, 3).size(), 11u);
    flag->initialize("B");
    EXPECT_EQ(flag->sampledPath(0, 1).size(), 21u);
    EXPECT_TRUE(flag->sampledPath(2, 3).empty()) << "a pair the new map does not draw keeps nothing";
    flag->initialize("C");
    EXPECT_FALSE(flag->lastError.empty());
    EXPECT_TRUE(flag->sampledPath(0, 1).empty()) << "a refused file leaves the flag without paths";

    flag->initialize("A");
    Ref<Flag> copy = Ref<Flag>::adopt(static_cast<Flag*>(flag->copy()));
    EXPECT_STREQ(copy->classname(), "Flag");
    EXPECT_TRUE(copy->sampledPath(0, 1).empty());
    EXPECT_FALSE(copy->worldMapFlag);
}

TEST(Flag, aDataRecordWithoutItsOwnRunStartsOnTheLastFrameRunningBackwards) {
    Ref<window::Image> picture = mapfixtures::strip(10, 20, 6, 1, 0xFFFF0000u);
    Ref<Flag> flag = Ref<Flag>::adopt(new Flag);
    // The short record gives no run of its own, so the flag starts on 5, the last of six frames,
    // and steps back. The longer one names its run and starts on frame 2, stepping forward.
    fixtures::Record record({picture.get()}, {0, 0, 6, 1});
    flag->init(record.images, record.ints);
    EXPECT_EQ(flag->getFrame(), 5);
    EXPECT_EQ(flag->getFrameStep(), -1);
    Ref<Flag> own = Ref<Flag>::adopt(new Flag);
    fixtures::Record withRun({picture.get()}, {0, 0, 6, 1, 2, 3, 0, 1});
    own->init(withRun.images, withRun.ints);
    EXPECT_EQ(own->getFrame(), 2);
    EXPECT_EQ(own->getFrameStep(), 1);
}
