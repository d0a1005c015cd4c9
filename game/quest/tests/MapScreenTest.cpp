/*
 * Checks what a player sees and touches on the map: the buttons at the nodes, the coin display,
 * the scroll arrows, the titles and where a press goes. The tests click, press and hover through
 * the fixture and then read the map's sprites, its actionString or what the canvas recorded. Most
 * of them share the area of fiveNodes. A first click on another open node moves the flag, and only
 * a further one launches it, so jump also runs the frame that ends the move.
 */
#include <gtest/gtest.h>

#include "engine/NumberSprite.h"
#include "engine/RectSprite.h"
#include "game/quest/tests/MapFixtures.h"

using mapfixtures::AreaMap;
using mapfixtures::NodeSpec;

namespace {

// 1 start, 2 classic, 3 shop, 4 classic beside the exit 5; 6 a classic near the top of a tall map.
AreaMap fiveNodes(int area = 1, int height = 600) {
    // Node 6 stands at y 620, below a window 600 high, so it needs a tall map that is scrolled.
    return AreaMap(area,
                   {{NODE_START, 100, 300},
                    {NODE_CLASSIC, 250, 300},
                    {NODE_SHOP, 400, 300},
                    {NODE_CLASSIC, 550, 300},
                    {NODE_EXIT, 700, 300},
                    {NODE_CLASSIC, 250, 620}},
                   {{2}, {1, 3, 6}, {2, 4}, {3, 5}, {4}, {2}}, 800, height);
}

// A click on a node that moves the flag there; the move ends with the next frame.
void jump(AreaMap& a, int node) {
    // The node must be open, or the flag stays. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    a.click(node);
    ASSERT_EQ(a.map->getCurrentNode(), node - 1);
    a.frames(1);
}

}  // namespace

TEST(MapScreen, theWalksEndShowsTheNodesButtonOrLeavesForTheWorldMap) {
    AreaMap a = fiveNodes();
    a.initialize();
    a.frames(1);
    // Opening the nodes directly spares the test the wins that would lead there, so the flag can
    // be sent to each kind of node in turn.
    for (int n = 2; n <= 5; ++n) a.node(n).Unlock(false);
    a.node(2).SetCompleted();
    jump(a, 2);
    EXPECT_TRUE(a.map->getReplayButton()->visible()) << "a completed node offers a replay";
    EXPECT_FALSE(a.map->getPlayButton()->visible());
    jump(a, 4);
    EXPECT_TRUE(a.map->getPlayButton()->visible());
    EXPECT_FALSE(a.map->getReplayButton()->visible()) << "the last node's button is hidden";
    jump(a, 3);
    EXPECT_TRUE(a.map->getEnterButton()->visible()) << "a shop is entered";
    a.frames(10);
    // The flag fades to this alpha over some frames, so it is checked only after ten.
    EXPECT_EQ(a.map->getFlag()->getAlpha(), 70) << "the flag stands faint on a shop";
    jump(a, 5);
    EXPECT_FALSE(a.map->getEnterButton()->visible());
    EXPECT_FALSE(a.map->getPlayButton()->visible());
    // The notice waits for the flag's own fade-in after the jump, then comes once.
    a.frames(10);
    EXPECT_EQ(a.canvas.count("movetonextworldmaparea"), 1);
    // Further frames on the exit must not repeat the notice.
    a.frames(10);
    EXPECT_EQ(a.canvas.count("movetonextworldmaparea"), 1);
}

TEST(MapScreen, aNodeNearTheTopOfAScrolledMapGetsItsButtonBelow) {
    AreaMap a = fiveNodes(7, 1200);
    a.initialize();
    // With the map at y -600, node 6 appears at 620 - 600 = 20, too close to the window's top for
    // a button above it.
    a.map->ScrollMapToLocation(0, -600, 1000);
    a.frames(2);
    a.node(6).Unlock(false);
    jump(a, 6);
    EXPECT_TRUE(a.map->getPlayButton()->visible());
    // The two pictures differ in height, 70 against 60, which is how the test tells below from
    // above.
    EXPECT_EQ(a.map->getPlayButton()->getHeight(), 70) << "the bottom picture";
    a.map->ScrollMapToLocation(0, 0, 1000);
    a.frames(2);
    a.node(2).Unlock(false);
    jump(a, 2);
    EXPECT_EQ(a.map->getPlayButton()->getHeight(), 60) << "the top picture";
}

TEST(MapScreen, theCoinDisplayStandsAboveTheShopOrAtTheTopRight) {
    AreaMap a = fiveNodes();
    a.profile.coins = 1234;
    a.initialize();
    sprite::AnimateSprite* icon = a.map->getCoinIcon();
    sprite::Sprite* times = a.map->getCoinX();
    sprite::NumberSprite* number = a.map->getCoinNumber();
    EXPECT_EQ(number->getNumber(), 1234);
    const int w = number->getNumberWidth();
    // Icon, times sign and digits form one group centred on the shop's x of 400: a group 80 wide
    // would start at 400 - 40 = 360.
    const int group = icon->getWidth() + times->getWidth() + w;
    EXPECT_EQ(icon->getX(), 400 - group / 2);
    EXPECT_EQ(icon->getY(), 300 - 2 * icon->getHeight() - 2);
    EXPECT_EQ(times->getX(), icon->getX() + icon->getWidth());
    EXPECT_EQ(times->getY(), icon->getY() + (icon->getHeight() - times->getHeight()) / 2);
    // A number's x is the middle of its digits, so half their width is added to the right edge of
    // the times sign.
    EXPECT_EQ(number->getX(), times->getX() + times->getWidth() + w / 2);

    AreaMap world(1, mapfixtures::mapFiles("WorldMap", {{NODE_NO_GAME, 100, 100}, {NODE_NO_GAME, 300, 300}},
                                           {{2}, {1}}));
    world.profile.coins = 77;
    // The world map has no area number, so the map is initialised by name here and not through the
    // fixture.
    world.map->initialize(nullptr, "WorldMap", &world.profile, &world.options);
    number = world.map->getCoinNumber();
    const int ww = number->getNumberWidth();
    // Without a shop the digits end at x 780 whatever their width: 40 pixels of digits are centred
    // on 760. The times sign is then placed to their left with a gap of 2.
    EXPECT_EQ(number->getX(), 780 - ww / 2);
    EXPECT_EQ(number->getY(), 11);
    EXPECT_EQ(world.map->getCoinX()->getX(), number->getX() - ww / 2 - world.map->getCoinX()->getWidth() - 2);
    EXPECT_EQ(world.map->getCoinX()->getY(), 18);
}

