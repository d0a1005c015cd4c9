/*
 * Draws TiledSprite onto small surfaces and checks single pixels, so that an error of one column
 * or row in offset, gap or clipping shows up. The helpers form one path: a coded tile is built, a
 * sprite is made from a record or a constructor, stepped once and drawn on black, and the finished
 * surface is compared with the expected values. Other tests check record parsing, change marking,
 * copying and gaps that would stop the tiling from advancing.
 */
#include "engine/TiledSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/SpriteFixtures.h"

using fixtures::Record;
using fixtures::Stepper;
using lang::Ref;
using sprite::TiledSprite;
using util::RectangleNM;

namespace {

// Opaque background of the target surfaces; a pixel that still has this value was not drawn on.
constexpr uint32_t kBlack = 0xFF000000u;

// A tile whose pixel (x, y) is 0xFF000000 | (y << 8) | (x + 1), so that every drawn pixel tells where
// in the tile it came from.
Ref<window::Image> codedTile(int width, int height) {
    Ref<window::Image> tile = Ref<window::Image>::adopt(new window::Image(width, height, 1));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The + 1 keeps tile pixel (0, 0) apart from the background: it becomes 0xFF000001.
            // Tiles must stay at most 255 wide, because x = 255 would give 256 and run into the
            // bits that hold y.
            tile->getImageBuffer()[y * width + x] = kBlack | static_cast<uint32_t>(y << 8 | (x + 1));
        }
    }
    return tile;
}

// Steps the sprite before drawing and uses a new black surface for each call, so a second call on
// the same sprite shows nothing left over from the first.
Ref<window::Image> drawnOnBlack(sprite::Sprite& s, int width, int height) {
    Stepper(s).step();
    Ref<window::Image> target = fixtures::solid(width, height, kBlack);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    s.drawSprite(*g);
    g->dispose();
    return target;
}

// With an image the numbers are x, y, width, height, offset x and y, gap x and y; without one,
// red, green and blue come first. A refused record fails the test but the sprite is still
// returned, since EXPECT_TRUE does not stop.
Ref<TiledSprite> tiledSprite(std::initializer_list<window::Image*> images,
                             std::initializer_list<int> numbers) {
    Ref<TiledSprite> s = Ref<TiledSprite>::adopt(new TiledSprite);
    Record record(images, numbers);
    EXPECT_TRUE(s->init(record.images, record.ints));
    return s;
}

}  // namespace

TEST(TiledSprite, TilesStartAtTheOffsetAndLeaveTheGap) {
    // 100 x 10 with a 30 x 10 tile, gap 4, offset x -10: tiles at -10, 24, 58 and 92.
    Ref<window::Image> tile = codedTile(30, 10);
    Ref<TiledSprite> s = tiledSprite({tile.get()}, {10, 0, 100, 10, -10, 0, 4, 0});
    Ref<window::Image> target = drawnOnBlack(*s, 130, 10);
    // The first and last rows of both tile and sprite, which are equally high here.
    for (int y : {0, 9}) {
        for (int X = 0; X < 130; ++X) {
            // X counts on the surface and x inside the sprite, which starts at 10. At X = 10, x is
            // 0 and the tile starting at -10 shows its column 10, coded as 11. The tile at 92 is
            // cut after 8 columns.
            const int x = X - 10;
            uint32_t expected = kBlack;
            for (int start : {-10, 24, 58, 92}) {
                if (x >= 0 && x < 100 && x >= start && x < start + 30) {
                    expected = kBlack | static_cast<uint32_t>(y << 8 | (x - start + 1));
                }
            }
            ASSERT_EQ(target->getImageBuffer()[y * 130 + X], expected) << X << ", " << y;
        }
    }
}

