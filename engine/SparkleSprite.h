#pragma once
// An animated sprite that circles a centre and twinkles: when its countdown runs out it fades in if it
// was faded out (and counts down again for 20 to 39 frames) or fades out if it was shown; faded out with
// no countdown left it hides itself. Its data-file record is the animated sprite's; the orbit and the
// countdown are set in code; until then it stands at its centre, 1, 1 at construction.

#include "engine/AnimateSprite.h"

class SparkleSprite : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(SparkleSprite)

public:
    // 1 x 1, centre 1, 1, no orbit, no countdown.
    SparkleSprite();
    ~SparkleSprite() override;

    // Twinkle, orbit, then the animated sprite's step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // A new SparkleSprite with the same centre and no countdown, then the animated sprite's copy.
    sprite::Sprite* copy() override;

    // Places the sprite's middle on the orbit: the centre plus radius in direction angle.
    void updatePosition();

    void setCentre(int x, int y) {
        centreX_ = x;
        centreY_ = y;
    }
    // The orbit now and its change per frame.
    void setOrbit(double angle, double radius, double angleStep, double radiusStep) {
        angle_ = angle;
        radius_ = radius;
        angleStep_ = angleStep;
        radiusStep_ = radiusStep;
    }
    // Frames to the next twinkle change; 0 stops twinkling.
    void setCountdown(int frames) { countdown_ = frames; }
    int getCountdown() const { return countdown_; }
    double getAngle() const { return angle_; }
    double getRadius() const { return radius_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "SparkleSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "SparkleSprite"; }

private:
    int centreX_ = 1;
    int centreY_ = 1;
    int countdown_ = 0;
    double angle_ = 0.0;
    double radius_ = 0.0;
    double radiusStep_ = 0.0;
    double angleStep_ = 0.0;
};
