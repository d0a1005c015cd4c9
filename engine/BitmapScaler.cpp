#include "engine/BitmapScaler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "corelib/lang/Lock.h"
#include "engine/FixedPoint.h"

namespace {

constexpr int64_t kOne = sprite::kFixedOne;
constexpr int64_t kFraction = kOne - 1;
// Scales at or beyond either end would take a transform entry past int.
constexpr double kMaxScale = 32767.0;

// One source row or column that a footprint covers, in 16.16. A partial coverage takes part in the
// rounded product of two partials; the first and last columns and the first row always count as
// partial, even when they cover the whole pixel.
struct Cover {
    int64_t index;
    int64_t amount;
    bool partial;
};

int64_t cellWeight(const Cover& column, const Cover& row) {
    if (column.partial && row.partial) return ((column.amount >> 1) * (row.amount >> 1)) >> 14;
    if (column.partial) return column.amount;
    if (row.partial) return row.amount;
    return kOne;
}

// The rows of the footprint y0, fh (16.16) that count: its first and at most one more, in full only when
// the footprint reaches beyond it. Returns how many.
inline int rowsOf(int64_t y0, int64_t fh, Cover (&rows)[2]) {
    const int64_t firstHeight = std::min(fh, kOne - (y0 & kFraction));
    rows[0] = {y0 >> 16, firstHeight, true};
    const int64_t y1 = y0 + firstHeight;
    if (y1 + kOne < y0 + fh) {
        rows[1] = {y1 >> 16, kOne, false};
        return 2;
    }
    if (y0 + fh - y1 > 0) {
        rows[1] = {y1 >> 16, y0 + fh - y1, true};
        return 2;
    }
    return 1;
}

// Calls visit(cover) for every column that the footprint x0, fw (16.16) touches.
template <class Visit>
inline void columnsOf(int64_t x0, int64_t fw, Visit&& visit) {
    const int64_t right = x0 + fw;
    const int64_t firstWidth = std::min(fw, kOne - (x0 & kFraction));
    visit(Cover{x0 >> 16, firstWidth, true});
    int64_t p = x0 + firstWidth;
    for (; p + kOne < right; p += kOne) visit(Cover{p >> 16, kOne, false});
    if (right - p > 0) visit(Cover{p >> 16, right - p, true});
}

// floor(n / d) for n >= 0 and d > 0. The channels of a pixel share one divisor, so one division gives
// a reciprocal that serves four quotients: the product's high word is off by at most one, which the
// check mends. Numerators of 2^60 and more, which no footprint reaches, take the plain division.
class Divider {
public:
    explicit Divider(int64_t d) : d_(static_cast<uint64_t>(d)), reciprocal_(~uint64_t{0} / d_) {}
    int64_t operator()(int64_t n) const {
        const auto u = static_cast<uint64_t>(n);
        if (u >= kExact) return static_cast<int64_t>(u / d_);
        uint64_t q = static_cast<uint64_t>((static_cast<unsigned __int128>(u) * reciprocal_) >> 64);
        if ((q + 1) * d_ <= u) ++q;
        return static_cast<int64_t>(q);
    }

private:
    static constexpr uint64_t kExact = uint64_t{1} << 60;
    uint64_t d_;
    uint64_t reciprocal_;
};

int channelOf(uint32_t p, int shift) {
    return static_cast<int>((p >> shift) & 0xFF);
}

uint32_t packPixel(int64_t a, int64_t r, int64_t g, int64_t b) {
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

}  // namespace

// Everything one resampling reads: a snapshot of the fields, so that a resampling that runs after the
// monitor is released is not disturbed by the next operation. It keeps the destination alive.
struct BitmapScaler::Job {
    const uint32_t* source = nullptr;
    int64_t stride = 0;
    int sourceWidth = 0, sourceHeight = 0;
    int rx = 0, ry = 0, rw = 0, rh = 0;
    lang::Ref<window::Image> destination;
    uint32_t* target = nullptr;
    int width = 0, height = 0;
    int64_t m00 = 0, m01 = 0, m10 = 0, m11 = 0;