TEST(TiledSprite, RowsFollowTheirOwnOffsetAndGap) {
    Ref<window::Image> tile = codedTile(2, 2);
    // Columns repeat every 2 + 1 = 3 pixels from 1, so tiles start at 1 and 4. Rows repeat every 2
    // + 2 = 4 from -1, so they start at -1 and 3.
    Ref<TiledSprite> s = Ref<TiledSprite>::adopt(new TiledSprite(7, 6, tile.get(), 1, -1, 1, 2));
    const std::vector<std::string> expected = {
        ".RS.RS.",  // the tiles' second rows (offset y -1)
        ".......", ".......", ".PQ.PQ.", ".RS.RS.", ".......",
    };
    Ref<window::Image> target = drawnOnBlack(*s, 7, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 7; ++x) {
            // P and Q stand for the tile's upper row, R and S for its lower one. 'S' gives 1 << 8
            // and 3 % 2 + 1 = 2, so 0xFF000102.
            const char c = expected[size_t(y)][size_t(x)];
            const uint32_t want =
                c == '.' ? kBlack : kBlack | static_cast<uint32_t>((c >= 'R') << 8 | ((c - 'P') % 2 + 1));
            EXPECT_EQ(target->getImageBuffer()[y * 7 + x], want) << x << ", " << y;
        }
    }
}

TEST(TiledSprite, WithoutAnImageItFillsItsColour) {
    Ref<TiledSprite> s = tiledSprite({}, {255, 0, 0, 10, 20, 50, 60});
    EXPECT_EQ(s->getBounding(), RectangleNM(10, 20, 50, 60));
    Ref<window::Image> target = drawnOnBlack(*s, 80, 100);
    const uint32_t* p = target->getImageBuffer();
    // The fill covers columns 10 to 59 and rows 20 to 79; the far edges, 60 and 80, are already
    // outside.
    EXPECT_EQ(p[20 * 80 + 10], 0xFFFF0000u);
    EXPECT_EQ(p[79 * 80 + 59], 0xFFFF0000u);
    EXPECT_EQ(p[20 * 80 + 60], kBlack);
    EXPECT_EQ(p[20 * 80 + 9], kBlack);
    EXPECT_EQ(p[80 * 80 + 10], kBlack);
    // A clip rectangle cuts the fill.
    RectangleNM clip(0, 0, 30, 30);
    // The clip counts from the surface's corner, not the sprite's: measured from (10, 20) it would
    // reach row 49, and row 30 would still be red.
    s->setClip(&clip);
    target = drawnOnBlack(*s, 80, 100);
    EXPECT_EQ(target->getImageBuffer()[29 * 80 + 29], 0xFFFF0000u);
    EXPECT_EQ(target->getImageBuffer()[30 * 80 + 29], kBlack);
}

TEST(TiledSprite, RecordsSettersAndCopies) {
    Ref<window::Image> tile = codedTile(4, 4);
    Ref<TiledSprite> s = tiledSprite({tile.get()}, {1, 2, 30, 40, -1, -2, 3, 4});
    EXPECT_EQ(s->getBounding(), RectangleNM(1, 2, 30, 40));
    EXPECT_EQ(s->getOffsetX(), -1);
    EXPECT_EQ(s->getOffsetY(), -2);
    EXPECT_EQ(s->getGapX(), 3);
    EXPECT_EQ(s->getGapY(), 4);
    Ref<TiledSprite> coloured = tiledSprite({}, {1, 2, 3, 0, 0, 5, 6, 7, 8, 9, 10});
    EXPECT_EQ(coloured->getColor().getValue(), 0xFF010203u);
    EXPECT_EQ(coloured->getBounding(), RectangleNM(0, 0, 5, 6));
    EXPECT_EQ(coloured->getOffsetX(), 7);
    EXPECT_EQ(coloured->getGapY(), 10);

    // A new image keeps the tiled size; look changes mark the area once.
    Stepper step(*s);
    // Takes up the state left by creation, so that the next step reports what the setters below
    // changed.
    step.step();
    s->setImage(codedTile(9, 9).get());
    s->setGap(5, 5);
    s->setOffset(0, 0);
    s->setColor(window::Color::red);
    EXPECT_EQ(s->getWidth(), 30);
    EXPECT_TRUE(step.step());
    EXPECT_EQ(step.changed, RectangleNM(1, 2, 30, 40));
    s->setSize(50, 10);
    EXPECT_TRUE(step.step());
    // The mark joins the old area, 30 x 40, with the new one, 50 x 10, because the part given up
    // must be repainted as well.
    EXPECT_EQ(step.changed, RectangleNM(1, 2, 50, 40));

    Ref<TiledSprite> copy = Ref<TiledSprite>::adopt(static_cast<TiledSprite*>(s->copy()));
    EXPECT_EQ(copy->getGapX(), 5);
    EXPECT_EQ(copy->getColor().getValue(), window::Color::red.getValue());
    EXPECT_EQ(copy->getBounding(), s->getBounding());
    // The copy shares the image but has its own gap, as the next lines show.
    EXPECT_EQ(copy->getImage(), s->getImage());
    copy->setGap(1, 1);
    EXPECT_EQ(s->getGapX(), 5);

    // Both short records end just before the height, one with an image and one with a colour.
    Record shortTiled({tile.get()}, {0, 0, 10});
    EXPECT_FALSE(Ref<TiledSprite>::adopt(new TiledSprite)->init(shortTiled.images, shortTiled.ints));
    Record shortColour({}, {255, 0, 0, 10, 20, 50});
    EXPECT_FALSE(Ref<TiledSprite>::adopt(new TiledSprite)->init(shortColour.images, shortColour.ints));
}

