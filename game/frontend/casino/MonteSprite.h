#pragma once
// A block of the casino's monte game: an animated sprite that, given a target point, spirals into it,
// turning round the target while it closes in on it, and snaps home once it is near.

#include "engine/AnimateSprite.h"

class MonteSprite : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(MonteSprite)

public:
    MonteSprite() = default;

    // One spiral step while visible and given a target, then the animated sprite's own step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // A new MonteSprite with the animated-sprite state: at rest, without a target.
    Sprite* copy() override;

    // True when the sprite has no target.
    bool DoneAnimating() const { return targetX == -1 && targetY == -1; }

    // Set by the casino for each swap.
    double targetX = -1;
    double targetY = -1;
    // The last distance to the target less 1.
    double distance = 0;
    // True when the angle grows each frame.
    bool direction = false;
    double angle = 0;      // radians
    double angleStep = 0;  // radians per frame

    bool typeof(const char* name) const override {
        return nameIs(name, "MonteSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "MonteSprite"; }
};
