/*
 * Draws images, filled rectangles, shapes, curves and text into an Image's pixel buffer, with one
 * class for the window and one for any image. A drawing call adds the origin offset, locks the
 * target, and then either hands the buffer to a blitter or builds a cairo path or glyph run that
 * paintArea runs on the same pixels. Lines, polygons and Bezier curves meet in drawPath; strings
 * and truncated text meet in drawBytes. The image surface puts off its device context and clip
 * region until createDC, so its methods that use the region call createDC first, while clipRect_
 * holds from construction on. Fonts have a lock of their own, which is taken inside the target's
 * monitor or released before it.
 */
#include "toolkit/Graphics.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstring>
#include <numbers>
#include <vector>

#include "corelib/lang/Lock.h"
#include "corelib/lang/String.h"
#include "toolkit/CDC.h"
#include "toolkit/FancyHelper.h"
#include "toolkit/Font.h"
#include "toolkit/FontBackend.h"
#include "toolkit/Image.h"
#include "toolkit/ImagePairLock.h"
#include "toolkit/Polygon.h"

namespace window {

// Heap-allocated and bound to a reference, so no static destructor ends it and a surface destroyed
// while the program exits can still lock it.
lang::Object& gMutex = *new lang::Object;
// Shared by the curves of both surfaces. At zero or less, curveOf leaves just the straight line
// from the first control point to the last.
int Graphics::gBezierSmoothness = 50;

namespace {

// Without a font, truncated text hangs this far below its rectangle's top, plus one.
constexpr int kDefaultAscent = 9;
// What antialiasing may add around a path's exact bounds.
constexpr int kInkMargin = 2;
// One byte, so drawTruncated can splice it into the text and lay it out like any other character.
constexpr unsigned char kEllipsis = 0x85;

util::RectangleNM boundsOf(const Image& image) {
    return util::RectangleNM(0, 0, image.getWidth(), image.getHeight());
}

// The rectangles of the region inside area.
std::vector<util::RectangleNM> rectanglesOf(const util::Region& region, const util::RectangleNM& area) {
    std::vector<util::RectangleNM> rects;
    const int count = region.getRectCount();
    rects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        util::RectangleNM r = region.getRect(i);
        r.intersect(area);
        if (!r.isEmpty()) rects.push_back(r);
    }
    return rects;
}

// Converting a double outside int's range is undefined in C++, so such values stop at the limits.
// The negated tests also catch NaN, which fails each comparison and becomes INT_MIN.
int toInt(double v) {
    if (!(v > INT_MIN)) return INT_MIN;
    if (!(v < INT_MAX)) return INT_MAX;
    return static_cast<int>(v);
}

// The smallest rectangle of whole pixels that holds the box, widened by margin.
util::RectangleNM pixelBox(double left, double top, double right, double bottom, int margin) {
    const int x = toInt(std::floor(left)) - margin;
    const int y = toInt(std::floor(top)) - margin;
    // The far edges are summed in 64 bits, so neither the margin nor the subtraction of x and y
    // can overflow before toInt limits the size. For left 2.3, right 7.1 and margin 2, x is 2 - 2
    // = 0, r is 8 + 2 = 10 and the width is 10.
    const int64_t r = int64_t{toInt(std::ceil(right))} + margin;
    const int64_t b = int64_t{toInt(std::ceil(bottom))} + margin;
    return util::RectangleNM(x, y, toInt(static_cast<double>(r - x)), toInt(static_cast<double>(b - y)));
}

// Scales each colour channel by alpha / 255, where adding 127 rounds to nearest. Channel 200 at
// alpha 128 gives (25600 + 127) / 255 = 100.
uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto scale = [a](uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
}

// Divides the alpha out again, rounding by half of it. Rounding makes this an inexact inverse:
// channel 100 at alpha 128 gives (25500 + 64) / 128 = 199, not the 200 it came from. The cap at
// 255 keeps a channel larger than its alpha from spilling into the next byte. Alpha 0 has no
// colour to recover and must not reach the division.
uint32_t unpremultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto scale = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | scale((p >> 16) & 0xFF) << 16 | scale((p >> 8) & 0xFF) << 8 | scale(p & 0xFF);
}

