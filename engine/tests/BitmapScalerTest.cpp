/*
 * Checks the picture scaler against a second, slower form of its arithmetic and against results
 * worked out by hand. The reference functions split the source area under each destination pixel
 * into cells, weigh them in 16.16 fixed point and must agree with the scaler bit for bit, so a
 * change in its rounding has to be made in both places. The remaining tests cover exact quarter
 * turns, large sums, source rectangles, refused requests and how long a result lasts. A result
 * belongs to the scaler and may be replaced by its next operation, so tests that compare two
 * results copy the pixels first.
 */
#include "engine/BitmapScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::noise;
using effecttest::pixel;
using effecttest::pixelsOf;
using lang::Ref;
using window::Image;

namespace {

// ---- The reference: the scaler's arithmetic written out pixel by pixel, without stepping, with floor
// divisions in place of shifts and every source cell found by intersecting intervals. ----

constexpr int64_t kOne = 65536;

// Division in C++ cuts toward zero, which is wrong for cells left of or above the origin: -1 /
// 65536 gives 0, but that point lies in cell -1. When there is a remainder and the signs differ,
// the quotient goes one lower, as an arithmetic right shift would. The divisor must not be 0.
int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// One source column or row under a footprint, with the covered amount in 65536ths. The partial
// flag picks the weight formula and does not follow from the amount: a first cell is partial even
// when it is covered in full.
struct Span {
    int64_t index;
    int64_t amount;
    bool partial;
};

// The columns under [x0, x0 + fw): the first and the last partial, the others full.
std::vector<Span> columnsOf(int64_t x0, int64_t fw) {
    std::vector<Span> out;
    const int64_t first = floorDiv(x0, kOne);
    const int64_t right = x0 + fw;
    out.push_back({first, std::min((first + 1) * kOne, right) - x0, true});
    // The start 0.5 and width 2.0 (32768 and 131072) give cell 0 with 32768, cell 1 with 65536 and
    // cell 2 with 32768, together the width again. The strict comparison keeps out an empty cell
    // when the footprint ends exactly on a border.
    for (int64_t c = first + 1; c * kOne < right; ++c) {
        const bool last = (c + 1) * kOne >= right;
        out.push_back({c, std::min((c + 1) * kOne, right) - c * kOne, last});
    }
    return out;
}

// The first row partial; a second row when the footprint reaches it, full only when it goes beyond.
std::vector<Span> rowsOf(int64_t y0, int64_t fh) {
    std::vector<Span> out;
    const int64_t first = floorDiv(y0, kOne);
    const int64_t bottom = y0 + fh;
    out.push_back({first, std::min((first + 1) * kOne, bottom) - y0, true});
    const int64_t beyond = bottom - (first + 1) * kOne;
    // At most two rows come back, however tall the footprint. With a start of 0 and a height of
    // 4.0, rows 0 and 1 are listed and rows 2 and 3 are left out. A second row that is covered
    // exactly to its end still counts as partial.
    if (beyond > 0) out.push_back({first + 1, std::min(beyond, kOne), beyond <= kOne});
    return out;
}

int64_t weightOf(const Span& c, const Span& r) {
    // Both amounts are halved first, which keeps the product within 2 to the power 30. Dividing by
    // 16384 brings it back to 16.16: half by half is 16384 x 16384 / 16384 = 16384, a quarter. The
    // halving drops the lowest bit of odd amounts, so multiplying first would not match.
    if (c.partial && r.partial) return ((c.amount / 2) * (r.amount / 2)) / 16384;
    if (c.partial) return c.amount;
    if (r.partial) return r.amount;
    return kOne;
}

// Channel 0 is the lowest byte, blue, and channel 3 is alpha.
int channel(uint32_t p, int i) {
    return static_cast<int>((p >> (8 * i)) & 0xFF);
}

std::vector<uint32_t> referenceSmoothScale(Image& src, int rx, int ry, int rw, int rh, int w, int h) {
    // The step is the source width of one destination pixel, cut down: 128 to 256 gives 32768, and
    // 40 to 17 gives 154202. Because it is rounded down, w steps cannot pass the right edge, so no
    // cell outside the rectangle is read.
    const int64_t sx = rw * kOne / w;
    const int64_t sy = rh * kOne / h;
    std::vector<uint32_t> out;
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            int64_t sum[4] = {};
            int64_t total = 0;
            // Rows start from ry, so their index is already a row of the image. Columns start from
            // 0, and rx is added when the pixel is read.
            for (const Span& r : rowsOf(ry * kOne + j * sy, sy)) {
                for (const Span& c : columnsOf(i * sx, sx)) {
                    const int64_t weight = weightOf(c, r);
                    const uint32_t p = pixel(src, static_cast<int>(rx + c.index), static_cast<int>(r.index));
                    // Each cell's product is cut to a whole level before it is added. Summing
                    // first and cutting once would give slightly brighter results that no longer
                    // match.
                    for (int k = 0; k < 4; ++k) sum[k] += floorDiv(channel(p, k) * weight, kOne);
                    total += weight;
                }
            }
            uint32_t v = 0;
            // Dividing by the weight actually summed, not by the nominal area, makes up for rows
            // that were left out. A total of 0 gives a clear pixel.
            for (int k = 0; k < 4; ++k)
                v |= static_cast<uint32_t>(total ? sum[k] * kOne / total : 0) << (8 * k);
            out.push_back(v);
        }
    }
    return out;
}