    uint32_t at(int64_t column, int64_t row) const { return source[row * stride + column]; }
    uint32_t& out(int i, int j) const { return target[static_cast<int64_t>(j) * width + i]; }
    bool inRect(int64_t column, int64_t row) const {
        return column >= rx && column < int64_t{rx} + rw && row >= ry && row < int64_t{ry} + rh;
    }
};

namespace {

using Job = BitmapScaler::Job;

// Nearest pixel, positions truncated.
void quickScale(const Job& job) {
    const int64_t sx = (int64_t{job.rw} << 16) / job.width;
    const int64_t sy = (int64_t{job.rh} << 16) / job.height;
    int64_t y = int64_t{job.ry} << 16;
    for (int j = 0; j < job.height; ++j, y += sy) {
        int64_t x = 0;
        for (int i = 0; i < job.width; ++i, x += sx) job.out(i, j) = job.at(job.rx + (x >> 16), y >> 16);
    }
}

// Area weighting with every channel weighed, transparent pixels too. The columns of a destination
// column and the rows of a destination row are the same all along, so they are found once.
void smoothScale(const Job& job) {
    const int64_t sx = (int64_t{job.rw} << 16) / job.width;
    const int64_t sy = (int64_t{job.rh} << 16) / job.height;
    std::vector<Cover> columns;
    std::vector<size_t> first(static_cast<size_t>(job.width) + 1);
    int64_t x0 = 0;
    for (int i = 0; i < job.width; ++i, x0 += sx) {
        first[static_cast<size_t>(i)] = columns.size();
        columnsOf(x0, sx, [&](const Cover& c) { columns.push_back(c); });
    }
    first.back() = columns.size();
    int64_t y0 = int64_t{job.ry} << 16;
    for (int j = 0; j < job.height; ++j, y0 += sy) {
        Cover rows[2];
        const int rowCount = rowsOf(y0, sy, rows);
        for (int i = 0; i < job.width; ++i) {
            int64_t a = 0, r = 0, g = 0, b = 0, total = 0;
            for (int k = 0; k < rowCount; ++k) {
                const uint32_t* line = job.source + rows[k].index * job.stride + job.rx;
                for (size_t c = first[static_cast<size_t>(i)]; c < first[static_cast<size_t>(i) + 1]; ++c) {
                    const int64_t weight = cellWeight(columns[c], rows[k]);
                    const uint32_t p = line[columns[c].index];
                    a += (channelOf(p, 24) * weight) >> 16;
                    r += (channelOf(p, 16) * weight) >> 16;
                    g += (channelOf(p, 8) * weight) >> 16;
                    b += (channelOf(p, 0) * weight) >> 16;
                    total += weight;
                }
            }
            if (total > 0) {
                const Divider average(total);
                job.out(i, j) =
                    packPixel(average(a << 16), average(r << 16), average(g << 16), average(b << 16));
            } else {
                job.out(i, j) = 0;
            }
        }
    }
}

// The destination's centre pixel maps to the rectangle's centre.
struct Centre {
    explicit Centre(const Job& job)
        : cx(job.rx + job.rw / 2), cy(job.ry + job.rh / 2), left(-(job.width / 2)), top(-(job.height / 2)) {}
    int64_t cx, cy;
    int left, top;
};

void quickRotate(const Job& job) {
    const Centre c(job);
    for (int j = 0; j < job.height; ++j) {
        const int64_t dy = c.top + j;
        int64_t u = c.left * job.m00 + dy * job.m01;
        int64_t v = c.left * job.m10 + dy * job.m11;
        for (int i = 0; i < job.width; ++i, u += job.m00, v += job.m10) {
            const int64_t column = c.cx + ((u + 32768) >> 16);
            const int64_t row = c.cy + ((v + 32768) >> 16);
            job.out(i, j) = job.inRect(column, row) ? job.at(column, row) : 0;
        }
    }
}

// Area weighting over the box that one destination pixel covers in the source. Cells outside the
// rectangle read as transparent; only lit cells weigh the colours, so edges fade without darkening.
void smoothRotate(const Job& job) {
    const int64_t minX = std::min({int64_t{0}, job.m00, job.m01, job.m00 + job.m01});
    const int64_t maxX = std::max({int64_t{0}, job.m00, job.m01, job.m00 + job.m01});
    const int64_t minY = std::min({int64_t{0}, job.m10, job.m11, job.m10 + job.m11});
    const int64_t maxY = std::max({int64_t{0}, job.m10, job.m11, job.m10 + job.m11});
    const int64_t fw = maxX - minX;
    const int64_t fh = maxY - minY;
    const Centre c(job);
    for (int j = 0; j < job.height; ++j) {
        const int64_t dy = c.top + j;
        int64_t x0 = c.left * job.m00 + dy * job.m01 + minX;
        int64_t y0 = c.left * job.m10 + dy * job.m11 + minY;
        for (int i = 0; i < job.width; ++i, x0 += job.m00, y0 += job.m10) {
            Cover rows[2];
            const int rowCount = rowsOf(y0, fh, rows);
            // A footprint wholly beside the rectangle reads only transparent cells.
            const int64_t left = c.cx + (x0 >> 16);
            const int64_t right = c.cx + ((x0 + std::max<int64_t>(fw, 1) - 1) >> 16);
            const int64_t top = c.cy + rows[0].index;
            const int64_t bottom = c.cy + rows[rowCount - 1].index;
            if (right < job.rx || left >= int64_t{job.rx} + job.rw || bottom < job.ry ||
                top >= int64_t{job.ry} + job.rh) {
                job.out(i, j) = 0;
                continue;
            }
            int64_t a = 0, r = 0, g = 0, b = 0, total = 0, lit = 0;
            for (int k = 0; k < rowCount; ++k) {
                const Cover& row = rows[k];
                const int64_t sy = c.cy + row.index;
                columnsOf(x0, fw, [&](const Cover& column) {
                    const int64_t weight = cellWeight(column, row);
                    const int64_t sx = c.cx + column.index;
                    total += weight;
                    if (!job.inRect(sx, sy)) return;
                    const uint32_t p = job.at(sx, sy);
                    const int alpha = channelOf(p, 24);
                    if (alpha == 0) return;
                    a += alpha * weight;
                    r += channelOf(p, 16) * weight;
                    g += channelOf(p, 8) * weight;
                    b += channelOf(p, 0) * weight;
                    lit += weight;
                });
            }
            // Wholly clear and wholly opaque footprints, the most common, need no division.
            int64_t alpha = 0;
            if (a == 255 * total) {
                alpha = total > 0 ? 255 : 0;
            } else if (a > 0) {
                alpha = std::min<int64_t>(255, Divider(total)(a));
            }
            if (lit > 0) {
                const Divider colour(lit);
                job.out(i, j) =
                    packPixel(alpha, std::min<int64_t>(255, colour(r)), std::min<int64_t>(255, colour(g)),
                              std::min<int64_t>(255, colour(b)));
            } else {
                job.out(i, j) = packPixel(alpha, 0, 0, 0);
            }
        }
    }
}

// Source pixel (x, y) to destination column (source height - 1 - y), row x: a clockwise quarter turn.
void rotate90(const Job& job) {
    for (int y = 0; y < job.sourceHeight; ++y) {
        for (int x = 0; x < job.sourceWidth; ++x) job.out(job.sourceHeight - 1 - y, x) = job.at(x, y);
    }
}

void rotate180(const Job& job) {
    for (int y = 0; y < job.sourceHeight; ++y) {
        for (int x = 0; x < job.sourceWidth; ++x) {
            job.out(job.sourceWidth - 1 - x, job.sourceHeight - 1 - y) = job.at(x, y);
        }
    }
}

void rotate270(const Job& job) {
    for (int y = 0; y < job.sourceHeight; ++y) {
        for (int x = 0; x < job.sourceWidth; ++x) job.out(y, job.sourceWidth - 1 - x) = job.at(x, y);
    }
}

// The angle in whole degrees, halves away from zero.
double wholeDegrees(double angle) {
    return std::round(angle * 180.0 / std::numbers::pi);
}

}  // namespace

BitmapScaler::BitmapScaler(window::Image* source) {
    changeSourceImage(source);
}

BitmapScaler::~BitmapScaler() {
    lang::releaseAndClear(destination_);
    lang::releaseAndClear(source_);
}

void BitmapScaler::changeSourceImage(window::Image* source) {
    lang::assignRef(source_, source);
    if (!source_) {
        sourcePixels_ = nullptr;
        sourceSize_ = util::Dimension(0, 0);
        return;
    }
    lang::Lock lock(*source_, true);
    readSource();
}

bool BitmapScaler::readSource() {
    // The pointer is taken afresh for every operation: an image shared with other sprites may have been
    // flushed and decoded again since the last one.
    sourcePixels_ = source_ && source_->valid() ? source_->getImageBuffer() : nullptr;
    if (!source_) return false;
    const int stride = source_->getImageBufferWidth() / 4;
    sourceSize_ = util::Dimension(stride, source_->getHeight());
    rowPadding_ = stride - source_->getWidth();
    return sourcePixels_ != nullptr;
}

window::Image* BitmapScaler::getImage(int w, int h) {
    auto* image = new window::Image(w, h, 1, true);
    image->setHasAlpha(true);
    return image;
}

util::RectangleNM BitmapScaler::boundedRect(const util::RectangleNM* rect) const {
    const util::RectangleNM whole(0, 0, sourceSize_.width - rowPadding_, sourceSize_.height);
    return rect ? rect->intersection(whole) : whole;
}

bool BitmapScaler::replaceDestination(int64_t w, int64_t h) {
    if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || w * h > kMaxPixels) return false;
    window::Image* fresh = getImage(static_cast<int>(w), static_cast<int>(h));
    lang::releaseAndClear(destination_);
    destination_ = fresh;
    destinationSize_ = util::Dimension(static_cast<int>(w), static_cast<int>(h));
    return true;
}