// Runs a cairo drawing on the target inside area, clipped to the region. cairo works premultiplied, so
// the pixels of area are premultiplied for it and made straight again afterwards; a pixel that cairo
// left alone gets its exact old value back. The caller holds the target's monitor.
template <class Draw>
void paintArea(Image& target, CDC* dc, const util::Region& clip, util::RectangleNM area, Draw draw) {
    if (!dc || !dc->getContext()) return;
    uint32_t* pixels = target.getImageBuffer();
    if (!pixels) return;
    // Cutting the area to the image keeps the row copies below inside the buffer; cutting it to
    // the clip's bounds keeps the converted part small.
    area.intersect(boundsOf(target));
    area.intersect(clip.getBounds());
    const std::vector<util::RectangleNM> rects = rectanglesOf(clip, area);
    // Each rectangle left lies inside area, so past this point the area is not empty and its width
    // and height can be cast to size_t.
    if (rects.empty()) return;

    const size_t stride = static_cast<size_t>(target.getWidth());
    const size_t width = static_cast<size_t>(area.width);
    std::vector<uint32_t> saved(width * static_cast<size_t>(area.height));
    for (int row = 0; row < area.height; ++row) {
        uint32_t* line = pixels + (static_cast<size_t>(area.y + row)) * stride + static_cast<size_t>(area.x);
        uint32_t* keep = saved.data() + static_cast<size_t>(row) * width;
        std::memcpy(keep, line, width * 4);
        for (size_t i = 0; i < width; ++i) line[i] = premultiply(line[i]);
    }

    cairo_t* cr = dc->getContext();
    cairo_surface_t* surface = cairo_get_target(cr);
    // The loop above changed the pixels behind cairo's back, and cairo has to be told before it
    // draws on them, or it may work from stale contents.
    cairo_surface_mark_dirty_rectangle(surface, area.x, area.y, area.width, area.height);
    cairo_save(cr);
    // The current path is not part of what cairo_save keeps, so anything left over from earlier
    // would otherwise join the clip.
    cairo_new_path(cr);
    for (const util::RectangleNM& r : rects) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    // All rectangles form one path and so one clip. cairo_clip also clears the path, so draw
    // starts with an empty one.
    cairo_clip(cr);
    draw(cr);
    cairo_restore(cr);
    // Makes cairo finish pending drawing before the loop below reads the buffer directly.
    cairo_surface_flush(surface);

    for (int row = 0; row < area.height; ++row) {
        uint32_t* line = pixels + (static_cast<size_t>(area.y + row)) * stride + static_cast<size_t>(area.x);
        const uint32_t* keep = saved.data() + static_cast<size_t>(row) * width;
        for (size_t i = 0; i < width; ++i) {
            // Comparing with the premultiplied old value detects untouched pixels. Without this, a
            // channel of 200 at alpha 128 would come back as 199, and translucent pixels would
            // drift a little with every drawing near them.
            line[i] = line[i] == premultiply(keep[i]) ? keep[i] : unpremultiply(line[i]);
        }
    }
}

// The source is opaque, so the colour's alpha plays no part; old pixels show through where
// antialiasing covers a pixel partly.
void setSource(cairo_t* cr, const Color& color) {
    cairo_set_source_rgb(cr, color.getRed() / 255.0, color.getGreen() / 255.0, color.getBlue() / 255.0);
}

using PathPoint = GraphicsW::PathPoint;

// Needs at least one point, since the first one seeds the box; drawPath turns empty lists away.
util::RectangleNM boxOf(const std::vector<PathPoint>& points, int margin) {
    double left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
    for (const PathPoint& p : points) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return pixelBox(left, top, right, bottom, margin);
}

// Fills or strokes (one pixel wide) the path through the points, closed when asked.
void tracePath(cairo_t* cr, const std::vector<PathPoint>& points, bool close, bool fill) {
    cairo_move_to(cr, points[0].x, points[0].y);
    for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
    if (close) cairo_close_path(cr);
    // cairo_fill closes open subpaths by itself, which is why the filling callers can pass close
    // as false.
    if (fill) {
        cairo_fill(cr);
    } else {
        // The stroke reaches half a pixel to either side of the path, beyond the box of the
        // points; the margin given to boxOf makes room for that.
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
    }
}

