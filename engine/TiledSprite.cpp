/*
 * Covers a rectangle with a repeated image, or with a flat colour when there is none. Tile
 * positions count from the sprite's own x, y, and drawTiles works on a derived Graphics narrowed
 * to the rectangle, clip and exclude, so tiles at the edges are cut. Image, colour, gap and offset
 * leave the covered area alone and mark it once; setSize marks it before and after.
 */
#include "engine/TiledSprite.h"

#include <algorithm>

#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(TiledSprite)

namespace {

// The first k >= 0 whose tile, at offset + k * step and extent long, reaches past visibleStart.
int64_t firstVisibleTile(int64_t visibleStart, int64_t offset, int64_t extent, int64_t step) {
    // With start 25, offset 0, extent 10 and step 12, hidden is 15 and the result 15 / 12 + 1 = 2:
    // tile 1 ends at 22, tile 2 covers 24 to 34. A hidden of exactly 0 means tile 0 ends at the
    // start, so 1 follows.
    const int64_t hidden = visibleStart - extent - offset;
    if (hidden < 0) return 0;
    return hidden / step + 1;
}

}  // namespace

TiledSprite::TiledSprite(int width, int height, window::Image* image, int offsetX, int offsetY, int gapX,
                         int gapY)
    : offsetX_(offsetX), offsetY_(offsetY), gapX_(gapX), gapY_(gapY) {
    width_ = width;
    height_ = height;
    // This class's setImage keeps the size just set, where the base's would take the image's.
    setImage(image);
}

bool TiledSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    const bool tiled = images.length >= 1;
    // Without an image the record starts with the colour.
    const int first = tiled ? 0 : 3;
    if (ints.length < first + 4) return false;
    if (tiled) {
        setImage(images.get(0));
    } else {
        colour_ = window::Color(ints[0], ints[1], ints[2]);
    }
    setPosition(recordCoordinate(ints, first, 0), recordCoordinate(ints, first + 1, 0));
    width_ = recordCoordinate(ints, first + 2, 0);
    height_ = recordCoordinate(ints, first + 3, 0);
    // Offsets and gaps count only as complete pairs: with an image, a fifth number alone is
    // ignored.
    if (ints.length >= first + 6) {
        offsetX_ = recordCoordinate(ints, first + 4, 0);
        offsetY_ = recordCoordinate(ints, first + 5, 0);
    }
    if (ints.length >= first + 8) {
        gapX_ = recordCoordinate(ints, first + 6, 0);
        gapY_ = recordCoordinate(ints, first + 7, 0);
    }
    return true;
}

void TiledSprite::setImage(window::Image* image) {
    addToBounding();
    lang::assignRef(image_, image);
}

void TiledSprite::setColor(const window::Color& colour) {
    addToBounding();
    colour_ = colour;
}

void TiledSprite::setGap(int gapX, int gapY) {
    addToBounding();
    gapX_ = gapX;
    gapY_ = gapY;
}

void TiledSprite::setOffset(int offsetX, int offsetY) {
    addToBounding();
    offsetX_ = offsetX;
    offsetY_ = offsetY;
}

void TiledSprite::setSize(int width, int height) {
    addToBounding();
    width_ = width;
    height_ = height;
    addToBounding();
}

Sprite* TiledSprite::copy() {
    auto* s = new TiledSprite;
    copy(*s);
    return s;
}

void TiledSprite::copy(TiledSprite& target) {
    Sprite::copy(target);
    target.colour_ = colour_;
    target.offsetX_ = offsetX_;
    target.offsetY_ = offsetY_;
    target.gapX_ = gapX_;
    target.gapY_ = gapY_;
}

void TiledSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_) return;
    if (image_) {
        drawTiles(g);
        return;
    }
    util::RectangleNM area(x_, y_, width_, height_);
    if (clip_) area.intersect(*clip_);
    g.setColor(colour_);
    g.fillRect(area.x, area.y, area.width, area.height);
}

void TiledSprite::drawTiles(window::Graphics& g) {
    const int64_t tileWidth = image_->getWidth();
    const int64_t tileHeight = image_->getHeight();
    const int64_t stepX = tileWidth + gapX_;
    const int64_t stepY = tileHeight + gapY_;
    // Without a positive step the loops below would never reach their end.
    if (tileWidth <= 0 || tileHeight <= 0 || stepX <= 0 || stepY <= 0) return;
    // A separate Graphics keeps the narrowed clip from affecting what is later drawn through g.
    lang::Ref<window::Graphics> area = lang::Ref<window::Graphics>::adopt(g.create());
    area->clipRect(x_, y_, width_, height_);
    if (clip_) area->clipRect(clip_->x, clip_->y, clip_->width, clip_->height);
    if (exclude_) area->clipExclude(exclude_->x, exclude_->y, exclude_->width, exclude_->height);
    // Only the tiles that meet the clip are visited, so a small tile over a huge area still ends soon.
    const util::RectangleNM visible = area->getClipBounds();
    int originX = 0;
    int originY = 0;
    area->getOffset(originX, originY);
    if (visible.width > 0 && visible.height > 0) {
        // Turns the clip into distances from the sprite's corner: clip x 130, origin 20 and x_ 50
        // give left 60. With clip width 40 and width_ 200, right is 100.
        const int64_t left = int64_t{visible.x} - originX - x_;
        const int64_t top = int64_t{visible.y} - originY - y_;
        const int64_t right = std::min<int64_t>(width_, left + visible.width);
        const int64_t bottom = std::min<int64_t>(height_, top + visible.height);
        const int64_t firstRow = firstVisibleTile(top, offsetY_, tileHeight, stepY);
        // For left 60, tile width 16, gap 4 and offset 0, the first tile is 3, so columns start at
        // 60 and 80. Tile numbers never go below 0, so a positive offset leaves the strip before
        // it bare.
        for (int64_t tx = offsetX_ + firstVisibleTile(left, offsetX_, tileWidth, stepX) * stepX; tx < right;
             tx += stepX) {
            for (int64_t ty = offsetY_ + firstRow * stepY; ty < bottom; ty += stepY) {
                drawImageAt(*area, *image_, static_cast<int>(x_ + tx), static_cast<int>(y_ + ty));
            }
        }
    }
    area->dispose();
}

}  // namespace sprite