BitmapScaler::Job BitmapScaler::makeJob() const {
    return Job{sourcePixels_,
               sourceSize_.width,
               sourceSize_.width - rowPadding_,
               sourceSize_.height,
               sourceRect_.x,
               sourceRect_.y,
               sourceRect_.width,
               sourceRect_.height,
               lang::Ref<window::Image>::retain(destination_),
               destination_ ? destination_->getImageBuffer() : nullptr,
               destinationSize_.width,
               destinationSize_.height,
               m00_,
               m01_,
               m10_,
               m11_};
}

window::Image* BitmapScaler::scale(int w, int h, util::RectangleNM* rect, int mode) {
    if (!source_) return nullptr;
    lang::Lock sourceLock(*source_, true);
    if (!readSource() || !replaceDestination(w, h)) return nullptr;
    sourceRect_ = boundedRect(rect);
    const Job job = makeJob();
    if (!job.target || sourceRect_.isEmpty()) return destination_;
    if (mode == kQuick) quickScale(job);
    if (mode == kSmooth) smoothScale(job);
    return destination_;
}

window::Image* BitmapScaler::scaleSafe(int w, int h, util::RectangleNM* rect, int mode) {
    if (!source_) return nullptr;
    Job job;
    window::Image* result = nullptr;
    {
        lang::Lock lock(*this, true);
        lang::Lock sourceLock(*source_, true);
        if (!readSource() || !replaceDestination(w, h)) return nullptr;
        sourceRect_ = boundedRect(rect);
        job = makeJob();
        result = destination_;
    }
    // The source may have been flushed once its monitor was let go.
    lang::Lock sourceLock(*source_, true);
    if (!source_->valid() || source_->getImageBuffer() != job.source) return result;
    if (!job.target || job.rw <= 0 || job.rh <= 0) return result;
    if (mode == kQuick) quickScale(job);
    if (mode == kSmooth) smoothScale(job);
    return result;
}