// A null polygon gives an empty list, for which drawPath draws nothing.
std::vector<PathPoint> pointsOf(const util::Polygon* polygon) {
    std::vector<PathPoint> points;
    for (int i = 0; polygon && i < polygon->npoints; ++i) {
        points.push_back({static_cast<double>(polygon->xpoints[i]), static_cast<double>(polygon->ypoints[i])});
    }
    return points;
}

// The curve from the first control point to the last in gBezierSmoothness steps, summed in single
// precision as it always was; the number of steps stays bounded whatever the step. Empty without points.
std::vector<PathPoint> curveOf(const tagPOINT* points, int count, int x, int y, int scale) {
    std::vector<PathPoint> path;
    if (!points || count < 1) return path;
    const double s = scale;
    // The origin is scaled together with the point: x = 10, a point at 5 and scale 2 give 30. The
    // first and last control points are added exactly, so the curve's ends depend on neither the
    // truncation in calcBezier nor the rounding of t.
    path.push_back({(static_cast<double>(x) + points[0].x) * s, (static_cast<double>(y) + points[0].y) * s});
    const int steps = Graphics::gBezierSmoothness;
    if (steps > 0) {
        const float step = 1.0f / static_cast<float>(steps);
        int taken = 0;
        // Rounding may leave the sum of the steps just below 1, and a tiny step may stop changing
        // t at all; the count ends the loop in both cases. With 4 steps t takes 0, 0.25, 0.5 and
        // 0.75, so the path holds six points with its two ends.
        for (float t = 0; t < 1.0f && taken <= steps; t += step, ++taken) {
            const tagPOINT p = Graphics::calcBezier(points, count - 1, t, scale);
            // calcBezier has already applied the scale to the point, so just the origin is still
            // to be multiplied by it.
            path.push_back({p.x + x * s, p.y + y * s});
        }
    }
    path.push_back({(static_cast<double>(x) + points[count - 1].x) * s, (static_cast<double>(y) + points[count - 1].y) * s});
    return path;
}

// The window surface's fills: opaque in the colour's red, green and blue, through the clip region.
void fillOpaque(Image* target, const util::Region& clip, const util::RectangleNM& area, uint32_t rgb) {
    if (!target) return;
    // Taken before the buffer is fetched and held until the last rectangle is filled, so the
    // pointer and the size used with it belong together.
    lang::Lock lock(*target, true);
    uint32_t* dst = target->getImageBuffer();
    if (!dst) return;
    for (const util::RectangleNM& r : rectanglesOf(clip, area)) {
        // Forcing the top byte to 255 lets fillRectAlpha pass its argb through unchanged and still
        // fill opaque.
        FancyHelper::fillRect(dst, target->getWidth(), target->getHeight(), rgb | 0xFF000000u, r);
    }
}

}  // namespace

tagPOINT Graphics::calcBezier(const tagPOINT* points, int n, float t, int scale) {
    float x = 0;
    float y = 0;
    float binomial = 1;
    for (int i = 0; i <= n; ++i) {
        // Each binomial coefficient comes from the one before, without factorials: for n = 3 the
        // values run 1, 3, 3, 1.
        if (i > 0) binomial = binomial * static_cast<float>(n - i + 1) / static_cast<float>(i);
        const float weight = binomial * std::pow(t, static_cast<float>(i)) * std::pow(1.0f - t, static_cast<float>(n - i));
        x += weight * static_cast<float>(points[i].x);
        y += weight * static_cast<float>(points[i].y);
    }
    return tagPOINT{toInt(static_cast<double>(x) * scale), toInt(static_cast<double>(y) * scale)};
}

// ---- the window surface ----

GraphicsW::GraphicsW(Image* target) : GraphicsW(target, true) {}

GraphicsW::GraphicsW(Image* target, bool withDC) {
    lang::assignRef(target_, target);
    // A virtual call in a constructor runs this class's createDC, not an override. The image
    // surface therefore passes false and takes its context later, when its own createDC and
    // clipRect_ are in place.
    if (!withDC || !target_) return;
    createDC();
    const util::RectangleNM bounds = boundsOf(*target_);
    clip_.addRect(bounds.x, bounds.y, bounds.width, bounds.height);
}

