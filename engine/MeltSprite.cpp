/*
 * Breaks a picture into square tiles that fly apart in random directions, fall and fade until
 * their lives run out. resetImage fills the tile table; each nextFrame moves the tiles through
 * updateExtents, which also measures the area that getBounding reports; drawSprite then copies
 * every living tile from its place in the source picture. When no tile is left the sprite hides
 * itself.
 */
#include "engine/MeltSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corelib/util/Random.h"
#include "engine/FixedPoint.h"
#include "engine/ParticleSprite.h"
#include "engine/RandomSource.h"
#include "toolkit/Graphics.h"
#include "toolkit/ImagePairLock.h"

namespace sprite {

namespace {

// Tile fields are 16-bit.
constexpr int kMaxSide = INT16_MAX;

}  // namespace

MeltSprite::MeltSprite() {
    width_ = 1;
    height_ = 1;
}

MeltSprite::~MeltSprite() {
    lang::releaseAndClear(source_);
}

void MeltSprite::resetImage(window::Image* image) {
    util::Random random;
    lang::assignRef(source_, image);
    count_ = 0;
    const int w = image ? image->getWidth() : 0;
    const int h = image ? image->getHeight() : 0;
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide) {
        // The side that covers the picture with at most kMaxTiles tiles.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(w) * h / kMaxTiles)));
        // Part tiles at the right and bottom edges can raise the number above area divided by tile
        // area, so both loops also stop at kMaxTiles, which keeps the writes inside the table.
        for (int y = 0; y < h && count_ < kMaxTiles; y += side) {
            for (int x = 0; x < w && count_ < kMaxTiles; x += side) {
                MeltParticle& t = tiles_[count_++];
                t.alive = true;
                t.sourceX = static_cast<int16_t>(x);
                t.sourceY = static_cast<int16_t>(y);
                t.width = t.height = static_cast<int16_t>(side);
                // Positions are 16.16 fixed point, relative to the sprite's corner; each tile
                // starts exactly where it lies in the picture.
                t.x = x << 16;
                t.y = y << 16;
                t.life = static_cast<int16_t>(40 + effectInt(random, 14));
                t.step = 1;
                t.flags = kParticleDrag | kParticleGravity;
                const double speed = 1.5 + 5 * effectFraction();
                const double angle = 2 * std::numbers::pi * effectFraction();
                t.vx = toFixed(speed * std::cos(angle));
                t.vy = toFixed(speed * std::sin(angle));
                t.gx = 0;
                // At a fraction of 0.5 the pull is 0.025 * 3 = 0.075 of kFixedOne. It acts
                // downwards only, as gx is 0.
                t.gy = truncToInt((0.02 + 0.01 * effectFraction()) * kFixedOne * 3);
            }
        }
    }
    for (int i = count_; i < kMaxTiles; ++i) tiles_[i].alive = false;
    // Measures without moving, so getBounding is right before the first frame.
    updateExtents(false);
}

// Optionally moves the living tiles, then finds the box around those that remain; false when none
// do. A dead tile keeps its slot and is skipped from then on, so count_ does not shrink.
bool MeltSprite::updateExtents(bool move) {
    int right = -1000, bottom = -1000, left = 1000, top = 1000;
    bool any = false;
    for (int i = 0; i < count_; ++i) {
        MeltParticle& t = tiles_[i];
        if (!t.alive) continue;
        if (move) {
            const int life = moveParticle(t.x, t.y, t.vx, t.vy, t.gx, t.gy, t.flags, t.step, t.life);
            t.life = static_cast<int16_t>(std::max(life, -32768));
            if (life <= 0) {
                t.alive = false;
                continue;
            }
        }
        any = true;
        // The shift rounds down, also below zero: half a pixel left of the corner becomes -1, not
        // 0.
        const int tx = t.x >> 16;
        const int ty = t.y >> 16;
        right = std::max(right, tx + t.width);
        bottom = std::max(bottom, ty + t.height);
        left = std::min(left, tx);
        top = std::min(top, ty);
    }
    if (any) {
        right_ = right + 1;
        bottom_ = bottom + 1;
        left_ = left - 1;
        top_ = top - 1;
    } else {
        right_ = bottom_ = left_ = top_ = 1;
    }
    return any;
}

bool MeltSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible_) {
        // Added once before and once after the move, so that both the area the tiles leave and the
        // one they reach are covered.
        addToBounding();
        if (updateExtents(true)) {
            addToBounding();
        } else {
            show(false);
        }
    }
    return Sprite::nextFrame(frame, changed, region);
}

util::RectangleNM& MeltSprite::getBounding() {
    // For one tile of side 8 at the corner the extents run from -1 to 9, so the rectangle starts
    // at x_ - 3 and is 14 wide. The reference is to a member that the next call overwrites.
    bounding_ = util::RectangleNM(x_ + left_ - 2, y_ + top_ - 2, right_ - left_ + 4, bottom_ - top_ + 4);
    return bounding_;
}

Sprite* MeltSprite::copy() {
    auto* s = new MeltSprite;
    // Nothing here hands over the tiles or source_; the copy needs its own resetImage to melt a
    // picture.
    Sprite::copy(*s);
    return s;
}

void MeltSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_ || count_ <= 0 || !source_ || !g.typeof("GraphicsI")) return;
    auto& surface = static_cast<window::GraphicsI&>(g);
    window::Image* target = surface.getImage();
    if (!target) return;
    window::FancyHelper* blitter = surface.getFancyHelper();
    const util::RectangleNM clip = surface.getClipBounds();
    int offsetX = 0;
    int offsetY = 0;
    surface.getOffset(offsetX, offsetY);
    const int64_t originX = int64_t{offsetX} + x_;
    const int64_t originY = int64_t{offsetY} + y_;
    // Both images are locked before the buffer pointer is taken and stay so until the last tile is
    // drawn.
    window::ImagePairLock lock(source_, target);
    blitter->setImage(*source_);
    uint32_t* pixels = target->getImageBuffer();
    if (pixels && source_->valid()) {
        for (int i = 0; i < count_; ++i) {
            const MeltParticle& t = tiles_[i];
            if (!t.alive) continue;
            // Full strength down to a life of 64, then a linear fade: 63 gives 126, 30 gives 60.
            const int opacity = t.life > 63 ? 128 : 2 * t.life;
            blitter->setColorBalance(opacity, blitter->getRedBalance(), blitter->getGreenBalance(),
                                     blitter->getBlueBalance());
            const util::RectangleNM square(t.sourceX, t.sourceY, t.width, t.height);
            blitter->draw(pixels, target->getImageBufferWidth(), target->getWidth(), target->getHeight(),
                          clampToInt(originX + (t.x >> 16)), clampToInt(originY + (t.y >> 16)), clip, &square,
                          false);
        }
    }
    // The blitter belongs to the surface, so the last tile's opacity must not carry over to
    // whatever is drawn next.
    blitter->resetParameters();
}

}  // namespace sprite
