/*
 * Follows sparks from birth to fade-out, as numbers in their slots and as pixels on a canvas.
 * Random values are scripted, so directions and colours are known and positions can be worked out
 * exactly. A tick moves and fades the live sparks and, while the sprite is emitting and shown,
 * starts two more; emitSpark starts a single one by hand. Gravity is a static of Spark shared by
 * the whole process, so the pixel tests switch it off in a fixture and restore it afterwards.
 */
#include "engine/SparkSprite.h"

#include <gtest/gtest.h>

#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::pixel;
using effecttest::ScriptedRandom;
using effecttest::surfaceOf;
using lang::Ref;
using sprite::Spark;
using sprite::SparkSprite;
using window::Image;

using effecttest::tick;

namespace {

// A slot counts as live while its alpha is above 0; the dead ones stay in the ring until they are
// used again.
int liveSparks(const SparkSprite& s) {
    int n = 0;
    for (int i = 0; i < SparkSprite::kSparks; ++i) n += s.spark(i).alpha > 0 ? 1 : 0;
    return n;
}

// Sparks that stay where they are born, for looking at their pixels.
class StillSparks : public testing::Test {
protected:
    void SetUp() override { Spark::g_fGravityY = 0.0; }
    // The falling test depends on 0.15, so the shared value must be back before another test runs.
    void TearDown() override { Spark::g_fGravityY = 0.15; }
};

TEST(SparkSprite, RecordsNeedFourNumbers) {
    Ref<SparkSprite> s = Ref<SparkSprite>::adopt(new SparkSprite);
    window::ImageArray images;
    lang::IntArray ints(3);
    ints[0] = 10;
    EXPECT_FALSE(s->init(images, ints));
    // A refused record leaves the position alone, although its first number was 10.
    EXPECT_EQ(s->getX(), 0);
    ints.setSize(4);
    const int numbers[] = {10, 20, 30, 40};
    std::copy(numbers, numbers + 4, ints.data);
    ASSERT_TRUE(s->init(images, ints));
    EXPECT_EQ(s->getBounding().x, 10);
    EXPECT_EQ(s->getBounding().height, 40);
    EXPECT_DOUBLE_EQ(s->getSpeed(), 2.0);
}

TEST(SparkSprite, TheEmitterIsKeptRelativeToTheSprite) {
    Ref<SparkSprite> s = Ref<SparkSprite>::adopt(new SparkSprite(100, 50, 60, 60));
    // Positions are given in the coordinates of the sprite's surroundings: 130 - 100 and 80 - 50
    // both give 30. A negative speed keeps the current one.
    s->setEmitter(130, 80, -1.0);
    EXPECT_EQ(s->getEmitterX(), 30);
    EXPECT_EQ(s->getEmitterY(), 30);
    EXPECT_DOUBLE_EQ(s->getSpeed(), 2.0);
    s->setEmitter(110, 60, 3.5);
    EXPECT_DOUBLE_EQ(s->getSpeed(), 3.5);
    EXPECT_EQ(s->getEmitterX(), 10);
}

TEST(SparkSprite, SparksFallAndFadeOver37Frames) {
    // Direction 0 (to the right), colour 0 (white).
    ScriptedRandom random({0.0}, {0});
    Ref<SparkSprite> s = Ref<SparkSprite>::adopt(new SparkSprite(0, 0, 100, 100));
    s->setEmitter(20, 30, 2.0);
    s->emitSpark();
    // The reference stays on slot 0, so the checks below see the spark change from tick to tick.
    const Spark& spark = s->spark(0);
    EXPECT_EQ(spark.alpha, 255);
    EXPECT_EQ(spark.colour.getValue(), 0xFFFFFFFFu);
    // The move comes before gravity is added. With speed 2 to the right x goes from 20 to 22 while
    // y stays 30 and vy becomes 0.15, which first shows in y on the next tick.
    tick(*s);
    EXPECT_DOUBLE_EQ(spark.x, 22.0);
    EXPECT_DOUBLE_EQ(spark.y, 30.0);
    EXPECT_DOUBLE_EQ(spark.vy, 0.15);
    EXPECT_EQ(spark.alpha, 248);
    tick(*s);
    EXPECT_DOUBLE_EQ(spark.y, 30.15);
    // These 34 ticks make 36 in all. Alpha falls by 7 a tick, so 255 - 252 leaves 3, and the tick
    // after stops at 0 instead of going below.
    for (int i = 2; i < 36; ++i) tick(*s);
    EXPECT_EQ(spark.alpha, 3);
    tick(*s);
    EXPECT_EQ(spark.alpha, 0);
}

TEST(SparkSprite, EmittingStartsTwoSparksAFrameInARing) {
    ScriptedRandom random({0.3, 0.5}, {0});
    Ref<SparkSprite> s = Ref<SparkSprite>::adopt(new SparkSprite(0, 0, 100, 100));
    s->emitting = true;
    tick(*s);
    EXPECT_EQ(liveSparks(*s), 2);
    // A hidden sprite starts no new sparks, so the count stays at 2.
    s->show(false);
    tick(*s);
    EXPECT_EQ(liveSparks(*s), 2);
    s->show(true);
    // 37-frame lives at two a frame fill the 128 slots; new sparks then replace live ones.
    for (int i = 0; i < 80; ++i) tick(*s);
    // 37 generations of two are live at once, from the newborn pair at alpha 255 down to the
    // oldest at 3.
    EXPECT_EQ(liveSparks(*s), 74);
    s->emitting = false;
    // After 36 ticks without new sparks the last pair is at alpha 3, and one more tick ends it.
    for (int i = 0; i < 36; ++i) tick(*s);
    EXPECT_EQ(liveSparks(*s), 2);
    tick(*s);
    EXPECT_EQ(liveSparks(*s), 0);
}

TEST_F(StillSparks, ACoreAndAHaloThatFadesFirst) {
    ScriptedRandom random({0.0}, {0});
    Ref<SparkSprite> s = Ref<SparkSprite>::adopt(new SparkSprite(10, 10, 20, 20));
    // With speed 0 and no gravity the spark stays at 20, 20, so the same pixels can be checked
    // after it has aged.
    s->setEmitter(20, 20, 0.0);
    s->emitSpark();
    Ref<Image> canvas = filled(40, 40, 0xFF000000u);
    s->drawSprite(*surfaceOf(*canvas));
    EXPECT_EQ(pixel(*canvas, 20, 20), 0xFFFFFFFFu);
    // Halo alpha 127 over black: 255 * 127 >> 8.
    EXPECT_EQ(pixel(*canvas, 19, 20), 0xFF7E7E7Eu);
    EXPECT_EQ(pixel(*canvas, 20, 21), 0xFF7E7E7Eu);
    // The halo covers the neighbours beside, above and below the core, not the diagonal ones.
    EXPECT_EQ(pixel(*canvas, 21, 21), 0xFF000000u);

    for (int i = 0; i < 19; ++i) tick(*s);
    // 19 ticks take 133 off 255. The core then shows 255 * 122 >> 8 = 121, or 0x79, while the halo
    // is already gone.
    EXPECT_EQ(s->spark(0).alpha, 122);
    Ref<Image> later = filled(40, 40, 0xFF000000u);
    s->drawSprite(*surfaceOf(*later));
    EXPECT_EQ(pixel(*later, 20, 20), 0xFF797979u);
    EXPECT_EQ(pixel(*later, 19, 20), 0xFF000000u);
}

TEST_F(StillSparks, OnlyInsideTheRectangle) {
    ScriptedRandom random({0.0}, {0});
    Ref<SparkSprite> s = Ref<SparkSprite>::adopt(new SparkSprite(10, 10, 20, 20));
    // At the rectangle's left edge: the core shows, the halo's left pixel does not.
    s->setEmitter(10, 15, 0.0);
    s->emitSpark();
    // Outside altogether.
    s->setEmitter(5, 15, 0.0);
    s->emitSpark();
    Ref<Image> canvas = filled(40, 40, 0xFF000000u);
    s->drawSprite(*surfaceOf(*canvas));
    // The rectangle spans x 10 to 29. Pixel 9 would be the first spark's halo, pixel 5 the second
    // spark's core and pixel 6 its halo; all three must stay black.
    EXPECT_EQ(pixel(*canvas, 10, 15), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(*canvas, 9, 15), 0xFF000000u);
    EXPECT_EQ(pixel(*canvas, 5, 15), 0xFF000000u);
    EXPECT_EQ(pixel(*canvas, 6, 15), 0xFF000000u);
}

TEST(SparkSprite, CopiesKeepTheSpeedButNoSparks) {
    ScriptedRandom random({0.0}, {0});
    Ref<SparkSprite> s = Ref<SparkSprite>::adopt(new SparkSprite(10, 10, 20, 20));
    s->setEmitter(15, 15, 4.0);
    s->emitSpark();
    Ref<sprite::Sprite> copy = Ref<sprite::Sprite>::adopt(s->copy());
    // The type is confirmed before the static_cast, which checks nothing itself.
    ASSERT_TRUE(copy->typeof("SparkSprite"));
    auto& c = static_cast<SparkSprite&>(*copy);
    EXPECT_DOUBLE_EQ(c.getSpeed(), 4.0);
    // The original has a live spark at this point, so a copy that took over the slots would be
    // noticed.
    EXPECT_EQ(liveSparks(c), 0);
    EXPECT_EQ(c.getWidth(), 20);
}

}  // namespace
