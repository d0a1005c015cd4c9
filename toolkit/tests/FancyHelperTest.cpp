/*
 * Checks FancyHelper's blending pixel for pixel against a second, plain statement of the same
 * rules in integer arithmetic. Hand-worked vectors pin down the roundings and thresholds; random
 * images, clips and offsets then compare the helper with the per-pixel reference functions. Both
 * go through one wrapper that sets up a new helper for each call, so no opacity, balance or shadow
 * carries over from one case to the next. In the random comparisons the expected image is built on
 * a copy of the destination taken before drawing, and the whole buffer is compared, so a write
 * outside the clip fails too.
 */
#include "toolkit/FancyHelper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using util::RectangleNM;
using window::FancyHelper;

enum class Mode { Draw, Add, Shadow };

// ---- The rules, one pixel at a time, written plainly from their description ----

struct Params {
    // 128 is the neutral value, a factor of one, since products are shifted right by 7. The order
    // of the fields matters: the tables use brace lists, so {128, 256} sets opacity and red and
    // leaves green and blue at 128.
    int opacity = 128;
    int red = 128;
    int green = 128;
    int blue = 128;
    bool neutral() const { return red == 128 && green == 128 && blue == 128; }
    int balance(int c) const { return c == 2 ? red : c == 1 ? green : blue; }  // c: 0 blue, 1 green, 2 red
};

int64_t byteOf(uint32_t p, int c) {
    return (p >> (8 * c)) & 0xFF;
}
// Only the upper end needs a limit: the draw and add rules cannot go below 0 as long as no balance
// is negative.
int64_t clamp255(int64_t v) {
    return std::min<int64_t>(v, 255);
}

uint32_t pack(int64_t alpha, const int64_t (&c)[3]) {
    return static_cast<uint32_t>(alpha << 24 | c[2] << 16 | c[1] << 8 | c[0]);
}

// The effective alpha a = (alpha * opacity) >> 7 picks the case: nothing at 0, replacement from
// 255 on, a blend between. Alpha 250 at opacity 129 gives 32250 >> 7 = 251, still a blend.
uint32_t referenceDraw(uint32_t s, uint32_t d, const Params& p, bool dstHasAlpha) {
    const int64_t a = (int64_t{s >> 24} * p.opacity) >> 7;
    int64_t out[3];
    if (a == 0) return d;
    if (a >= 255) {
        // The pixel is copied with its own alpha byte, so 0x80102030 at opacity 255 (128 * 255 >>
        // 7 = 255) stays 0x80102030; with a balance the result gets alpha 255 instead.
        if (p.neutral()) return s;
        for (int c = 0; c < 3; ++c) out[c] = clamp255((byteOf(s, c) * p.balance(c)) >> 7);
        return pack(255, out);
    }
    // Comes after the test for a == 0, so a source that draws nothing leaves even a transparent
    // destination pixel alone. Otherwise the source is copied whole, without opacity or balance.
    if (dstHasAlpha && (d >> 24) == 0) return s;
    for (int c = 0; c < 3; ++c) {
        const int64_t sc = byteOf(s, c);
        const int64_t dc = byteOf(d, c);
        if (p.neutral()) {
            // The shift rounds toward minus infinity: black at a = 128 over white is 255 + (-32640
            // >> 8) = 255 - 128 = 127. It divides by 256, not 255, so white at a = 254 over black
            // reaches only 253.
            out[c] = dc + (((sc - dc) * a) >> 8);
        } else if (!dstHasAlpha) {
            // t may exceed 255 and goes into the blend unclamped. Red 255 at balance 256 gives
            // 510, and over 100 at a = 128 the sum is 100 + 205 = 305, clamped to 255; clamping t
            // first would give 177.
            const int64_t t = (sc * p.balance(c)) >> 7;
            out[c] = clamp255(dc + (((t - dc) * a) >> 8));
        } else {
            // Here the balance scales the finished blend, destination included. Red 200 over 100
            // at a = 128 and balance 64 gives 150 * 64 >> 7 = 75, where the rule above gives 100.
            out[c] = clamp255((p.balance(c) * (dc + (((sc - dc) * a) >> 8))) >> 7);
        }
    }
    return pack(255, out);
}

