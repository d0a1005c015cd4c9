/*
 * Draws a one-colour rectangle in one of two ways: through the graphics' own alpha fill, or as a
 * checkerboard written into the target image's pixels. The constructor or init sets geometry and
 * colour; drawSprite picks the way, and drawStipple does its own clipping because it bypasses the
 * graphics calls.
 */
#include "engine/RectSprite.h"

#include <algorithm>

#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(RectSprite)

RectSprite::RectSprite(int width, int height, uint32_t colour, bool stipple)
    : colour_(colour), stipple_(stipple) {
    width_ = width;
    height_ = height;
}

bool RectSprite::init(window::ImageArray&, lang::IntArray& ints) {
    if (ints.length < 5) return false;
    x_ = recordCoordinate(ints, 0, 0);
    y_ = recordCoordinate(ints, 1, 0);
    width_ = recordCoordinate(ints, 2, 0);
    height_ = recordCoordinate(ints, 3, 0);
    colour_ = static_cast<uint32_t>(ints[4]);
    if (ints.length >= 6) show(ints[5] != 0);
    if (ints.length >= 7) stipple_ = ints[6] != 0;
    return true;
}

Sprite* RectSprite::copy() {
    auto* s = new RectSprite;
    Sprite::copy(*s);
    s->colour_ = colour_;
    s->stipple_ = stipple_;
    return s;
}

void RectSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_) return;
    if (stipple_) {
        drawStipple(g);
    } else {
        g.fillRectAlpha(x_, y_, width_, height_, colour_);
    }
}

void RectSprite::drawStipple(window::Graphics& g) {
    // The type test is what permits the cast below. Alpha only decides here whether to draw at
    // all; the pixels are then overwritten, not blended.
    if (!g.typeof("GraphicsI") || (colour_ >> 24) == 0) return;
    window::Image* image = static_cast<window::GraphicsI&>(g).getImage();
    if (!image) return;
    int originX = 0;
    int originY = 0;
    g.getOffset(originX, originY);
    lang::Lock lock(*image, true);
    uint32_t* pixels = image->getImageBuffer();
    if (!pixels) return;
    // The buffer width is in bytes at four per pixel, so this stride counts pixels.
    const int64_t stride = image->getImageBufferWidth() / 4;
    const int64_t imageWidth = std::min<int64_t>(image->getWidth(), stride);
    // Sums are taken in 64 bits so that extreme positions and sizes cannot overflow int.
    const int64_t left = int64_t{x_} + originX;
    const int64_t top = int64_t{y_} + originY;
    const int64_t px = std::max<int64_t>(left, 0);
    const int64_t py = std::max<int64_t>(top, 0);
    // Clips to the image: with left -3 and width_ 10, px is 0 and 7 columns remain. A rectangle
    // wholly outside gives zero or less, and the loops do not run.
    const int64_t width = std::min<int64_t>(left + width_, imageWidth) - px;
    const int64_t height = std::min<int64_t>(top + height_, image->getHeight()) - py;
    for (int64_t j = 0; j < height; ++j) {
        uint32_t* row = pixels + (py + j) * stride + px;
        for (int64_t i = (height - 1 - j) % 2; i < width; i += 2) row[i] = colour_;
    }
}

}  // namespace sprite
