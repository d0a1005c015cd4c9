/*
 * Forwards every call of the board's rules to one BlockSprite and keeps no state of its own, so a
 * change made to the block directly is what the rules read next. The pointer is bare: the block
 * must outlive its mirror.
 */
#include "game/canvas/BlockSpriteMirror.h"

#include "game/canvas/BlockSprite.h"

void BlockSpriteMirror::setFrame(int code) {
    // Set as the type, not as a bare frame, because getFrame reads the type back; -1 makes the
    // cell empty.
    block_->setType(code);
}

int BlockSpriteMirror::getFrame() const {
    return block_->getType();
}

void BlockSpriteMirror::show(bool on) {
    block_->show(on);
}

bool BlockSpriteMirror::isVisible() const {
    return block_->visible();
}

void BlockSpriteMirror::highlight(bool on) {
    block_->highlight(on);
}

bool BlockSpriteMirror::isHighlighted() const {
    return block_->isHighlighted();
}

void BlockSpriteMirror::setPosition(int x, int y) {
    block_->setPosition(x, y);
}

int BlockSpriteMirror::getX() const {
    return block_->getX();
}

int BlockSpriteMirror::getY() const {
    return block_->getY();
}

void BlockSpriteMirror::setDestination(int x, int y, int steps) {
    block_->setDestination(x, y, steps);
}

int BlockSpriteMirror::getDestinationX() const {
    return block_->getDestinationX();
}

int BlockSpriteMirror::getDestinationY() const {
    return block_->getDestinationY();
}

int BlockSpriteMirror::getSteps() const {
    return block_->getSteps();
}

bool BlockSpriteMirror::isMoving() const {
    return block_->Animating();
}

void BlockSpriteMirror::setPaused(bool paused) {
    block_->setPaused(paused);
}
