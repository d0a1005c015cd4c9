/*
 * Moves a block in polar terms about its target: each frame turns the angle by one step, shortens
 * the radius and places the block from the two, until the target is cleared to -1, -1.
 */
#include "game/frontend/casino/MonteSprite.h"

#include <cmath>

QW_DEFINE_CLASS(MonteSprite)

namespace {

// Under this distance a block snaps onto its target.
constexpr double kSnapDistance = 4;
// The share of the distance a block keeps each frame.
constexpr double kClosing = 0.9;

}  // namespace

bool MonteSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible() && !DoneAnimating()) {
        const double dx = targetX - getX();
        const double dy = targetY - getY();
        // From 101 pixels out this gives 100, and the block lands 90 from the target. The snap
        // therefore comes below a true distance of 5.
        distance = std::sqrt(dx * dx + dy * dy) - 1;
        angle += direction ? angleStep : -angleStep;
        if (distance >= kSnapDistance) {
            setPosition(static_cast<int>(std::cos(angle) * distance * kClosing + targetX),
                        static_cast<int>(std::sin(angle) * distance * kClosing + targetY));
        } else {
            setPosition(static_cast<int>(targetX), static_cast<int>(targetY));
            distance = 0;
            targetX = -1;
            targetY = -1;
        }
    }
    return AnimateSprite::nextFrame(frame, changed, region);
}

sprite::Sprite* MonteSprite::copy() {
    auto* s = new MonteSprite;
    AnimateSprite::copy(*s);
    return s;
}
