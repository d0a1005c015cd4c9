/*
 * Simulates short-lived points in a ring of slots and plots them straight into the target as
 * pixels. nextFrame moves and fades the live ones before it emits new ones, so a fresh spark is
 * first drawn at the emitter with full alpha. An alpha above 0 is what marks a slot as live, for
 * both stepping and drawing.
 */
#include "engine/SparkSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FixedPoint.h"
#include "engine/RandomSource.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(SparkSprite)

double Spark::g_fGravityX = 0.0;
// Positive is downwards: after 10 frames a spark has gained 1.5 pixels per frame.
double Spark::g_fGravityY = 0.15;

const int SparkSprite::gColors[kColours][3] = {
    {255, 255, 255}, {255, 255, 64}, {255, 32, 32}, {255, 255, 128}, {255, 255, 192}};

namespace {

// Beyond this a spark is on no surface, and its pixel would not fit an int.
constexpr double kFarAway = 1e9;

}  // namespace

void Spark::spark(int atX, int atY, const window::Color& c, double speed, double angle) {
    x = atX;
    y = atY;
    vx = speed * std::cos(angle);
    vy = speed * std::sin(angle);
    colour = c;
    alpha = 255;
    alphaStep = -7;
}

SparkSprite::SparkSprite() = default;

SparkSprite::SparkSprite(int x, int y, int w, int h) {
    x_ = x;
    y_ = y;
    width_ = w;
    height_ = h;
}

SparkSprite::~SparkSprite() = default;

bool SparkSprite::init(window::ImageArray&, lang::IntArray& ints) {
    if (ints.length < 4) return false;
    x_ = recordCoordinate(ints, 0, 0);
    y_ = recordCoordinate(ints, 1, 0);
    width_ = std::max(recordCoordinate(ints, 2, 0), 0);
    height_ = std::max(recordCoordinate(ints, 3, 0), 0);
    return true;
}

void SparkSprite::setEmitter(int x, int y, double speed) {
    // Stored relative to the sprite, so the emitter moves along with it: x 130 on a sprite at 100
    // gives 30.
    emitterX_ = static_cast<int>(int64_t{x} - x_);
    emitterY_ = static_cast<int>(int64_t{y} - y_);
    if (speed >= 0) speed_ = speed;
}

void SparkSprite::emitSpark() {
    // Degrees taken as quarter turns: still a random direction.
    const double angle = static_cast<float>(effectFraction() * 360) * std::numbers::pi / 2;
    // A fraction of 0.7 gives 3.5 and so colour 3; the clamp keeps a fraction of 1 inside the
    // table.
    const int* rgb = gColors[std::clamp(truncToInt(kColours * effectFraction()), 0, kColours - 1)];
    sparks_[next_].spark(emitterX_, emitterY_, window::Color(rgb[0], rgb[1], rgb[2]), speed_, angle);
    next_ = (next_ + 1) % kSparks;
}

bool SparkSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible_) {
        bool any = false;
        for (Spark& s : sparks_) {
            if (s.alpha <= 0) continue;
            // Noted before fading, so the frame in which the last spark dies still marks the
            // rectangle and its pixels get repainted.
            any = true;
            s.x += s.vx;
            s.y += s.vy;
            s.vx += Spark::g_fGravityX;
            s.vy += Spark::g_fGravityY;
            // From 255 in steps of 7 a spark reaches 3 after 36 frames; the next step would give
            // -4 and is held at 0.
            s.alpha = std::max(s.alpha + s.alphaStep, 0);
        }
        if (any) addToBounding();
        if (emitting) {
            emitSpark();
            emitSpark();
        }
    }
    return Sprite::nextFrame(frame, changed, region);
}

void SparkSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_) return;
    for (const Spark& s : sparks_) {
        if (s.alpha <= 0) continue;
        // Written as a negated test so that NaN is skipped too.
        if (!(std::abs(s.x) < kFarAway && std::abs(s.y) < kFarAway)) continue;
        const int px = static_cast<int>(s.x + 0.5);
        const int py = static_cast<int>(s.y + 0.5);
        const uint32_t rgb = s.colour.getValue() & 0xFFFFFF;
        auto put = [&](int cx, int cy, uint32_t argb) {
            if (cx >= 0 && cx < width_ && cy >= 0 && cy < height_) g.setPixel(x_ + cx, y_ + cy, argb);
        };
        put(px, py, static_cast<uint32_t>(s.alpha) << 24 | rgb);
        // The neighbours are 128 weaker than the centre: 72 when it is 200, and 0 from 128 down.
        const uint32_t halo = static_cast<uint32_t>(std::max(0, s.alpha - 128)) << 24 | rgb;
        if (static_cast<int32_t>(halo) > 0) {
            put(px - 1, py, halo);
            put(px + 1, py, halo);
            put(px, py - 1, halo);
            put(px, py + 1, halo);
        }
    }
}

Sprite* SparkSprite::copy() {
    auto* s = new SparkSprite;
    // The emitter is not carried over and stays at 0, 0 until setEmitter is called on the copy.
    s->speed_ = speed_;
    Sprite::copy(*s);
    return s;
}

}  // namespace sprite
