/*
 * Checks what a coloured rectangle sprite leaves in an image, pixel by pixel, and how it is set up
 * from a record. Drawing tests go through drawnOnWhite, which steps the sprite once and draws it
 * on a fresh white image; patternOf then turns the result into rows of characters that can be
 * compared with a literal picture. Plain rectangles blend by alpha, while stippled ones write
 * their colour unblended into alternate pixels. The record test covers the order of the numbers,
 * the defaults for those left out, and copies.
 */
#include "engine/RectSprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tests/SpriteFixtures.h"

using fixtures::Record;
using fixtures::Stepper;
using lang::Ref;
using sprite::RectSprite;
using util::RectangleNM;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kHalfBlack = 0x80000000u;

// '#' where the pixel holds the colour, '.' where it kept the white background.
std::vector<std::string> patternOf(window::Image& image, uint32_t colour) {
    std::vector<std::string> rows;
    for (int y = 0; y < image.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.getWidth(); ++x) {
            const uint32_t p = image.getImageBuffer()[y * image.getWidth() + x];
            // A '?' marks a pixel that is neither the colour nor white, so a blended or stray
            // pixel fails the comparison instead of passing for background.
            row += p == colour ? '#' : p == kWhite ? '.' : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// The offset moves the surface's origin, not the sprite: a sprite at 0,0 with offset 4,2 lands at
// pixel 4,2.
Ref<window::Image> drawnOnWhite(RectSprite& s, int width, int height, int offsetX = 0, int offsetY = 0) {
    Stepper(s).step();
    Ref<window::Image> target = fixtures::solid(width, height, kWhite);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    g->setOffset(offsetX, offsetY);
    s.drawSprite(*g);
    g->dispose();
    return target;
}

}  // namespace

TEST(RectSprite, BlendsByTheColoursAlpha) {
    Ref<RectSprite> s = Ref<RectSprite>::adopt(new RectSprite(3, 2, kHalfBlack, false));
    s->setPosition(1, 1);
    Ref<window::Image> drawn = drawnOnWhite(*s, 5, 4);
    Ref<window::Image> expected = fixtures::solid(5, 4, kWhite);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(expected->getGraphics());
    // The surface's own blending supplies the expected pixels, so the test does not depend on a
    // rounding rule of its own.
    g->fillRectAlpha(1, 1, 3, 2, kHalfBlack);
    g->dispose();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(drawn->getImageBuffer()[i], expected->getImageBuffer()[i]) << i;
    // Index 6 is row 1, column 1 in an image 5 wide, the rectangle's top left pixel. Without this
    // check two untouched white images would pass as equal.
    EXPECT_NE(drawn->getImageBuffer()[6], kWhite);
}

// The checkerboard is anchored at the bottom left of the part that is visible, not of the whole
// rectangle. In the case cut at the top left the sprite spans x -1 to 1 and y -1 to 2; x 0 to 1
// and y 0 to 2 remain, so row 2 starts with a set pixel at x 0 and row 1 has its pixel at x 1.
TEST(RectSprite, StippleIsACheckerboardStartingInTheBottomRow) {
    struct Case {
        const char* name;
        int x, y, width, height, offsetX, offsetY;
        std::vector<std::string> pattern;
    };
    const std::vector<Case> cases = {
        {"height 3", 1, 1, 5, 3, 0, 0, {".......", ".#.#.#.", "..#.#..", ".#.#.#.", "......."}},
        {"height 2", 0, 0, 4, 2, 0, 0, {".#.#...", "#.#....", ".......", ".......", "......."}},
        {"cut at the top left", -1, -1, 3, 4, 0, 0, {"#......", ".#.....", "#......", ".......", "......."}},
        {"cut at the bottom right",
         5,
         3,
         9,
         9,
         0,
         0,
         {".......", ".......", ".......", "......#", ".....#."}},
        {"moved by the surface", 0, 0, 2, 2, 4, 2, {".......", ".......", ".....#.", "....#..", "......."}},
    };
    // The alpha is half, yet patternOf looks for this exact value: the stipple stores the colour
    // with its alpha bits as they are and does not mix it with the white below.
    const uint32_t colour = 0x80112233u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<RectSprite> s = Ref<RectSprite>::adopt(new RectSprite(c.width, c.height, colour, true));
        s->setPosition(c.x, c.y);
        Ref<window::Image> drawn = drawnOnWhite(*s, 7, 5, c.offsetX, c.offsetY);
        EXPECT_EQ(patternOf(*drawn, colour), c.pattern);
    }
}

TEST(RectSprite, StippleDrawsOnlyIntoImageSurfacesAndOnlyWithAlpha) {
    Ref<window::Image> target = fixtures::solid(4, 4, kWhite);
    Ref<RectSprite> s = Ref<RectSprite>::adopt(new RectSprite(4, 4, kHalfBlack, true));
    Stepper(*s).step();
    // This surface draws on the same image but is of another kind, and the stipple must leave the
    // image untouched.
    window::GraphicsW window(target.get());
    s->drawSprite(window);
    window.dispose();
    EXPECT_EQ(patternOf(*target, kHalfBlack), std::vector<std::string>(4, "...."));

    // Alpha 0 turns the stipple off even though the other colour bits are set. The zero-width
    // sprite after it must draw nothing either.
    Ref<RectSprite> clear = Ref<RectSprite>::adopt(new RectSprite(4, 4, 0x00112233u, true));
    EXPECT_EQ(patternOf(*drawnOnWhite(*clear, 4, 4), 0x00112233u), std::vector<std::string>(4, "...."));
    Ref<RectSprite> empty = Ref<RectSprite>::adopt(new RectSprite(0, 4, kHalfBlack, true));
    EXPECT_EQ(patternOf(*drawnOnWhite(*empty, 4, 4), kHalfBlack), std::vector<std::string>(4, "...."));
}

TEST(RectSprite, RecordsStoreTheColoursEveryBit) {
    Ref<RectSprite> s = Ref<RectSprite>::adopt(new RectSprite);
    // The numbers are x, y, width, height, colour, then visible and stippled. The colour has its
    // top bit set, hence the cast to a signed int.
    Record record({}, {3, 4, 10, 20, static_cast<int>(0x80FF0000u), 0, 1});
    ASSERT_TRUE(s->init(record.images, record.ints));
    EXPECT_EQ(s->getColor(), 0x80FF0000u);
    EXPECT_FALSE(s->visible());
    EXPECT_TRUE(s->isStippled());
    EXPECT_EQ(s->getBounding(), RectangleNM(3, 4, 10, 20));

    Ref<RectSprite> placed = Ref<RectSprite>::adopt(new RectSprite);
    // The last two numbers may be left out; the sprite is then visible and not stippled.
    Record plain({}, {3, 4, 10, 20, static_cast<int>(0xFF00FF00u)});
    ASSERT_TRUE(placed->init(plain.images, plain.ints));
    EXPECT_TRUE(placed->visible());
    EXPECT_FALSE(placed->isStippled());
    EXPECT_FALSE(Stepper(*placed).step()) << "a record marks nothing";

    Ref<RectSprite> copy = Ref<RectSprite>::adopt(static_cast<RectSprite*>(s->copy()));
    EXPECT_EQ(copy->getColor(), 0x80FF0000u);
    EXPECT_TRUE(copy->isStippled());
    EXPECT_EQ(copy->getBounding(), s->getBounding());

    // The colour is required: four numbers are refused.
    Record tooShort({}, {3, 4, 10, 20});
    EXPECT_FALSE(Ref<RectSprite>::adopt(new RectSprite)->init(tooShort.images, tooShort.ints));
}