uint32_t referenceAdd(uint32_t s, uint32_t d, const Params& p, bool dstHasAlpha) {
    // Tested before the source's alpha, unlike in referenceDraw: a transparent destination pixel
    // takes the source even where that is transparent too, as with 0x00123456 over 0x00FFFFFF.
    if (dstHasAlpha && (d >> 24) == 0) return s;
    const int64_t a = (int64_t{s >> 24} * p.opacity) >> 7;
    if (a == 0) return d;
    int64_t out[3];
    for (int c = 0; c < 3; ++c) {
        const int64_t sc = byteOf(s, c);
        // An opaque source skips the scaling, because 255 * 255 >> 8 would lose one level and give
        // 254. The scaled value is rounded down before the balance is applied: 100 at a = 128
        // gives 50, which at balance 256 adds 100.
        const int64_t term = a >= 255 ? sc : (sc * a) >> 8;
        out[c] = clamp255(byteOf(d, c) + ((term * p.balance(c)) >> 7));
    }
    return pack(255, out);
}

// The darkening never goes below 0 (it would at opacities above 128 with strong alpha).
uint32_t referenceShadow(uint32_t s, uint32_t d, const Params& p) {
    // The shift is 8 here, not 7, so an opaque source at opacity 128 gives k = 127 and darkens by
    // about half: 200 + (-25400 >> 8) = 100. Only the source's alpha counts; its colour is
    // ignored.
    const int64_t k = (int64_t{s >> 24} * p.opacity) >> 8;
    if (k <= 0) return d;
    int64_t out[3];
    // At opacity 400 an opaque source gives k = 398, and 200 would become -111 without the lower
    // limit.
    for (int c = 0; c < 3; ++c) out[c] = std::max<int64_t>(0, byteOf(d, c) + ((-byteOf(d, c) * k) >> 8));
    return pack(255, out);
}

// ---- Buffers ----

