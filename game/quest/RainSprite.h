#pragma once
// Falling snow over a whole 800 x 600 screen: 300 flakes in three depth layers drifting down at 1, 2
// and 3 pixels a frame with a little sideways jitter, drawn additively so that they brighten what
// lies under them. The area map of the snowy area makes one while effects are switched on and shows
// and hides it with itself; while hidden it neither moves nor draws.

#include <vector>

#include "corelib/util/Random.h"
#include "engine/AnimateSprite.h"
#include "engine/MagnifySprite.h"

class RainSprite : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(RainSprite)

public:
    static constexpr int kFlakes = 300;
    static constexpr int kLayers = 3;
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    // No flakes: draws and moves nothing until setMasterImage.
    RainSprite() = default;
    ~RainSprite() override;

    // Makes the flakes: flake i of layer k = i mod 3 shows the picture name + (k + 1) at a random
    // place, at alpha 98 + 15k. The sprite becomes 800 x 600.
    void setMasterImage(const lang::String& name, bool snow);
    // While shown: the flakes, additively.
    void drawSprite(window::Graphics& g) override;
    // The animated sprite's step; then, while visible, the flakes fall and the whole sprite is marked.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // A rain sprite with this one's animated-sprite state and no flakes.
    Sprite* copy() override;

    int flakeCount() const { return static_cast<int>(flakes_.size()); }
    MagnifySprite& flake(int i) { return *flakes_[static_cast<size_t>(i)]; }
    int jitterPhase() const { return jitter_; }
    bool isSnow() const { return snow_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "RainSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "RainSprite"; }

    // Every random place and jitter comes from here.
    static util::Random m_RNG;

private:
    bool snow_ = false;
    int jitter_ = 0;
    std::vector<lang::Ref<MagnifySprite>> flakes_;
};
