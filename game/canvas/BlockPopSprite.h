#pragma once
// The effect shown where a block leaves the board: either the six-frame break of the block's colour
// from the pop strip, which hides the effect when it ends, or a particle burst that runs out by itself.
// The sprite has no picture of its own; it is one strip frame in size and draws its two parts.
//
// The pop strip holds 36 frames stacked vertically: frames 6c to 6c + 5 are the break of colour c.

#include "engine/AnimateSprite.h"
#include "engine/ParticleSprite.h"

class BlockPopSprite : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(BlockPopSprite)

public:
    static constexpr int kStripFrames = 36;
    static constexpr int kBreakFrames = 6;

    // A burst and no strip (class registry, copy).
    BlockPopSprite();
    // A burst and the strip; the size of one strip frame.
    explicit BlockPopSprite(window::Image* popStrip);
    ~BlockPopSprite() override;

    // The strip while it is visible, then the burst; nothing while the effect is hidden.
    void drawSprite(window::Graphics& g) override;
    // The burst, the strip, then the sprite itself; true when any of them changed.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    // Also its burst and its strip quiet.
    bool quiet() override;
    // The strip on the cell, the burst on its centre.
    void setPosition(int x, int y) override;
    // Widened by what the burst and the strip cover.
    util::RectangleNM& getBounding() override;
    // The strip's end notice ("showfalse") hides the effect. 0 always.
    bool action(window::Event* e) override;
    // A fresh burst, a copy of the strip, the type and the animation state.
    Sprite* copy() override;

    // The block code the next Pop breaks.
    void setType(int code) { type_ = code; }
    int getType() const { return type_; }
    // Plays the break of the stored code once, one frame per tick: colours and colour bombs their
    // colour's break, other blocks the third colour's; nothing for -1.
    void Pop();
    // A burst (colour scheme, count, brush, motion) in place of the strip.
    void reset(int scheme, int count, int brush, int motion);
    // A radial burst of the scheme's colour in place of the strip.
    void resetRadial(int scheme);

    sprite::ParticleSprite* getBurst() const { return burst_; }
    sprite::AnimateSprite* getStrip() const { return strip_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "BlockPopSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "BlockPopSprite"; }

private:
    static constexpr const char* kEndAction = "showfalse";
    static constexpr int kBurstSide = 100;

    void adoptStripSize();

    int type_ = -1;
    sprite::ParticleSprite* burst_;
    sprite::AnimateSprite* strip_ = nullptr;
};
