/*
 * Checks colour values and the two drawing surfaces pixel by pixel, mostly against an expected
 * image worked out from a rule per pixel. A typical case fills a small image with one colour,
 * opens a surface on it, sets clip, offset, colour or draw mode, draws, and reads the image's
 * buffer back. The surface writes into that same buffer, so the result can be read straight after
 * the draw. Where antialiasing makes exact pixels hard to predict, a snapshot taken beforehand
 * gives the bounding box of what changed. Offsets add up and shift later clips and draws, so the
 * order of the setup calls matters.
 */
#include "toolkit/Graphics.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "corelib/lang/String.h"
#include "toolkit/FancyHelper.h"
#include "toolkit/Font.h"
#include "toolkit/Image.h"
#include "toolkit/Polygon.h"

namespace util {
// For the assertions: rectangles compare by their fields and print as x, y, width, height.
bool operator==(const RectangleNM& a, const RectangleNM& b) {
    return a.equals(b);
}
// GoogleTest finds this function and the operator above by argument-dependent lookup, so both have
// to stay in the rectangle's own namespace; elsewhere a failure would print raw bytes.
void PrintTo(const RectangleNM& r, std::ostream* out) {
    *out << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
}
}  // namespace util

using lang::Ref;
using util::RectangleNM;
using window::Color;
using window::Graphics;
using window::GraphicsI;
using window::GraphicsW;
using window::Image;

namespace {

// Pixels are 32-bit values with alpha in the top byte, then red, green and blue, so both constants
// are opaque.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// The new image starts with one reference, which adopt takes over without adding another. The
// alpha flag is separate from the pixels: writing translucent values does not set it, so callers
// with such pixels pass true.
Ref<Image> filled(int width, int height, uint32_t argb, bool hasAlpha = false) {
    Ref<Image> image = Ref<Image>::adopt(new Image(width, height, 1));
    uint32_t* p = image->getImageBuffer();
    for (int i = 0; i < width * height; ++i) p[i] = argb;
    image->setHasAlpha(hasAlpha);
    return image;
}

// getGraphics hands over a reference that the caller owns, hence adopt; the surface draws into the
// image passed in.
Ref<GraphicsI> surfaceOf(Image& image) {
    return Ref<GraphicsI>::adopt(image.getGraphics());
}

// Rows lie one after another without padding. The coordinates are not checked, so they must lie
// inside the image.
uint32_t at(Image& image, int x, int y) {
    return image.getImageBuffer()[y * image.getWidth() + x];
}

// Returns a copy, so a snapshot taken before a draw keeps the old values. The image must hold
// pixels, because a null buffer is not handled here.
std::vector<uint32_t> pixelsOf(Image& image) {
    const uint32_t* p = image.getImageBuffer();
    return std::vector<uint32_t>(p, p + static_cast<size_t>(image.getWidth()) * image.getHeight());
}

// The expected image from a rule per pixel.
std::vector<uint32_t> expected(int width, int height, const std::function<uint32_t(int, int)>& rule) {
    std::vector<uint32_t> out;
    // Row by row from the top, the same order as the image buffer, so the result compares directly
    // with pixelsOf.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) out.push_back(rule(x, y));
    }
    return out;
}

bool inside(int x, int y, const RectangleNM& r) {
    return r.contains(x, y);
}

// The pixels that differ from before, as their bounding box; 0, 0, 0, 0 when none changed.
RectangleNM changedBox(const std::vector<uint32_t>& before, Image& after) {
    RectangleNM box;
    bool any = false;
    const std::vector<uint32_t> now = pixelsOf(after);
    for (int y = 0; y < after.getHeight(); ++y) {
        for (int x = 0; x < after.getWidth(); ++x) {
            if (now[static_cast<size_t>(y) * after.getWidth() + x] == before[static_cast<size_t>(y) * after.getWidth() + x]) {
                continue;
            }
            RectangleNM one(x, y, 1, 1);
            // The first changed pixel replaces the box and later ones extend it, so the box starts
            // from that pixel and not from the default rectangle at the origin.
            if (any) {
                box.add(one);
            } else {
                box = one;
                any = true;
            }
        }
    }
    return box;
}

}  // namespace

