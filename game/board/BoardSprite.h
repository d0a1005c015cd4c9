#pragma once
// One sprite that the board's rules move and show: a cell's block or a slider row's edge block. The
// canvas implements it over its block sprites; tests over plain records. Coordinates are those of the
// board frame, which holds every block sprite.

class BoardSprite {
public:
    virtual ~BoardSprite();

    // A block code (-1 shows nothing, highlighted or not).
    virtual void setFrame(int code) = 0;
    virtual int getFrame() const = 0;
    virtual void show(bool on) = 0;
    virtual bool isVisible() const = 0;
    // A highlighted block is drawn with its frame + 29.
    virtual void highlight(bool on) = 0;
    virtual bool isHighlighted() const = 0;

    // Places the sprite at once and makes that its destination (a move in progress stays there).
    virtual void setPosition(int x, int y) = 0;
    virtual int getX() const = 0;
    virtual int getY() const = 0;
    // A straight move that reaches (x, y) after steps frames.
    virtual void setDestination(int x, int y, int steps) = 0;
    virtual int getDestinationX() const = 0;
    virtual int getDestinationY() const = 0;
    // Frames of the move left.
    virtual int getSteps() const = 0;
    // True until a move's frames have run out (AnimateSprite::Animating).
    virtual bool isMoving() const = 0;
    virtual void setPaused(bool paused) = 0;
};
