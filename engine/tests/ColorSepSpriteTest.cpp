/*
 * Checks a picture that arrives as separate red, green and blue copies and closes up into one. The
 * distance between the copies shrinks with each step, the bounds include it, and drawing adds the
 * copies together on the surface. Most tests start from a record, which begins with the copies 100
 * pixels apart, and step the sprite with tick; the constructor is used to start with them already
 * combined.
 */
#include "engine/ColorSepSprite.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::pixel;
using effecttest::surfaceOf;
using lang::Ref;
using sprite::ColorSepSprite;
using window::Image;

using effecttest::tick;

namespace {

// Builds the sprite as a data record does, from a picture, x and y. The position is the top-left
// corner of the combined picture.
Ref<ColorSepSprite> fromRecord(Image* picture, int x, int y) {
    window::ImageArray images(1);
    images.set(0, picture);
    lang::IntArray ints(2);
    ints[0] = x;
    ints[1] = y;
    Ref<ColorSepSprite> s = Ref<ColorSepSprite>::adopt(new ColorSepSprite);
    EXPECT_TRUE(s->init(images, ints));
    return s;
}

TEST(ColorSepSprite, CombinesInTwentyEightFrames) {
    Ref<Image> picture = filled(10, 10, 0xFFFFFFFFu);
    Ref<ColorSepSprite> s = fromRecord(picture.get(), 200, 100);
    // Each step keeps nine tenths of the distance, rounded down: 100, 90, 81, then 72.9 becomes
    // 72. Rounding down is also what brings it to the end, since 1 becomes 0.
    const std::vector<int> expected = {100, 90, 81, 72, 64, 57, 51, 45, 40, 36, 32, 28, 25, 22, 19,
                                       17,  15, 13, 11, 9,  8,  7,  6,  5,  4,  3,  2,  1,  0};
    std::vector<int> seen = {s->getOffset()};
    // Thirty steps are two more than needed. Only changes are noted, so the list also shows that
    // the distance stays at 0.
    for (int i = 0; i < 30; ++i) {
        tick(*s);
        if (seen.back() != s->getOffset()) seen.push_back(s->getOffset());
    }
    EXPECT_EQ(seen, expected);
}

TEST(ColorSepSprite, BoundsGrowByTheSeparation) {
    Ref<Image> picture = filled(10, 20, 0xFFFFFFFFu);
    Ref<ColorSepSprite> s = fromRecord(picture.get(), 200, 100);
    const util::RectangleNM& b = s->getBounding();
    // The bounds grow by 100 on every side: 200 - 100 and 100 - 100 for the corner, 10 + 200 and
    // 20 + 200 for the size.
    EXPECT_EQ(b.x, 100);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.width, 210);
    EXPECT_EQ(b.height, 220);
}

TEST(ColorSepSprite, ThreeChannelsAddedFromThreeSides) {
    Ref<Image> picture = filled(4, 4, 0xFFFFFFFFu);
    Ref<ColorSepSprite> s = fromRecord(picture.get(), 40, 40);
    // After 18 steps the copies are 11 apart from the centre position, while the picture is only 4
    // wide, so they don't overlap and each colour can be seen alone.
    for (int i = 0; i < 18; ++i) tick(*s);
    ASSERT_EQ(s->getOffset(), 11);
    Ref<Image> canvas = filled(80, 80, 0xFF000000u);
    Ref<window::GraphicsI> g = surfaceOf(*canvas);
    s->drawSprite(*g);
    // The three spots follow from the offset: 40 - 11 = 29 for blue, 40 + 11 + 3 = 54 for the
    // right edge of red, 40 + 11 = 51 for the top of green.
    EXPECT_EQ(pixel(*canvas, 29, 29), 0xFF0000FFu);  // blue from the upper left
    EXPECT_EQ(pixel(*canvas, 54, 32), 0xFFFF0000u);  // red from the upper right
    EXPECT_EQ(pixel(*canvas, 40, 51), 0xFF00FF00u);  // green from below
    EXPECT_EQ(pixel(*canvas, 40, 40), 0xFF000000u);
    // The surface is left as it was.
    EXPECT_EQ(g->getDrawMode(), DRAW_NORMAL);
    EXPECT_EQ(g->getFancyHelper()->getRedBalance(), 128);
}

TEST(ColorSepSprite, CombinedItIsThePictureAtTheSpritesOpacity) {
    Ref<Image> picture = filled(4, 4, 0xFFFFFFFFu);
    Ref<ColorSepSprite> s = Ref<ColorSepSprite>::adopt(new ColorSepSprite(picture.get(), 0));
    s->setPosition(10, 10);
    EXPECT_EQ(s->getOffset(), 0);
    Ref<Image> canvas = filled(32, 32, 0xFF000000u);
    s->drawSprite(*surfaceOf(*canvas));
    EXPECT_EQ(pixel(*canvas, 12, 12), 0xFFFFFFFFu);
    // Opacity 64: each copy adds (255 * 127) >> 8.
    s->setColorBalance(64, 128, 128, 128);
    Ref<Image> dim = filled(32, 32, 0xFF000000u);
    s->drawSprite(*surfaceOf(*dim));
    // Each copy fills one channel, so all three get the same value: 255 * 127 = 32385, and 32385
    // >> 8 = 126, which is 0x7E.
    EXPECT_EQ(pixel(*dim, 12, 12), 0xFF7E7E7Eu);
}

TEST(ColorSepSprite, AWindowSurfaceGetsThePlainPicture) {
    Ref<Image> picture = filled(4, 4, 0xFF336699u);
    Ref<ColorSepSprite> s = fromRecord(picture.get(), 10, 10);
    Ref<Image> back = filled(32, 32, 0xFF000000u);
    // This kind of surface gets no split into channels: although the copies are still 100 apart,
    // the picture is drawn whole at its own position.
    window::GraphicsW window(back.get());
    s->drawSprite(window);
    EXPECT_EQ(pixel(*back, 11, 11), 0xFF336699u);
    EXPECT_EQ(pixel(*back, 0, 0), 0xFF000000u);
}

TEST(ColorSepSprite, ShortRecordsChangeNothing) {
    window::ImageArray images;
    lang::IntArray ints(1);
    Ref<ColorSepSprite> s = Ref<ColorSepSprite>::adopt(new ColorSepSprite);
    EXPECT_FALSE(s->init(images, ints));
    // A refused record doesn't start the separation, which would otherwise be 100.
    EXPECT_EQ(s->getOffset(), 0);
}

}  // namespace