TEST(TiledSprite, TilesThatCannotStepDrawNothingAndEnd) {
    Ref<window::Image> tile = codedTile(30, 10);
    Ref<window::Image> failed =
        Ref<window::Image>::adopt(new window::Image(lang::String("/no/such/tile.png")));
    struct Case {
        const char* name;
        window::Image* image;
        int gapX, gapY;
    };
    // The step is tile size plus gap: 30 - 30 = 0 and 30 - 40 = -10 would never bring a loop to
    // the far edge.
    const std::vector<Case> cases = {
        {"failed image", failed.get(), 0, 0},           {"failed image with a gap", failed.get(), 5, 5},
        {"gap cancels the width", tile.get(), -30, 0},  {"gap beyond the width", tile.get(), -40, 0},
        {"gap cancels the height", tile.get(), 0, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<TiledSprite> s = Ref<TiledSprite>::adopt(new TiledSprite(100, 10, c.image, 0, 0, c.gapX, c.gapY));
        Ref<window::Image> target = drawnOnBlack(*s, 100, 10);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(target->getImageBuffer()[i], kBlack);
    }
}

TEST(TiledSprite, OnlyTilesInsideTheClipAreVisited) {
    // A one-pixel tile over the largest area a record may give, far off: drawing ends at once and
    // covers what the surface shows.
    Ref<window::Image> dot = fixtures::solid(1, 1, 0xFF00FF00u);
    const int limit = sprite::Sprite::kCoordinateLimit;
    Ref<TiledSprite> s = tiledSprite({dot.get()}, {-limit, -limit, limit, limit, 0, 0, 1, 1});
    // At the record's size the sprite would end just before coordinate 0 and miss the surface;
    // doubled, it reaches from -limit to limit - 1.
    s->setSize(2 * limit, 2 * limit);
    Ref<window::Image> target = drawnOnBlack(*s, 20, 20);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Dots start at -limit and repeat every 2 pixels, so even coordinates are hit only
            // while the limit is even.
            ASSERT_EQ(target->getImageBuffer()[y * 20 + x], (x % 2 == 0 && y % 2 == 0) ? 0xFF00FF00u : kBlack)
                << x << ", " << y;
        }
    }
}

TEST(TiledSprite, EachTileIsDrawnWithTheSpritesParameters) {
    // The tile's Ref is a temporary that ends with this statement, so the later drawing relies on
    // the sprite holding its own reference.
    Ref<TiledSprite> s =
        Ref<TiledSprite>::adopt(new TiledSprite(4, 1, fixtures::solid(2, 1, 0xFFFFFFFFu).get(), 0, 0, 0, 0));
    s->setColorBalance(64, 128, 128, 128);
    Ref<window::Image> target = drawnOnBlack(*s, 4, 1);
    for (int x = 0; x < 4; ++x) {
        const uint32_t pixel = target->getImageBuffer()[x];
        // White's low byte, 0xFF, must come out near half, 0x7F, with some room for rounding. Four
        // columns cover both tiles.
        EXPECT_GT(pixel & 0xFF, 0x70u);
        EXPECT_LT(pixel & 0xFF, 0x90u);
    }
}
