/*
 * Checks text sprites by the drawing calls they make, and makeFunky by the pixels it leaves. For
 * text, callsOf steps the sprite, draws it onto a recording surface and returns the calls, so
 * position, colour and order can be compared without depending on how glyphs are rasterised.
 * Expected sizes come from the metrics of the same font, not from fixed numbers. For makeFunky,
 * hueOf and angleDistance turn each pixel back into a hue and compare it with the angle around the
 * centre.
 */
#include "engine/TextSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/MakeFunky.h"
#include "engine/tests/RecordingGraphics.h"
#include "engine/tests/SpriteFixtures.h"
#include "toolkit/Font.h"

using fixtures::Record;
using fixtures::RecordingGraphics;
using fixtures::Stepper;
using lang::Ref;
using sprite::TextSprite;
using util::RectangleNM;

namespace {

// The order of the members matters: metrics is initialised from font, so font has to be declared
// first.
struct TextSetup {
    Ref<window::Font> font = Ref<window::Font>::adopt(new window::Font("Verdana", 0, 14));
    Ref<window::FontMetrics> metrics = Ref<window::FontMetrics>::adopt(font->getFontMetrics());
};

const window::Color kInk(10, 20, 30);
const window::Color kBack(200, 210, 220);

// The calls a shown sprite makes when drawn.
std::vector<RecordingGraphics::Call> callsOf(TextSprite& s) {
    // The step lets the sprite take up pending changes before it is drawn. It also makes callsOf
    // usable repeatedly on one sprite after further changes.
    Stepper(s).step();
    Ref<window::Image> target = fixtures::solid(200, 60, 0xFF000000u);
    RecordingGraphics g(*target);
    s.drawSprite(g);
    g.dispose();
    return g.calls;
}

}  // namespace

TEST(TextSprite, SizeAndBoundsFollowTextFontAndAlignment) {
    TextSetup t;
    for (int alignment : {0, 1, 2}) {
        SCOPED_TRACE(alignment);
        Ref<TextSprite> s = Ref<TextSprite>::adopt(new TextSprite(t.font.get(), kInk, kBack, false, false));
        // The third number is the alignment: 0 puts the left edge at x, 1 the middle, 2 the right
        // edge.
        Record record({}, {100, 40, alignment});
        ASSERT_TRUE(s->init(record.images, record.ints));
        s->setText("Options");
        const int width = t.metrics->stringWidth("Options") + 4;
        const int height = t.metrics->getHeight() + 2;
        EXPECT_EQ(s->getWidth(), width);
        EXPECT_EQ(s->getHeight(), height);
        // Halving is in whole numbers: a width of 51 centred on 100 starts at 100 - 25 = 75.
        const int left = alignment == 0 ? 100 : alignment == 1 ? 100 - width / 2 : 100 - width;
        // The box is 4 wider and 2 higher than the measured text, and its bottom lies 2 below the
        // given y. The text itself starts 1 inside the left edge.
        EXPECT_EQ(s->getBounding(), RectangleNM(left, 40 - height + 2, width, height));
        const std::vector<RecordingGraphics::Call> calls = callsOf(*s);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].text, "Options");
        EXPECT_EQ(calls[0].x, left + 1);
        EXPECT_EQ(calls[0].y, 40 - t.metrics->getDescent() + 1);
        EXPECT_EQ(calls[0].colour, kInk.getValue());
    }
}