TEST(Color, ValuesAndConstants) {
    EXPECT_EQ(Color().getValue(), 0u);
    EXPECT_EQ(Color(1, 2, 3).getValue(), 0xFF010203u);
    EXPECT_EQ(Color(0x123456).getValue(), 0xFF123456u);
    // The top byte of the argument is dropped: 0x7F becomes 0xFF, so a colour built from one
    // number is opaque too.
    EXPECT_EQ(Color(0x7F123456).getValue(), 0xFF123456u);
    // Not clamped: 300 leaves 44 in the red byte, and the value stays opaque.
    EXPECT_EQ(Color(300, 0, 0).getRed(), 44);
    EXPECT_EQ(Color(300, 0, 0).getAlpha(), 255);
    EXPECT_EQ(Color::red.getValue(), 0xFFCC0000u);
    EXPECT_EQ(Color::orange.getValue(), 0xFFFF6600u);
    EXPECT_EQ(Color::yellow.getValue(), 0xFFFFFF00u);
    EXPECT_EQ(Color::blue.getValue(), 0xFF0000FFu);
    EXPECT_EQ(Color::green.getValue(), 0xFF00FF00u);
    EXPECT_EQ(Color::black.getValue(), kBlack);
    EXPECT_EQ(Color::white.getValue(), kWhite);
    EXPECT_TRUE(Color(255, 255, 255).equals(Color::white));
    EXPECT_FALSE(Color::white.equals(Color::black));
    EXPECT_FALSE(Color::white.equals(lang::String("white")));
    EXPECT_STREQ(Color::white.classname(), "Color");
}

TEST(Graphics, ClassAnswers) {
    Ref<Image> image = filled(2, 2, kBlack);
    Ref<GraphicsI> g = surfaceOf(*image);
    EXPECT_STREQ(g->classname(), "GraphicsI");
    // typeof answers for the class itself and for its ancestors. The image surface also counts as
    // a GraphicsW, while the reverse check below is false.
    for (const char* name : {"GraphicsI", "GraphicsW", "Graphics", "Object"}) EXPECT_TRUE(g->typeof(name)) << name;
    GraphicsW w(image.get());
    EXPECT_STREQ(w.classname(), "GraphicsW");
    EXPECT_FALSE(w.typeof("GraphicsI"));
    EXPECT_EQ(g->getImage(), image.get());
    EXPECT_EQ(Graphics::gBezierSmoothness, 50);
}

TEST(ImageSurface, OffsetsAddUp) {
    Ref<Image> image = filled(30, 30, kBlack);
    Ref<GraphicsI> g = surfaceOf(*image);
    g->setOffset(10, 20);
    // The second call moves the origin further instead of replacing it: 10 + 5 and 20 + 5 give 15,
    // 25, the one pixel that the fill at 0, 0 reaches.
    g->setOffset(5, 5);
    int x = 0, y = 0;
    g->getOffset(x, y);
    EXPECT_EQ(x, 15);
    EXPECT_EQ(y, 25);
    g->setColor(Color(10, 20, 30));
    g->fillRect(0, 0, 1, 1);
    EXPECT_EQ(pixelsOf(*image), expected(30, 30, [](int px, int py) { return px == 15 && py == 25 ? 0xFF0A141Eu : kBlack; }));
}

// clipExclude keeps drawImage out of the rectangle; fillRect and drawImageShadow use only the clip
// rectangle and still reach it.
TEST(ImageSurface, ExcludedRectangleStopsOnlyImages) {
    // Covers columns 2 to 4 of rows 1 and 2, so pixels remain on every side of the hole to show
    // that the rest is drawn.
    const RectangleNM hole(2, 1, 3, 2);
    Ref<Image> sprite = filled(6, 4, kWhite);
    {
        Ref<Image> image = filled(6, 4, kBlack);
        Ref<GraphicsI> g = surfaceOf(*image);
        g->clipExclude(hole.x, hole.y, hole.width, hole.height);
        EXPECT_TRUE(g->drawImage(*sprite, 0, 0));
        EXPECT_EQ(pixelsOf(*image), expected(6, 4, [&](int x, int y) { return inside(x, y, hole) ? kBlack : kWhite; }));
        g->setColor(Color::red);
        g->fillRect(0, 0, 6, 4);
        EXPECT_EQ(pixelsOf(*image), expected(6, 4, [](int, int) { return 0xFFCC0000u; }));
    }
    // A fresh image and surface, since the fill above left no trace of the hole. The exclusion has
    // to be set again because it belongs to the surface, not to the image.
    Ref<Image> image = filled(6, 4, 0xFFC8C8C8u);
    Ref<GraphicsI> g = surfaceOf(*image);
    g->clipExclude(hole.x, hole.y, hole.width, hole.height);
    EXPECT_TRUE(g->drawImageShadow(*sprite, 0, 0));
    // Opacity 128 over 200: 200 - ((200 * 127 + 255) >> 8) = 100 in every pixel, the hole included.
    EXPECT_EQ(pixelsOf(*image), expected(6, 4, [](int, int) { return 0xFF646464u; }));
}