bool BitmapScaler::prepareTurn(double angle, double scale) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const int64_t m00 = sprite::toFixed(scale * c);
    const int64_t m10 = sprite::toFixed(scale * s);
    const int64_t m01 = sprite::toFixed(scale * -s);
    const int64_t m11 = m00;
    const int64_t w = sourceRect_.width;
    const int64_t h = sourceRect_.height;
    int64_t minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const auto& [x, y] : {std::pair<int64_t, int64_t>{w, 0}, {0, h}, {w, h}}) {
        const int64_t tx = x * m00 + y * m01;
        const int64_t ty = x * m10 + y * m11;
        minX = std::min(minX, tx);
        maxX = std::max(maxX, tx);
        minY = std::min(minY, ty);
        maxY = std::max(maxY, ty);
    }
    if (!replaceDestination((maxX >> 16) - (minX >> 16) + 1, (maxY >> 16) - (minY >> 16) + 1)) return false;
    // The transform kept is the inverse, which samples: destination offsets to source offsets.
    m00_ = sprite::toFixed(c / scale);
    m11_ = m00_;
    m01_ = sprite::toFixed(s / scale);
    m10_ = sprite::toFixed(-s / scale);
    return true;
}

window::Image* BitmapScaler::rotate(double angle, util::RectangleNM* rect, int mode, double scale) {
    if (!std::isfinite(angle) || !(scale > 1.0 / kMaxScale && scale < kMaxScale)) return nullptr;
    if (!source_) return nullptr;
    lang::Lock sourceLock(*source_, true);
    if (!readSource()) return nullptr;
    const util::RectangleNM bounded = boundedRect(rect);
    if (scale == 1.0) {
        const double degrees = wholeDegrees(angle);
        void (*turn)(const Job&) = nullptr;
        if (degrees == 90.0 || degrees == -270.0) turn = rotate90;
        if (degrees == 180.0 || degrees == -180.0) turn = rotate180;
        if (degrees == 270.0 || degrees == -90.0) turn = rotate270;
        if (turn) {
            const int w = sourceSize_.width - rowPadding_;
            const int h = sourceSize_.height;
            if (!(turn == rotate180 ? replaceDestination(w, h) : replaceDestination(h, w))) return nullptr;
            sourceRect_ = bounded;
            const Job job = makeJob();
            if (job.target) turn(job);
            return destination_;
        }
    }
    const util::RectangleNM previous = sourceRect_;
    sourceRect_ = bounded;
    if (!prepareTurn(angle, scale)) {
        sourceRect_ = previous;
        return nullptr;
    }
    const Job job = makeJob();
    if (!job.target || job.rw <= 0 || job.rh <= 0) return destination_;
    if (mode == kQuick) quickRotate(job);
    if (mode == kSmooth) smoothRotate(job);
    return destination_;
}

window::Image* BitmapScaler::rotateSafe(double angle, util::RectangleNM* rect, int mode) {
    lang::Lock lock(*this, true);
    return rotate(angle, rect, mode, 1.0);
}