TEST(TextSprite, HaloIsTheTextFourTimesDiagonallyAroundIt) {
    TextSetup t;
    Ref<TextSprite> s = Ref<TextSprite>::adopt(new TextSprite(t.font.get(), kInk, kBack, true, true));
    s->setPosition(20, 30);
    s->setText("Halo");
    const int base = 30 - t.metrics->getDescent();
    const std::vector<RecordingGraphics::Call> calls = callsOf(*s);
    ASSERT_EQ(calls.size(), 5u) << "no fill with a halo";
    // The text proper sits at 21, base + 1, and the four halo copies lie one pixel from it on each
    // diagonal. It comes last so that the ink covers the halo.
    const int expected[5][2] = {{22, base + 2}, {20, base + 2}, {22, base}, {20, base}, {21, base + 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(calls[size_t(i)].what, "text");
        EXPECT_EQ(calls[size_t(i)].x, expected[i][0]) << i;
        EXPECT_EQ(calls[size_t(i)].y, expected[i][1]) << i;
        EXPECT_EQ(calls[size_t(i)].colour, (i < 4 ? kBack : kInk).getValue()) << i;
    }
}

// With the halo flag off, the last constructor flag asks for the fill. The fill has to be the
// first call, or it would cover the text.
TEST(TextSprite, FillPaintsTheBoundsInTheBackColourFirst) {
    TextSetup t;
    Ref<TextSprite> s = Ref<TextSprite>::adopt(new TextSprite(t.font.get(), kInk, kBack, false, true));
    s->setPosition(20, 30);
    s->setText("Filled");
    const std::vector<RecordingGraphics::Call> calls = callsOf(*s);
    ASSERT_EQ(calls.size(), 2u);
    const RectangleNM& b = s->getBounding();
    EXPECT_EQ(calls[0].what, "fill");
    EXPECT_EQ(RectangleNM(calls[0].x, calls[0].y, calls[0].width, calls[0].height), b);
    EXPECT_EQ(calls[0].colour, kBack.getValue());
    EXPECT_EQ(calls[1].colour, kInk.getValue());

    s->setColors(window::Color::red, window::Color::blue);
    EXPECT_EQ(callsOf(*s)[1].colour, window::Color::red.getValue());
}

TEST(TextSprite, WithoutAFontNothingIsDrawnOrMeasured) {
    Ref<TextSprite> s = Ref<TextSprite>::adopt(new TextSprite);
    // Two numbers are enough; the alignment may be left out. A single number makes init fail, as
    // the end of this test shows.
    Record record({}, {10, 10});
    EXPECT_TRUE(s->init(record.images, record.ints));
    s->setText("Nobody sees this");
    EXPECT_EQ(s->getWidth(), 0);
    EXPECT_TRUE(callsOf(*s).empty());
    TextSetup t;
    // Setting the font measures the text that is already there, so text and font may be given in
    // either order. The colour was never set and is black.
    s->setFont(t.font.get());
    EXPECT_EQ(s->getWidth(), t.metrics->stringWidth("Nobody sees this") + 4);
    ASSERT_EQ(callsOf(*s).size(), 1u);
    EXPECT_EQ(callsOf(*s)[0].colour, window::Color::black.getValue());

    Record tooShort({}, {10});
    EXPECT_FALSE(Ref<TextSprite>::adopt(new TextSprite)->init(tooShort.images, tooShort.ints));
}

TEST(TextSprite, AGivenImageStandsInForTheTextUntilUnloaded) {
    TextSetup t;
    Ref<TextSprite> s = Ref<TextSprite>::adopt(new TextSprite(t.font.get(), kInk, kBack, false, false));
    s->setText("pictured");
    s->setImage(fixtures::solid(3, 2, 0xFFFF0000u).get());
    s->setPosition(5, 30);
    Ref<window::Image> target = fixtures::solid(40, 40, 0xFF000000u);
    Stepper(*s).step();
    {
        RecordingGraphics g(*target);
        s->drawSprite(g);
        g.dispose();
        // The image leaves no text or fill call in the recording, so its presence is read from the
        // target's pixels instead.
        EXPECT_TRUE(g.calls.empty());
    }
    // The image is placed at the top left of the text's box: the box is the metrics height + 2
    // high and ends 2 below y, so its top is y minus the metrics height.
    EXPECT_EQ(target->getImageBuffer()[(30 - t.metrics->getHeight()) * 40 + 5], 0xFFFF0000u);
    // Unloading drops the image altogether and reloading does not bring it back, so the sprite
    // draws its text again.
    s->unloadImage();
    EXPECT_EQ(s->getImage(), nullptr);
    s->reloadImage();
    EXPECT_EQ(s->getImage(), nullptr);
    EXPECT_EQ(callsOf(*s).size(), 1u);
}

namespace {

// The hue in degrees of an RGB colour, by the usual conversion.
double hueOf(uint32_t pixel) {
    const double r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    const double top = std::max({r, g, b}), bottom = std::min({r, g, b});
    // Grey has no hue and would divide by zero below.
    if (top == bottom) return 0;
    double h;
    if (top == r) {
        // Adding 6 before the remainder keeps hues just below red positive: (g - b) / range = -0.5
        // becomes 5.5, or 330 degrees.
        h = 60 * std::fmod((g - b) / (top - bottom) + 6, 6.0);
    } else if (top == g) {
        h = 60 * ((b - r) / (top - bottom) + 2);
    } else {
        h = 60 * ((r - g) / (top - bottom) + 4);
    }
    return h;
}

// The shorter way round the circle: 359 and 1 are 358 apart by subtraction but 2 by angle. The
// remainder comes first because the expected hues run up to 6 * 360 = 2160.
double angleDistance(double a, double b) {
    const double d = std::fmod(std::fabs(a - b), 360.0);
    return std::min(d, 360 - d);
}

}  // namespace

TEST(MakeFunky, TurnsTheHueSixTimesAroundTheCentreKeepingBrightnessAndAlpha) {
    const int size = 41;
    Ref<window::Image> image = fixtures::solid(size, size, 0xFFFFFFFFu);
    uint32_t* p = image->getImageBuffer();
    p[5 * size + 5] = 0xFF000000u;   // black stays black
    p[6 * size + 30] = 0x40808080u;  // half bright, translucent
    util::RectangleNM all(0, 0, size, size);
    EXPECT_EQ(makeFunky(image.get(), all, 20, 20), 1);

    // Right of the centre: red (hue 1080 reduced to 0).
    EXPECT_EQ(p[20 * size + 21], 0xFFFF0202u);
    EXPECT_EQ(p[5 * size + 5], 0xFF000000u);
    EXPECT_EQ(p[6 * size + 30] >> 24, 0x40u);
    EXPECT_EQ(
        std::max({(p[6 * size + 30] >> 16) & 0xFF, (p[6 * size + 30] >> 8) & 0xFF, p[6 * size + 30] & 0xFF}),
        128u)
        << "the brightness stays";
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // These three cannot be judged by the checks below: black has no hue, the translucent
            // pixel has another alpha, and the centre has no direction from itself.
            if ((x == 5 && y == 5) || (x == 30 && y == 6) || (x == 20 && y == 20)) continue;
            const uint32_t pixel = p[y * size + x];
            EXPECT_EQ(pixel >> 24, 0xFFu);
            // Adding 180 moves the angle into 0 to 360. Straight below the centre it is 90 + 180 =
            // 270, times 6 is 1620, which reduces to 180, cyan. The tolerance of 1.5 degrees
            // allows for rounding to 8-bit channels.
            const double turn = std::atan2(y - 20, x - 20) * 180 / std::numbers::pi + 180;
            ASSERT_LT(angleDistance(hueOf(pixel), turn * 6), 1.5) << x << ", " << y;
        }
    }
}