TEST(MapScreen, nodeClicksActivateLaunchOrAreRefused) {
    AreaMap a = fiveNodes();
    a.initialize();
    a.map->show(true);
    a.map->ShowFirstAnimation();
    a.frames(200);
    ASSERT_EQ(a.map->getCurrentNode(), 1);

    a.canvas.sounds.events.clear();
    // A click on a locked node is still taken by the map, but it only plays a sound: no action is
    // set and the flag stays.
    EXPECT_EQ(a.click(4), sprite::DialogSprite::DIALOG_BUTTON);
    EXPECT_EQ(a.canvas.sounds.events, std::vector<std::string>({"play 1"})) << "node 4 is locked";
    EXPECT_TRUE(a.map->actionString.isEmpty());
    EXPECT_EQ(a.map->getCurrentNode(), 1);

    sprite::ButtonSprite* play = a.map->getPlayButton();
    ASSERT_TRUE(play->visible());
    a.press(play->getX() + play->getWidth() / 2, play->getY() + 5);
    // The number in the action counts from 0, so node 2 launches as 1.
    EXPECT_STREQ(a.map->actionString.c_str(), "LaunchChallenge1") << "through the play button";
    a.click(2);
    EXPECT_STREQ(a.map->actionString.c_str(), "LaunchChallenge1");

    a.node(3).Unlock(false);
    a.click(3);
    a.frames(1);
    // The move also clears the action left by the earlier launch, so it cannot be carried out
    // again.
    EXPECT_TRUE(a.map->actionString.isEmpty()) << "the first click only moves the flag";
    EXPECT_FALSE(a.node(3).completed);
    a.click(3);
    EXPECT_STREQ(a.map->actionString.c_str(), "LaunchChallenge2");
    EXPECT_TRUE(a.node(3).completed) << "a shop counts as visited when it is launched";
}

TEST(MapScreen, arrowsTakePressesBeforeNodesAndTheEasterRectangleGivesBoth) {
    // Area 6 scrolls sideways; a node lies under the left arrow and another on the easter rectangle.
    AreaMap a(6, {{NODE_START, 885, 200}, {NODE_CLASSIC, 720, 560}, {NODE_CLASSIC, 900, 230}},
              {{2, 3}, {1}, {1}}, 1600, 600);
    a.profile.mapScrollState[5][0] = 1500;
    a.initialize();
    a.map->ScrollMapToLocation(-100, 0, 1000);
    a.frames(2);
    ASSERT_TRUE(a.map->getScrollArrow(MapScrollViews::ARROW_LEFT)->visible());
    a.node(2).Unlock(false);
    a.canvas.sounds.events.clear();
    const int x = a.map->getX();
    a.press(715 + 5, 539 + 5);
    // Scrolling to the left raises the map's x, by 50 for one press.
    EXPECT_EQ(a.map->getX(), x + 50) << "the arrow scrolled";
    EXPECT_EQ(a.map->getCurrentNode(), -1) << "the node under it was not reached";

    AreaMap b(6, {{NODE_START, 100, 300}, {NODE_CLASSIC, 885, 230}}, {{2}, {1}}, 1600, 600);
    b.initialize();
    b.map->ScrollMapToLocation(-500, 0, 1000);
    b.frames(2);
    b.node(2).Unlock(false);
    // With the map at x -500, the node at 885 appears at 385. Its click area is centred on y 230 -
    // 16 = 214 and 40 high, so 200 falls within 194 to 234.
    b.press(885 - 500, 200);
    EXPECT_EQ(b.profile.easterCoins[5], 1);
    EXPECT_EQ(b.map->getCurrentNode(), 1) << "the node under the rectangle was activated too";
}

TEST(MapScreen, hoveringANodeShowsItsTitleUntilThePointerLeaves) {
    AreaMap a = fiveNodes();
    a.initialize();
    a.frames(1);
    a.node(2).Unlock(false);
    // The middle of the node's click area, 16 pixels above its y of 300. The area ends at 304, so
    // the second hover at 400 is well outside.
    a.hover(250, 284);
    EXPECT_TRUE(a.node(2).title()->visible());
    EXPECT_NE(a.map->getHoveredClickArea(), nullptr);
    a.hover(250, 400);
    EXPECT_FALSE(a.node(2).title()->visible());
    // The hovered area is forgotten along with the title, so no stale pointer to it remains.
    EXPECT_EQ(a.map->getHoveredClickArea(), nullptr);
}