GraphicsW::~GraphicsW() {
    {
        lang::Lock lock(gMutex, true);
        lang::releaseAndClear(dc_);
        lang::releaseAndClear(font_);
    }
    // The target goes last and outside gMutex, after the context that was taken from it.
    lang::releaseAndClear(target_);
}

CDC* GraphicsW::currentDC() {
    if (!target_) return nullptr;
    CDC* dc = target_->getWriteDC();
    // The target may have replaced its context since the last draw, so dc_ follows it, even to
    // null. paintArea draws nothing with a null context.
    if (dc != dc_) lang::assignRef(dc_, dc);
    return dc;
}

void GraphicsW::createDC() {
    if (dc_ || !target_) return;
    lang::Lock lock(*target_, true);
    lang::assignRef(dc_, target_->getWriteDC());
}

bool GraphicsW::drawImage(Image& image, int x, int y) {
    // Both images stay locked for the whole draw, since one buffer is read while the other is
    // written.
    ImagePairLock lock(&image, target_);
    if (!image.getImageBuffer()) return false;
    uint32_t* dst = target_ ? target_->getImageBuffer() : nullptr;
    // A missing target buffer still counts as success; false is kept for an image without pixels.
    if (!dst) return true;
    // A helper made for this one call, so no opacity or balance set elsewhere and no draw mode of
    // this surface affects the result.
    FancyHelper plain;
    plain.setImage(image);
    const util::RectangleNM bounds = boundsOf(*target_);
    for (const util::RectangleNM& r : rectanglesOf(clip_, bounds)) {
        plain.draw(dst, target_->getImageBufferWidth(), bounds.width, bounds.height, x + offsetX_, y + offsetY_, r,
                   nullptr, target_->hasAlpha());
    }
    return true;
}

bool GraphicsW::drawImageShadow(Image&, int, int) {
    return false;
}

void GraphicsW::setPixel(int, int, uint32_t) {}

void GraphicsW::setPixel(int, int) {}

uint32_t GraphicsW::getPixel(int, int) {
    return 0;
}

int GraphicsW::setDrawMode(int mode) {
    // The window surface just stores the mode; GraphicsI::drawImage is what acts on it. Returning
    // the old value lets a caller put it back afterwards.
    const int previous = drawMode_;
    drawMode_ = mode;
    return previous;
}

void GraphicsW::clipRect(int x, int y, int width, int height) {
    // Clip calls of this kind can only shrink the region. To undo one, take a copy with getClipRgn
    // first and hand it back through clipRgn.
    clip_.intersectRect(x + offsetX_, y + offsetY_, width, height);
}

void GraphicsW::clipExclude(int x, int y, int width, int height) {
    clip_.subtractRect(x + offsetX_, y + offsetY_, width, height);
}

void GraphicsW::clipRgn(const util::Region& region) {
    clip_ = region;
}

util::Region* GraphicsW::getClipRgn() {
    return new util::Region(clip_);
}

util::RectangleNM GraphicsW::getClipBounds() {
    return clip_.getBounds();
}

Graphics* GraphicsW::create() {
    // The copy starts with the default colour, font and draw mode; a caller that needs the current
    // ones has to set them again.
    auto* copy = new GraphicsW(target_);
    copy->offsetX_ = offsetX_;
    copy->offsetY_ = offsetY_;
    return copy;
}

void GraphicsW::dispose() {
    lang::Lock lock(gMutex, true);
    // Just the context is dropped. The target stays held, so the next drawing call that runs
    // createDC takes a context again and the surface remains usable.
    lang::releaseAndClear(dc_);
}

