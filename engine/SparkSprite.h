#pragma once
// Sparks sprayed from an emitter point inside the sprite's rectangle: single pixels with a small halo
// that fall under gravity and fade over 37 frames. While the emitting flag is set, two sparks start
// every frame; sparks already flying go on either way. The sparks live in a fixed ring of 128 slots, so
// a new spark may take the place of a live one.

#include <atomic>

#include "engine/Sprite.h"
#include "toolkit/Color.h"

namespace sprite {

struct Spark {
    // Added to every spark's velocity per frame.
    static double g_fGravityX;
    static double g_fGravityY;

    // Relative to the sprite.
    double x = 0, y = 0;
    double vx = 0, vy = 0;
    window::Color colour;
    // 255 when born, 0 when dead.
    int alpha = 0;
    int alphaStep = -7;

    // Starts the spark at x, y moving at speed in direction angle (radians).
    void spark(int x, int y, const window::Color& colour, double speed, double angle);
};

class SparkSprite : public Sprite {
    QW_DECLARE_CLASS(SparkSprite)

public:
    static constexpr int kSparks = 128;
    static constexpr int kColours = 5;
    // Red, green and blue of the spark colours.
    static const int gColors[kColours][3];

    // Position and size as the base makes them; speed 2, not emitting, no sparks.
    SparkSprite();
    SparkSprite(int x, int y, int w, int h);
    ~SparkSprite() override;

    // Numbers: x, y, width, height, set directly. Fewer than four: false, nothing changed.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // Each live spark as a pixel and its four neighbours, inside the rectangle only.
    void drawSprite(window::Graphics& g) override;
    // Moves and fades the sparks, then emits two while emitting.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // A spark sprite with the same speed and the base's fields; no sparks.
    Sprite* copy() override;

    // The emitter at x, y in the parent's coordinates; a speed below 0 keeps the speed.
    void setEmitter(int x, int y, double speed);
    // Starts one spark from the emitter in the next slot.
    void emitSpark();

    const Spark& spark(int i) const { return sparks_[i]; }
    double getSpeed() const { return speed_; }
    int getEmitterX() const { return emitterX_; }
    int getEmitterY() const { return emitterY_; }

    // Its owner switches the spray on and off, from the input thread as the pointer moves; the render
    // thread's step reads it.
    std::atomic<bool> emitting{false};

    bool typeof(const char* name) const override {
        return nameIs(name, "SparkSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "SparkSprite"; }

private:
    int emitterX_ = 0;
    int emitterY_ = 0;
    double speed_ = 2.0;
    int next_ = 0;
    Spark sparks_[kSparks];
};

}  // namespace sprite
