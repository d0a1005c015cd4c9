// The block sprite: the frame drawn for every block code, lit or not, the spark over bombs, the
// scramble block's frames and what marks the sprite for repaint.

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/tests/SpriteFixtures.h"
#include "game/canvas/BlockSprite.h"

namespace {

using fixtures::Stepper;
using lang::Ref;

// A strip of 61 one-pixel frames stacked: frame n is an opaque colour that names n.
uint32_t frameColour(int n) {
    return 0xFF000000u | (uint32_t(n + 1) * 3u << 16) | 0x2000u | 0x40u;
}

Ref<window::Image> numberedStrip() {
    Ref<window::Image> strip = Ref<window::Image>::adopt(new window::Image(1, BlockSprite::kFrames, 1));
    for (int n = 0; n < BlockSprite::kFrames; ++n) strip->getImageBuffer()[n] = frameColour(n);
    return strip;
}

// The spark: four one-pixel frames side by side, white, grey, and two more.
Ref<window::Image> sparkStrip() {
    Ref<window::Image> strip = Ref<window::Image>::adopt(new window::Image(4, 1, 1));
    const uint32_t colours[4] = {0xFFFFFFFFu, 0xFF808080u, 0xFFFFFF00u, 0xFF00FFFFu};
    for (int i = 0; i < 4; ++i) strip->getImageBuffer()[i] = colours[i];
    return strip;
}

const uint32_t kBackground = 0xFF000000u;

// The pixel the sprite leaves on a black 1 x 1 surface.
uint32_t drawnPixel(sprite::Sprite& s) {
    Ref<window::Image> target = fixtures::solid(1, 1, kBackground);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    s.drawSprite(*g);
    g->dispose();
    return target->getImageBuffer()[0];
}

// What a plain animated sprite over the same strip draws at frame n, at neutral or lit balance.
uint32_t reference(window::Image& strip, int n, bool lit) {
    Ref<sprite::AnimateSprite> plain =
        Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(&strip, 1, 61));
    plain->setFrame(n);
    if (lit)
        plain->setColorBalance(128, BlockSprite::kLitBalance, BlockSprite::kLitBalance,
                               BlockSprite::kLitBalance);
    return drawnPixel(*plain);
}

class BlockSpriteTest : public ::testing::Test {
protected:
    Ref<window::Image> strip = numberedStrip();
    Ref<BlockSprite> block = Ref<BlockSprite>::adopt(new BlockSprite(strip.get()));
};

TEST_F(BlockSpriteTest, EveryCodeDrawsItsFrameAndHighlightedCodesTheirTwinOrALitFrame) {
    for (int code = -1; code < BlockSprite::kFrames; ++code) {
        for (const bool highlighted : {false, true}) {
            block->setType(code);
            block->highlight(highlighted);
            uint32_t expected = kBackground;
            if (code >= 0 && highlighted && code <= BlockSprite::kLastTwinned) {
                expected = reference(*strip, code + BlockSprite::kHighlightOffset, false);
            } else if (code >= 0) {
                expected = reference(*strip, code, highlighted);
            }
            EXPECT_EQ(drawnPixel(*block), expected) << "code " << code << (highlighted ? " highlighted" : "");
            EXPECT_EQ(block->getType(), code);
            if (code >= 0) {
                EXPECT_EQ(block->getFrame(), code) << "the twin is drawn for the call only";
            }
        }
    }
    // The codes 24 to 28 of the level-clear fill are never drawn as the tray's frames 53 to 60.
    block->setType(24);
    block->highlight(true);
    EXPECT_NE(drawnPixel(*block), reference(*strip, 53, false));
}