void GraphicsW::fillOval(int x, int y, int width, int height) {
    // A width or height of zero would scale the cairo matrix to a singular one, which puts the
    // context into a lasting error state, so such boxes end here.
    if (width <= 0 || height <= 0 || !target_) return;
    // On an image surface this virtual call also builds the clip region. Until then clip_ is empty
    // there and paintArea would draw nothing.
    createDC();
    lang::Lock lock(*target_, true);
    const double left = static_cast<double>(x) + offsetX_;
    const double top = static_cast<double>(y) + offsetY_;
    const util::RectangleNM area = pixelBox(left, top, left + width, top + height, kInkMargin);
    paintArea(*target_, currentDC(), clip_, area, [&](cairo_t* cr) {
        // The unit circle is moved and stretched into the box: a 10 by 6 oval at the origin gets
        // centre (5, 3) and scale (5, 3). The restore drops that matrix, but the path survives it,
        // already transformed.
        cairo_save(cr);
        cairo_translate(cr, left + width / 2.0, top + height / 2.0);
        cairo_scale(cr, width / 2.0, height / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cr);
        setSource(cr, color_);
        cairo_fill(cr);
    });
}

void GraphicsW::fillRect(int x, int y, int width, int height) {
    fillOpaque(target_, clip_, util::RectangleNM(x + offsetX_, y + offsetY_, width, height), color_.getValue());
}

void GraphicsW::fillRectAlpha(int x, int y, int width, int height, uint32_t argb) {
    fillOpaque(target_, clip_, util::RectangleNM(x + offsetX_, y + offsetY_, width, height), argb);
}

void GraphicsW::setColor(const Color& color) {
    color_ = color;
}

void GraphicsW::drawString(const lang::String& text, int x, int y) {
    drawBytes(reinterpret_cast<const unsigned char*>(text.c_str()), 0, text.length(), x, y);
}

void GraphicsW::drawBytes(const unsigned char* bytes, int offset, int length, int x, int y) {
    // The end of the buffer is unknown here, so offset + length has to lie within the caller's
    // bytes.
    if (!bytes || offset < 0 || length < 1 || !target_) return;
    createDC();
    FontBackend::TextRun run;
    {
        // This guard ends before the target's monitor is taken, while the one in the drawing step
        // is taken inside it. Keeping the order target first, font second prevents two drawing
        // threads from waiting for each other.
        auto guard = FontBackend::lock();
        FontBackend::layout(font_, bytes + offset, length, run);
    }
    // A run without glyphs may still carry an underline, which has to be drawn.
    if (run.glyphs.empty() && run.underlineThickness <= 0) return;
    const double penX = static_cast<double>(x) + offsetX_;
    const double penY = static_cast<double>(y) + offsetY_;
    // The layout is relative to a pen at the origin; from here on the glyphs are in image
    // coordinates, as is the ink box below.
    for (cairo_glyph_t& glyph : run.glyphs) {
        glyph.x += penX;
        glyph.y += penY;
    }
    const util::RectangleNM area =
        pixelBox(penX + run.inkLeft, penY + run.inkTop, penX + run.inkRight, penY + run.inkBottom, 1);
    lang::Lock lock(*target_, true);
    paintArea(*target_, currentDC(), clip_, area, [&](cairo_t* cr) {
        setSource(cr, color_);
        auto guard = FontBackend::lock();
        cairo_set_scaled_font(cr, run.font);
        cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
        if (run.underlineThickness > 0) {
            cairo_rectangle(cr, penX, penY + run.underlineTop, run.advance, run.underlineThickness);
            cairo_fill(cr);
        }
    });
}

void GraphicsW::drawPath(const std::vector<PathPoint>& points, bool close, bool fill) {
    if (points.empty() || !target_) return;
    // The offset goes into a copy, so the caller's points stay as given and both the box and the
    // path use the moved ones.
    std::vector<PathPoint> moved(points);
    for (PathPoint& p : moved) {
        p.x += offsetX_;
        p.y += offsetY_;
    }
    createDC();
    lang::Lock lock(*target_, true);
    paintArea(*target_, currentDC(), clip_, boxOf(moved, kInkMargin), [&](cairo_t* cr) {
        setSource(cr, color_);
        tracePath(cr, moved, close, fill);
    });
}

void GraphicsW::drawLine(int x1, int y1, int x2, int y2) {
    drawPath({{static_cast<double>(x1), static_cast<double>(y1)}, {static_cast<double>(x2), static_cast<double>(y2)}},
             false, false);
}

