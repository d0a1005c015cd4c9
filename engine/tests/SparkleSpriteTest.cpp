/*
 * Steps a sparkle sprite one frame at a time with `tick` and checks its fading, orbit and copying.
 * Two tests hold a ScriptedRandom while they tick, because the fade and countdown lengths depend
 * on drawn numbers; the orbit and copy tests need none.
 */
#include "engine/SparkleSprite.h"

#include <gtest/gtest.h>

#include <numbers>

#include "engine/tests/EffectTestSupport.h"

using effecttest::ScriptedRandom;
using lang::Ref;

using effecttest::tick;

namespace {

TEST(SparkleSprite, TwinklesOutThenHides) {
    // Fade-out over 20 + trunc(20 * 0.5) = 30 frames.
    ScriptedRandom random({0.5}, {0});
    Ref<SparkleSprite> s = Ref<SparkleSprite>::adopt(new SparkleSprite);
    s->setCountdown(2);
    tick(*s);
    EXPECT_EQ(s->getAlphaDestination(), 128);
    tick(*s);
    EXPECT_EQ(s->getAlphaDestination(), 0);
    EXPECT_EQ(s->getCountdown(), 0);
    // The tick that began the fade counts as its first frame, so 29 more bring alpha to 0. Hiding
    // takes one further tick.
    for (int i = 0; i < 29; ++i) tick(*s);
    EXPECT_TRUE(s->visible());
    EXPECT_EQ(s->getAlpha(), 0);
    tick(*s);
    EXPECT_FALSE(s->visible());
}

TEST(SparkleSprite, FadesBackInWhenItsCountdownEndsFadedOut) {
    ScriptedRandom random({0.25}, {0});
    Ref<SparkleSprite> s = Ref<SparkleSprite>::adopt(new SparkleSprite);
    s->setAlphaDestination(0, 1);
    tick(*s);
    EXPECT_EQ(s->getAlpha(), 0);
    s->setCountdown(1);
    tick(*s);
    EXPECT_EQ(s->getAlphaDestination(), 128);
    // 20 + trunc(20 * 0.25) = 25 frames until the next change.
    EXPECT_EQ(s->getCountdown(), 25);
    EXPECT_TRUE(s->visible());
    for (int i = 0; i < 19; ++i) tick(*s);
    EXPECT_EQ(s->getAlpha(), 128);
}

TEST(SparkleSprite, CirclesItsCentre) {
    Ref<SparkleSprite> s = Ref<SparkleSprite>::adopt(new SparkleSprite);
    s->setCentre(100, 100);
    // Angle and radius advance before the position is worked out: the first tick gives pi/2 and
    // 11, hence y = 100 + 11, the second pi and 12, hence x = 100 - 12.
    s->setOrbit(0.0, 10.0, std::numbers::pi / 2, 1.0);
    tick(*s);
    EXPECT_EQ(s->getX(), 100);
    EXPECT_EQ(s->getY(), 111);
    tick(*s);
    EXPECT_EQ(s->getX(), 88);
    EXPECT_EQ(s->getY(), 100);
    // Past a full turn the angle comes back into range.
    tick(*s);
    tick(*s);
    tick(*s);
    EXPECT_NEAR(s->getAngle(), std::numbers::pi / 2, 1e-9);
    EXPECT_DOUBLE_EQ(s->getRadius(), 15.0);
}

TEST(SparkleSprite, CopiesKeepTheCentre) {
    Ref<SparkleSprite> s = Ref<SparkleSprite>::adopt(new SparkleSprite);
    s->setCentre(40, 50);
    s->setCountdown(7);
    Ref<sprite::Sprite> copy = Ref<sprite::Sprite>::adopt(s->copy());
    ASSERT_TRUE(copy->typeof("SparkleSprite"));
    auto& c = static_cast<SparkleSprite&>(*copy);
    // The countdown of 7 is not carried over, unlike the centre.
    EXPECT_EQ(c.getCountdown(), 0);
    c.updatePosition();
    EXPECT_EQ(c.getX(), 40);
    EXPECT_EQ(c.getY(), 50);
}

}  // namespace
