/*
 * Keeps a sprite's place, picture and visibility, and collects the screen area that its changes
 * make stale. Changes to position, visibility, picture or clip mark the bounding rectangle before
 * and after, so that both old and new areas are repainted. The marks gather in dirtyRect_, which
 * nextFrame hands to the caller and empties. Marking may happen on another thread, so dirtyRect_
 * is also the lock for itself and dirty_ tells whether there is anything to fetch.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cstdint>

#include "corelib/lang/Lock.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(Sprite)

std::atomic<uint64_t> Sprite::changes_{0};

Sprite::~Sprite() {
    lang::releaseAndClear(clip_);
    lang::releaseAndClear(exclude_);
    lang::releaseAndClear(image_);
    lang::releaseAndClear(fancy_);
}

bool Sprite::init(window::ImageArray& images, lang::IntArray& ints) {
    window::Image* picture = images.at(0);
    window::Image* mask = images.at(1);
    if (picture && mask) {
        // The mask goes into a clone, so that other users of the picture keep it unmasked.
        lang::Ref<window::Image> masked = lang::Ref<window::Image>::adopt(picture->clone());
        masked->setAlpha(*mask);
        setImage(masked.get());
    } else if (picture) {
        setImage(picture);
    }
    if (ints.length >= 2) setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    return true;
}

int Sprite::recordCoordinate(const lang::IntArray& ints, int i, int fallback) {
    return std::clamp(recordInt(ints, i, fallback), -kCoordinateLimit, kCoordinateLimit);
}

void Sprite::drawImageAt(window::Graphics& g, window::Image& image, int x, int y) {
    window::FancyHelper* helper = fancy_ ? g.getFancyHelper() : nullptr;
    if (!helper) {
        g.drawImage(image, x, y);
        return;
    }
    image.setHasAlpha(true);
    helper->setParameters(*fancy_);
    g.drawImage(image, x, y);
    // The helper belongs to g, so its settings are reset to keep them out of later drawing.
    helper->resetParameters();
}

void Sprite::drawSprite(window::Graphics& g) {
    if (!image_ || !drawnVisible_) return;
    if (!clip_ && !exclude_) {
        drawImageAt(g, *image_, x_, y_);
        return;
    }
    // The clips go on a copy of the graphics, so g's own clip stays as it was.
    lang::Ref<window::Graphics> clipped = lang::Ref<window::Graphics>::adopt(g.create());
    if (clip_) clipped->clipRect(clip_->x, clip_->y, clip_->width, clip_->height);
    if (exclude_) clipped->clipExclude(exclude_->x, exclude_->y, exclude_->width, exclude_->height);
    drawImageAt(*clipped, *image_, x_, y_);
    clipped->dispose();
}

bool Sprite::nextFrame(int, util::RectangleNM& changed, util::Region& region) {
    // Drawing uses this snapshot, so a show or hide between frame steps takes effect at the next
    // step, even when nothing is dirty.
    drawnVisible_ = visible_;
    if (!dirty_.load(std::memory_order_acquire)) return false;
    lang::Lock lock(dirtyRect_, true);
    // Cleared under the lock that addToBounding sets it under: a concurrent mark is either in the
    // rectangle taken here or leaves the flag set for the next frame.
    dirty_.store(false, std::memory_order_relaxed);
    region.addRect(&dirtyRect_);
    addToRect(changed, dirtyRect_);
    dirtyRect_ = util::RectangleNM(0, 0, 0, 0);
    return true;
}

void Sprite::setPosition(int x, int y) {
    if (x == x_ && y == y_) return;
    addToBounding();
    x_ = x;
    y_ = y;
    addToBounding();
    noteChange();
}

void Sprite::forcePosition(int x, int y) {
    // Marks nothing dirty, unlike setPosition; the caller has to see to the repaint.
    x_ = x;
    y_ = y;
    noteChange();
}

void Sprite::movePosition(int dx, int dy) {
    if (dx == 0 && dy == 0) return;
    addToBounding();
    x_ += dx;
    y_ += dy;
    addToBounding();
    noteChange();
}

void Sprite::show(bool on) {
    if (visible_ == on) return;
    // Marking does nothing while the sprite is invisible, so this call counts when hiding and the
    // one after the change counts when showing.
    addToBounding();
    visible_ = on;
    addToBounding();
    noteChange();
}

bool Sprite::hittest(int x, int y) {
    // Tests the rectangle stored by the last getBounding call, not a fresh one. Right and bottom
    // edges are outside: x 10 with width 5 covers 10 to 14.
    const util::RectangleNM& b = bounding_;
    return b.x <= x && x < int64_t{b.x} + b.width && b.y <= y && y < int64_t{b.y} + b.height;
}

util::RectangleNM& Sprite::getBounding() {
    // A width or height of -1 means no size yet and gives an empty rectangle at the position.
    if (width_ != -1 && height_ != -1) {
        bounding_ = util::RectangleNM(x_, y_, width_, height_);
        if (clip_) bounding_.intersect(*clip_);
    } else {
        bounding_ = util::RectangleNM(x_, y_, 0, 0);
    }
    return bounding_;
}

void Sprite::setScale(int scale) {
    addToBounding();
    scale_ = scale;
    addToBounding();
}

Sprite* Sprite::copy() {
    auto* s = new Sprite;
    copy(*s);
    return s;
}

// Copies r into *field, making the rectangle when there is none; null removes it.
static void storeRectangle(util::RectangleNM*& field, const util::RectangleNM* r) {
    if (!r) {
        lang::releaseAndClear(field);
    } else if (field) {
        *field = *r;
    } else {
        // The sprite gets a rectangle of its own, so changing the caller's later has no effect on
        // it.
        field = new util::RectangleNM(*r);
    }
}

void Sprite::copy(Sprite& target) {
    target.drawnVisible_ = drawnVisible_;
    target.visible_ = visible_;
    target.width_ = width_;
    target.height_ = height_;
    target.x_ = x_;
    target.y_ = y_;
    // The picture is shared, while the two rectangles below are duplicated. The settings in fancy_
    // and the scale are not copied.
    lang::assignRef(target.image_, image_);
    storeRectangle(target.clip_, clip_);
    storeRectangle(target.exclude_, exclude_);
    noteChange();
}

void Sprite::setClip(util::RectangleNM* r) {
    addToBounding();
    storeRectangle(clip_, r);
    addToBounding();
}

util::RectangleNM* Sprite::getClip() {
    // The caller gets a reference of its own and must release it.
    if (clip_) clip_->addRef();
    return clip_;
}

void Sprite::setExclude(util::RectangleNM* r) { storeRectangle(exclude_, r); }

bool Sprite::preloadImage(window::Component&) { return true; }

void Sprite::waitForImage(window::Component&) {}

void Sprite::setImage(window::Image* image) {
    addToBounding();
    // A null image removes the picture but keeps the last size, so the bounding rectangle does not
    // shrink.
    if (image) {
        width_ = image->getWidth();
        height_ = image->getHeight();
    }
    lang::assignRef(image_, image);
    addToBounding();
}

int Sprite::alphaAt(window::Image& image, int64_t x, int64_t y) {
    // The buffer width is in bytes and a pixel takes 4. With a stride of 64 pixels, x 3 and y 2
    // read index 131. Callers here lock the image first, so that the buffer stays put while it is
    // read.
    const int stride = image.getImageBufferWidth() / 4;
    const int width = image.getWidth() < stride ? image.getWidth() : stride;
    if (x < 0 || y < 0 || x >= width || y >= image.getHeight()) return -1;
    const uint32_t* pixels = image.getImageBuffer();
    if (!pixels) return -1;
    return static_cast<int>(pixels[static_cast<size_t>(y) * static_cast<size_t>(stride) + static_cast<size_t>(x)] >>
                            24);
}

bool Sprite::findOpaquePixel(int& x, int& y, char side, int alpha) {
    if (!image_) return false;
    lang::Lock lock(*image_, true);
    // Searches one column (T from the top, B from the bottom) or one row (L, R) through the given
    // point. Only the coordinate along the scan is changed, and only on success.
    const int64_t lx = int64_t{x} - getX();
    const int64_t ly = int64_t{y} - getY();
    const bool column = side == 'T' || side == 'B';
    if (!column && side != 'L' && side != 'R') return false;
    // alphaAt answers -1 for every pixel when the scan line lies outside the image or there are no
    // pixels, so such a scan finds nothing.
    const int length = column ? image_->getHeight() : image_->getWidth();
    const bool backwards = side == 'B' || side == 'R';
    for (int i = 0; i < length; ++i) {
        // With length 20, a backward scan starts at 19; a hit at 17 on a sprite at 50 returns 67.
        const int along = backwards ? length - 1 - i : i;
        const int a = column ? alphaAt(*image_, lx, along) : alphaAt(*image_, along, ly);
        // The test for -1 keeps pixels outside the image from matching when the wanted alpha is 0
        // or less.
        if (a < 0 || a < alpha) continue;
        if (column) {
            y = along + getY();
        } else {
            x = along + getX();
        }
        return true;
    }
    return false;
}

bool Sprite::hittestImage(int x, int y) {
    if (!image_) return hittest(x, y);
    lang::Lock lock(*image_, true);
    return alphaAt(*image_, int64_t{x} - getX(), int64_t{y} - getY()) > 0;
}

window::FancyHelper* Sprite::getFancy() {
    // Created on first use, even by getAlpha; from then on drawImageAt draws with these settings.
    if (!fancy_) {
        fancy_ = new window::FancyHelper;
        noteChange();
    }
    return fancy_;
}

void Sprite::setColorBalance(int alpha, int red, int green, int blue) {
    if (getFancy()->setColorBalance(alpha, red, green, blue)) addToBounding();
}

bool Sprite::setShadowOffset(int dx, int dy, bool on) {
    getFancy()->setShadowOffset(dx, dy, on);
    return true;
}

int Sprite::getAlpha() { return getFancy()->getOpacity(); }

void Sprite::unloadImage() {
    // The image object and the size stay, so reloadImage can bring the pixels back in place.
    if (image_) image_->flush();
}

void Sprite::reloadImage() {
    if (image_) image_->reload();
}

void Sprite::addToRect(util::RectangleNM& dst, const util::RectangleNM& src) {
    if (src.width <= 0 || src.height <= 0) return;
    // An empty target is replaced instead of joined, because a union with 0, 0 could stretch the
    // area to the origin.
    if (dst.width != 0 && dst.height != 0) {
        dst.add(src);
    } else {
        dst = src;
    }
}

void Sprite::addToBounding() {
    if (!visible_) return;
    util::RectangleNM& b = getBounding();
    // Areas wholly left of or above the origin are dropped: x -30 with width 20 ends at -10.
    // Calling getBounding also refreshes the rectangle that hittest reads.
    if (b.width > 0 && int64_t{b.x} + b.width >= 0 && int64_t{b.y} + b.height >= 0) addToBounding(b);
}

void Sprite::addToBounding(util::RectangleNM& r) {
    lang::Lock lock(dirtyRect_, true);
    if (dirtyRect_.width == 0) {
        dirtyRect_ = r;
    } else {
        addToRect(dirtyRect_, r);
    }
    dirty_.store(true, std::memory_order_release);
    noteChange();
}

}  // namespace sprite
