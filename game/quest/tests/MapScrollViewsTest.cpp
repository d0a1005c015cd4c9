/*
 * Checks the static view tables of MapScrollViews without building a map. A view number stands for
 * one resting position of a large area's map; view() turns it into coordinates and viewAt() turns
 * coordinates back into the number. arrowTarget() gives the view an arrow leads to, and
 * activationView() the view that activating a node scrolls to. Both answer -1 when there is
 * nowhere to go.
 */
#include <gtest/gtest.h>

#include "game/quest/MapScrollViews.h"

using Arrow = MapScrollViews::Arrow;

TEST(MapScrollViews, viewsOfTheLargeAreas) {
    struct Case {
        int area, view, width, height, x, y;
    };
    // The numbering follows no common order: in area 9 view 0 is the upper right corner at x =
    // -800, while in area 10 views 0 to 2 run left to right along the bottom, at y = 600 - 1800 =
    // -1200.
    const Case cases[] = {
        {7, 0, 800, 1200, 0, 0},       {7, 1, 800, 1200, 0, -600},       {9, 0, 1600, 1200, -800, 0},
        {9, 1, 1600, 1200, 0, 0},      {9, 2, 1600, 1200, -800, -600},   {9, 3, 1600, 1200, 0, -600},
        {10, 0, 1600, 1800, 0, -1200}, {10, 1, 1600, 1800, -400, -1200}, {10, 2, 1600, 1800, -800, -1200},
        {10, 3, 1600, 1800, 0, -600},  {10, 5, 1600, 1800, -800, -600},  {10, 6, 1600, 1800, -400, -452},
        {10, 7, 1600, 1800, -400, 0},
    };
    for (const Case& c : cases) {
        // No expected coordinate is 1, so a view() that returns true without writing x and y is
        // caught.
        int x = 1, y = 1;
        ASSERT_TRUE(MapScrollViews::view(c.area, c.view, c.width, c.height, x, y)) << c.area << "/" << c.view;
        EXPECT_EQ(x, c.x) << c.area << "/" << c.view;
        EXPECT_EQ(y, c.y) << c.area << "/" << c.view;
        EXPECT_EQ(MapScrollViews::viewAt(c.area, c.x, c.y, c.width, c.height), c.view);
    }
    int x = 0, y = 0;
    EXPECT_FALSE(MapScrollViews::view(7, 2, 800, 1200, x, y));
    EXPECT_FALSE(MapScrollViews::view(6, 0, 1600, 600, x, y)) << "area 6 scrolls freely";
    EXPECT_FALSE(MapScrollViews::view(10, 8, 1600, 1800, x, y));
}

TEST(MapScrollViews, arrowsLeadFromViewToView) {
    EXPECT_EQ(MapScrollViews::arrowTarget(7, Arrow::ARROW_DOWN, 0), 1);
    EXPECT_EQ(MapScrollViews::arrowTarget(8, Arrow::ARROW_UP, 1), 0);
    EXPECT_EQ(MapScrollViews::arrowTarget(8, Arrow::ARROW_UP, 0), -1);
    EXPECT_EQ(MapScrollViews::arrowTarget(7, Arrow::ARROW_LEFT, 0), -1);
    EXPECT_EQ(MapScrollViews::arrowTarget(9, Arrow::ARROW_LEFT, 2), 3);
    EXPECT_EQ(MapScrollViews::arrowTarget(9, Arrow::ARROW_RIGHT, 1), 0);
    // Indexed by the view one is in. The two tables mirror each other: up from 4 gives 6, and down
    // from 6 gives 4.
    const int tenUp[8] = {3, 4, 5, -1, 6, -1, 7, -1};
    const int tenDown[8] = {-1, -1, -1, 0, 1, 2, 4, 6};
    for (int v = 0; v < 8; ++v) {
        EXPECT_EQ(MapScrollViews::arrowTarget(10, Arrow::ARROW_UP, v), tenUp[v]) << v;
        EXPECT_EQ(MapScrollViews::arrowTarget(10, Arrow::ARROW_DOWN, v), tenDown[v]) << v;
    }
    EXPECT_EQ(MapScrollViews::arrowTarget(5, Arrow::ARROW_DOWN, 0), -1);
}

TEST(MapScrollViews, activationsUncoverTheirViews) {
    struct Case {
        int area, x, y, node, view;
    };
    // The same node can give different answers, since the position counts too: node 8 of area 7
    // leads to view 1 from the top, but to -1 once the map is there. The last row is one pixel off
    // view 4, and that is enough for -1.
    const Case cases[] = {
        {7, 0, 0, 8, 1},          {7, 0, -600, 8, -1},   {7, 0, -600, 7, 0},      {8, 0, 0, 14, 1},
        {8, 0, -600, 9, 0},       {8, 0, 0, 9, -1},      {9, -800, -600, 5, 0},   {9, -800, 0, 5, 2},
        {9, 0, 0, 21, 0},         {9, 0, -600, 15, 1},   {9, -800, 0, 15, 3},     {10, -400, 0, 29, 6},
        {10, -400, -452, 29, 7},  {10, 0, -1200, 23, 3}, {10, -400, -600, 34, 5}, {10, -400, -1200, 9, -1},
        {10, -401, -600, 34, -1},
    };
    for (const Case& c : cases) {
        const int h = c.area == 10 ? 1800 : 1200;
        const int w = c.area >= 9 ? 1600 : 800;
        EXPECT_EQ(MapScrollViews::activationView(c.area, c.x, c.y, w, h, c.node), c.view)
            << "area " << c.area << " at " << c.x << "," << c.y << " node " << c.node;
    }
}
