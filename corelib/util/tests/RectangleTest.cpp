/*
 * Checks union, intersection, equality and hash of rectangles, including operands without area and
 * rectangles that only touch.
 */
#include <gtest/gtest.h>

#include "corelib/util/RectangleNM.h"

namespace {

using util::RectangleNM;

void expectRect(const RectangleNM& r, int x, int y, int w, int h) {
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

TEST(RectangleTest, AddCountsOperandsWithoutArea) {
    RectangleNM a(10, 10, 5, 5);
    a.add(RectangleNM(20, 0, 5, 5));
    // The edges are left 10, top 0, right 25 and bottom 15.
    expectRect(a, 10, 0, 15, 15);
    RectangleNM b(10, 10, 5, 5);
    b.add(RectangleNM());
    // The default rectangle counts as the point 0, 0, so the box stretches from there to 15, 15.
    expectRect(b, 0, 0, 15, 15);
}

TEST(RectangleTest, EmptyIntersectionIsAllZero) {
    expectRect(RectangleNM(0, 0, 10, 10).intersection(RectangleNM(10, 0, 5, 5)), 0, 0, 0, 0);
    expectRect(RectangleNM(0, 0, 10, 10).intersection(RectangleNM(5, 5, 10, 10)), 5, 5, 5, 5);
}

TEST(RectangleTest, EqualityAndHash) {
    RectangleNM a(1, 2, 3, 4), b(1, 2, 3, 4);
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.hashValue(), 0x01020304);
    EXPECT_FALSE(a.equals(RectangleNM(1, 2, 3, 5)));
    EXPECT_STREQ(a.classname(), "Rectangle");
}

}  // namespace
