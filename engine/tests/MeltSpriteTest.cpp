/*
 * Checks how a picture is cut into square tiles and how these fall, fade and end. Random draws
 * come from a script put in place before the sprite is filled, so life, speed, angle and gravity
 * are exact numbers. Each test builds its sprite through one helper, then steps or draws it and
 * reads tiles, bounds or pixels back. Tile positions and speeds are 16.16 fixed point, and
 * positions count from the sprite's own corner.
 */
#include "engine/MeltSprite.h"

#include <gtest/gtest.h>

#include "engine/ParticleSprite.h"
#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::pixel;
using effecttest::ScriptedRandom;
using effecttest::surfaceOf;
using lang::Ref;
using sprite::MeltSprite;
using window::Image;

using effecttest::tick;

namespace {

Ref<MeltSprite> melting(Image* picture, int x, int y) {
    Ref<MeltSprite> m = Ref<MeltSprite>::adopt(new MeltSprite);
    m->setPosition(x, y);
    m->resetImage(picture);
    return m;
}

TEST(MeltSprite, TilesCoverThePictureInRows) {
    ScriptedRandom random({0.5}, {7});
    Ref<Image> small = filled(200, 200, 0xFF000000u);
    Ref<MeltSprite> m = melting(small.get(), 0, 0);
    ASSERT_EQ(m->getCount(), 2500);
    EXPECT_EQ(m->tile(0).width, 4);
    // 200 / 4 gives 50 columns, so tile 51 = 1 * 50 + 1 is column 1 of row 1.
    EXPECT_EQ(m->tile(51).sourceX, 4);
    EXPECT_EQ(m->tile(51).sourceY, 4);
    EXPECT_EQ(m->tile(51).y, 4 << 16);
    EXPECT_EQ(m->getSource(), small.get());

    // 73 columns of side 11 by 55 rows would be 4015 tiles: the 55th row stops after 58.
    Ref<Image> screen = filled(800, 600, 0xFF000000u);
    m->resetImage(screen.get());
    ASSERT_EQ(m->getCount(), 4000);
    EXPECT_EQ(m->tile(0).width, 11);
    // 3999 = 54 * 73 + 57: the last tile allowed is column 57 of the 55th row.
    EXPECT_EQ(m->tile(3999).sourceX, 57 * 11);
    EXPECT_EQ(m->tile(3999).sourceY, 54 * 11);
    EXPECT_EQ(m->getSource(), screen.get());
}

TEST(MeltSprite, MotionByState) {
    // Life 40 + 7; speed 1.5 + 5 * 0.5; angle 2 pi * 0.25 (down); gravity (0.02 + 0.005) * 3.
    ScriptedRandom random({0.5, 0.25, 0.5}, {7});
    Ref<Image> picture = filled(100, 80, 0xFF000000u);
    Ref<MeltSprite> m = melting(picture.get(), 50, 60);
    ASSERT_EQ(m->getCount(), 2000);
    // The reference is read again after ticks, so the tiles must keep their place in memory while
    // they move. With 50 columns of side 2, this tile starts 2 pixels down.
    const sprite::MeltParticle& t = m->tile(51);
    EXPECT_EQ(t.life, 47);
    EXPECT_EQ(t.flags, sprite::kParticleDrag | sprite::kParticleGravity);
    EXPECT_EQ(t.vx, 0);
    EXPECT_EQ(t.vy, 4 << 16);
    EXPECT_EQ(t.gy, 4915);
    // Extents before any move: the picture, widened by 1, then by 2 in the bounding box.
    EXPECT_EQ(m->getBounding().x, 47);
    EXPECT_EQ(m->getBounding().y, 57);
    EXPECT_EQ(m->getBounding().width, 106);
    EXPECT_EQ(m->getBounding().height, 86);
    tick(*m);
    EXPECT_EQ(t.y, (2 << 16) + (4 << 16));
    // The step above used the full speed of 4 pixels; drag comes after it, 262144 * 0.95 cut to
    // 249036, and gravity is added last.
    EXPECT_EQ(t.vy, 249036 + 4915);
    EXPECT_EQ(t.life, 46);
    // Every tile fell by 4 pixels.
    EXPECT_EQ(m->getBounding().y, 57 + 4);
    EXPECT_EQ(m->getBounding().height, 86);
    // 46 ticks in all leave a life of 1, which still shows; the 47th ends it.
    for (int i = 0; i < 45; ++i) tick(*m);
    EXPECT_TRUE(m->visible());
    tick(*m);
    EXPECT_FALSE(m->visible());
    // With no live tile the extents are empty, and only the 2 pixels on either side remain.
    EXPECT_EQ(m->getBounding().width, 4);
}

TEST(MeltSprite, TilesFadeAtTwiceTheirLife) {
    ScriptedRandom random({0.5, 0.25, 0.5}, {7});
    Ref<Image> picture = filled(4, 4, 0xFFFFFFFFu);
    Ref<MeltSprite> m = melting(picture.get(), 10, 10);
    ASSERT_EQ(m->getCount(), 16);
    Ref<Image> canvas = filled(32, 32, 0xFF000000u);
    m->drawSprite(*surfaceOf(*canvas));
    // Opacity 94: alpha 255 * 94 >> 7 = 187 over black gives 186.
    EXPECT_EQ(pixel(*canvas, 11, 11), 0xFFBABABAu);
    EXPECT_EQ(pixel(*canvas, 14, 11), 0xFF000000u);

    // One frame on every tile has moved down 4 pixels and lost 2 of opacity.
    tick(*m);
    Ref<Image> next = filled(32, 32, 0xFF000000u);
    Ref<window::GraphicsI> g = surfaceOf(*next);
    m->drawSprite(*g);
    // Life 46 gives opacity 92: 255 * 92 >> 7 = 183, which lands over black as 182, or 0xB6.
    EXPECT_EQ(pixel(*next, 11, 15), 0xFFB6B6B6u);
    EXPECT_EQ(pixel(*next, 11, 11), 0xFF000000u);
    // The surface's blitter is left neutral.
    EXPECT_EQ(g->getFancyHelper()->getOpacity(), 128);
}

TEST(MeltSprite, DrawsOnlyOntoImageSurfaces) {
    ScriptedRandom random({0.5}, {7});
    Ref<Image> picture = filled(4, 4, 0xFFFFFFFFu);
    Ref<MeltSprite> m = melting(picture.get(), 10, 10);
    Ref<Image> back = filled(32, 32, 0xFF000000u);
    window::GraphicsW window(back.get());
    // The picture would cover (11, 11), so a pixel still black there proves that nothing was
    // drawn.
    m->drawSprite(window);
    EXPECT_EQ(pixel(*back, 11, 11), 0xFF000000u);
}

TEST(MeltSprite, NothingToShatter) {
    ScriptedRandom random({0.5}, {7});
    Ref<MeltSprite> m = melting(nullptr, 10, 10);
    EXPECT_EQ(m->getCount(), 0);
    tick(*m);
    EXPECT_FALSE(m->visible());
    // Wider than a tile's fields can hold.
    Ref<Image> wide = Ref<Image>::adopt(new Image(40000, 1, 1));
    m->resetImage(wide.get());
    EXPECT_EQ(m->getCount(), 0);
    Ref<Image> canvas = filled(8, 8, 0xFF000000u);
    // Made visible by hand, so that being hidden cannot be the reason why the draw does nothing.
    // The test passes if drawing without tiles returns.
    m->show(true);
    m->drawSprite(*surfaceOf(*canvas));
}

TEST(MeltSprite, CopiesAreEmpty) {
    ScriptedRandom random({0.5}, {7});
    Ref<Image> picture = filled(8, 8, 0xFFFFFFFFu);
    Ref<MeltSprite> m = melting(picture.get(), 30, 40);
    Ref<sprite::Sprite> copy = Ref<sprite::Sprite>::adopt(m->copy());
    ASSERT_TRUE(copy->typeof("MeltSprite"));
    EXPECT_EQ(static_cast<MeltSprite&>(*copy).getCount(), 0);
    EXPECT_EQ(copy->getX(), 30);
    // One pixel of margin, not the three that a sprite with tiles has: the copy has the position
    // but no tile extents.
    EXPECT_EQ(copy->getBounding().x, 29);
}

}  // namespace
