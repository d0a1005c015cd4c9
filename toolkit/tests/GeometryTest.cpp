/*
 * Checks regions against a plain model: a region and the rectangles it was built from are both
 * expanded into sets of pixels and compared. Since a set hides overlaps, a separate helper checks
 * the order of the region's rectangles and that they are disjoint. Further tests cover moves near
 * the coordinate limits, the difference between a null handle and an empty area, and drawing
 * through a region's rectangles. The polygon test at the end checks the bounding box with and
 * without points.
 */
#include "toolkit/Region.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>
#include <vector>

#include "toolkit/FancyHelper.h"
#include "toolkit/Polygon.h"

namespace {

using util::RectangleNM;
using util::Region;

using Pixels = std::set<std::pair<int, int>>;

// Right and bottom edges are exclusive: a rectangle at x 5 with width 5 gives columns 5 to 9.
Pixels pixelsOf(const Region& r) {
    Pixels out;
    for (int i = 0; i < r.getRectCount(); ++i) {
        const RectangleNM b = r.getRect(i);
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) out.insert({x, y});
        }
    }
    return out;
}

// Overlapping rectangles put the same pixel in once, so the result is their union whatever their
// order.
Pixels pixelsOf(const std::vector<RectangleNM>& rects) {
    Pixels out;
    for (const RectangleNM& b : rects) {
        for (int y = b.y; y < b.y + b.height; ++y) {
            for (int x = b.x; x < b.x + b.width; ++x) out.insert({x, y});
        }
    }
    return out;
}

// Top to bottom, then left to right, and no two rectangles share a pixel.
void expectOrderedAndDisjoint(const Region& r) {
    size_t area = 0;
    for (int i = 0; i < r.getRectCount(); ++i) {
        const RectangleNM b = r.getRect(i);
        EXPECT_GT(b.width, 0);
        EXPECT_GT(b.height, 0);
        // Summed rectangle by rectangle, so a pixel covered twice counts twice here but once in
        // the set compared at the end.
        area += static_cast<size_t>(b.width) * b.height;
        if (i > 0) {
            const RectangleNM a = r.getRect(i - 1);
            // Rectangles in the same row may touch, since one may end exactly where the next
            // begins.
            EXPECT_TRUE(a.y < b.y || (a.y == b.y && a.x + a.width <= b.x)) << "rectangle " << i;
        }
    }
    EXPECT_EQ(area, pixelsOf(r).size());
}

TEST(Region, UnionOfRandomRectangles) {
    // A fixed seed gives the same rectangles on every run, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (int round = 0; round < 50; ++round) {
        Region region;
        std::vector<RectangleNM> rects;
        for (int i = 0; i < 1 + round % 7; ++i) {
            // Positions run from -5 to 34 and sizes from 0 to 19, so negative coordinates and
            // rectangles without area are among them.
            RectangleNM r(static_cast<int>(rng() % 40) - 5, static_cast<int>(rng() % 40) - 5,
                          static_cast<int>(rng() % 20), static_cast<int>(rng() % 20));
            rects.push_back(r);
            // Takes the two overloads in turn, so a region is built through both.
            if (i % 2) {
                region.addRect(&r);
            } else {
                region.addRect(r.x, r.y, r.width, r.height);
            }
        }
        EXPECT_EQ(pixelsOf(region), pixelsOf(rects));
        expectOrderedAndDisjoint(region);
    }
}

TEST(Region, IntersectionSubtractionAndUnionOfRegions) {
    Region a;
    a.addRect(0, 0, 10, 10);
    a.addRect(20, 0, 10, 10);
    Region b(a);
    // The clip covers 5 to 24 both ways. It leaves columns 5 to 9 of the first square and 20 to 24
    // of the second, 25 pixels each.
    b.intersectRect(5, 5, 20, 20);
    EXPECT_EQ(pixelsOf(b), pixelsOf({RectangleNM(5, 5, 5, 5), RectangleNM(20, 5, 5, 5)}));
    EXPECT_EQ(pixelsOf(a).size(), 200u);  // the copy is a region of its own

    b.subtractRect(6, 6, 2, 2);
    // 50 pixels less the 2 x 2 hole, which lies wholly inside the first square, are 46.
    EXPECT_EQ(pixelsOf(b).size(), 46u);
    expectOrderedAndDisjoint(b);

    Region c;
    c.addRegion(b);
    c.addRegion(a);
    // b is a part of a, so adding both gives a again, with the hole filled.
    EXPECT_EQ(pixelsOf(c), pixelsOf(a));
    Region none;
    c.addRegion(none);
    EXPECT_EQ(pixelsOf(c), pixelsOf(a));

    EXPECT_EQ(a.getBounds().x, 0);
    // The bounds span the gap between the two squares: 0 to 30, though columns 10 to 19 are empty.
    EXPECT_EQ(a.getBounds().width, 30);
    EXPECT_EQ(a.getBounds().height, 10);
}