// The blitter's parameters on the image surface, against small expected images: opacity, balance,
// shadow and the additive mode, each inside a clip rectangle.
TEST(ImageSurface, ParametersOfTheBlitter) {
    // The clip spans columns 1 to 4 and rows 1 to 3. The shadow square starts at 3, 3, so the clip
    // leaves it only 3, 3 and 4, 3, and the sprite covers the first. One pixel, 4, 3, is left to
    // show the shadow.
    const RectangleNM clip(1, 1, 4, 3);
    struct Case {
        const char* name;
        std::function<void(window::FancyHelper&, Graphics&)> setUp;
        uint32_t source, destination;
        // The result inside the sprite's square (1..3, 1..3) within the clip, at the shadow (+2, +2).
        uint32_t sprite, shadow;
    };
    // A balance of 128 leaves a channel as it is. Red 200 at 256 doubles to 400 and stops at 255,
    // and a balance of 0 turns white to black. The additive case gives 128 + 200 = 328, which also
    // stops at 255. Cases without a shadow repeat the destination colour as the shadow value.
    const Case cases[] = {
        {"opacity 64", [](window::FancyHelper& h, Graphics&) { h.setColorBalance(64, 128, 128, 128); }, kWhite, kBlack,
         0xFF7E7E7Eu, kBlack},
        {"red balance 256", [](window::FancyHelper& h, Graphics&) { h.setColorBalance(128, 256, 128, 128); },
         0xFFC80000u, kBlack, 0xFFFF0000u, kBlack},
        {"balance 0", [](window::FancyHelper& h, Graphics&) { h.setColorBalance(128, 0, 0, 0); }, kWhite, 0xFF808080u,
         kBlack, 0xFF808080u},
        {"shadow", [](window::FancyHelper& h, Graphics&) { h.setShadowOffset(2, 2, true); }, kWhite, 0xFFC8C8C8u, kWhite,
         0xFF646464u},
        {"additive", [](window::FancyHelper&, Graphics& g) { g.setDrawMode(DRAW_ADD); }, 0xFF808080u, 0xFFC8C8C8u,
         kWhite, 0xFFC8C8C8u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Image> image = filled(7, 6, c.destination);
        Ref<Image> sprite = filled(3, 3, c.source);
        Ref<GraphicsI> g = surfaceOf(*image);
        g->clipRect(clip.x, clip.y, clip.width, clip.height);
        // The setup works on the helper that belongs to this surface, so its settings end with the
        // case and cannot leak into the next one.
        c.setUp(*g->getFancyHelper(), *g);
        g->drawImage(*sprite, 1, 1);
        const RectangleNM square(1, 1, 3, 3);
        const RectangleNM shadow(3, 3, 3, 3);
        EXPECT_EQ(pixelsOf(*image), expected(7, 6, [&](int x, int y) {
            if (!inside(x, y, clip)) return c.destination;
            if (inside(x, y, square)) return c.sprite;
            if (inside(x, y, shadow) && c.shadow != c.destination) return c.shadow;
            return c.destination;
        }));
    }
}

TEST(ImageSurface, DrawModeAndFancyHelperOfTheSurface) {
    Ref<Image> image = filled(2, 1, 0xFF101010u);
    // Starts with one reference held by the test; the surface adds its own, which makes two. After
    // the release below, the surface's reference alone keeps the helper alive for the draws.
    window::FancyHelper* helper = new window::FancyHelper;
    helper->setColorBalance(128, 128, 128, 64);
    GraphicsI g(*image, helper);
    EXPECT_EQ(g.getFancyHelper(), helper);
    EXPECT_EQ(helper->refCount(), 2);
    helper->release();
    // setDrawMode returns the mode that was in force before, so a caller can put it back later.
    EXPECT_EQ(g.setDrawMode(DRAW_ADD), DRAW_NORMAL);
    Ref<Image> grey = filled(1, 1, 0xFF808080u);
    g.drawImage(*grey, 0, 0);
    // Blue at half balance adds 64.
    EXPECT_EQ(at(*image, 0, 0), 0xFF909050u);
    EXPECT_EQ(g.setDrawMode(DRAW_NORMAL), DRAW_ADD);
    g.setColor(Color(200, 200, 200));
    // In normal mode the fill replaces the pixel: red and green stay 200, and blue at half balance
    // becomes 100, or 0x64.
    g.fillRect(1, 0, 1, 1);
    // The fill takes the balance too.
    EXPECT_EQ(at(*image, 1, 0), 0xFFC8C864u);
}

// An additive draw through a region of overlapping rectangles adds to every pixel exactly once.
TEST(ImageSurface, RegionClipTouchesEachPixelOnce) {
    Ref<Image> image = filled(12, 10, kBlack);
    Ref<Image> light = filled(12, 10, 0xFF0A0A0Au);
    // The second rectangle overlaps the first, and the third lies wholly inside it. A pixel drawn
    // once per rectangle would reach 0x14 or more instead of 0x0A.
    util::Region region;
    region.addRect(1, 1, 6, 5);
    region.addRect(4, 3, 6, 6);
    region.addRect(2, 2, 2, 2);
    Ref<GraphicsI> g = surfaceOf(*image);
    g->clipRgn(region);
    g->setDrawMode(DRAW_ADD);
    g->drawImage(*light, 0, 0);
    // getClipRgn returns a reference that the caller owns. The region is asked pixel by pixel
    // below, because its bounds also take in corners that no rectangle covers.
    Ref<util::Region> clip = Ref<util::Region>::adopt(g->getClipRgn());
    EXPECT_EQ(g->getClipBounds(), RectangleNM(1, 1, 9, 8));
    EXPECT_EQ(pixelsOf(*image), expected(12, 10, [&](int x, int y) {
        return clip->inRegion(RectangleNM(x, y, 1, 1)) ? 0xFF0A0A0Au : kBlack;
    }));
    g->fillRectAlpha(0, 0, 12, 10, 0x00FFFFFFu);
    // Index 15 is column 3 of row 1 in an image 12 wide, a pixel inside the first rectangle.
    EXPECT_EQ(pixelsOf(*image)[15], 0xFF0A0A0Au) << "a top byte of 0 changes nothing";
    // A top byte of 255 ends at 254 in each channel, not 255. The surface is still in additive
    // mode, yet the old value of 10 is not added on top.
    g->fillRectAlpha(0, 0, 12, 10, kWhite);
    EXPECT_EQ(pixelsOf(*image), expected(12, 10, [&](int x, int y) {
        return clip->inRegion(RectangleNM(x, y, 1, 1)) ? 0xFFFEFEFEu : kBlack;
    }));
}

TEST(ImageSurface, Pixels) {
    Ref<Image> image = filled(3, 2, 0xFF102030u);
    Ref<GraphicsI> g = surfaceOf(*image);
    g->setPixel(0, 0, 0x00FFFFFFu);
    EXPECT_EQ(at(*image, 0, 0), 0xFF102030u) << "alpha 0 keeps the colour, makes the pixel opaque";
    g->setPixel(1, 0, 0x40FFFFFFu);
    // Alpha 0x40 moves each channel a quarter of the way to white: 16 + 239 * 64 / 256 is 75 when
    // cut to a whole number, or 0x4B. Green goes from 32 to 87 and blue from 48 to 99 in the same
    // way.
    EXPECT_EQ(at(*image, 1, 0), 0xFF4B5763u);
    g->setPixel(2, 0, 0xFF123456u);
    EXPECT_EQ(at(*image, 2, 0), 0xFF123456u);
    // Index 3 is the first pixel of the second row. It is made fully transparent to show that even
    // a draw with alpha 0 turns it opaque.
    image->getImageBuffer()[3] = 0x00102030u;
    g->setPixel(0, 1, 0x00FFFFFFu);
    EXPECT_EQ(at(*image, 0, 1), 0xFF102030u);
    g->setColor(Color(0x0A0B0C));
    g->setPixel(1, 1);
    EXPECT_EQ(at(*image, 1, 1), 0xFF0A0B0Cu);
    // Writes outside the image are dropped, and the reads below return 0 for such coordinates.
    // Without a check, x = -1 would touch memory before the buffer and x = 3 would land in the
    // next row.
    g->setPixel(5, 5, kWhite);
    g->setPixel(-1, 0);
    EXPECT_EQ(g->getPixel(2, 0), 0xFF123456u);
    EXPECT_EQ(g->getPixel(3, 0), 0u);
    EXPECT_EQ(g->getPixel(0, -1), 0u);
    // Reads go through the offset as well: 0, 0 now means pixel 1, 1, which was set above.
    g->setOffset(1, 1);
    EXPECT_EQ(g->getPixel(0, 0), 0xFF0A0B0Cu);
}

TEST(ImageSurface, CreateKeepsClipAndOffset) {
    Ref<Image> image = filled(10, 10, kBlack);
    Ref<GraphicsI> g = surfaceOf(*image);
    // The offset comes before the clip calls, so both are shifted by it: the clip becomes 1, 1, 5,
    // 5 and the excluded pixel becomes 1, 1.
    g->setOffset(1, 1);
    g->clipRect(0, 0, 5, 5);
    g->clipExclude(0, 0, 1, 1);
    g->setDrawMode(DRAW_ADD);
    window::FancyHelper* helper = g->getFancyHelper();
    Ref<Graphics> copy = Ref<Graphics>::adopt(g->create());
    int x = 0, y = 0;
    copy->getOffset(x, y);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(copy->getClipBounds(), RectangleNM(1, 1, 5, 5));
    EXPECT_EQ(static_cast<GraphicsI*>(copy.get())->getClipRectangle(), RectangleNM(1, 1, 5, 5));
    // The draw mode is not carried over: the original is in additive mode, while the copy reports
    // normal as its previous mode. The helper, by contrast, is the same object for both.
    EXPECT_EQ(copy->setDrawMode(DRAW_NORMAL), DRAW_NORMAL);
    EXPECT_EQ(copy->getFancyHelper(), helper);
    Ref<Image> white = filled(10, 10, kWhite);
    // The position -1, -1 cancels the inherited offset, so the sprite covers the whole image and
    // only the copied clip and exclusion shape the result.
    copy->drawImage(*white, -1, -1);
    EXPECT_EQ(pixelsOf(*image), expected(10, 10, [](int px, int py) {
        return px >= 1 && py >= 1 && px < 6 && py < 6 && !(px == 1 && py == 1) ? kWhite : kBlack;
    }));
}

TEST(WindowSurface, DrawsImagesAsTheyAreAndFillsOpaque) {
    Ref<Image> back = filled(8, 4, kBlack);
    GraphicsW g(back.get());
    EXPECT_EQ(g.getClipBounds(), RectangleNM(0, 0, 8, 4));
    // This surface has no helper. It also refuses shadows, reads every pixel as 0 and ignores
    // setPixel, which the lines below check against an untouched black image.
    EXPECT_EQ(g.getFancyHelper(), nullptr);
    Ref<Image> none = Ref<Image>::adopt(new Image);
    EXPECT_FALSE(g.drawImage(*none, 0, 0));
    Ref<Image> sprite = filled(2, 2, kWhite);
    EXPECT_FALSE(g.drawImageShadow(*sprite, 0, 0));
    EXPECT_EQ(g.getPixel(0, 0), 0u);
    g.setPixel(0, 0, kWhite);
    g.setPixel(0, 0);
    EXPECT_EQ(pixelsOf(*back), expected(8, 4, [](int, int) { return kBlack; }));

    // Set before the offset, so the clip starts at column 0 and ends before column 7. The last
    // column stays black to prove it.
    g.clipRect(0, 0, 7, 4);
    g.setOffset(1, 0);
    Ref<Image> translucent = filled(2, 2, 0x80FFFFFFu, true);
    EXPECT_TRUE(g.drawImage(*translucent, 0, 0));
    g.setColor(Color(0x336699));
    // With the offset of 1, this fill covers columns 3 and 4. The next one starts at column 5 and
    // is cut at the clip's edge after column 6; its top byte of 0x10 is ignored and the red comes
    // out opaque.
    g.fillRect(2, 0, 2, 1);
    g.fillRectAlpha(4, 0, 4, 1, 0x10FF0000u);
    EXPECT_EQ(pixelsOf(*back), expected(8, 4, [](int x, int y) {
        if (y == 0 && x >= 5) return x < 7 ? 0xFFFF0000u : kBlack;
        if (y == 0 && x >= 3) return 0xFF336699u;
        if (y < 2 && x >= 1 && x < 3) return 0xFF7F7F7Fu;
        return kBlack;
    }));

    Ref<Graphics> copy = Ref<Graphics>::adopt(g.create());
    // Unlike a copy of the image surface, this one starts with the whole surface as its clip,
    // though it keeps the offset.
    EXPECT_EQ(copy->getClipBounds(), RectangleNM(0, 0, 8, 4));
    int x = 0, y = 0;
    copy->getOffset(x, y);
    EXPECT_EQ(x, 1);
}

// Every cairo shape stays inside the clip and changes pixels there; pixels it leaves alone keep their
// exact straight-alpha value.
TEST(Surfaces, ShapesStayInsideTheClip) {
    const int xs[] = {2, 37, 20};
    const int ys[] = {3, 10, 38};
    const tagPOINT curve[] = {{1, 1}, {30, 2}, {2, 30}, {38, 38}};
    const struct {
        const char* name;
        std::function<void(Graphics&)> draw;
    } shapes[] = {
        {"fillOval", [](Graphics& g) { g.fillOval(0, 0, 40, 40); }},
        {"drawLine", [](Graphics& g) { g.drawLine(0, 0, 39, 39); }},
        {"drawPolygon", [&](Graphics& g) { util::Polygon p(xs, ys, 3); g.drawPolygon(&p); }},
        {"fillPolygon", [&](Graphics& g) { util::Polygon p(xs, ys, 3); g.fillPolygon(&p); }},
        {"drawBezier", [&](Graphics& g) { g.drawBezier(curve, 4, 0, 0, 1); }},
        {"fillBezier", [&](Graphics& g) { g.fillBezier(curve, 4, 1); }},
        {"drawString", [](Graphics& g) { g.drawString("MMMMMMMM", 0, 25); }},
    };
    // Sits in the middle of the 40 by 40 image, where each shape passes through it and also
    // reaches beyond it, so both a missing draw and a missing clip would show.
    const RectangleNM clip(12, 12, 14, 14);
    for (const auto& shape : shapes) {
        for (bool window : {false, true}) {
            SCOPED_TRACE(std::string(shape.name) + (window ? " on the window surface" : " on an image surface"));
            // Translucent pixels of odd values, which a round trip through premultiplied alpha would change.
            Ref<Image> image = filled(40, 40, 0x4D8F3B11u, true);
            const std::vector<uint32_t> before = pixelsOf(*image);
            Ref<Graphics> g = window ? Ref<Graphics>::adopt(new GraphicsW(image.get()))
                                     : Ref<Graphics>::adopt(image->getGraphics());
            g->clipRect(clip.x, clip.y, clip.width, clip.height);
            g->setColor(Color::yellow);
            shape.draw(*g);
            const RectangleNM changed = changedBox(before, *image);
            EXPECT_FALSE(changed.isEmpty());
            // The intersection equals the box itself just when the box lies wholly within the
            // clip. An empty box would pass too, hence the check before it.
            EXPECT_EQ(changed.intersection(clip), changed);
        }
    }
}

// A pixel the shape covers wholly takes the colour exactly; the rest keeps its straight value.
TEST(Surfaces, CairoSeesStraightAlphaOnlyWhileItDraws) {
    Ref<Image> image = filled(20, 10, 0x4D8F3B11u, true);
    Ref<GraphicsI> g = surfaceOf(*image);
    g->setColor(Color(0x204060));
    g->fillOval(0, 0, 10, 10);
    EXPECT_EQ(at(*image, 5, 5), 0xFF204060u);
    EXPECT_EQ(at(*image, 15, 5), 0x4D8F3B11u);
    EXPECT_EQ(at(*image, 0, 0), 0x4D8F3B11u);
    // The circle has its centre at 5, 5 and radius 5. Pixel 1, 1 has its outer corner outside the
    // circle and its inner corner inside, so it is partly covered and its alpha must lie strictly
    // between the old value and opaque.
    const uint32_t edge = at(*image, 1, 1);
    EXPECT_GT(edge >> 24, 0x4Du);
    EXPECT_LT(edge >> 24, 0xFFu);
}

TEST(Surfaces, NothingToDraw) {
    Ref<Image> image = filled(10, 10, kBlack);
    Ref<GraphicsI> g = surfaceOf(*image);
    g->setColor(Color::white);
    const tagPOINT one[] = {{3, 3}};
    g->drawBezier(nullptr, 0, 0, 0, 1);
    // A count of 0 has to be enough to stop the draw, even though the pointer is valid.
    g->drawBezier(one, 0, 0, 0, 1);
    g->fillBezier(one, 0, 1);
    g->drawPolygon(nullptr);
    util::Polygon empty(nullptr, nullptr, 0);
    g->fillPolygon(&empty);
    g->fillOval(2, 2, 0, 5);
    g->drawBytes(nullptr, 0, 3, 2, 8);
    g->drawString("", 2, 8);
    EXPECT_EQ(pixelsOf(*image), expected(10, 10, [](int, int) { return kBlack; }));
    // An image without pixels can still give a surface, and drawing on it must simply return.
    // drawImage answers true even so, which means its result does not tell whether a pixel was
    // written.
    Ref<Image> blank = Ref<Image>::adopt(new Image);
    Ref<GraphicsI> nowhere = surfaceOf(*blank);
    nowhere->fillOval(0, 0, 5, 5);
    nowhere->drawString("text", 0, 5);
    nowhere->fillRect(0, 0, 5, 5);
    EXPECT_TRUE(nowhere->drawImage(*image, 0, 0));
}

TEST(Surfaces, BezierPoints) {
    const tagPOINT points[] = {{0, 0}, {10, 0}, {10, 10}};
    // The second argument is the index of the last point, 2 for three points. Halfway the curve is
    // at 7.5, 2.5, and the last argument scales that by 2 to 15, 5.
    const tagPOINT mid = Graphics::calcBezier(points, 2, 0.5f, 2);
    EXPECT_EQ(mid.x, 15);
    EXPECT_EQ(mid.y, 5);
    const tagPOINT start = Graphics::calcBezier(points, 2, 0.0f, 3);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 0);
}