struct Turn {
    int64_t m00, m01, m10, m11;
    int width, height;
};

// The destination size from the forward transform, and the sampling (inverse) transform.
Turn turnOf(double angle, double scale, int rw, int rh) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The conversion to int cuts toward zero, which also turns the tiny cosine of a right angle
    // into a plain 0.
    const int64_t f00 = static_cast<int>(scale * c * 65536);
    const int64_t f10 = static_cast<int>(scale * s * 65536);
    const int64_t f01 = static_cast<int>(scale * -s * 65536);
    const int64_t f11 = f00;
    int64_t xs[4], ys[4];
    // The corners lie at rw and rh, not one less, and the size counts the cells of both extremes.
    // A width of 10 at scale 2.0 reaches from 0 to 20 and gives 21 columns.
    const int64_t corners[4][2] = {{0, 0}, {rw, 0}, {0, rh}, {rw, rh}};
    for (int k = 0; k < 4; ++k) {
        xs[k] = corners[k][0] * f00 + corners[k][1] * f01;
        ys[k] = corners[k][0] * f10 + corners[k][1] * f11;
    }
    Turn t{};
    t.width = static_cast<int>(floorDiv(*std::max_element(xs, xs + 4), kOne) -
                               floorDiv(*std::min_element(xs, xs + 4), kOne) + 1);
    t.height = static_cast<int>(floorDiv(*std::max_element(ys, ys + 4), kOne) -
                                floorDiv(*std::min_element(ys, ys + 4), kOne) + 1);
    // The inverse of a turn with scaling is the opposite turn divided by the scale. It is computed
    // from the angle and not from the rounded forward entries, so the rounding of one does not
    // enter the other.
    t.m00 = t.m11 = static_cast<int>(c / scale * 65536);
    t.m01 = static_cast<int>(s / scale * 65536);
    t.m10 = static_cast<int>(-s / scale * 65536);
    return t;
}

