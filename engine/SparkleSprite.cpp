/*
 * Steps a small state machine for fading and an orbit around a centre, both driven by nextFrame
 * while the sprite is visible. Once it has hidden itself, it stands still until other code shows
 * it again.
 */
#include "engine/SparkleSprite.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/FixedPoint.h"
#include "engine/RandomSource.h"

QW_DEFINE_CLASS(SparkleSprite)

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kFadeFrames = 20;

// A position from the orbit, kept where sums of positions stay in int.
int orbitCoordinate(int64_t centre, double offset, int half) {
    return static_cast<int>(std::clamp<int64_t>(centre + sprite::truncToInt(offset) - half,
                                                -sprite::Sprite::kCoordinateLimit,
                                                sprite::Sprite::kCoordinateLimit));
}

}  // namespace

SparkleSprite::SparkleSprite() {
    width_ = 1;
    height_ = 1;
}

SparkleSprite::~SparkleSprite() = default;

void SparkleSprite::updatePosition() {
    // Half the size is taken off to centre the sprite: centre 100, radius 50, angle 0 and width 11
    // give x 145.
    setPosition(orbitCoordinate(centreX_, std::cos(angle_) * radius_, width_ / 2),
                orbitCoordinate(centreY_, std::sin(angle_) * radius_, height_ / 2));
}

bool SparkleSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible_) {
        if (countdown_ > 0 && --countdown_ == 0) {
            if (getAlphaDestination() == 0) {
                setAlphaDestination(window::FancyHelper::kNeutral, kFadeFrames);
                countdown_ = kFadeFrames + sprite::truncToInt(kFadeFrames * sprite::effectFraction());
            } else {
                setAlphaDestination(0,
                                    kFadeFrames + sprite::truncToInt(kFadeFrames * sprite::effectFraction()));
            }
        }
        if (getAlpha() < 1 && countdown_ < 1) show(false);
        // The orbit rests only while the sprite is faded out and waiting for its countdown; it
        // goes on during a fade-out, when the countdown is 0.
        if (getAlphaDestination() != 0 || countdown_ == 0) {
            radius_ += radiusStep_;
            angle_ += angleStep_;
            // Wraps by one turn in the direction of travel, so -0.1 becomes about 6.18; the
            // position is unaffected.
            if (angle_ < 0 && angleStep_ < 0) angle_ += kTwoPi;
            if (angle_ > kTwoPi && angleStep_ > 0) angle_ -= kTwoPi;
            updatePosition();
        }
    }
    return AnimateSprite::nextFrame(frame, changed, region);
}

sprite::Sprite* SparkleSprite::copy() {
    auto* s = new SparkleSprite;
    // The orbit is not copied, so the copy's next visible step puts it on the centre unless
    // setOrbit is called first.
    s->centreX_ = centreX_;
    s->centreY_ = centreY_;
    AnimateSprite::copy(*s);
    return s;
}
