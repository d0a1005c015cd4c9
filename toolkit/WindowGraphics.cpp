/*
 * Passes each drawing call to GraphicsW and then records in the WindowImage which pixels may have
 * changed. The drawing comes first, so damage taken by another thread never announces pixels that
 * are still to be drawn. Calls with simple bounds report a rectangle; the others report the whole
 * clip region, which may be too large but misses nothing inside the clip.
 */
#include "toolkit/WindowGraphics.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace window {

WindowGraphics::WindowGraphics(WindowImage* target) : GraphicsW(target), image_(target) {
}

// The clip region is in image coordinates while callers pass surface coordinates, hence the
// offset. With offset 10, a rectangle at x 5 is noted at 15. getClipRgn hands over a region that
// must be freed here.
void WindowGraphics::touched(int x, int y, int width, int height) {
    if (!image_ || width <= 0 || height <= 0) return;
    std::unique_ptr<util::Region> area(getClipRgn());
    if (!area) return;
    area->intersectRect(x + offsetX_, y + offsetY_, width, height);
    image_->addDamage(*area);
}

void WindowGraphics::touched() {
    if (!image_) return;
    std::unique_ptr<util::Region> area(getClipRgn());
    if (area) image_->addDamage(*area);
}

bool WindowGraphics::drawImage(Image& image, int x, int y) {
    const bool drawn = GraphicsW::drawImage(image, x, y);
    // An image that was not drawn leaves no damage.
    if (drawn) touched(x, y, image.getWidth(), image.getHeight());
    return drawn;
}

// Shapes are anti-aliased: their edge pixels may lie one pixel outside their bounds.
void WindowGraphics::fillOval(int x, int y, int width, int height) {
    GraphicsW::fillOval(x, y, width, height);
    touched(x - 1, y - 1, width + 2, height + 2);
}

void WindowGraphics::fillRect(int x, int y, int width, int height) {
    GraphicsW::fillRect(x, y, width, height);
    touched(x, y, width, height);
}

void WindowGraphics::fillRectAlpha(int x, int y, int width, int height, uint32_t argb) {
    GraphicsW::fillRectAlpha(x, y, width, height, argb);
    touched(x, y, width, height);
}

void WindowGraphics::drawString(const lang::String& text, int x, int y) {
    GraphicsW::drawString(text, x, y);
    touched();
}

void WindowGraphics::drawBytes(const unsigned char* bytes, int offset, int length, int x, int y) {
    GraphicsW::drawBytes(bytes, offset, length, x, y);
    touched();
}

void WindowGraphics::drawLine(int x1, int y1, int x2, int y2) {
    GraphicsW::drawLine(x1, y1, x2, y2);
    // Covers both end points and one pixel around them: from x 10 to 14 that is 9 to 15, 7
    // columns, or 4 + 3. min and abs make the direction irrelevant.
    touched(std::min(x1, x2) - 1, std::min(y1, y2) - 1, std::abs(x2 - x1) + 3, std::abs(y2 - y1) + 3);
}

void WindowGraphics::drawPolygon(util::Polygon* polygon) {
    GraphicsW::drawPolygon(polygon);
    touched();
}

void WindowGraphics::fillPolygon(util::Polygon* polygon) {
    GraphicsW::fillPolygon(polygon);
    touched();
}

void WindowGraphics::drawTruncated(const lang::String& text, const util::RectangleNM& rect) {
    GraphicsW::drawTruncated(text, rect);
    touched();
}

void WindowGraphics::drawBezier(const tagPOINT* points, int count, int x, int y, int scale) {
    GraphicsW::drawBezier(points, count, x, y, scale);
    touched();
}

void WindowGraphics::fillBezier(const tagPOINT* points, int count, int scale) {
    GraphicsW::fillBezier(points, count, scale);
    touched();
}

Graphics* WindowGraphics::create() {
    auto* derived = new WindowGraphics(image_);
    // The offset has to be carried over, or the new surface would draw and note damage elsewhere.
    derived->setOffset(offsetX_, offsetY_);
    return derived;
}

}  // namespace window