TEST(Region, MoveAndLargeCoordinates) {
    Region r;
    r.move(5, 5);  // no handle: nothing
    EXPECT_EQ(r.getHandle(), nullptr);
    r.addRect(0, 0, 4, 2);
    r.addRect(10, 10, 1, 1);
    r.move(-3, 7);
    EXPECT_EQ(pixelsOf(r), pixelsOf({RectangleNM(-3, 7, 4, 2), RectangleNM(7, 17, 1, 1)}));

    // Coordinates stay 32-bit: a rectangle far to the right does not wrap onto the screen.
    Region far;
    far.addRect(40000, 0, 10, 10);
    EXPECT_EQ(far.getBounds().x, 40000);
    // 40000 - 65536 is -25536, where the rectangle would land if its coordinate were cut to 16
    // bits.
    EXPECT_FALSE(far.inRegion(RectangleNM(40000 - 65536, 0, 10, 10)));
    // Edges past the limits are held there, and what a move would push past them is cut away.
    Region edge;
    // The right edge would lie far past the limit and is held at it, which leaves a width of 10.
    edge.addRect(Region::kLimit - 10, 0, 0x7FFFFFFF, 5);
    EXPECT_EQ(edge.getBounds().width, 10);
    // Five of the ten columns would pass the limit and are cut, so the left edge moves by 5 and
    // the width halves.
    edge.move(5, 0);
    EXPECT_EQ(edge.getBounds().x, Region::kLimit - 5);
    EXPECT_EQ(edge.getBounds().width, 5);
    edge.move(0x7FFFFFFF, 0);
    EXPECT_TRUE(edge.isEmpty());
    // The lowest int, written as a difference because 2147483648 does not fit in an int before the
    // minus sign applies.
    far.move(-0x7FFFFFFF - 1, 0);
    EXPECT_TRUE(far.isEmpty());
}

TEST(Region, EmptinessAndOverlapTests) {
    Region r;
    EXPECT_TRUE(r.isEmpty());
    EXPECT_FALSE(r.inRegion(RectangleNM(0, 0, 5, 5)));
    r.addRect(0, 0, 0, 0);
    EXPECT_NE(r.getHandle(), nullptr);  // it exists but has no area
    EXPECT_TRUE(r.isEmpty());
    r.addRect(0, 0, 10, 2);
    r.addRect(0, 0, 2, 10);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_TRUE(r.inRegion(RectangleNM(1, 1, 1, 1)));
    // This covers -5 to 0 both ways and so shares just the pixel 0, 0 with the region.
    EXPECT_TRUE(r.inRegion(RectangleNM(-5, -5, 6, 6)));
    EXPECT_FALSE(r.inRegion(RectangleNM(1, 1, 0, 5)));   // no width, though inside
    EXPECT_FALSE(r.inRegion(RectangleNM(5, 5, 3, 3)));   // inside the bounding box, not the region
    EXPECT_FALSE(r.inRegion(RectangleNM(10, 0, 3, 3)));  // touching the edge
    // An intersection that leaves nothing drops the handle, whereas adding an empty rectangle to a
    // new region creates one.
    r.intersectRect(0, 0, 0, 10);
    EXPECT_EQ(r.getHandle(), nullptr);
    EXPECT_TRUE(r.isEmpty());
    EXPECT_EQ(r.getRectCount(), 0);

    EXPECT_STREQ(r.classname(), "Region");
    EXPECT_TRUE(r.typeof("Region"));
    EXPECT_TRUE(r.typeof("Object"));
}

TEST(Region, AdditiveDrawThroughTheRegionTouchesEachPixelOnce) {
    Region region;
    // The three rectangles overlap, so drawing them as they were added would add some pixels
    // twice.
    region.addRect(2, 2, 12, 6);
    region.addRect(6, 4, 12, 10);
    region.addRect(0, 12, 20, 3);
    const int width = 24;
    const int height = 18;
    // Added once to opaque black this gives 0xFF010203. A second time would give 2, 4 and 6 in the
    // colour bytes, so a double draw shows.
    std::vector<uint32_t> source(static_cast<size_t>(width) * height, 0xFF010203);
    std::vector<uint32_t> dst(source.size(), 0xFF000000);
    window::FancyHelper f;
    f.setSource(source.data(), width, height, width);
    for (int i = 0; i < region.getRectCount(); ++i) {
        // The step between destination rows is given in bytes, four for each pixel.
        f.drawAdd(dst.data(), width * 4, width, height, 0, 0, region.getRect(i), nullptr, false);
    }
    const Pixels inside = pixelsOf(region);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ(dst[static_cast<size_t>(y) * width + x],
                      inside.count({x, y}) ? 0xFF010203u : 0xFF000000u)
                << x << "," << y;
        }
    }
}

TEST(Polygon, PointsAndBoundingBox) {
    const int xs[] = {5, -2, 9};
    const int ys[] = {3, 7, -1};
    util::Polygon p(xs, ys, 3);
    EXPECT_EQ(p.npoints, 3);
    EXPECT_EQ(p.xpoints[1], -2);
    EXPECT_EQ(p.ypoints[2], -1);
    EXPECT_EQ(p.boundsX, -2);
    EXPECT_EQ(p.boundsY, -1);
    // Largest less smallest, with no pixel added: 9 - -2 is 11 across, and 7 - -1 is 8 down.
    EXPECT_EQ(p.boundsWidth, 11);
    EXPECT_EQ(p.boundsHeight, 8);

    p.set(nullptr, nullptr, 0);
    EXPECT_EQ(p.npoints, 0);
    // Without points the box is not zeroed: both corners read 134217727 and both sizes come out
    // negative, at -137217727.
    EXPECT_EQ(p.boundsX, 134217727);
    EXPECT_EQ(p.boundsY, 134217727);
    EXPECT_EQ(p.boundsWidth, -3000000 - 134217727);
    EXPECT_EQ(p.boundsHeight, -3000000 - 134217727);
    EXPECT_STREQ(p.classname(), "Polygon");
    EXPECT_TRUE(p.typeof("Polygon"));
}

}  // namespace
