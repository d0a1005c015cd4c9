// The floating bonus number: the ripple's rise, the anchor's climb, the lag limit, the drawing of each
// glyph at its own height and the repainted area.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tests/SpriteFixtures.h"
#include "game/canvas/FloatingNumberSprite.h"

namespace {

using fixtures::Record;
using lang::Ref;

constexpr int kCell = 2;
constexpr int kCellHeight = 3;

// A strip of 15 cells, 2 x 3 each, cell i in a colour of its own.
uint32_t cellColour(int i) {
    // Red runs from 10 for cell 0 to 24 for cell 14, so no two cells match and none equals the
    // opaque black 0xFF000000 that the drawing tests paint on.
    return 0xFF000000u | uint32_t(10 + i) << 16 | 0x8080u;
}

// Every pixel row is 30 wide and x / kCell turns a pixel column into its cell, so x 10 and 11 both
// take the colour of cell 5. Colours do not vary with y, so a test tells which glyph it hit but
// not which row of it.
Ref<window::Image> glyphStrip() {
    Ref<window::Image> strip = Ref<window::Image>::adopt(new window::Image(15 * kCell, kCellHeight, 1));
    for (int y = 0; y < kCellHeight; ++y)
        for (int x = 0; x < 15 * kCell; ++x)
            strip->getImageBuffer()[y * 15 * kCell + x] = cellColour(x / kCell);
    return strip;
}

class FloatingNumberTest : public ::testing::Test {
protected:
    // The second number is the anchor's y: the drawing test finds unlifted glyphs at 20 and
    // measures the repainted area from there.
    void SetUp() override {
        Record record({strip.get()}, {0, 20});
        ASSERT_TRUE(number->init(record.images, record.ints));
    }
    // One tick at frame number f.
    void stepAt(int f) {
        // The repaint output is required by the call but dropped here; the tests read the offsets
        // instead.
        util::RectangleNM changed;
        util::Region region;
        number->nextFrame(f, changed, region);
    }
    Ref<window::Image> strip = glyphStrip();
    Ref<FloatingNumberSprite> number = Ref<FloatingNumberSprite>::adopt(new FloatingNumberSprite);
};

TEST_F(FloatingNumberTest, EveryFourthGlyphRisesAndTheMaskTurnsEveryEighthFrame) {
    number->setNumber(250);
    for (int g = 0; g < 3; ++g) EXPECT_EQ(number->getOffset(g), 0);
    // Offsets are negative upwards. While the mask holds bits 0 and 4, each frame takes one from
    // those glyphs, giving -1 at frame 1 and -7 at frame 7.
    for (int f = 1; f <= 7; ++f) {
        stepAt(f);
        EXPECT_EQ(number->getOffset(0), -f);
        EXPECT_EQ(number->getOffset(1), 0);
        EXPECT_EQ(number->getOffset(2), 0);
        EXPECT_EQ(number->getOffset(4), -f) << "glyph 4 rises with glyph 0";
    }
    // The mask turns before the glyphs move: at frame 8 glyph 0 already stays at -7 and glyph 1
    // takes its first pixel. 0x22222222 has bits 1, 5, 9 and so on, one place up from the glyphs
    // lifted so far.
    stepAt(8);
    EXPECT_EQ(number->getLiftMask(), 0x22222222u);
    EXPECT_EQ(number->getOffset(0), -7);
    EXPECT_EQ(number->getOffset(1), -1);
    // A new number starts level again.
    number->setNumber(3);
    EXPECT_EQ(number->getOffset(0), 0);
    EXPECT_EQ(number->getLiftMask(), FloatingNumberSprite::kStartMask);
}

TEST_F(FloatingNumberTest, TheAnchorClimbsWhenAGlyphReachesNineAboveAndNoGlyphLagsBeyondEight) {
    number->setNumber(250);
    int climbs = 0;
    for (int f = 0; f < 400; ++f) {
        const int y = number->getY();
        // The offsets are kept from before the tick, because a climb rewrites them all and the
        // expected values must be worked out from the old ones.
        int before[16];
        for (int g = 0; g < 16; ++g) before[g] = number->getOffset(g);
        stepAt(f);
        int highest = 0, lowest = 0;
        for (int g = 0; g < 16; ++g) {
            highest = std::min(highest, number->getOffset(g));
            lowest = std::max(lowest, number->getOffset(g));
        }
        EXPECT_GE(highest, -8) << "frame " << f;
        EXPECT_LE(lowest, 8) << "frame " << f;
        if (number->getY() != y) {
            ++climbs;
            EXPECT_EQ(number->getY(), y - 4) << "frame " << f;
            // The glyph that reaches -9 sets off the climb within the same tick, and the anchor's
            // 4 pixels are given back to it: -9 + 4 = -5. That is why -9 is never seen from
            // outside.
            EXPECT_EQ(highest, -5);
            // The glyphs keep their places on screen, unless a lagging one is dragged along.
            for (int g = 0; g < 16; ++g) {
                // The mask read after the tick is the one the tick used, since it turns first. A
                // lifted glyph at -8 goes to -9 and ends at -5; an unlifted one at 6 would become
                // 10, is held at 8, and so moves up 2 pixels on screen.
                const int risen = before[g] - int((number->getLiftMask() >> g) & 1);
                EXPECT_EQ(number->getOffset(g), std::min(risen + 4, 8)) << "glyph " << g;
            }
        }
    }
    // Without this the checks inside the branch could pass by not running at all.
    EXPECT_GT(climbs, 3);
}

TEST_F(FloatingNumberTest, EachGlyphIsDrawnAtItsOwnHeightAndTheAreaReachesTenBeyond) {
    number->setNumber(250);
    for (int f = 1; f <= 3; ++f) stepAt(f);
    ASSERT_EQ(number->getOffset(0), -3);
    Ref<window::Image> target = fixtures::solid(6, 40, 0xFF000000u);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    number->drawSprite(*g);
    g->dispose();
    const uint32_t* p = target->getImageBuffer();
    const auto at = [&](int x, int y) { return p[y * 6 + x]; };
    // "250": glyph 0 is the 0 (cell 5) at x 4, three pixels up; glyphs 1 and 2 at the anchor, y 20.
    EXPECT_EQ(at(4, 17), cellColour(5));
    EXPECT_EQ(at(4, 19), cellColour(5));
    EXPECT_EQ(at(4, 20), 0xFF000000u);
    // Digit d is cell 5 + d, so the 5 is cell 10 at x 2 and the 2 is cell 7 at x 0. Row 22 is the
    // last of the three rows of a glyph at y 20.
    EXPECT_EQ(at(2, 20), cellColour(10));
    EXPECT_EQ(at(2, 19), 0xFF000000u);
    EXPECT_EQ(at(0, 22), cellColour(7));

    const util::RectangleNM b = number->getBounding();
    // Offsets stay within -8 and 8, so ten pixels on either side cover a glyph at its furthest: 10
    // + 3 + 10 = 23 rows from y 10.
    EXPECT_EQ(b.y, 20 - 10);
    EXPECT_EQ(b.height, kCellHeight + 20);
    EXPECT_EQ(number->getBounding().y, 10) << "asking again widens nothing more";
}

TEST_F(FloatingNumberTest, GlyphsBeyondTheSixteenthFollowTheLastAndNothingStepsBeforeANumber) {
    Ref<FloatingNumberSprite> fresh = Ref<FloatingNumberSprite>::adopt(new FloatingNumberSprite);
    util::RectangleNM changed;
    util::Region region;
    // With a number set, this same frame would lift glyph 0 to -1, as the first test shows.
    fresh->nextFrame(1, changed, region);
    EXPECT_EQ(fresh->getOffset(0), 0) << "no number set yet";

    // Thirty-two digits: "0,000,...": more glyphs than have offsets of their own.
    Record record({strip.get()}, {0, 20, 0, 0, 0, 0, 32});
    ASSERT_TRUE(number->init(record.images, record.ints));
    number->setNumber(0);
    for (int f = 1; f <= 2; ++f) stepAt(f);
    EXPECT_EQ(number->getOffset(40), number->getOffset(15));
    Ref<window::Image> target = fixtures::solid(number->getNumberWidth(), 40, 0xFF000000u);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    number->drawSprite(*g);
    g->dispose();
    // The leftmost glyph (the 32nd digit at least) sits at the 16th glyph's height.
    const int w = target->getWidth();
    int left = w, top = 40;
    // The outer loop stops at the first column holding a painted pixel, but the inner one finishes
    // that column, so top is the highest painted row of the leftmost glyph.
    for (int x = 0; x < w && left == w; ++x)
        for (int y = 0; y < 40; ++y)
            if (target->getImageBuffer()[y * w + x] != 0xFF000000u) {
                left = x;
                top = std::min(top, y);
            }
    ASSERT_LT(left, w);
    // Two frames lift glyph 0 to -2 while glyph 15, whose bit is not in the starting mask, stays
    // level.
    EXPECT_EQ(top, 20 + number->getOffset(15));
    EXPECT_NE(number->getOffset(15), number->getOffset(0)) << "the rows differ, so the test tells them apart";

    // The original has been stepped twice, so level offsets and the starting mask show that a copy
    // takes the number and its settings but not the motion.
    Ref<FloatingNumberSprite> copy =
        Ref<FloatingNumberSprite>::adopt(static_cast<FloatingNumberSprite*>(number->copy()));
    EXPECT_EQ(copy->getNumber(), 0);
    EXPECT_EQ(copy->getMinimumDigits(), 32);
    EXPECT_EQ(copy->getOffset(0), 0);
    EXPECT_EQ(copy->getLiftMask(), FloatingNumberSprite::kStartMask);
}

}  // namespace
