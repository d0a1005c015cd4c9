/*
 * Drives a built map through its scrolling and reads the outcome back from the map, its arrows and
 * the profile. A test builds an area of a given size, activates nodes or calls the scroll methods,
 * then runs frames until the map rests. Area 6 moves in steps, area 10 between numbered views, and
 * area 7 serves for the shake. Nodes count from 1 in a.node() but from 0 in ActivateChallenge, and
 * the profile's area index is one less than the area's number.
 */
#include <gtest/gtest.h>

#include "engine/RectSprite.h"
#include "game/quest/tests/MapFixtures.h"

using mapfixtures::AreaMap;
using mapfixtures::NodeSpec;

namespace {

bool shown(AreaMap& a, MapScrollViews::Arrow arrow) {
    return a.map->getScrollArrow(arrow)->visible();
}
bool enabled(AreaMap& a, MapScrollViews::Arrow arrow) {
    return a.map->getScrollArrow(arrow)->getState() != sprite::ButtonSprite::BUTTON_DISABLED;
}

// The limit of 1000 frames lets a scroll that does not end fail the checks after it instead of
// hanging the run.
void settle(AreaMap& a) {
    for (int i = 0; i < 1000 && a.map->isAutoScrolling(); ++i) a.frames(1);
}

}  // namespace

TEST(MapScroll, areaSixScrollsInStepsOverWhatWasUncovered) {
    AreaMap a(6, {{NODE_START, 100, 300}, {NODE_CLASSIC, 1300, 300}}, {{2}, {1}}, 1600, 600);
    a.initialize();
    EXPECT_FALSE(shown(a, MapScrollViews::ARROW_RIGHT)) << "nothing uncovered beyond the screen";
    a.node(2).Unlock(false);
    a.map->ActivateChallenge(1, false);
    EXPECT_EQ(a.profile.mapScrollState[5][0], 1700) << "node centre + 400";
    EXPECT_TRUE(a.map->isAutoScrolling());
    EXPECT_FALSE(enabled(a, MapScrollViews::ARROW_LEFT)) << "arrows are off while the map scrolls";
    settle(a);
    // Centring x = 1300 on the 800 wide screen asks for 400 - 1300 = -900, but a 1600 wide map can
    // go no further than 800 - 1600 = -800.
    EXPECT_EQ(a.map->getX(), -800) << "centred on the node, held at the map's edge";
    EXPECT_EQ(a.map->getRestX(), -800);
    EXPECT_TRUE(enabled(a, MapScrollViews::ARROW_LEFT));
    EXPECT_TRUE(shown(a, MapScrollViews::ARROW_RIGHT)) << "shown, but disabled at the right edge";
    EXPECT_FALSE(enabled(a, MapScrollViews::ARROW_RIGHT));

    // Resting 30 short of the left edge leaves less room than the step of 50 that ScrollRight
    // makes below, so the left press has to be cut short.
    a.map->ScrollMapToLocation(-30, 0, 1000);
    settle(a);
    const int arrowX = a.map->getScrollArrow(MapScrollViews::ARROW_LEFT)->getX();
    const int backdropX = a.map->getBackdrop()->getX();
    a.map->ScrollLeft();
    EXPECT_EQ(a.map->getX(), 0) << "a left press at -30 moves the map by 30";
    // Arrow and backdrop have map coordinates, so they go back by the 30 the map goes forward and
    // stay put on the screen.
    EXPECT_EQ(a.map->getScrollArrow(MapScrollViews::ARROW_LEFT)->getX(), arrowX - 30);
    EXPECT_EQ(a.map->getBackdrop()->getX(), backdropX - 30);
    EXPECT_FALSE(enabled(a, MapScrollViews::ARROW_LEFT));
    a.map->ScrollRight();
    EXPECT_EQ(a.map->getX(), -50);
}

TEST(MapScroll, areaTenMovesBetweenItsViewsAndOffersOnlyUncoveredOnes) {
    std::vector<NodeSpec> nodes;
    std::vector<std::vector<int>> links;
    for (int i = 1; i <= 30; ++i) {
        nodes.push_back({i == 1 ? NODE_START : NODE_CLASSIC, 100 + 40 * i, 1500});
        links.push_back({});
    }
    nodes[28] = {NODE_CLASSIC, 800, 300};  // node 29, near the top
    AreaMap a(10, nodes, links, 1600, 1800);
    a.initialize();
    EXPECT_EQ(a.map->getX(), -400);
    EXPECT_EQ(a.map->getY(), -1200);
    EXPECT_EQ(a.map->getScrollQuadrant(), 1);
    for (int arrow = 0; arrow < MapScrollViews::kArrows; ++arrow)
        EXPECT_FALSE(shown(a, MapScrollViews::Arrow(arrow))) << "no uncovered view beside view 1";

    // View 7 is marked for the jump below, view 4 so that the down arrow of view 6 has a target
    // later.
    a.profile.mapScrollState[9][7] = 1;
    a.profile.mapScrollState[9][4] = 1;
    a.map->ScrollToQuadrant(7);
    settle(a);
    EXPECT_EQ(a.map->getY(), 0);
    a.node(29).Unlock(false);
    a.map->ActivateChallenge(28, false);
    settle(a);
    EXPECT_EQ(a.map->getScrollQuadrant(), 6) << "node 29 from view 7 scrolls down to view 6";
    EXPECT_EQ(a.map->getY(), -452);
    EXPECT_EQ(a.profile.mapScrollState[9][6], 1);
    EXPECT_TRUE(enabled(a, MapScrollViews::ARROW_UP));
    EXPECT_TRUE(enabled(a, MapScrollViews::ARROW_DOWN)) << "view 4 was uncovered";
    EXPECT_FALSE(enabled(a, MapScrollViews::ARROW_LEFT));
    a.map->ScrollDown();
    settle(a);
    EXPECT_EQ(a.map->getScrollQuadrant(), 4);
    EXPECT_EQ(a.map->getY(), -600);
    EXPECT_TRUE(enabled(a, MapScrollViews::ARROW_UP));
    EXPECT_TRUE(enabled(a, MapScrollViews::ARROW_DOWN)) << "view 1 is uncovered from the start";
    EXPECT_FALSE(enabled(a, MapScrollViews::ARROW_LEFT)) << "view 3 was never uncovered";
    EXPECT_TRUE(shown(a, MapScrollViews::ARROW_LEFT));
    // With the map at -600 the arrow has to stand at 1116 in map coordinates to appear at 516.
    EXPECT_EQ(a.map->getScrollArrow(MapScrollViews::ARROW_UP)->getY() + a.map->getY(), 516)
        << "the arrows keep their screen places";
}

TEST(MapScroll, aShakeEndsAtRestAndAScrollCancelsIt) {
    AreaMap a(7, {{NODE_START, 100, 300}}, {{}}, 800, 1200);
    a.initialize();
    a.map->StartMapShake();
    a.frames(Map::kShakeFrames);
    EXPECT_FALSE(a.map->isShaking());
    EXPECT_EQ(a.map->getX(), 0);
    EXPECT_EQ(a.map->getY(), 0);
    a.map->StartMapShake();
    a.frames(5);
    // The scroll starts in the middle of a shake; ending at exactly -600 shows that no shake
    // offset stays in the position.
    a.map->ScrollMapToLocation(0, -600, 50);
    EXPECT_FALSE(a.map->isShaking());
    settle(a);
    EXPECT_EQ(a.map->getY(), -600);
}