std::vector<uint32_t> referenceRotate(Image& src, double angle, double scale, bool smooth, int rx, int ry,
                                      int rw, int rh, int& width, int& height) {
    const Turn t = turnOf(angle, scale, rw, rh);
    width = t.width;
    height = t.height;
    // Both centres use whole-number halves, here and in width / 2 below. For odd sizes the centre
    // is therefore the middle pixel, not a point between pixels.
    const int64_t cx = rx + rw / 2;
    const int64_t cy = ry + rh / 2;
    auto read = [&](int64_t x, int64_t y) -> uint32_t {
        // Bounded by the source rectangle, not by the image: pixels outside the part count as
        // clear even where the image has some.
        if (x < rx || x >= rx + rw || y < ry || y >= ry + rh) return 0;
        return pixel(src, static_cast<int>(x), static_cast<int>(y));
    };
    // A destination pixel mapped back to the source is a tilted square. Its bounding box is used
    // as the footprint: an eighth turn at scale 1.0 has entries of 46340, so the box is 92680
    // wide, about 1.41 pixels.
    const int64_t xs[4] = {0, t.m00, t.m01, t.m00 + t.m01};
    const int64_t ys[4] = {0, t.m10, t.m11, t.m10 + t.m11};
    const int64_t minX = *std::min_element(xs, xs + 4);
    const int64_t minY = *std::min_element(ys, ys + 4);
    const int64_t fw = *std::max_element(xs, xs + 4) - minX;
    const int64_t fh = *std::max_element(ys, ys + 4) - minY;
    std::vector<uint32_t> out;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const int64_t dx = i - width / 2;
            const int64_t dy = j - height / 2;
            const int64_t u = dx * t.m00 + dy * t.m01;
            const int64_t v = dx * t.m10 + dy * t.m11;
            if (!smooth) {
                // Adding 32768 before the floor picks the nearest source pixel, with halves going
                // up: -32768 gives 0 and -32769 gives -1.
                out.push_back(read(cx + floorDiv(u + 32768, kOne), cy + floorDiv(v + 32768, kOne)));
                continue;
            }
            int64_t alpha = 0, total = 0, colour[3] = {}, lit = 0;
            for (const Span& r : rowsOf(v + minY, fh)) {
                for (const Span& c : columnsOf(u + minX, fw)) {
                    const int64_t weight = weightOf(c, r);
                    const uint32_t p = read(cx + c.index, cy + r.index);
                    total += weight;
                    alpha += channel(p, 3) * weight;
                    // Clear cells count in the total, which lowers alpha at the edges, but stay
                    // out of the colour, which would otherwise darken toward black. A footprint
                    // half on opaque white and half outside gives alpha 127 with colour 255.
                    // Unlike in the scaling reference, products are summed whole and divided once
                    // at the end.
                    if (channel(p, 3) == 0) continue;
                    for (int k = 0; k < 3; ++k) colour[k] += channel(p, k) * weight;
                    lit += weight;
                }
            }
            uint32_t value = static_cast<uint32_t>(total > 0 ? std::min<int64_t>(255, alpha / total) : 0)
                             << 24;
            for (int k = 0; k < 3; ++k) {
                value |= static_cast<uint32_t>(lit > 0 ? std::min<int64_t>(255, colour[k] / lit) : 0)
                         << (8 * k);
            }
            out.push_back(value);
        }
    }
    return out;
}

// ---- Tests ----

struct ScaleCase {
    // The size of the noise picture, the part of it to scale and the size to make. The part must
    // lie inside the source, because the reference does not cut it.
    int sourceWidth, sourceHeight;
    int rx, ry, rw, rh;
    int width, height;
};

// The test library finds this by its argument type and uses it to describe the parameter, so a
// failure names its sizes instead of raw bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.sourceWidth << "x" << c.sourceHeight << "_part" << c.rx << "_" << c.ry << "_" << c.rw << "x" << c.rh
         << "_to" << c.width << "x" << c.height;
}

class SmoothScaleReference : public testing::TestWithParam<ScaleCase> {};

TEST_P(SmoothScaleReference, MatchesTheArithmeticExactly) {
    const ScaleCase& c = GetParam();
    Ref<Image> source = noise(c.sourceWidth, c.sourceHeight, 7u + static_cast<unsigned>(c.width));
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    util::RectangleNM rect(c.rx, c.ry, c.rw, c.rh);
    Image* out = scaler->scale(c.width, c.height, &rect, BitmapScaler::kSmooth);
    // The size checks also stop the test, since a missing picture could not be read and vectors of
    // different sizes would say little.
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->getWidth(), c.width);
    ASSERT_EQ(out->getHeight(), c.height);
    EXPECT_EQ(pixelsOf(*out), referenceSmoothScale(*source, c.rx, c.ry, c.rw, c.rh, c.width, c.height));
}

// The strip of 300 x 5 into 2 x 1 gives footprints 150 columns wide and 5 rows high, so it
// exercises long runs of full columns and the two-row limit together. At equal size the step is
// exactly 65536 and each footprint is one cell.
INSTANTIATE_TEST_SUITE_P(Sizes, SmoothScaleReference,
                         testing::Values(ScaleCase{128, 128, 0, 0, 128, 128, 256, 256},  // 200 %
                                         ScaleCase{40, 30, 0, 0, 40, 30, 17, 13},        // odd reduction
                                         ScaleCase{40, 30, 0, 0, 40, 30, 57, 71},        // odd enlargement
                                         ScaleCase{64, 48, 5, 7, 33, 21, 10, 40},        // part of the source
                                         ScaleCase{300, 5, 0, 0, 300, 5, 2, 1},          // wide footprints
                                         ScaleCase{9, 9, 0, 0, 9, 9, 9, 9}));            // same size

