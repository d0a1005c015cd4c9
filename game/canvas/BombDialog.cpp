/*
 * Lights a bomb picture and its fuse according to what the dialog's own pointer handling reports.
 * setData must run first to find the bomb and build the fuse; without a bomb the dialog works as a
 * plain one. Both pointers are held here and released in the destructor.
 */
#include "game/canvas/BombDialog.h"

QW_DEFINE_CLASS(BombDialog)

BombDialog::~BombDialog() {
    lang::releaseAndClear(fuse_);
    lang::releaseAndClear(bomb_);
}

void BombDialog::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    lang::assignRef(bomb_, dynamic_cast<sprite::Sprite*>(getSpriteBase("bomb")));
    // An existing fuse is kept, so a second load adds no other.
    if (!bomb_ || fuse_) return;
    const int x = bomb_->getX();
    const int y = bomb_->getY();
    const int w = bomb_->getWidth();
    const int h = bomb_->getHeight();
    // A 40 x 40 bomb at (100, 100) gets an area at (90, 90) of 60 x 100, leaving 50 pixels below
    // for falling sparks.
    fuse_ = new sprite::SparkSprite(x - kFuseMargin, y - kFuseMargin, w + 2 * kFuseMargin,
                                    h + kFuseMargin + kFuseFall);
    fuse_->setEmitter(x + w / 2, y + h / 2, kFuseSpeed);
    add(fuse_);
    // A dialog the data shows is shown like any other: with the bomb out.
    showAnimation(false);
}

void BombDialog::showAnimation(bool on) {
    if (bomb_) bomb_->show(on);
    if (fuse_) fuse_->emitting = on;
}

void BombDialog::show(bool on) {
    showAnimation(false);
    DialogSprite::show(on);
}

bool BombDialog::childDialogOpen() {
    bool open = false;
    walkChildren(true, [&open](sprite::SpriteBase* child) {
        // The walk must end at the first match, as the next child would overwrite open.
        open = child->visible() && child->typeof("DialogSprite");
        return !open;
    });
    return open;
}

bool BombDialog::mouseMove(window::Event* e) {
    if (!DialogSprite::mouseMove(e)) {
        showAnimation(false);
        return false;
    }
    if (bomb_ && !childDialogOpen()) showAnimation(true);
    return true;
}
