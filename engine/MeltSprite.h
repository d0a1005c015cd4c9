#pragma once
// Shatters a picture into at most 4000 square tiles that start where they lie in the picture, then fly
// apart, fall and fade; the sprite hides itself when the last tile dies. Tiles are blended by the
// surface's blitter and drawn only onto an image surface. The tiles live in a fixed array inside the
// sprite, so a running melt never allocates. Made in code only; not registered by name.

#include <cstdint>

#include "engine/Sprite.h"

namespace sprite {

struct MeltParticle {
    int16_t life;
    // The tile's square in the source picture.
    int16_t sourceX, sourceY, width, height;
    uint8_t step;
    // The motion bits of a particle (ParticleFlags).
    uint8_t flags;
    bool alive;
    // 16.16, relative to the sprite's position.
    int x, y;
    int vx, vy;
    int gx, gy;
};

class MeltSprite : public Sprite {
public:
    static constexpr int kMaxTiles = 4000;

    // 1 x 1, no source, no tiles.
    MeltSprite();
    ~MeltSprite() override;

    // Blends the live tiles onto an image surface; other surfaces show nothing.
    void drawSprite(window::Graphics& g) override;
    // Moves the tiles and hides the sprite once none lives.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // The live tiles' box around the position, widened by 2 on every side.
    util::RectangleNM& getBounding() override;
    // An empty melt sprite with this one's position.
    Sprite* copy() override;

    // Shatters image, which the sprite holds from now on; the caller places the sprite where the picture
    // is shown and shows it. A picture wider or taller than a tile field can hold (32767) gives no tiles.
    void resetImage(window::Image* image);
    // With move, advances every live tile one frame; then recomputes the extents. True when a tile lives.
    bool updateExtents(bool move);

    int getCount() const { return count_; }
    const MeltParticle& tile(int i) const { return tiles_[i]; }
    window::Image* getSource() const { return source_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "MeltSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "MeltSprite"; }

private:
    int right_ = 1;
    int bottom_ = 1;
    int left_ = 1;
    int top_ = 1;
    int count_ = 0;
    window::Image* source_ = nullptr;
    MeltParticle tiles_[kMaxTiles] = {};
};

}  // namespace sprite
