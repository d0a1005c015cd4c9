#pragma once
// A dialog whose bomb picture (its child "bomb") and spark fuse come to life while the pointer rests
// on one of its buttons and go out when it leaves, or when a dialog opens inside it. Shown, it always
// starts with the bomb hidden. The data file places it; no code looks it up.

#include "engine/DialogSprite.h"
#include "engine/SparkSprite.h"

class BombDialog : public sprite::DialogSprite {
    QW_DECLARE_CLASS(BombDialog)

public:
    // The fuse sprays from the bomb's centre inside the bomb widened by these margins.
    static constexpr int kFuseMargin = 10;
    static constexpr int kFuseFall = 50;
    static constexpr double kFuseSpeed = 2.0;

    BombDialog() = default;
    ~BombDialog() override;

    // The bomb and fuse off, then shown or hidden.
    void show(bool on) override;
    // The children, then the bomb and, when there is one, a fuse over it as a child.
    void setData(sprite::DataLoader& loader) override;
    // The dialog's own pointer handling; over a button the bomb and fuse light up unless a child dialog
    // is open, elsewhere they go out.
    bool mouseMove(window::Event* e) override;

    // Shows or hides the bomb and starts or stops the fuse's spray (flying sparks run out).
    void showAnimation(bool on);

    sprite::Sprite* getBomb() const { return bomb_; }
    sprite::SparkSprite* getFuse() const { return fuse_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "BombDialog") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "BombDialog"; }

private:
    // A visible child that is a dialog itself.
    bool childDialogOpen();

    sprite::Sprite* bomb_ = nullptr;
    sprite::SparkSprite* fuse_ = nullptr;
};