TEST(MakeFunky, WorksOnlyInsideTheImage) {
    struct Case {
        const char* name;
        RectangleNM rect;
        int changed;
    };
    // Each count is the overlap with a 10 x 10 image: columns 8 and 9 for the right edge, row 0
    // alone for -3 + 4 rows. In "huge", INT32_MIN + INT32_MAX = -1 ends before the image, so
    // nothing changes, while the same size from 0, 0 covers all of it.
    const std::vector<Case> cases = {
        {"larger on every side", RectangleNM(-5, -5, 100, 100), 100},
        {"over the right edge", RectangleNM(8, 0, 50, 1), 2},
        {"over the top edge", RectangleNM(0, -3, 1, 4), 1},
        {"outside", RectangleNM(20, 20, 5, 5), 0},
        {"huge", RectangleNM(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 0},
        {"huge from the corner", RectangleNM(0, 0, INT32_MAX, INT32_MAX), 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<window::Image> image = fixtures::solid(10, 10, 0xFFFFFFFFu);
        RectangleNM rect = c.rect;
        makeFunky(image.get(), rect, 0, 0);
        int changed = 0;
        // The image starts all white, so a pixel that differs was recoloured.
        for (int i = 0; i < 100; ++i) changed += image->getImageBuffer()[i] != 0xFFFFFFFFu;
        EXPECT_EQ(changed, c.changed);
    }
    RectangleNM any(0, 0, 1, 1);
    // With no image or an empty one the answer is also 1, so the result does not tell whether any
    // pixel was changed.
    EXPECT_EQ(makeFunky(nullptr, any, 0, 0), 1);
    Ref<window::Image> empty = Ref<window::Image>::adopt(new window::Image);
    EXPECT_EQ(makeFunky(empty.get(), any, 0, 0), 1);
}