struct Buffer {
    Buffer(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    int width;
    int height;
    std::vector<uint32_t> pixels;
};

// Runs the blitter with a source laid out with extra stride, so that strides are exercised too.
void blit(Mode mode, const Params& p, bool shadow, int shadowX, int shadowY, const Buffer& src, int srcStride,
          const std::vector<uint32_t>& srcPixels, Buffer& dst, int x, int y, const RectangleNM& clip,
          const RectangleNM* srcRect, bool dstHasAlpha) {
    FancyHelper f;
    f.setColorBalance(p.opacity, p.red, p.green, p.blue);
    f.setShadowOffset(shadowX, shadowY, shadow);
    f.setSource(srcPixels.data(), src.width, src.height, srcStride);
    switch (mode) {
        case Mode::Draw:
            // The destination pitch is in bytes, four to a pixel, while the source stride above is
            // in pixels.
            f.draw(dst.pixels.data(), dst.width * 4, dst.width, dst.height, x, y, clip, srcRect, dstHasAlpha);
            break;
        case Mode::Add:
            f.drawAdd(dst.pixels.data(), dst.width * 4, dst.width, dst.height, x, y, clip, srcRect,
                      dstHasAlpha);
            break;
        case Mode::Shadow:
            f.drawShadow(dst.pixels.data(), dst.width, dst.height, x, y, clip, srcRect);
            break;
    }
}

// The padding is a conspicuous, translucent colour, so a loop that reads past a row's width or
// mistakes the stride shows up in the result. The stride must not be less than the width, or the
// rows would overlap.
std::vector<uint32_t> withStride(const Buffer& src, int stride) {
    std::vector<uint32_t> out(static_cast<size_t>(stride) * src.height, 0xDEADBEEF);
    for (int y = 0; y < src.height; ++y) {
        std::copy_n(src.pixels.begin() + static_cast<ptrdiff_t>(y) * src.width, src.width,
                    out.begin() + static_cast<ptrdiff_t>(y) * stride);
    }
    return out;
}

// ---- The look, as a table ----

struct BlendCase {
    const char* what;
    Mode mode;
    Params params;
    bool dstHasAlpha;
    uint32_t src;
    uint32_t dst;
    uint32_t want;
};

// Several rows sit on either side of a threshold: alpha 1 gives a = 254 at opacity 32639, still a
// blend, and a = 255 at 32640, a plain copy.
const BlendCase kBlendCases[] = {
    {"opaque source replaces exactly", Mode::Draw, {}, false, 0xFF123456, 0xFF000000, 0xFF123456},
    {"alpha 0 leaves the destination, alpha byte too",
     Mode::Draw,
     {},
     false,
     0x00FFFFFF,
     0x12345678,
     0x12345678},
    {"white at 128 over black", Mode::Draw, {}, false, 0x80FFFFFF, 0xFF000000, 0xFF7F7F7F},
    {"black at 128 over white rounds down", Mode::Draw, {}, false, 0x80000000, 0xFFFFFFFF, 0xFF7F7F7F},
    {"opacity 64, opaque white over black", Mode::Draw, {64}, false, 0xFFFFFFFF, 0xFF000000, 0xFF7E7E7E},
    {"opacity 255 makes alpha 128 opaque, copied as is",
     Mode::Draw,
     {255},
     false,
     0x80102030,
     0xFF000000,
     0x80102030},
    {"opacity 129 strengthens alpha 250 to 251",
     Mode::Draw,
     {129},
     false,
     0xFAFFFFFF,
     0xFF000000,
     0xFFFAFAFA},
    {"opacity 32640 makes alpha 1 opaque", Mode::Draw, {32640}, false, 0x01FFFFFF, 0xFF000000, 0x01FFFFFF},
    {"opacity 32639 leaves alpha 1 translucent",
     Mode::Draw,
     {32639},
     false,
     0x01FFFFFF,
     0xFF000000,
     0xFFFDFDFD},
    {"opacity 1 of alpha 127 draws nothing", Mode::Draw, {1}, false, 0x7FFFFFFF, 0xFF000000, 0xFF000000},
    {"red balance 256 saturates", Mode::Draw, {128, 256}, false, 0xFFC80000, 0xFF000000, 0xFFFF0000},
    {"balance 0 on a translucent source darkens",
     Mode::Draw,
     {128, 0, 0, 0},
     false,
     0x80FFFFFF,
     0xFF808080,
     0xFF404040},
    {"balance 0 on an opaque source", Mode::Draw, {128, 0, 0, 0}, false, 0xFF808080, 0xFFFFFFFF, 0xFF000000},
    {"balance on the source, before the blend",
     Mode::Draw,
     {128, 64},
     false,
     0x80C80000,
     0xFF640000,
     0xFF640000},
    {"balance on the blend into an alpha destination",
     Mode::Draw,
     {128, 64},
     true,
     0x80C80000,
     0xFF640000,
     0xFF4B0000},
    {"balanced source above 255 blends unclamped",
     Mode::Draw,
     {128, 256},
     false,
     0x80FF0000,
     0xFF640000,
     0xFFFF0000},
    {"translucent over a transparent pixel is copied",
     Mode::Draw,
     {},
     true,
     0x80FFFFFF,
     0x00000000,
     0x80FFFFFF},
    {"the copy ignores opacity and balance",
     Mode::Draw,
     {64, 0, 0, 0},
     true,
     0x80FFFFFF,
     0x00123456,
     0x80FFFFFF},
    {"translucent over an opaque pixel is opaque", Mode::Draw, {}, true, 0x80FFFFFF, 0x40000000, 0xFF7F7F7F},
    {"add: opaque grey 128 over 200 saturates", Mode::Add, {}, false, 0xFF808080, 0xFFC8C8C8, 0xFFFFFFFF},
    {"add: translucent source scaled by its alpha", Mode::Add, {}, false, 0x80646464, 0xFF323232, 0xFF646464},
    {"add: balance on the scaled source",
     Mode::Add,
     {128, 256, 128, 0},
     false,
     0x80646464,
     0x00323232,
     0xFF966432},
    {"add: balance on an opaque source",
     Mode::Add,
     {128, 64, 128, 128},
     false,
     0xFFC8C8C8,
     0xFF000000,
     0xFF64C8C8},
    {"add: alpha 0 leaves the destination", Mode::Add, {}, false, 0x00FFFFFF, 0x12345678, 0x12345678},
    {"add: transparent destination pixel takes the source",
     Mode::Add,
     {},
     true,
     0x00123456,
     0x00FFFFFF,
     0x00123456},
    {"add: even at low opacity", Mode::Add, {1}, true, 0x10123456, 0x00FFFFFF, 0x10123456},
    {"shadow of an opaque source halves", Mode::Shadow, {}, false, 0xFF000000, 0x00C8C8C8, 0xFF646464},
    {"shadow takes the product rounded up", Mode::Shadow, {}, false, 0x80FFFFFF, 0xFF0A0A0A, 0xFF070707},
    {"shadow of alpha 1 at 128 is nothing", Mode::Shadow, {}, false, 0x01FFFFFF, 0x00C8C8C8, 0x00C8C8C8},
    {"shadow above 128 stops at black", Mode::Shadow, {400}, false, 0xFFFFFFFF, 0xFFC8C8C8, 0xFF000000},
};

TEST(FancyHelperBlend, Vectors) {
    // Each vector fills a row of 23 pixels, so that it goes through the code for sixteen, for four and
    // for single pixels, with a source stride wider than its width.
    constexpr int kRow = 23;
    for (const BlendCase& c : kBlendCases) {
        SCOPED_TRACE(c.what);
        const Buffer src(kRow, 1, c.src);
        Buffer dst(kRow, 1, c.dst);
        blit(c.mode, c.params, false, 0, 0, src, kRow + 2, withStride(src, kRow + 2), dst, 0, 0,
             RectangleNM(0, 0, kRow, 1), nullptr, c.dstHasAlpha);
        for (int i = 0; i < kRow; ++i) EXPECT_EQ(dst.pixels[i], c.want) << std::hex << "pixel " << i;
    }
}

TEST(FancyHelperBlend, FillsAndPixelValue) {
    struct Fill {
        uint32_t argb, dst, want;
    } fills[] = {
        {0xFFFFFFFF, 0xFF000000, 0xFFFEFEFE},  // a fill never quite reaches its colour
        {0x00FFFFFF, 0x12345678, 0x12345678},
        {0x80FF0000, 0x000000FF, 0xFF7F007F},
    };
    for (const Fill& f : fills) {
        Buffer dst(5, 3, f.dst);
        // The rectangle covers columns -2 to 2 and rows 1 to 9, so after the cut to the 5 by 3
        // buffer only columns 0 to 2 of rows 1 and 2 are filled.
        FancyHelper::fillRectAlpha(dst.pixels.data(), 5, 3, f.argb, RectangleNM(-2, 1, 5, 9));
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 5; ++x) {
                EXPECT_EQ(dst.at(x, y), (y >= 1 && x < 3) ? f.want : f.dst)
                    << std::hex << f.argb << " " << x << y;
            }
        }
    }
    Buffer dst(4, 4, 7);
    FancyHelper::fillRect(dst.pixels.data(), 4, 4, 0x80ABCDEF, RectangleNM(2, -1, 10, 2));
    EXPECT_EQ(dst.at(2, 0), 0x80ABCDEFu);
    EXPECT_EQ(dst.at(3, 0), 0x80ABCDEFu);
    EXPECT_EQ(dst.at(1, 0), 7u);
    EXPECT_EQ(dst.at(2, 1), 7u);

    FancyHelper f;
    EXPECT_EQ(f.getPixelValue(10, 20, 30), 0xFF0A141Eu);
    // Opacity 0 has no effect on the pixel value, which keeps alpha 255. Red is 200 * 256 >> 7 =
    // 400, clamped to 255; green is 200 * 64 >> 7 = 100; blue is 0.
    f.setColorBalance(0, 256, 64, 0);
    EXPECT_EQ(f.getPixelValue(200, 200, 200), 0xFFFF6400u);
}

