/*
 * Checks a snowfall sprite frame by frame: how far its flakes fall, which of them may move
 * sideways, where they restart and how they light the picture beneath. The tests share a fixture
 * that supplies three flake pictures and a sprite ready to run. They put flakes at known points,
 * let Frames advance the sprite, then compare positions or pixels. The random generator is shared
 * by the whole class, so the fixture reseeds it to keep one test's draws from depending on
 * another's.
 */
#include <gtest/gtest.h>

#include "game/quest/RainSprite.h"
#include "game/quest/tests/MapFixtures.h"

using lang::Ref;
using mapfixtures::Frames;
using mapfixtures::ItemContainer;
using mapfixtures::Picture;

namespace {

struct Snow {
    Snow()
        : container({}, {{"snow1", Picture{2, 2, 0xFF404040u}},
                         {"snow2", Picture{2, 2, 0xFF404040u}},
                         {"snow3", Picture{2, 2, 0xFF404040u}}}) {
        RainSprite::m_RNG.seed(7);
        rain->setMasterImage("+snow", true);
    }
    // Declared before the sprite, so it is built first and destroyed last; the constructor body
    // needs both.
    ItemContainer container;
    Ref<RainSprite> rain = Ref<RainSprite>::adopt(new RainSprite);
};

}  // namespace

TEST(RainSprite, threeLayersFallAtTheirPaceAndHalfTheFlakesJitterEachFrame) {
    Snow snow;
    ASSERT_EQ(snow.rain->flakeCount(), RainSprite::kFlakes);
    EXPECT_EQ(snow.rain->getWidth(), 800);
    EXPECT_EQ(snow.rain->getHeight(), 600);
    // Flake k stands for layer k here, since layers repeat every three flakes: alphas 98, 113 and
    // 128.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(snow.rain->flake(k).getAlpha(), 98 + 15 * k);
    for (int i = 0; i < RainSprite::kFlakes; ++i) snow.rain->flake(i).forcePosition(400, 100 + i % 3);
    Frames frames(*snow.rain);
    for (int phase = 0; phase < 2; ++phase) {
        std::vector<int> xs, ys;
        for (int i = 0; i < RainSprite::kFlakes; ++i) {
            xs.push_back(snow.rain->flake(i).getX());
            ys.push_back(snow.rain->flake(i).getY());
        }
        EXPECT_EQ(snow.rain->jitterPhase(), phase);
        frames.run(1);
        bool jittered = false;
        for (int i = 0; i < RainSprite::kFlakes; ++i) {
            EXPECT_EQ(snow.rain->flake(i).getY(), ys[size_t(i)] + i % 3 + 1) << i;
            const int dx = snow.rain->flake(i).getX() - xs[size_t(i)];
            // Phase 0 holds the odd flakes still and phase 1 the even ones. A flake whose turn it
            // is may still draw a step of 0, so the test asks for just one moved flake per frame.
            if (i % 2 != phase) {
                EXPECT_EQ(dx, 0) << "flake " << i << " keeps its x in phase " << phase;
            }
            EXPECT_LE(std::abs(dx), 1);
            jittered = jittered || dx != 0;
        }
        EXPECT_TRUE(jittered);
    }
}

TEST(RainSprite, aFlakeBelowTheScreenStartsAgainAboveIt) {
    Snow snow;
    MagnifySprite& nearest = snow.rain->flake(2);
    // Flake 2 falls three pixels a frame, so 599 becomes 602, past the height of 600.
    nearest.forcePosition(300, 599);
    Frames(*snow.rain).run(1);
    EXPECT_LE(nearest.getY(), 0);
    EXPECT_GE(nearest.getY(), -800);
}

TEST(RainSprite, flakesAddTheirLightAndStandStillWhileHidden) {
    Snow snow;
    // Parks the flakes outside the 10 x 10 target, so that flake 2 alone can light it.
    for (int i = 0; i < RainSprite::kFlakes; ++i) snow.rain->flake(i).forcePosition(-100, -100);
    snow.rain->flake(2).forcePosition(5, 5);
    Frames frames(*snow.rain);
    snow.rain->show(false);
    frames.run(3);
    EXPECT_EQ(snow.rain->flake(2).getY(), 5) << "hidden snow does not fall";
    snow.rain->show(true);
    frames.run(1);
    // The frame just run moved the flake, so it goes back to the pixel checked below.
    snow.rain->flake(2).forcePosition(5, 5);
    Ref<window::Image> ground = fixtures::solid(10, 10, 0xFF202020u);
    Ref<window::Image> target = Ref<window::Image>::adopt(ground->clone());
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    snow.rain->drawSprite(*g);
    g->dispose();
    const uint32_t* p = target->getImageBuffer();
    // Per channel 0x20 + 0x40 = 0x60: the flake's colour is added in full, not blended.
    EXPECT_EQ(p[5 * 10 + 5], 0xFF606060u) << "ground plus flake";
    EXPECT_EQ(p[0], 0xFF202020u);

    Ref<RainSprite> copy = Ref<RainSprite>::adopt(static_cast<RainSprite*>(snow.rain->copy()));
    EXPECT_EQ(copy->flakeCount(), 0);
    Frames(*copy).run(2);
    Ref<window::Image> untouched = Ref<window::Image>::adopt(ground->clone());
    Ref<window::Graphics> g2 = Ref<window::Graphics>::adopt(untouched->getGraphics());
    copy->drawSprite(*g2);
    g2->dispose();
    EXPECT_EQ(untouched->getImageBuffer()[55], 0xFF202020u) << "a rain sprite without flakes draws nothing";
}