// Text without a font set draws in the default family; truncated text keeps its start and end and fits
// its rectangle, the baseline 10 pixels below its top without a font.
TEST(Surfaces, TextAppears) {
    Ref<Image> image = filled(200, 40, kBlack);
    const std::vector<uint32_t> before = pixelsOf(*image);
    Ref<GraphicsI> g = surfaceOf(*image);
    g->setColor(Color::white);
    g->drawString("Hello", 10, 20);
    const RectangleNM hello = changedBox(before, *image);
    // One pixel of slack for antialiasing left of the starting position. The y passed to
    // drawString is the baseline, so the glyphs stand above row 20, with a few rows allowed below.
    EXPECT_GE(hello.x, 9);
    EXPECT_LE(hello.y + hello.height, 24);
    EXPECT_GT(hello.width, 20);
    EXPECT_GE(hello.height, 8);

    Ref<Image> strip = filled(200, 20, kBlack);
    const std::vector<uint32_t> empty = pixelsOf(*strip);
    Ref<GraphicsI> t = surfaceOf(*strip);
    t->setColor(Color::white);
    // Far too many letters for 60 pixels, so the text must be cut. A capital H has no descender,
    // which makes the bottom of the changed box the baseline.
    t->drawTruncated("HHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHHH", RectangleNM(5, 2, 60, 16));
    const RectangleNM cut = changedBox(empty, *strip);
    EXPECT_GE(cut.x, 5);
    EXPECT_LE(cut.x + cut.width, 5 + 60 + 1);
    EXPECT_EQ(cut.y + cut.height, 2 + 10) << "the baseline is 10 below the top";

    Ref<window::Font> font = Ref<window::Font>::adopt(new window::Font("Verdana", 0, 14, 1, 0, 0));
    Ref<Image> fits = filled(200, 20, kBlack);
    Ref<GraphicsI> f = surfaceOf(*fits);
    f->setFont(font.get());
    f->setColor(Color::white);
    f->drawTruncated("HHH", RectangleNM(5, 2, 150, 16));
    Ref<window::FontMetrics> metrics = Ref<window::FontMetrics>::adopt(font->getFontMetrics());
    const RectangleNM whole = changedBox(empty, *fits);
    // With a font the baseline follows its ascent instead of the fixed 10. Three letters fit in
    // 150 pixels, so nothing is cut and the width can be compared with the metrics. The earlier
    // blank snapshot serves again because both strips have the same size and colour.
    EXPECT_EQ(whole.y + whole.height, 2 + metrics->getAscent() + 1);
    EXPECT_NEAR(whole.width, metrics->stringWidth("HHH"), 3);
}