// The random comparisons below use opacities from 1 up, so zero is checked here, with the shadow
// switched on and a source that would change the grey if anything were drawn.
TEST(FancyHelperBlend, OpacityZeroDrawsNeitherImageNorShadow) {
    for (Mode mode : {Mode::Draw, Mode::Add, Mode::Shadow}) {
        const Buffer src(3, 3, 0xFFFFFFFF);
        Buffer dst(8, 8, 0xFF808080);
        Params p;
        p.opacity = 0;
        blit(mode, p, true, 2, 2, src, 3, src.pixels, dst, 1, 1, RectangleNM(0, 0, 8, 8), nullptr, false);
        EXPECT_TRUE(
            std::all_of(dst.pixels.begin(), dst.pixels.end(), [](uint32_t v) { return v == 0xFF808080; }));
    }
}

TEST(FancyHelperPlacement, ShadowAtOffsetEvenWhereTheImageIsClippedAway) {
    const Buffer src(2, 2, 0xFFFFFFFF);
    Buffer dst(6, 6, 0xFFC8C8C8);
    // The image lies left of the clip; its shadow, 3 pixels to the right, lies inside it.
    blit(Mode::Draw, {}, true, 3, 0, src, 2, src.pixels, dst, 0, 0, RectangleNM(2, 0, 4, 6), nullptr, false);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The shadow lands on columns 3 and 4 of rows 0 and 1 and takes 200 down to 100
            // (0x64). The image itself would cover columns 0 and 1, left of the clip's edge at 2.
            const bool shaded = x >= 3 && x < 5 && y < 2;
            EXPECT_EQ(dst.at(x, y), shaded ? 0xFF646464u : 0xFFC8C8C8u) << x << "," << y;
        }
    }
}