struct TurnCase {
    double angle;
    double scale;
    int mode;
    bool wholeSource;
};

void PrintTo(const TurnCase& c, std::ostream* out) {
    *out << "angle" << c.angle << "_scale" << c.scale << (c.mode == BitmapScaler::kSmooth ? "_smooth" : "_quick")
         << (c.wholeSource ? "_whole" : "_part");
}

class RotateReference : public testing::TestWithParam<TurnCase> {};

TEST_P(RotateReference, MatchesTheArithmeticExactly) {
    const TurnCase& c = GetParam();
    Ref<Image> source = noise(37, 24, 11u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    util::RectangleNM rect(3, 2, 29, 19);
    // A null rectangle means the whole source, which the reference has to be given as 0, 0, 37,
    // 24.
    Image* out = scaler->rotate(c.angle, c.wholeSource ? nullptr : &rect, c.mode, c.scale);
    ASSERT_NE(out, nullptr);
    int w = 0;
    int h = 0;
    const std::vector<uint32_t> expected =
        c.wholeSource
            ? referenceRotate(*source, c.angle, c.scale, c.mode == BitmapScaler::kSmooth, 0, 0, 37, 24, w, h)
            : referenceRotate(*source, c.angle, c.scale, c.mode == BitmapScaler::kSmooth, 3, 2, 29, 19, w, h);
    ASSERT_EQ(out->getWidth(), w);
    ASSERT_EQ(out->getHeight(), h);
    EXPECT_EQ(pixelsOf(*out), expected);
}

// The quarter turn is here at scale 1.5 because it must follow the general arithmetic, unlike one
// at scale 1.0, which gives an exact copy. At scale 0.05 the 37 x 24 source shrinks to 2 x 2
// pixels.
INSTANTIATE_TEST_SUITE_P(Angles, RotateReference,
                         testing::Values(TurnCase{0.3, 1.0, BitmapScaler::kSmooth, true},
                                         TurnCase{-2.2, 1.0, BitmapScaler::kSmooth, false},
                                         TurnCase{0.8, 2.0, BitmapScaler::kSmooth, true},   // 200 %, turned
                                         TurnCase{1.9, 0.4, BitmapScaler::kSmooth, true},   // reduced, turned
                                         TurnCase{0.0, 0.05, BitmapScaler::kSmooth, true},  // very small
                                         TurnCase{std::numbers::pi / 2, 1.5, BitmapScaler::kSmooth, true},
                                         TurnCase{0.3, 1.0, BitmapScaler::kQuick, true},
                                         TurnCase{-1.1, 0.7, BitmapScaler::kQuick, false},
                                         TurnCase{4.0, 3.0, BitmapScaler::kQuick, true}));

TEST(BitmapScaler, SmoothScaleIsCloseToTheTrueAreaAverage) {
    // What the weights mean, checked against plain floating point: where every footprint lies within two
    // source rows the result is the area average, less what the 16.16 sums drop. Each cell's
    // (channel x weight) >> 16 drops under one unit of a footprint whose total weight is its area times
    // 65536, so a pixel may lose up to (cells / area) levels, plus one for the final truncation.
    Ref<Image> source = noise(32, 32, 3u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    // None of these footprints reaches a third row: at 16 they are two rows high and start on a
    // border, and the others are at most one row high. A size such as 20 would not do, since its
    // second row of pixels covers 1.6 to 3.2 and so touches three source rows.
    for (const int size : {64, 16, 48, 40, 33}) {
        Image* out = scaler->scale(size, size, nullptr, BitmapScaler::kSmooth);
        ASSERT_NE(out, nullptr);
        const double step = 32.0 / size;
        for (int j = 0; j < size; ++j) {
            for (int i = 0; i < size; ++i) {
                double sum[4] = {};
                double area = 0;
                int cells = 0;
                for (int y = static_cast<int>(j * step); y < std::ceil((j + 1) * step); ++y) {
                    for (int x = static_cast<int>(i * step); x < std::ceil((i + 1) * step); ++x) {
                        const double cover =
                            (std::min(x + 1.0, (i + 1) * step) - std::max<double>(x, i * step)) *
                            (std::min(y + 1.0, (j + 1) * step) - std::max<double>(y, j * step));
                        for (int k = 0; k < 4; ++k) sum[k] += channel(pixel(*source, x, y), k) * cover;
                        area += cover;
                        ++cells;
                    }
                }
                // At size 64 one cell covers an area of 0.25, so up to 4 + 1 = 5 levels may be
                // lost. At size 16 four cells cover an area of 4, which allows 1 + 1 = 2.
                const double tolerance = cells / area + 1;
                for (int k = 0; k < 4; ++k) {
                    ASSERT_LE(std::abs(channel(pixel(*out, i, j), k) - sum[k] / area), tolerance)
                        << "size " << size << " at " << i << ", " << j;
                }
            }
        }
    }
}

TEST(BitmapScaler, QuarterTurnsAreExactCopies) {
    Ref<Image> source = filled(3, 2, 0);
    // Each opaque pixel carries its own index, rows 0 1 2 and 3 4 5, so the expected lists below
    // read as a map of where each pixel went.
    for (int i = 0; i < 6; ++i) source->getImageBuffer()[i] = 0xFF000000u + static_cast<uint32_t>(i);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    for (const int mode : {BitmapScaler::kQuick, BitmapScaler::kSmooth}) {
        Image* quarter = scaler->rotate(std::numbers::pi / 2, nullptr, mode, 1.0);
        // Exactly 2 x 3. The general path would make 3 x 4 of the same turn, with its extra column
        // and row.
        ASSERT_EQ(quarter->getWidth(), 2);
        ASSERT_EQ(quarter->getHeight(), 3);
        // Clockwise: the top-left corner goes to the top right.
        EXPECT_EQ(pixelsOf(*quarter), (std::vector<uint32_t>{0xFF000003u, 0xFF000000u, 0xFF000004u,
                                                             0xFF000001u, 0xFF000005u, 0xFF000002u}));
    }
    Image* half = scaler->rotate(std::numbers::pi, nullptr, BitmapScaler::kSmooth, 1.0);
    EXPECT_EQ(pixelsOf(*half), (std::vector<uint32_t>{0xFF000005u, 0xFF000004u, 0xFF000003u, 0xFF000002u,
                                                      0xFF000001u, 0xFF000000u}));
    Image* back = scaler->rotate(-std::numbers::pi / 2, nullptr, BitmapScaler::kQuick, 1.0);
    EXPECT_EQ(pixelsOf(*back), (std::vector<uint32_t>{0xFF000002u, 0xFF000005u, 0xFF000001u, 0xFF000004u,
                                                      0xFF000000u, 0xFF000003u}));
    // 89.6 degrees rounds to 90; -270 is the same turn.
    EXPECT_EQ(pixelsOf(*scaler->rotate(89.6 * std::numbers::pi / 180, nullptr, 0, 1.0)),
              pixelsOf(*scaler->rotate(-270 * std::numbers::pi / 180, nullptr, 0, 1.0)));
}

TEST(BitmapScaler, SizesOfGeneralTurns) {
    Ref<Image> source = filled(10, 10, 0xFF123456u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    Image* doubled = scaler->rotate(0.0, nullptr, BitmapScaler::kQuick, 2.0);
    // The corners fall on 0 and 20, and both columns are counted.
    EXPECT_EQ(doubled->getWidth(), 21);
    EXPECT_EQ(doubled->getHeight(), 21);
    // Unturned at scale 1.0 is still the general path, with its extra column and row.
    Image* same = scaler->rotate(0.0, nullptr, BitmapScaler::kSmooth, 1.0);
    EXPECT_EQ(same->getWidth(), 11);
    EXPECT_EQ(pixel(*same, 5, 5), 0xFF123456u);
}

TEST(BitmapScaler, SmoothResultsKeepTheColourOfOpaquePictures) {
    Ref<Image> block = filled(2, 2, 0xFF3366CCu);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(block.get()));
    EXPECT_EQ(pixel(*scaler->scale(1, 1, nullptr, BitmapScaler::kSmooth), 0, 0), 0xFF3366CCu);

    Ref<Image> picture = filled(20, 20, 0xFF3366CCu);
    scaler->changeSourceImage(picture.get());
    Image* turned = scaler->rotate(0.5, nullptr, BitmapScaler::kSmooth, 1.0);
    int edges = 0;
    for (uint32_t p : pixelsOf(*turned)) {
        // Pixels that no source pixel reached are entirely clear and have no colour to check. The
        // others must keep the exact colour, however little of them is covered.
        if (p == 0) continue;
        EXPECT_EQ(p & 0xFFFFFFu, 0x3366CCu);
        if (p >> 24 != 255) ++edges;
    }
    // Makes sure that partly covered pixels did occur, since the colour check would prove little
    // with fully opaque ones alone.
    EXPECT_GT(edges, 0);
}

TEST(BitmapScaler, ReductionsAverageTheTopTwoRowsOnly) {
    // The blue values run from 0 to 150 in steps of 10. Averaging all four rows would give 75,
    // while the top two give 35, so the expected value shows which rows were read.
    Ref<Image> four = filled(4, 4, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x)
            four->getImageBuffer()[y * 4 + x] = 0xFF000000u | static_cast<uint32_t>(y * 4 + x) * 10;
    }
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(four.get()));
    // Pixels 0 to 7: blue values 0 to 70 average 35.
    EXPECT_EQ(pixel(*scaler->scale(1, 1, nullptr, BitmapScaler::kSmooth), 0, 0), 0xFF000023u);
    // Here the footprint is exactly two rows high, so nothing is left out: 0, 16, 32 and 48
    // average 24, which is hexadecimal 18.
    Ref<Image> two = filled(2, 2, 0);
    const uint32_t values[4] = {0xFF000000u, 0xFF000010u, 0xFF000020u, 0xFF000030u};
    std::copy(values, values + 4, two->getImageBuffer());
    scaler->changeSourceImage(two.get());
    EXPECT_EQ(pixel(*scaler->scale(1, 1, nullptr, BitmapScaler::kSmooth), 0, 0), 0xFF000018u);
}