void GraphicsW::drawPolygon(util::Polygon* polygon) {
    drawPath(pointsOf(polygon), true, false);
}

void GraphicsW::fillPolygon(util::Polygon* polygon) {
    drawPath(pointsOf(polygon), false, true);
}

void GraphicsW::drawTruncated(const lang::String& text, const util::RectangleNM& rect) {
    if (!target_) return;
    createDC();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    const int length = text.length();
    // Starts as the whole text and is replaced below if the text is too wide. Empty text leaves it
    // empty, and drawBytes then returns at once.
    std::vector<unsigned char> shown(bytes, bytes + length);
    {
        // The block ends this guard before drawBytes, which takes the font lock itself and then
        // the target's monitor.
        auto guard = FontBackend::lock();
        FontBackend::TextRun run;
        FontBackend::layout(font_, bytes, length, run);
        if (run.advance > rect.width && length > 0) {
            FontBackend::TextRun ellipsis;
            FontBackend::layout(font_, &kEllipsis, 1, ellipsis);
            // The most characters that fit, the extra one of an odd count at the start.
            int keep = length - 1;
            // Tries ever fewer characters, measuring the head, the ellipsis and the tail from the
            // one layout of the full text. With six characters of width 10, an ellipsis of 10 and
            // room for 45, keeping 5 needs 60, 4 needs 50 and 3 needs 40, so two characters stay
            // in front and one behind. If nothing fits, keep reaches 0 and the ellipsis stands
            // alone, even if it is wider than the rectangle.
            for (; keep > 0; --keep) {
                const int tail = keep / 2;
                const int head = keep - tail;
                const double width = run.penAt(static_cast<size_t>(head)) + ellipsis.advance + run.advance -
                                     run.penAt(static_cast<size_t>(length - tail));
                if (width <= rect.width) break;
            }
            const int tail = keep / 2;
            const int head = keep - tail;
            shown.assign(bytes, bytes + head);
            shown.push_back(kEllipsis);
            shown.insert(shown.end(), bytes + length - tail, bytes + length);
        }
    }
    int ascent = kDefaultAscent;
    if (font_) {
        FontMetrics* metrics = font_->getFontMetrics();
        ascent = metrics->getAscent();
        metrics->release();
    }
    // Turns the rectangle's top into the baseline that drawBytes expects: without a font, a top of
    // 20 gives 20 + 9 + 1 = 30.
    drawBytes(shown.data(), 0, static_cast<int>(shown.size()), rect.x, rect.y + ascent + 1);
}

void GraphicsW::setFont(Font* font) {
    createDC();
    // The same monitor under which the destructor releases the font.
    lang::Lock lock(gMutex, true);
    lang::assignRef(font_, font);
}

void GraphicsW::drawBezier(const tagPOINT* points, int count, int x, int y, int scale) {
    drawPath(curveOf(points, count, x, y, scale), false, false);
}

void GraphicsW::fillBezier(const tagPOINT* points, int count, int scale) {
    drawPath(curveOf(points, count, 0, 0, scale), false, true);
}

void GraphicsW::getOffset(int& x, int& y) {
    x = offsetX_;
    y = offsetY_;
}

void GraphicsW::setOffset(int dx, int dy) {
    // Calls add up, so a caller undoes a shift by passing the negative amounts. Clips set earlier
    // do not move along, because they are stored in image coordinates.
    offsetX_ += dx;
    offsetY_ += dy;
}

FancyHelper* GraphicsW::getFancyHelper() {
    return nullptr;
}

void GraphicsW::beginDrawing() {
    createDC();
}

void GraphicsW::endDrawing() {}

// ---- the image surface ----

GraphicsI::GraphicsI(Image& image, FancyHelper* helper)
    : GraphicsW(&image, false), clipRect_(boundsOf(image)) {
    // With no context taken yet, the base's clip region is still empty; clip rectangles set before
    // createDC are collected in clipRect_ alone.
    lang::assignRef(helper_, helper);
}

GraphicsI::~GraphicsI() {
    lang::releaseAndClear(helper_);
}