TEST(FancyHelperPlacement, SourceRectangleIsCutToTheSource) {
    Buffer src(4, 3);
    for (int y = 0; y < 3; ++y) {
        // Each source pixel holds its own position, so a wrong offset shows which pixel was taken:
        // column 2 of row 1 is 0xFF000012.
        for (int x = 0; x < 4; ++x) src.at(x, y) = 0xFF000000u | static_cast<uint32_t>(y * 16 + x);
    }
    Buffer dst(10, 10, 0xFFFFFFFF);
    // Starting at column 2 of row 1 in a 4 by 3 source, only 2 by 2 pixels are left of the 50 by
    // 50 asked for. Their first pixel still lands exactly at 5,5.
    const RectangleNM part(2, 1, 50, 50);
    blit(Mode::Draw, {}, false, 0, 0, src, 4, src.pixels, dst, 5, 5, RectangleNM(0, 0, 10, 10), &part, false);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 5 && x < 7 && y >= 5 && y < 7;
            const uint32_t want = inside ? src.at(x - 5 + 2, y - 5 + 1) : 0xFFFFFFFF;
            EXPECT_EQ(dst.at(x, y), want) << x << "," << y;
        }
    }
}

// ---- Every specialised loop against the plain rules ----

uint32_t randomPixel(std::mt19937& rng) {
    const uint32_t colour = rng() & 0xFFFFFF;
    switch (rng() % 4) {
        case 0:
            return colour;  // transparent
        case 1:
            return 0xFF000000 | colour;  // opaque
        default:
            return static_cast<uint32_t>(rng() & 0xFF) << 24 | colour;
    }
}

// Runs of pixels alike, some of them long runs of one alpha, so that whole blocks of four and whole
// groups of sixteen take the shortcuts as well.
void fillRandom(Buffer& b, std::mt19937& rng) {
    for (size_t i = 0; i < b.pixels.size();) {
        const uint32_t v = randomPixel(rng);
        const unsigned kind = rng() % 4;
        // A quarter of the runs share one alpha over up to 40 pixels, a quarter repeat one pixel
        // up to 9 times with strays among them, and the rest are single pixels. Runs carry on
        // across row ends.
        const size_t run = kind == 0 ? 1 + rng() % 40 : kind == 1 ? 1 + rng() % 9 : 1;
        for (size_t j = 0; j < run && i < b.pixels.size(); ++j, ++i) {
            if (kind == 0) {
                b.pixels[i] = (v & 0xFF000000) | (rng() & 0xFFFFFF);
            } else {
                b.pixels[i] = kind == 1 && rng() % 4 == 0 ? randomPixel(rng) : v;
            }
        }
    }
}

