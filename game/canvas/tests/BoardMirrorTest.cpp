// The board's sprites as the board's rules see them: a cell's block through its BoardSprite, the
// pop effects placed on the block, and the edge blocks of the slider rows.

#include <gtest/gtest.h>

#include "engine/FancyContainer.h"
#include "engine/tests/SpriteFixtures.h"
#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BoardMirror.h"

namespace {

using lang::Ref;

// Builds a full 16 by 12 board of sprites and works it through the interface the rules use, then
// looks at the real sprites underneath. The rules' calls take column then row, while blockAt and
// popAt take row then column, so block(3, 2) and blockAt(2, 3) are the same cell. Geometry is
// checked, then set, and only then are the sprites built into the frame. Pops and bursts take
// their place from the cell's block, so the block is positioned first.
class BoardMirrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        lang::IntArray numbers(5);
        const int geometry[5] = {34, 0, 0, 16, 12};
        for (int i = 0; i < 5; ++i) numbers[i] = geometry[i];
        std::string problem;
        ASSERT_TRUE(BoardMirror::checkGeometry(numbers, problem)) << problem;
        mirror.setGeometry(numbers, 187, 20);
        mirror.buildSprites(*frame, blocks.get(), pops.get(), nullptr);
    }
    Ref<window::Image> blocks = fixtures::solid(34, 34 * BlockSprite::kFrames, 0xFF808080u);
    Ref<window::Image> pops = fixtures::solid(34, 34 * BlockPopSprite::kStripFrames, 0xFF808080u);
    // Sized to the board: 12 columns * 34 = 408 and 16 rows * 34 = 544.
    Ref<sprite::FancyContainer> frame =
        Ref<sprite::FancyContainer>::adopt(new sprite::FancyContainer(408, 544));
    BoardMirror mirror;
};

TEST_F(BoardMirrorTest, TheRulesMoveAndShowACellsBlockThroughItsBoardSprite) {
    BoardSprite& cell = mirror.block(3, 2);
    BlockSprite& block = *mirror.blockAt(2, 3);
    cell.setFrame(4);
    cell.highlight(true);
    cell.show(true);
    EXPECT_EQ(block.getType(), 4);
    EXPECT_TRUE(block.isHighlighted());
    EXPECT_TRUE(block.visible());
    EXPECT_EQ(cell.getFrame(), 4);
    cell.setFrame(-1);
    EXPECT_EQ(block.getType(), -1) << "an empty cell shows nothing";

    cell.setPosition(102, 442);
    EXPECT_EQ(block.getX(), 102);
    EXPECT_EQ(cell.getDestinationY(), 442) << "placing makes the place the destination";
    // One cell down, 476 - 442 = 34, in 2 steps. Three ticks are run before the arrival is
    // checked.
    cell.setDestination(102, 476, 2);
    EXPECT_TRUE(cell.isMoving());
    EXPECT_EQ(cell.getSteps(), 2);
    fixtures::Stepper step(block);
    step.step();
    step.step();
    step.step();
    EXPECT_EQ(cell.getY(), 476);
    EXPECT_FALSE(cell.isMoving());

    BoardSprite& edge = mirror.edge(5);
    // Compares addresses, not values: the rules' edge must be the very sprite that the mirror
    // keeps.
    EXPECT_EQ(&static_cast<BlockSpriteMirror&>(edge).sprite(), mirror.edgeSprites.get(5));
    EXPECT_EQ(edge.getX(), -34);
    // Rows count from the bottom of the 16, so edge 5 is drawn at (15 - 5) * 34 = 340, one block
    // left of the frame.
    EXPECT_EQ(edge.getY(), 10 * 34);
    EXPECT_EQ(&static_cast<BlockSpriteMirror&>(mirror.block(11, 15)).sprite(), mirror.blockAt(15, 11));
}

TEST_F(BoardMirrorTest, PopsBurstsAndRadialBurstsStandOnTheCellsBlockAndShow) {
    // Column 7 and row 4 give 7 * 34 = 238 and (15 - 4) * 34 = 374.
    mirror.block(7, 4).setPosition(238, 374);
    mirror.pop(7, 4, 2);
    BlockPopSprite& effect = *mirror.popAt(4, 7);
    EXPECT_TRUE(effect.visible());
    EXPECT_EQ(effect.getX(), 238);
    EXPECT_EQ(effect.getY(), 374);
    EXPECT_TRUE(effect.getStrip()->visible());
    EXPECT_EQ(effect.getStrip()->getFrame(), 12) << "colour 2's break";

    mirror.burst(7, 4, 5, 100, 0, 10);
    EXPECT_FALSE(effect.getStrip()->visible());
    EXPECT_TRUE(effect.getBurst()->visible());
    EXPECT_GT(effect.getBurst()->getCount(), 0);

    // Hidden first, so the radial burst has to show the effect itself.
    effect.show(false);
    mirror.radialBurst(7, 4, 3);
    EXPECT_TRUE(effect.visible());
    EXPECT_TRUE(effect.getBurst()->visible());
}

TEST(BoardGeometry, OnlyTheBoardTheRulesPlayIsTaken) {
    struct Case {
        int numbers[5];
        bool taken;
    };
    // Block size and offsets may vary within limits, but 16 rows and 12 columns are fixed: 17 or
    // 13 is refused, as are a block size of 0 and an offset of 5000.
    for (const Case& c : {Case{{34, 0, 0, 16, 12}, true}, Case{{20, 3, -4, 16, 12}, true},
                          Case{{34, 0, 0, 17, 12}, false}, Case{{34, 0, 0, 16, 13}, false},
                          Case{{0, 0, 0, 16, 12}, false}, Case{{34, 5000, 0, 16, 12}, false}}) {
        lang::IntArray numbers(5);
        for (int i = 0; i < 5; ++i) numbers[i] = c.numbers[i];
        std::string problem;
        EXPECT_EQ(BoardMirror::checkGeometry(numbers, problem), c.taken) << problem;
    }
}

}  // namespace
