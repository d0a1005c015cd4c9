#pragma once
// Bursts of up to 200 small glowing particles that fly out from the sprite's position, slow down, swirl
// or fall and fade as their lives run out: random bursts (reset) and seven preset radial fireworks
// (resetRadial). They are painted straight into the pixels of an image surface with one of four 8 x 8
// brushes, dimmed pixel by pixel at random so that they sparkle; other surfaces show nothing.
//
// The particles live in a fixed array inside the sprite: starting a burst never allocates. Made in code
// only; the class is not registered by name.

#include <array>
#include <cstdint>

#include "engine/Sprite.h"

namespace sprite {

// Motion bits of a particle (and of a melt tile).
enum ParticleFlags : int16_t {
    kParticleDrag = 1,       // velocity x 0.95 per frame
    kParticleSwirl = 2,      // turns one way (wins over kParticleSwirlBack)
    kParticleGravity = 4,    // adds gx, gy to the velocity
    kParticleSwirlBack = 8,  // turns the other way
};

struct Particle {
    int16_t life;
    // Subtracted from life every frame; it also strengthens the swirl.
    int16_t step;
    int16_t flags;
    // Only red, green and blue are painted.
    uint32_t colour;
    // 16.16, relative to the sprite's position.
    int x, y;
    int vx, vy;
    int gx, gy;
    bool alive;

    // One frame of motion; the particle dies when its life runs out.
    void update();
};

// The motion of one frame that particles and melt tiles share; returns the life left.
int moveParticle(int& x, int& y, int& vx, int& vy, int gx, int gy, int flags, int step, int life);

class ParticleSprite : public Sprite {
public:
    static constexpr int kMaxParticles = 200;
    static constexpr int kBrushes = 4;
    static constexpr int kBrushSide = 8;
    static constexpr int kShiftTableSize = 53;

    using Brush = std::array<int, kBrushSide * kBrushSide>;
    // Brushes 0 disc, 1 square, 2 diagonal cross, 3 plus-shaped star; row after row, offsets -4 to 3.
    // Fixed at compile time and shared by every particle sprite.
    static const std::array<Brush, kBrushes> g_PixelArray;

    // Empty, 1 x 1, with a shift table of its own drawn at random. The numbers are not used.
    ParticleSprite(int, int);
    // Empty, its shift table all 0; copy gives it the original's.
    ParticleSprite();
    ~ParticleSprite() override;

    void drawSprite(window::Graphics& g) override;
    // Moves the particles and hides the sprite once none lives.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    // Also hidden: a shown burst moves on every tick.
    bool quiet() override { return !visible_ && Sprite::quiet(); }
    // The live particles' box around the position, widened by 2 on every side.
    util::RectangleNM& getBounding() override;
    // An empty particle sprite with this one's position and drawing parameters.
    Sprite* copy() override;

    // A random burst of count particles (at most 200) of colourType with brush brush (0 to 3) and motion
    // flags (10 picks swirl one way or the other per particle). Ignored while the sprite is visible with
    // more particles than count.
    void reset(int colourType, int count, int brush, int flags);
    // Preset firework pattern 1 to 7 in colourType's colour; other patterns start nothing.
    void resetRadial(int colourType, int pattern);
    // Moves every live particle one frame and recomputes the extents; true when one lives.
    bool updateExtents();

    int getCount() const { return count_; }
    int getBrush() const { return brush_; }
    const Particle& particle(int i) const { return particles_[i]; }

    bool typeof(const char* name) const override {
        return nameIs(name, "ParticleSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "ParticleSprite"; }

private:
    int left_ = 1;
    int top_ = 1;
    int right_ = 1;
    int bottom_ = 1;
    int count_ = 0;
    int brush_ = 0;
    // Right shifts of 0 to 2 that dim brush pixels at random. Written only while the sprite is made,
    // so the main thread's painting reads it while other threads make more sprites.
    int shifts_[kShiftTableSize] = {};
    Particle particles_[kMaxParticles] = {};
};

}  // namespace sprite