void expectLikeReference(Mode mode, const Params& p, bool dstHasAlpha, std::mt19937& rng,
                         const std::string& what) {
    Buffer src(1 + static_cast<int>(rng() % 40), 1 + static_cast<int>(rng() % 12));
    fillRandom(src, rng);
    const int stride = src.width + static_cast<int>(rng() % 3);
    const std::vector<uint32_t> srcPixels = withStride(src, stride);
    Buffer dst(1 + static_cast<int>(rng() % 48), 1 + static_cast<int>(rng() % 14));
    fillRandom(dst, rng);
    // Offsets run from -20 to 39 and from -6 to 13, so images hang over the edges of the
    // destination or miss it altogether; the clip may start outside it or be empty.
    const int x = static_cast<int>(rng() % 60) - 20;
    const int y = static_cast<int>(rng() % 20) - 6;
    const RectangleNM clip(static_cast<int>(rng() % 10) - 4, static_cast<int>(rng() % 6) - 2,
                           static_cast<int>(rng() % 60), static_cast<int>(rng() % 20));
    RectangleNM part(static_cast<int>(rng() % src.width), static_cast<int>(rng() % src.height),
                     static_cast<int>(rng() % 50), static_cast<int>(rng() % 16));
    const bool usePart = rng() % 3 == 0;
    Buffer want = dst;
    const int areaX = usePart ? part.x : 0;
    const int areaY = usePart ? part.y : 0;
    const int areaW = usePart ? std::min(part.width, src.width - part.x) : src.width;
    const int areaH = usePart ? std::min(part.height, src.height - part.y) : src.height;
    for (int v = 0; v < areaH; ++v) {
        for (int u = 0; u < areaW; ++u) {
            const int dx = x + u;
            const int dy = y + v;
            // The clip's far edge counts from its own origin, even a negative one: clip.x = -4
            // with width 10 ends before column 6.
            if (dx < std::max(clip.x, 0) || dy < std::max(clip.y, 0) ||
                dx >= std::min(dst.width, clip.x + clip.width) ||
                dy >= std::min(dst.height, clip.y + clip.height)) {
                continue;
            }
            const uint32_t s = src.at(areaX + u, areaY + v);
            uint32_t& d = want.at(dx, dy);
            d = mode == Mode::Draw  ? referenceDraw(s, d, p, dstHasAlpha)
                : mode == Mode::Add ? referenceAdd(s, d, p, dstHasAlpha)
                                    : referenceShadow(s, d, p);
        }
    }
    blit(mode, p, false, 0, 0, src, stride, srcPixels, dst, x, y, clip, usePart ? &part : nullptr,
         dstHasAlpha);
    for (size_t i = 0; i < dst.pixels.size(); ++i) {
        if (dst.pixels[i] != want.pixels[i]) {
            ADD_FAILURE() << what << ": pixel " << i % dst.width << "," << i / dst.width << std::hex << " is "
                          << dst.pixels[i] << ", the rules give " << want.pixels[i];
            return;
        }
    }
}

TEST(FancyHelperLoops, EveryLoopMatchesThePlainRules) {
    std::mt19937 rng(20240607);
    for (Mode mode : {Mode::Draw, Mode::Add, Mode::Shadow}) {
        for (bool dstHasAlpha : {false, true}) {
            for (bool neutral : {true, false}) {
                for (int opacity : {128, 64, 0}) {
                    for (int round = 0; round < 150; ++round) {
                        Params p;
                        // 0 stands for a random opacity, now and then far above 128.
                        p.opacity = opacity          ? opacity
                                    : rng() % 8 == 0 ? 30000 + static_cast<int>(rng() % 40000)
                                                     : 1 + static_cast<int>(rng() % 400);
                        if (!neutral) {
                            // Balances from 0 to 299 cover darkening as well as clamping.
                            p.red = static_cast<int>(rng() % 300);
                            p.green = static_cast<int>(rng() % 300);
                            p.blue = rng() % 4 == 0 ? 128 : static_cast<int>(rng() % 300);
                        }
                        const std::string what = std::string(mode == Mode::Draw  ? "draw"
                                                             : mode == Mode::Add ? "add"
                                                                                 : "shadow") +
                                                 (dstHasAlpha ? " alpha dst" : "") + " opacity " +
                                                 std::to_string(p.opacity) + " balance " +
                                                 std::to_string(p.red) + "/" + std::to_string(p.green) + "/" +
                                                 std::to_string(p.blue);
                        expectLikeReference(mode, p, dstHasAlpha, rng, what);
                    }
                }
            }
        }
    }
}

