#include "engine/ParticleSprite.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::pixel;
using effecttest::ScriptedRandom;
using effecttest::surfaceOf;
using lang::Ref;
using sprite::Particle;
using sprite::ParticleSprite;
using window::Image;

using effecttest::tick;

namespace {

Ref<ParticleSprite> particles() {
    return Ref<ParticleSprite>::adopt(new ParticleSprite(0, 0));
}

int liveCount(const ParticleSprite& s) {
    int n = 0;
    for (int i = 0; i < s.getCount(); ++i) n += s.particle(i).alive ? 1 : 0;
    return n;
}

TEST(ParticleSprite, BurstsAreCutTo200InTwoColours) {
    ScriptedRandom random({0.5}, {0});
    Ref<ParticleSprite> p = particles();
    p->reset(0, 250, 0, sprite::kParticleDrag);
    ASSERT_EQ(p->getCount(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(p->particle(i).colour, i <= 100 ? 0xFF0000FFu : 0xFF0000F0u) << i;
        EXPECT_EQ(p->particle(i).step, 1);
        EXPECT_EQ(p->particle(i).gy, 26214);
    }
}

TEST(ParticleSprite, ASmallerBurstWaitsUntilTheBigOneIsGone) {
    ScriptedRandom random({0.5}, {0});
    Ref<ParticleSprite> p = particles();
    p->reset(1, 100, 0, sprite::kParticleDrag);
    p->reset(5, 50, 0, sprite::kParticleGravity);
    EXPECT_EQ(p->getCount(), 100);
    EXPECT_EQ(p->particle(0).colour, 0xFFFF0000u);
    // Lives of 47 frames at step 1: gone and hidden after them.
    for (int i = 0; i < 47 && p->visible(); ++i) tick(*p);
    EXPECT_FALSE(p->visible());
    p->reset(5, 50, 0, sprite::kParticleGravity);
    ASSERT_EQ(p->getCount(), 50);
    EXPECT_EQ(p->particle(25).colour, 0xFFFF8000u);
    EXPECT_EQ(p->particle(26).colour, 0xFFFFFFFFu);
    EXPECT_EQ(p->particle(0).gy, 6553);
}

TEST(ParticleSprite, MotionByState) {
    // Every particle: life 30 + 34 * 0.5 = 47, speed 0.5, angle pi / 2 (straight down), step 2.
    ScriptedRandom random({0.5, 0.5, 0.25}, {0});
    Ref<ParticleSprite> p = particles();
    p->setPosition(100, 100);
    p->reset(4, 10, 2, sprite::kParticleDrag);
    const Particle& first = p->particle(0);
    EXPECT_EQ(first.colour, 0xFFFFFF00u);
    // reset has already moved it once.
    EXPECT_EQ(first.life, 45);
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 32768);
    EXPECT_EQ(first.vy, 31129);
    tick(*p);
    EXPECT_EQ(first.y, 32768 + 31129);
    EXPECT_EQ(first.vy, 29572);
    EXPECT_EQ(first.life, 43);
    // Extents: the particle at 0, 0 in whole pixels, widened by 4 and 1, then 2 by the bounding box.
    EXPECT_EQ(p->getBounding().x, 100 - 7);
    EXPECT_EQ(p->getBounding().width, 14);
    // The burst ends after its 47-frame lives at step 2, and the sprite hides.
    for (int i = 0; i < 21; ++i) tick(*p);
    EXPECT_EQ(liveCount(*p), 10);
    tick(*p);
    EXPECT_EQ(liveCount(*p), 0);
    EXPECT_FALSE(p->visible());
    EXPECT_EQ(p->getBounding().x, 99);
    EXPECT_EQ(p->getBounding().width, 4);
    EXPECT_EQ(p->getBounding().height, 4);
}

TEST(ParticleSprite, SwirlsTurnTheVelocity) {
    // Fractions: life, speed, angle, then the swirl pick of flag 10 (at most 0.5 swirls back).
    ScriptedRandom random({0.5, 0.5, 0.25, 0.5, 0.5, 0.5, 0.25, 0.9}, {0});
    Ref<ParticleSprite> p = particles();
    p->reset(2, 2, 0, sprite::kParticleSwirl | sprite::kParticleSwirlBack);
    EXPECT_EQ(p->particle(0).flags, sprite::kParticleSwirlBack);
    EXPECT_EQ(p->particle(1).flags, sprite::kParticleSwirl);
    // Swirl one way at step 2: vx += trunc(vy * -0.2), then vy += trunc(vx * 0.2).
    EXPECT_EQ(p->particle(1).vx, -6553);
    EXPECT_EQ(p->particle(1).vy, 32768 - 1310);
    EXPECT_EQ(p->particle(0).vx, 6553);
    EXPECT_EQ(p->particle(0).vy, 32768 - 1310);
}

TEST(ParticleSprite, RadialPatterns) {
    ScriptedRandom random({0.5}, {1});
    Ref<ParticleSprite> p = particles();
    p->resetRadial(23, 1);
    EXPECT_EQ(p->getCount(), 120);
    EXPECT_EQ(p->getBrush(), 3);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(p->particle(i).colour, 0xFFFFFF00u);
    p->resetRadial(3, 5);
    EXPECT_EQ(p->getCount(), 90);
    EXPECT_EQ(p->particle(89).colour, 0xFFFFFFFFu);

    // Head 0 of pattern 4 flies right at 7 pixels a frame; its fourth echo at 42/50 then 38/50 of that.
    p->resetRadial(0, 4);
    ASSERT_EQ(p->getCount(), 180);
    EXPECT_EQ(p->particle(0).x, 7 * 65536);
    EXPECT_EQ(p->particle(4).x, 458752 * 42 / 50 * 38 / 50);
    EXPECT_EQ(p->particle(4).life, 50 - 2);
    EXPECT_EQ(p->particle(6).colour, 0xFF0000F0u);

    // Pattern 3 draws a speed per head and kicks upwards against its gravity.
    const size_t before = random.intCalls;
    p->resetRadial(1, 3);
    EXPECT_EQ(random.intCalls - before, 30u);
    EXPECT_EQ(p->particle(0).y, -131072);
    EXPECT_EQ(p->particle(0).vy, -124518 + 9830);
    EXPECT_EQ(p->particle(0).x, 12 * 65536);

    // Patterns 2 and 7 draw one speed for the whole burst.
    const size_t once = random.intCalls;
    p->resetRadial(2, 7);
    EXPECT_EQ(random.intCalls - once, 1u);
    EXPECT_EQ(p->getCount(), 150);
    EXPECT_EQ(p->particle(0).x, 6 * 65536);
}

TEST(ParticleSprite, UnknownPatternsOnlyMoveTheBurstOn) {
    ScriptedRandom random({0.5}, {0});
    Ref<ParticleSprite> p = particles();
    p->reset(0, 10, 1, 0);
    const int y = p->particle(0).y;
    const int life = p->particle(0).life;
    p->resetRadial(0, 9);
    EXPECT_EQ(p->getCount(), 10);
    EXPECT_EQ(p->getBrush(), 3);
    EXPECT_EQ(p->particle(0).y, y + p->particle(0).vy);
    EXPECT_EQ(p->particle(0).life, life - 2);
}

TEST(ParticleSprite, AHeadOfLife64AtStep2Lives32Frames) {
    ScriptedRandom random({0.5}, {0});
    Ref<ParticleSprite> p = particles();
    p->resetRadial(3, 1);
    for (int i = 0; i < 30; ++i) tick(*p);
    EXPECT_TRUE(p->particle(0).alive);
    EXPECT_EQ(p->particle(0).life, 2);
    tick(*p);
    EXPECT_FALSE(p->particle(0).alive);
    EXPECT_FALSE(p->visible());
}

TEST(ParticleSprite, TheFourBrushes) {
    Ref<ParticleSprite> p = particles();
    // Row after row for offsets -4 to 3: the centre is entry 36, the top-left corner entry 0.
    const auto& b = ParticleSprite::g_PixelArray;
    EXPECT_EQ(b[0][36], 255);
    EXPECT_LT(b[0][0], 0);         // the disc ends at radius 4
    EXPECT_EQ(b[0][36 + 2], 191);  // 255 * 12 / 16
    EXPECT_EQ(b[1][0], 127);
    EXPECT_EQ(b[2][0], 255);  // on the diagonal
    EXPECT_EQ(b[2][4], 0);    // (0, -4): four off the diagonal
    EXPECT_EQ(b[3][36], 255);
    EXPECT_EQ(b[3][4], 255);  // (0, -4): 0 + 255 * 16 / 16
    EXPECT_EQ(b[3][0], 0);
    EXPECT_EQ(b[3][9], 30);    // (-3, -3): 15 + 15
    EXPECT_EQ(b[3][28], 255);  // (0, -1): 143 + 255, capped
}

// One still particle of the square brush, its life 28 after the burst's first move.
Ref<ParticleSprite> stillSquare(int x, int y) {
    Ref<ParticleSprite> p = particles();
    p->setPosition(x, y);
    p->reset(3, 1, 1, 0);
    return p;
}

TEST(ParticleSprite, PaintsItsBrushScaledByLife) {
    ScriptedRandom random({0.0}, {0});
    Ref<Image> canvas = filled(64, 64, 0xFF000000u);
    Ref<ParticleSprite> p = stillSquare(32, 32);
    ASSERT_EQ(p->particle(0).life, 28);
    p->drawSprite(*surfaceOf(*canvas));
    // Centre 255 * 28 >> 6 = 111 gives 255 * 111 >> 8 = 110; the border 127 gives 54.
    EXPECT_EQ(pixel(*canvas, 32, 32), 0xFF6E6E6Eu);
    EXPECT_EQ(pixel(*canvas, 28, 28), 0xFF363636u);
    // One pixel in from the far corner: 255 * 5 / 8 = 159, scaled by life to 69, gives 68.
    EXPECT_EQ(pixel(*canvas, 35, 35), 0xFF444444u);
    EXPECT_EQ(pixel(*canvas, 36, 32), 0xFF000000u);
    EXPECT_EQ(pixel(*canvas, 27, 32), 0xFF000000u);
}

TEST(ParticleSprite, PaintsOnlyWholeBlocksInsideTheClipAndImage) {
    ScriptedRandom random({0.0}, {0});
    struct Case {
        int x, y;
        bool clipped;
        bool painted;
    };
    const Case cases[] = {{4, 32, false, true},   {3, 32, false, false}, {60, 32, false, true},
                          {61, 32, false, false}, {32, 60, false, true}, {32, 61, false, false},
                          {14, 20, true, true},   {13, 20, true, false}, {36, 20, true, true},
                          {37, 20, true, false}};
    for (const Case& c : cases) {
        Ref<Image> canvas = filled(64, 64, 0xFF000000u);
        Ref<window::GraphicsI> g = surfaceOf(*canvas);
        if (c.clipped) g->clipRect(10, 10, 30, 30);
        stillSquare(c.x, c.y)->drawSprite(*g);
        EXPECT_EQ(pixel(*canvas, c.x, c.y) != 0xFF000000u, c.painted) << c.x << ", " << c.y;
    }
    // Nothing on the window surface, and nothing when hidden as of the last step.
    Ref<Image> back = filled(64, 64, 0xFF000000u);
    window::GraphicsW window(back.get());
    Ref<ParticleSprite> p = stillSquare(32, 32);
    p->drawSprite(window);
    p->show(false);
    tick(*p);
    p->drawSprite(*surfaceOf(*back));
    EXPECT_EQ(pixel(*back, 32, 32), 0xFF000000u);
}

TEST(ParticleSprite, TheShiftTableDimsPixelsAtRandom) {
    // Shifts of 2 everywhere: the centre's 255 becomes 63, and 63 * 28 >> 6 = 27.
    ScriptedRandom random({0.0}, {2});
    Ref<Image> canvas = filled(64, 64, 0xFF000000u);
    Ref<ParticleSprite> p = stillSquare(32, 32);
    Ref<ParticleSprite> twin = Ref<ParticleSprite>::adopt(static_cast<ParticleSprite*>(p->copy()));
    twin->reset(3, 1, 1, 0);
    {
        // A sprite made later, with other shifts, leaves this one's alone.
        ScriptedRandom other({0.0}, {0});
        particles();
    }
    p->drawSprite(*surfaceOf(*canvas));
    EXPECT_EQ(pixel(*canvas, 32, 32), 0xFF1A1A1Au);
    Ref<Image> copied = filled(64, 64, 0xFF000000u);
    twin->drawSprite(*surfaceOf(*copied));
    EXPECT_EQ(pixel(*copied, 32, 32), 0xFF1A1A1Au) << "a copy takes the original's shifts";
}

TEST(ParticleSprite, PaintingGoesOnWhileOtherThreadsMakeAndStartSprites) {
    // What ThreadSanitizer watches: the painter reads the brushes and its shifts and draws its start
    // index while another thread makes sprites and fires fireworks that draw their speeds.
    Ref<Image> canvas = filled(64, 64, 0xFF000000u);
    Ref<ParticleSprite> painted = particles();
    painted->setPosition(32, 32);
    painted->reset(3, 20, 1, 0);
    std::thread maker([] {
        for (int i = 0; i < 50; ++i) particles()->resetRadial(0, i % 2 ? 2 : 7);
    });
    for (int i = 0; i < 50; ++i) painted->drawSprite(*surfaceOf(*canvas));
    maker.join();
    EXPECT_NE(pixel(*canvas, 32, 32), 0xFF000000u);
}

TEST(ParticleSprite, CopiesAreEmptyWithTheSamePlaceAndParameters) {
    ScriptedRandom random({0.5}, {0});
    Ref<ParticleSprite> p = particles();
    p->setPosition(40, 50);
    p->setColorBalance(64, 128, 100, 128);
    p->reset(0, 20, 0, 0);
    Ref<sprite::Sprite> copy = Ref<sprite::Sprite>::adopt(p->copy());
    ASSERT_TRUE(copy->typeof("ParticleSprite"));
    auto& c = static_cast<ParticleSprite&>(*copy);
    EXPECT_EQ(c.getCount(), 0);
    EXPECT_EQ(c.getX(), 40);
    EXPECT_EQ(c.getY(), 50);
    EXPECT_EQ(c.getAlpha(), 64);
    EXPECT_EQ(c.getFancy()->getGreenBalance(), 100);
    EXPECT_EQ(c.getBounding().x, 39);
}

TEST(ParticleSprite, OutOfRangeBrushesAndCountsAreKeptInRange) {
    ScriptedRandom random({0.5}, {0});
    Ref<ParticleSprite> p = particles();
    p->reset(0, -5, 9, 0);
    EXPECT_EQ(p->getCount(), 0);
    EXPECT_EQ(p->getBrush(), 3);
    p->reset(0, 5, -2, 0);
    EXPECT_EQ(p->getBrush(), 0);
    Ref<Image> canvas = filled(64, 64, 0xFF000000u);
    p->setPosition(32, 32);
    p->drawSprite(*surfaceOf(*canvas));
}

}  // namespace
