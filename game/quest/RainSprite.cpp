/*
 * Fills the screen with flakes and moves them a step each frame. setMasterImage has to run first:
 * it builds the flakes that nextFrame moves and drawSprite paints; with none, drawSprite returns
 * at once and nextFrame does the base step alone. Positions live in the flakes, while jitter_
 * carries over which half may shift sideways next.
 */
#include "game/quest/RainSprite.h"

#include "toolkit/FancyHelper.h"
#include "toolkit/Graphics.h"

QW_DEFINE_CLASS(RainSprite)

util::Random RainSprite::m_RNG;

RainSprite::~RainSprite() = default;

void RainSprite::setMasterImage(const lang::String& name, bool snow) {
    snow_ = snow;
    flakes_.clear();
    // One picture per layer, shared by its flakes.
    lang::Ref<window::Image> layers[kLayers];
    for (int k = 0; k < kLayers; ++k)
        layers[k] = lang::Ref<window::Image>::adopt(new window::Image(name + (k + 1)));
    for (int i = 0; i < kFlakes; ++i) {
        const int k = i % kLayers;
        lang::Ref<MagnifySprite> flake = lang::Ref<MagnifySprite>::adopt(new MagnifySprite);
        flake->setImage(layers[k].get(), 1, 1);
        const int y = m_RNG.getInt(kScreenHeight);
        const int x = m_RNG.getInt(kScreenWidth);
        flake->setPosition(x, y);
        // The first value rises with the layer, 98, 113 and 128 for k = 0, 1 and 2, so the faster
        // layers also look stronger.
        flake->setColorBalance(98 + 15 * k, 128, 128, 128);
        flake->show(true);
        flakes_.push_back(flake);
    }
    // Called at the old size and again at the new one, so that both areas are covered.
    addToBounding();
    width_ = kScreenWidth;
    height_ = kScreenHeight;
    addToBounding();
}

void RainSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible() || flakes_.empty()) return;
    lang::Ref<window::Graphics> additive = lang::Ref<window::Graphics>::adopt(g.create());
    additive->setDrawMode(DRAW_ADD);
    // Each flake's one picture straight onto the additive surface: a flake's own drawing would go
    // through a derived surface of its own, which draws in the normal mode again.
    window::FancyHelper* helper = additive->getFancyHelper();
    for (const lang::Ref<MagnifySprite>& flake : flakes_) {
        window::Image* picture = flake->getImage();
        if (!picture || !picture->valid() || !flake->visible()) continue;
        const int left = flake->getX() - flake->getWidth() / 2;
        const int top = flake->getY() - flake->getHeight() / 2;
        if (helper) {
            picture->setHasAlpha(true);
            helper->setParameters(*flake->getFancy());
        }
        additive->drawImage(*picture, left, top);
        // One helper serves all the flakes, so one flake's parameters must not reach the next.
        if (helper) helper->resetParameters();
    }
    additive->dispose();
}

bool RainSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    const bool result = AnimateSprite::nextFrame(frame, changed, region);
    if (!visible() || flakes_.empty()) return result;
    for (int i = 0; i < kFlakes && i < flakeCount(); ++i) {
        MagnifySprite& f = *flakes_[static_cast<size_t>(i)];
        const int fall = i % kLayers + 1;
        int x = f.getX();
        // Even and odd flakes take turns: with jitter_ 0 the even ones may shift, in the next
        // frame the odd ones.
        if (i % 2 == jitter_) x += m_RNG.getInt(2) - 1;
        int y = f.getY() + fall;
        if (y > kScreenHeight) {
            // A random height above the screen staggers the return, so flakes that leave together
            // don't come back as a row.
            y = -m_RNG.getInt(800);
            x = m_RNG.getInt(800);
        }
        f.forcePosition(x, y);
    }
    jitter_ = 1 - jitter_;
    addToBounding();
    return result;
}

sprite::Sprite* RainSprite::copy() {
    auto* rain = new RainSprite;
    AnimateSprite::copy(*rain);
    return rain;
}