void GraphicsI::createDC() {
    if (dc_) return;
    lang::Lock lock(*target_, true);
    lang::assignRef(dc_, target_->getWriteDC());
    // After dispose the context is taken anew, but the region must not be built a second time, or
    // cuts made by clipExclude and a region set by clipRgn would be lost.
    if (regionMade_) return;
    regionMade_ = true;
    const util::RectangleNM bounds = boundsOf(*target_);
    clip_.reset();
    clip_.addRect(bounds.x, bounds.y, bounds.width, bounds.height);
    clip_.intersectRect(clipRect_.x, clipRect_.y, clipRect_.width, clipRect_.height);
}

bool GraphicsI::drawImage(Image& image, int x, int y) {
    // Has to come before the loop over clip_, which would otherwise find an empty region on a
    // surface that has not drawn yet.
    createDC();
    ImagePairLock lock(&image, target_);
    FancyHelper* helper = getFancyHelper();
    helper->setImage(image);
    uint32_t* dst = target_->getImageBuffer();
    if (!dst || !image.valid()) return true;
    const util::RectangleNM bounds = boundsOf(*target_);
    const int stride = target_->getImageBufferWidth();
    const bool dstHasAlpha = target_->hasAlpha();
    for (const util::RectangleNM& r : rectanglesOf(clip_, bounds)) {
        // Any mode other than DRAW_ADD is treated as a normal blend.
        if (drawMode_ == DRAW_ADD) {
            helper->drawAdd(dst, stride, bounds.width, bounds.height, x + offsetX_, y + offsetY_, r, nullptr,
                            dstHasAlpha);
        } else {
            helper->draw(dst, stride, bounds.width, bounds.height, x + offsetX_, y + offsetY_, r, nullptr,
                         dstHasAlpha);
        }
    }
    return true;
}

bool GraphicsI::drawImageShadow(Image& image, int x, int y) {
    ImagePairLock lock(&image, target_);
    FancyHelper* helper = getFancyHelper();
    helper->setImage(image);
    uint32_t* dst = target_->getImageBuffer();
    if (!dst || !image.valid()) return true;
    // Bounded by clipRect_ instead of the region, so no createDC is needed, and parts removed by
    // clipExclude do not hold the shadow back.
    helper->drawShadow(dst, target_->getWidth(), target_->getHeight(), x + offsetX_, y + offsetY_, clipRect_,
                       nullptr);
    return true;
}

void GraphicsI::setPixel(int x, int y, uint32_t argb) {
    lang::Lock lock(*target_, true);
    uint32_t* pixels = target_->getImageBuffer();
    const int px = x + offsetX_;
    const int py = y + offsetY_;
    // The image's bounds are the sole limit for single pixels; neither the clip rectangle nor the
    // region is consulted.
    if (!pixels || !boundsOf(*target_).contains(px, py)) return;
    uint32_t& pixel = pixels[static_cast<size_t>(py) * static_cast<size_t>(target_->getWidth()) + px];
    const uint32_t a = argb >> 24;
    // Full alpha is stored directly because the mix below falls short of it: 255 over 0 would give
    // (255 * 255) >> 8 = 254.
    if (a == 255) {
        pixel = argb;
        return;
    }
    // The weights add up to 256, so a channel cannot exceed 255. With a = 128, 200 over 100 gives
    // (25600 + 12800) >> 8 = 150. With a = 0 the colour stays as it was, yet the pixel still
    // becomes opaque.
    auto mix = [a](uint32_t c, uint32_t d) { return (c * a + d * (256 - a)) >> 8; };
    pixel = 0xFF000000u | mix((argb >> 16) & 0xFF, (pixel >> 16) & 0xFF) << 16 |
            mix((argb >> 8) & 0xFF, (pixel >> 8) & 0xFF) << 8 | mix(argb & 0xFF, pixel & 0xFF);
}

void GraphicsI::setPixel(int x, int y) {
    lang::Lock lock(*target_, true);
    uint32_t* pixels = target_->getImageBuffer();
    const int px = x + offsetX_;
    const int py = y + offsetY_;
    if (!pixels || !boundsOf(*target_).contains(px, py)) return;
    // Stores the colour's value as it is, without a blend.
    pixels[static_cast<size_t>(py) * static_cast<size_t>(target_->getWidth()) + px] = color_.getValue();
}