TEST(FancyHelperLoops, FillAlphaMatchesThePlainRule) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        Buffer dst(1 + static_cast<int>(rng() % 20), 1 + static_cast<int>(rng() % 8));
        fillRandom(dst, rng);
        const uint32_t argb = randomPixel(rng);
        Buffer want = dst;
        const int64_t a = argb >> 24;
        for (uint32_t& d : want.pixels) {
            // Alpha 0 leaves the pixel alone, its alpha byte too. An opaque colour has no
            // shortcut: 255 goes through the same blend, so white over black gives 254.
            if (a == 0) continue;
            int64_t out[3];
            for (int c = 0; c < 3; ++c) out[c] = byteOf(d, c) + (((byteOf(argb, c) - byteOf(d, c)) * a) >> 8);
            d = pack(255, out);
        }
        FancyHelper::fillRectAlpha(dst.pixels.data(), dst.width, dst.height, argb,
                                   RectangleNM(-1, -1, 100, 100));
        ASSERT_EQ(dst.pixels, want.pixels) << std::hex << argb;
    }
}

// ---- Parameters ----

TEST(FancyHelperParameters, SetCopyAndReset) {
    FancyHelper f;
    // The result tells whether a value changed: the defaults are already 128, and setting the same
    // values twice gives false the second time.
    EXPECT_FALSE(f.setColorBalance(128, 128, 128, 128));
    EXPECT_TRUE(f.setColorBalance(100, 128, 128, 128));
    EXPECT_FALSE(f.setColorBalance(100, 128, 128, 128));
    EXPECT_TRUE(f.setColorBalance(100, 128, 128, 129));
    f.setShadowOffset(3, -4, true);

    const uint32_t pixel = 0xFFFFFFFF;
    FancyHelper other;
    other.setSource(&pixel, 1, 1, 1);
    other.setParameters(f);
    EXPECT_EQ(other.getOpacity(), 100);
    EXPECT_EQ(other.getBlueBalance(), 129);
    EXPECT_TRUE(other.hasShadow());
    EXPECT_EQ(other.getShadowX(), 3);
    EXPECT_EQ(other.getShadowY(), -4);
    // Its own source stays.
    uint32_t dst = 0xFF000000;
    // With the opacity of 100 still set, a would be 199 and red would end at 198, so full white
    // shows that the reset reached the drawing.
    other.resetParameters();
    other.draw(&dst, 4, 1, 1, 0, 0, RectangleNM(0, 0, 1, 1), nullptr, false);
    EXPECT_EQ(dst, 0xFFFFFFFFu);
    EXPECT_EQ(other.getOpacity(), 128);
    EXPECT_FALSE(other.hasShadow());
    EXPECT_EQ(other.getShadowX(), 0);

    EXPECT_STREQ(f.classname(), "FancyHelper");
    EXPECT_TRUE(f.typeof("FancyHelper"));
    EXPECT_TRUE(f.typeof("Object"));
    EXPECT_FALSE(f.typeof("Image"));
}

TEST(FancyHelperParameters, NoSourceDrawsNothing) {
    FancyHelper f;
    uint32_t dst = 0x12345678;
    // The clip and the destination are valid, so only the lack of a source can keep the pixel
    // unchanged.
    f.draw(&dst, 4, 1, 1, 0, 0, RectangleNM(0, 0, 1, 1), nullptr, false);
    f.drawAdd(&dst, 4, 1, 1, 0, 0, RectangleNM(0, 0, 1, 1), nullptr, true);
    f.drawShadow(&dst, 1, 1, 0, 0, RectangleNM(0, 0, 1, 1), nullptr);
    EXPECT_EQ(dst, 0x12345678u);
}

}  // namespace