TEST(BitmapScaler, WideReductionsSumWithoutOverflow) {
    // 3000 opaque white pixels into one: in 32 bits the sums would wrap.
    Ref<Image> strip = filled(3000, 2, 0xFFFFFFFFu);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(strip.get()));
    // The two rows add up to 6000 x 255 = 1530000, and multiplying that by 65536 before the
    // division needs far more than 32 bits.
    EXPECT_EQ(pixel(*scaler->scale(1, 1, nullptr, BitmapScaler::kSmooth), 0, 0), 0xFFFFFFFFu);
    Image* turned = scaler->rotate(0.0, nullptr, BitmapScaler::kSmooth, 0.001);
    ASSERT_NE(turned, nullptr);
    // Alpha is masked out because it is not full here: the second row of this pixel's footprint
    // lies below the picture. The colour comes from covered cells alone and must still be pure
    // white.
    EXPECT_EQ(pixel(*turned, 0, 0) & 0xFFFFFFu, 0xFFFFFFu);
}

TEST(BitmapScaler, SourceRectanglesAreCutToTheSource) {
    Ref<Image> source = noise(16, 16, 5u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    util::RectangleNM beyond(8, 8, 100, 100);
    util::RectangleNM inside(8, 8, 8, 8);
    for (const int mode : {BitmapScaler::kQuick, BitmapScaler::kSmooth}) {
        const std::vector<uint32_t> cut = pixelsOf(*scaler->scale(20, 20, &beyond, mode));
        // From 8, 8 just 8 columns of the 16 remain, and the scaler reports the rectangle as cut,
        // not as asked for.
        EXPECT_EQ(scaler->getSourceRect().width, 8);
        EXPECT_EQ(cut, pixelsOf(*scaler->scale(20, 20, &inside, mode)));
        EXPECT_EQ(pixelsOf(*scaler->rotate(0.7, &beyond, mode, 1.3)),
                  pixelsOf(*scaler->rotate(0.7, &inside, mode, 1.3)));
    }
    util::RectangleNM outside(500, -500, 10, 10);
    // A rectangle that misses the source altogether is not an error: the result has the requested
    // size and is completely clear.
    Image* empty = scaler->scale(4, 4, &outside, BitmapScaler::kQuick);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(pixelsOf(*empty), std::vector<uint32_t>(16, 0u));
}

TEST(BitmapScaler, RefusesWhatItCannotMake) {
    Ref<Image> source = filled(8, 8, 0xFF000000u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    Image* first = scaler->scale(4, 4, nullptr, BitmapScaler::kQuick);
    EXPECT_EQ(scaler->scale(0, 4, nullptr, 0), nullptr);
    EXPECT_EQ(scaler->scale(-3, 4, nullptr, 0), nullptr);
    EXPECT_EQ(scaler->scale(BitmapScaler::kMaxSide + 1, 1, nullptr, 0), nullptr);
    EXPECT_EQ(scaler->rotate(NAN, nullptr, 1, 1.0), nullptr);
    EXPECT_EQ(scaler->rotate(INFINITY, nullptr, 1, 1.0), nullptr);
    EXPECT_EQ(scaler->rotate(0.5, nullptr, 1, 0.0), nullptr);
    EXPECT_EQ(scaler->rotate(0.5, nullptr, 1, -2.0), nullptr);
    EXPECT_EQ(scaler->rotate(0.5, nullptr, 1, 1e9), nullptr);
    // At this scale the matrix entry, about 0.88 x 30000 x 65536 = 1.73 thousand million, still
    // fits in 32 bits, but the picture would be more than 300000 pixels wide. The limit on the
    // size has to hold for turns as well as for plain scaling.
    EXPECT_EQ(scaler->rotate(0.5, nullptr, 1, 30000.0), nullptr);
    // Nothing changed: the last picture is still the scaler's.
    EXPECT_EQ(scaler->getDestination(), first);

    // A mode other than quick or smooth leaves the picture cleared.
    EXPECT_EQ(pixelsOf(*scaler->scale(4, 4, nullptr, 7)), std::vector<uint32_t>(16, 0u));

    // A scaler may be made without a source and given one later. Until then each operation returns
    // null, and a source without a picture in it changes nothing about that.
    Ref<BitmapScaler> none = Ref<BitmapScaler>::adopt(new BitmapScaler(nullptr));
    EXPECT_EQ(none->scale(4, 4, nullptr, 0), nullptr);
    EXPECT_EQ(none->rotate(0.5, nullptr, 0, 1.0), nullptr);
    Ref<Image> empty = Ref<Image>::adopt(new Image());
    none->changeSourceImage(empty.get());
    EXPECT_EQ(none->scaleSafe(4, 4, nullptr, 0), nullptr);
}

TEST(BitmapScaler, AFlushedSourceGivesNothingUntilReloaded) {
    Ref<Image> source = filled(8, 8, 0xFF00FF00u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    // Flushed after the scaler was made, so the scaler has to look at the source again at each
    // operation and cannot rely on what it saw when it was constructed.
    source->flush();
    EXPECT_EQ(scaler->scale(4, 4, nullptr, BitmapScaler::kSmooth), nullptr);
    EXPECT_EQ(scaler->rotateSafe(0.3, nullptr, BitmapScaler::kSmooth), nullptr);
}

TEST(BitmapScaler, SafeFormsGiveTheSamePictures) {
    Ref<Image> source = noise(30, 20, 9u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    const std::vector<uint32_t> scaled = pixelsOf(*scaler->scale(45, 17, nullptr, BitmapScaler::kSmooth));
    EXPECT_EQ(pixelsOf(*scaler->scaleSafe(45, 17, nullptr, BitmapScaler::kSmooth)), scaled);
    const std::vector<uint32_t> turned = pixelsOf(*scaler->rotate(1.2, nullptr, BitmapScaler::kSmooth, 1.0));
    // rotateSafe is called without a scale and must match the turn at scale 1.0.
    EXPECT_EQ(pixelsOf(*scaler->rotateSafe(1.2, nullptr, BitmapScaler::kSmooth)), turned);
}

TEST(BitmapScaler, DestinationsAreSystemBackedWithAlpha) {
    Ref<Image> source = filled(4, 4, 0xFF000000u);
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    Image* out = scaler->scale(2, 2, nullptr, BitmapScaler::kQuick);
    EXPECT_TRUE(out->hasAlpha());
    EXPECT_TRUE(out->hasSystemObj());
    // A caller that keeps the picture keeps it past the next operation.
    Ref<Image> kept = Ref<Image>::retain(out);
    // Replaces the scaler's own picture. Without the reference in kept, the pointer from the first
    // call could no longer be used, and the later operation must not write into the picture that
    // was kept.
    scaler->scale(3, 3, nullptr, BitmapScaler::kQuick);
    EXPECT_EQ(kept->getWidth(), 2);
    EXPECT_EQ(pixel(*kept, 1, 1), 0xFF000000u);
}

}  // namespace
