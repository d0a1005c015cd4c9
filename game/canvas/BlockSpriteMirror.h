#pragma once
// A block sprite as the board's rules move and show it: the board's BoardSprite over one cell's (or
// one slider row's) BlockSprite. The frame the rules set is the block's code.

#include "game/board/BoardSprite.h"

class BlockSprite;

class BlockSpriteMirror : public BoardSprite {
public:
    // The block is not held: the board mirror that makes these holds its blocks.
    explicit BlockSpriteMirror(BlockSprite& block) : block_(&block) {}

    void setFrame(int code) override;
    int getFrame() const override;
    void show(bool on) override;
    bool isVisible() const override;
    void highlight(bool on) override;
    bool isHighlighted() const override;
    void setPosition(int x, int y) override;
    int getX() const override;
    int getY() const override;
    void setDestination(int x, int y, int steps) override;
    int getDestinationX() const override;
    int getDestinationY() const override;
    int getSteps() const override;
    bool isMoving() const override;
    void setPaused(bool paused) override;

    BlockSprite& sprite() const { return *block_; }

private:
    BlockSprite* block_;
};