TEST_F(BlockSpriteTest, TheSparkIsDrawnOverBombsOnlyInTheBlocksTint) {
    Ref<window::Image> spark = sparkStrip();
    Ref<sprite::AnimateSprite> overlay =
        Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(spark.get(), 4, 1));
    block->setImages(overlay.get(), nullptr);
    block->setColorBalance(128, 128, 64, 128);
    for (int code : {0, 5, 6, 9, 11, 12, 13, 14, 15, 16, 22, 23, 24}) {
        for (const bool highlighted : {false, true}) {
            block->setType(code);
            block->highlight(highlighted);
            const uint32_t pixel = drawnPixel(*block);
            const bool bomb = code >= 6 && code <= 12;
            EXPECT_EQ(pixel == drawnPixel(*overlay), bomb) << "code " << code;
        }
    }
    EXPECT_EQ(overlay->getAlpha(), 128);
    EXPECT_NE(drawnPixel(*overlay) & 0x0000FF00u, 0x0000FF00u) << "the spark took the block's green balance";

    block->setImages(nullptr, nullptr);
    EXPECT_EQ(block->getOverlay(), nullptr);
    block->setType(6);
    block->highlight(false);
    EXPECT_NE(drawnPixel(*block), drawnPixel(*overlay)) << "no spark after the overlay was let go";
}

TEST_F(BlockSpriteTest, SpecialBlocksAnimateByThemselvesAndPlainOnesCostNothingAtRest) {
    Stepper step(*block);
    // The scramble block cycles 16 to 19 at every frame number divisible by 7.
    block->setType(16);
    std::vector<int> frames;
    for (int i = 0; i < 29; ++i) {
        step.step();
        frames.push_back(block->getFrame());
    }
    EXPECT_EQ(frames[0], 17) << "frame number 0 is a multiple of 7";
    EXPECT_EQ(frames[6], 17);
    EXPECT_EQ(frames[7], 18);
    EXPECT_EQ(frames[14], 19);
    EXPECT_EQ(frames[21], 16);
    EXPECT_EQ(frames[28], 17);
    EXPECT_EQ(block->getType(), 16);

    // Bombs and the hourglass step the spark frame with the frame number, and mark themselves.
    for (int code : {6, 12, 13, 14}) {
        block->setType(code);
        for (int f = 40; f < 44; ++f) {
            step.frame = f;
            EXPECT_TRUE(step.step()) << "code " << code;
            EXPECT_EQ(block->getOverlayFrame(), f % 4);
        }
    }
    // Plain colours, unbreakable, tough and last-line blocks at rest hand over nothing.
    for (int code : {0, 3, 5, 22, 23, 28}) {
        block->setType(code);
        step.step();
        EXPECT_FALSE(step.step()) << "code " << code;
    }
    // A moving block marks itself until it arrives.
    block->setDestination(34, 0, 2);
    EXPECT_TRUE(step.step());
    EXPECT_TRUE(step.step());
    step.step();
    EXPECT_FALSE(step.step());
}

TEST_F(BlockSpriteTest, HighlightMarksOnlyWhenItChanges) {
    Stepper step(*block);
    block->setType(2);
    step.step();
    block->highlight(true);
    EXPECT_TRUE(step.step());
    block->highlight(true);
    EXPECT_FALSE(step.step());
    block->highlight(false);
    EXPECT_TRUE(step.step());
    // An empty cell that gets a block of the frame it already shows is repainted all the same.
    block->setType(-1);
    step.step();
    block->setType(2);
    EXPECT_TRUE(step.step());
}

TEST_F(BlockSpriteTest, ACopyKeepsTypeHighlightAndTheSharedSpark) {
    Ref<window::Image> spark = sparkStrip();
    Ref<sprite::AnimateSprite> overlay =
        Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(spark.get(), 4, 1));
    block->setImages(overlay.get(), nullptr);
    block->setType(9);
    block->highlight(true);
    block->setPosition(34, 68);
    Ref<BlockSprite> copy = Ref<BlockSprite>::adopt(static_cast<BlockSprite*>(block->copy()));
    EXPECT_EQ(copy->getType(), 9);
    EXPECT_TRUE(copy->isHighlighted());
    EXPECT_EQ(copy->getOverlay(), overlay.get());
    EXPECT_EQ(copy->getX(), 34);
    EXPECT_EQ(copy->getY(), 68);
    EXPECT_EQ(copy->getNumFrames(), BlockSprite::kFrames);
    EXPECT_TRUE(copy->typeof("BlockSprite"));
    EXPECT_TRUE(copy->typeof("AnimateSprite"));
    block.reset();
    EXPECT_EQ(copy->getOverlay(), overlay.get()) << "the copy holds the spark itself";
}

}  // namespace
