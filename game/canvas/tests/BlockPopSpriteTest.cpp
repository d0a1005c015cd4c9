// The block pop effect: which break each code plays, its end, the burst in its place, and what the
// effect covers and copies.

#include <gtest/gtest.h>

#include <vector>

#include "engine/tests/SpriteFixtures.h"
#include "game/canvas/BlockPopSprite.h"

namespace {

using fixtures::Stepper;
using lang::Ref;

// Drives one effect by hand and reads the outcome back through its strip and its burst. A break
// needs the effect shown, then a type, then Pop, after which a Stepper ticks it until it hides
// itself. Codes outside the blocks leave the strip hidden, and a burst started after Pop takes the
// strip's place. Tests of the break read strip frames, tests of the burst compare rectangles, and
// the copy test checks which parts are shared and which belong to one effect alone.
class BlockPopSpriteTest : public ::testing::Test {
protected:
    // 36 frames of 34 x 34 stacked.
    Ref<window::Image> strip = fixtures::solid(34, 34 * BlockPopSprite::kStripFrames, 0xFF808080u);
    // Must stay declared after the strip: members are initialised in declaration order, and this
    // initialiser already uses the strip's pointer.
    Ref<BlockPopSprite> pop = Ref<BlockPopSprite>::adopt(new BlockPopSprite(strip.get()));

    // Pops the code on a shown effect and writes down the strip frame of each tick until the effect
    // hides itself (at most 20 ticks).
    std::vector<int> playedFrames(int code) {
        pop->show(true);
        pop->setType(code);
        pop->Pop();
        std::vector<int> frames;
        Stepper step(*pop);
        // The frame is noted before the tick, so the list starts with the frame Pop itself chose.
        // The limit of 20 turns a break that never ends into a failed comparison instead of an
        // endless loop.
        for (int i = 0; i < 20 && pop->visible(); ++i) {
            frames.push_back(pop->getStrip()->getFrame());
            step.step();
        }
        return frames;
    }
};

TEST_F(BlockPopSpriteTest, EachCodePlaysItsColoursBreakOnceAndTheEffectHidesItself) {
    struct Case {
        int code;
        int first;
    };
    // Colour c starts at frame 6 * c, so code 4 starts at 24. Codes 6 to 11 play the break of code
    // - 6: 9 gives colour 3 and frame 18. The codes from 12 up listed here share that same start,
    // 18.
    for (const Case c : {Case{0, 0}, Case{4, 24}, Case{5, 30}, Case{6, 0}, Case{9, 18}, Case{11, 30},
                         Case{12, 18}, Case{13, 18}, Case{16, 18}, Case{22, 18}, Case{28, 18}}) {
        const std::vector<int> frames = playedFrames(c.code);
        EXPECT_EQ(frames, (std::vector<int>{c.first, c.first + 1, c.first + 2, c.first + 3, c.first + 4,
                                            c.first + 5}))
            << "code " << c.code;
        EXPECT_FALSE(pop->visible()) << "code " << c.code;
    }
    // Played again on the same cell, the break starts over.
    EXPECT_EQ(playedFrames(4).front(), 24);
    EXPECT_FALSE(pop->visible());
}

TEST_F(BlockPopSpriteTest, NoBlockPopsNothing) {
    pop->show(true);
    // A playable type is set first, so the -1 has to replace it; a leftover 2 would start a break
    // at frame 12.
    pop->setType(2);
    pop->setType(-1);
    pop->Pop();
    EXPECT_FALSE(pop->getStrip()->visible());
    Stepper step(*pop);
    for (int i = 0; i < 10; ++i) step.step();
    EXPECT_TRUE(pop->visible()) << "no break, no end";
}

TEST_F(BlockPopSpriteTest, ABurstTakesThePlaceOfTheBreakAndItsSpreadIsRepainted) {
    pop->setPosition(68, 102);
    EXPECT_EQ(pop->getStrip()->getX(), 68);
    EXPECT_EQ(pop->getStrip()->getY(), 102);
    // The strip sits on the cell's corner while the burst starts at its middle, half of 34 further
    // on: 68 + 17 = 85 and 102 + 17 = 119.
    EXPECT_EQ(pop->getBurst()->getX(), 68 + 17);
    EXPECT_EQ(pop->getBurst()->getY(), 102 + 17);

    pop->show(true);
    pop->setType(3);
    pop->Pop();
    // Pop comes first so that a break is really showing when the burst has to displace it.
    pop->reset(5, 100, 0, 10);
    EXPECT_FALSE(pop->getStrip()->visible());
    EXPECT_TRUE(pop->getBurst()->visible());
    Stepper step(*pop);
    for (int i = 0; i < 8; ++i) step.step();
    const util::RectangleNM burst = pop->getBurst()->getBounding();
    const util::RectangleNM covered = pop->getBounding();
    EXPECT_GT(burst.width, 34) << "the burst spreads beyond its cell";
    // The effect's bounds must contain the burst's on all four sides; x and y are compared
    // directly, the right and bottom edges as position plus size.
    EXPECT_LE(covered.x, burst.x);
    EXPECT_LE(covered.y, burst.y);
    EXPECT_GE(covered.x + covered.width, burst.x + burst.width);
    EXPECT_GE(covered.y + covered.height, burst.y + burst.height);

    pop->resetRadial(2);
    EXPECT_TRUE(pop->getBurst()->visible());
    EXPECT_FALSE(pop->getStrip()->visible());
}

TEST_F(BlockPopSpriteTest, ACopyHasItsOwnBurstAndStripOverTheSamePicture) {
    pop->setType(7);
    pop->setPosition(34, 0);
    Ref<BlockPopSprite> copy = Ref<BlockPopSprite>::adopt(static_cast<BlockPopSprite*>(pop->copy()));
    EXPECT_EQ(copy->getType(), 7);
    EXPECT_EQ(copy->getWidth(), 34);
    EXPECT_EQ(copy->getHeight(), 34);
    EXPECT_NE(copy->getBurst(), pop->getBurst());
    ASSERT_NE(copy->getStrip(), nullptr);
    EXPECT_NE(copy->getStrip(), pop->getStrip());
    EXPECT_EQ(copy->getStrip()->getImage(), strip.get());
    copy->show(true);
    // No type is set on the copy, so frame 6 proves that the copied code 7 is what plays: 7 - 6 is
    // colour 1, which starts at 6 * 1.
    copy->Pop();
    EXPECT_EQ(copy->getStrip()->getFrame(), 6) << "colour 1's break";
    EXPECT_FALSE(pop->getStrip()->visible()) << "the template's strip is not touched";

    // An effect built without a picture has no strip, and Pop has to cope with that.
    Ref<BlockPopSprite> bare = Ref<BlockPopSprite>::adopt(new BlockPopSprite);
    bare->setType(1);
    bare->Pop();
    EXPECT_EQ(bare->getStrip(), nullptr);
}

}  // namespace