uint32_t GraphicsI::getPixel(int x, int y) {
    lang::Lock lock(*target_, true);
    const uint32_t* pixels = target_->getImageBuffer();
    const int px = x + offsetX_;
    const int py = y + offsetY_;
    if (!pixels || !boundsOf(*target_).contains(px, py)) return 0;
    return pixels[static_cast<size_t>(py) * static_cast<size_t>(target_->getWidth()) + px];
}

void GraphicsI::clipRect(int x, int y, int width, int height) {
    clipRect_.intersect(util::RectangleNM(x + offsetX_, y + offsetY_, width, height));
    // Before the region exists, clipRect_ alone remembers the cut and createDC applies it later;
    // afterwards both have to shrink together.
    if (regionMade_) clip_.intersectRect(x + offsetX_, y + offsetY_, width, height);
}

void GraphicsI::clipExclude(int x, int y, int width, int height) {
    // A hole cannot be expressed in the single clipRect_, so the region must exist first. A cut
    // made earlier would be wiped when createDC resets the region.
    createDC();
    GraphicsW::clipExclude(x, y, width, height);
}

void GraphicsI::clipRgn(const util::Region& region) {
    // Marks the region as made, so that a later createDC does not overwrite the one given here.
    // clipRect_ keeps its value and goes on limiting fillRect and drawImageShadow.
    createDC();
    GraphicsW::clipRgn(region);
}

util::Region* GraphicsI::getClipRgn() {
    createDC();
    return GraphicsW::getClipRgn();
}

util::RectangleNM GraphicsI::getClipBounds() {
    createDC();
    return GraphicsW::getClipBounds();
}

Graphics* GraphicsI::create() {
    // An existing FancyHelper is shared, so settings changed through one surface show in the
    // other; if there is none yet, each surface makes its own.
    auto* copy = new GraphicsI(*target_, helper_);
    // Without a region there is nothing to copy: the new surface builds its own from the clipRect_
    // assigned below. Region and flag go together, or the copy's createDC could discard cuts
    // already made.
    if (regionMade_) {
        lang::assignRef(copy->dc_, dc_);
        copy->clip_ = clip_;
        copy->regionMade_ = true;
    }
    copy->offsetX_ = offsetX_;
    copy->offsetY_ = offsetY_;
    copy->clipRect_ = clipRect_;
    return copy;
}

void GraphicsI::fillRect(int x, int y, int width, int height) {
    const uint32_t argb = getFancyHelper()->getPixelValue(color_.getRed(), color_.getGreen(), color_.getBlue());
    // Cut to the one clip rectangle, so this fill works without a region and also covers parts
    // that clipExclude took out.
    const util::RectangleNM area =
        util::RectangleNM(x + offsetX_, y + offsetY_, width, height).intersection(clipRect_);
    lang::Lock lock(*target_, true);
    uint32_t* dst = target_->getImageBuffer();
    if (!dst || area.isEmpty()) return;
    FancyHelper::fillRect(dst, target_->getWidth(), target_->getHeight(), argb, area);
}

void GraphicsI::fillRectAlpha(int x, int y, int width, int height, uint32_t argb) {
    // Unlike fillRect, this fill goes through the region and therefore needs it built.
    createDC();
    lang::Lock lock(*target_, true);
    uint32_t* dst = target_->getImageBuffer();
    if (!dst) return;
    const util::RectangleNM area(x + offsetX_, y + offsetY_, width, height);
    for (const util::RectangleNM& r : rectanglesOf(clip_, area)) {
        FancyHelper::fillRectAlpha(dst, target_->getWidth(), target_->getHeight(), argb, r);
    }
}

FancyHelper* GraphicsI::getFancyHelper() {
    // Made on first need, which is why the constructor accepts null; the destructor releases it.
    if (!helper_) helper_ = new FancyHelper;
    return helper_;
}

void GraphicsI::beginDrawing() {
    createDC();
}

void GraphicsI::endDrawing() {}

Image* GraphicsI::getImage() {
    // No reference is added, so a caller that keeps the image beyond this surface's life has to
    // hold its own.
    return target_;
}

}  // namespace window
