#pragma once
// A sprite whose image is a grid of equal frames, numbered row by row from the top-left cell. Once per
// render tick it steps the frame, moves towards a destination and fades towards a target opacity; when
// a finite frame run, a move or a fade comes to rest it sends one end notice, an action event whose
// target is the sprite and whose argument is the notify object, to the receiver chosen with setNotify.
//
// The animation clock is the canvas frame number minus the ticks spent paused, so a pause keeps the
// phase of a periodic frame run.

#include "engine/Sprite.h"

namespace sprite {

class AnimateSprite : public Sprite {
    QW_DECLARE_CLASS(AnimateSprite)

public:
    // Grids are at most this many cells along each side, so that the frame count fits an int.
    static constexpr int kMaxGridSide = 32767;

    AnimateSprite() = default;
    // A grid of columns x rows frames over image (see setImage(image, columns, rows)).
    AnimateSprite(window::Image* image, int columns, int rows);
    ~AnimateSprite() override;

    // Numbers: x, y, columns, rows, then optionally the start frame (-1 starts hidden on frame 0), then
    // optionally frame period, ping-pong and frame step, which make an endless run without a notice.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // The current frame's cell, clipped to the sprite's place and its clip rectangle.
    void drawSprite(window::Graphics& g) override;
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    // Also no frame run, move, fade, pause or end notice under way.
    bool quiet() override;
    // These three also make the new position the destination.
    void setPosition(int x, int y) override;
    void forcePosition(int x, int y) override;
    void movePosition(int dx, int dy) override;
    // A new AnimateSprite filled by copy(target), owned by the caller.
    Sprite* copy() override;
    // The grid keeps its columns, rows and frame count.
    void setImage(window::Image* image) override;
    // The alpha of the current frame's pixel under the point; false without an image.
    bool hittestImage(int x, int y) override;
    // Also makes alpha the fade's target, so that the next tick keeps it.
    void setColorBalance(int alpha, int red, int green, int blue) override;

    // Columns and rows below 1 count as 1; the sprite's size becomes one cell and the loop range ends
    // at the last frame. A null image leaves the sprite as it was.
    virtual void setImage(window::Image* image, int columns, int rows);
    // True while an end notice is owed.
    virtual bool Animating() { return running_; }
    virtual void setPaused(bool on) {
        paused_ = on;
        noteChange();
    }
    // A straight move reaching (x, y) after steps ticks; 0 steps never moves and notifies next tick.
    virtual void setDestination(int x, int y, int steps);
    // A fade to alpha over steps ticks; -1 keeps the steps left, and fewer than 1 become 1.
    virtual void setAlphaDestination(int alpha, int steps);
    virtual int getAlphaDestination() { return alphaDestination_; }
    virtual int getDestinationX() { return destinationX_; }
    virtual int getDestinationY() { return destinationY_; }
    // The position the next tick gives.
    virtual int getNextX();
    virtual int getNextY();
    // The move steps left.
    virtual int getSteps() { return moveSteps_; }

    // Kept within 0 .. frame count - 1; a change marks the sprite.
    void setFrame(int frame);
    int getFrame() const { return frame_; }
    int getNumFrames() const { return frameCount_; }
    // A frame is due on ticks where tick + phase is a multiple of period; period 0 means every tick.
    void setFrameRate(int period, int phase);
    // Frames advanced per due tick (negative runs backwards, 0 stands still). Without loop (and
    // without ping-pong) the run stops at the end of the loop range and is notified.
    void setFrameStep(int step, bool loop);
    int getFrameStep() const { return frameStep_; }
    void setPingPong(bool on);
    // last is cut to the last frame, first raised to 0.
    void setLoopRange(int first, int last);
    // Pauses for ticks ticks; the animation goes on by itself in the tick after. Below 1: no delay.
    void setAnimationDelay(int ticks);
    // The receiver is not held (a receiver that goes away takes its notices with it); the object is,
    // with a reference. A receiver that is an object is held while its notice is delivered, so that
    // another thread letting go of it then cannot destroy it under the call; one whose last reference
    // is already gone gets no notice. setNotify(nullptr, nullptr) cancels the notice.
    void setNotify(window::Receiver* receiver, lang::Object* object);
    // Not the fade steps, the ping-pong flag or the delay.
    void copy(AnimateSprite& target);

    // Cancels every end notice aimed at receiver. Receivers that can go away while sprites still aim
    // notices at them call it from their destructors (every SpriteBase does).
    static void forgetReceiver(window::Receiver* receiver);

    bool typeof(const char* name) const override {
        return nameIs(name, "AnimateSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "AnimateSprite"; }

protected:
    // The top-left corner of the current frame's cell in the image; false when it lies beyond an int.
    bool cellOrigin(int& fx, int& fy) const;
    // Sets columns, rows, frame count and loop end; the size becomes one cell of image, when given.
    void setGrid(int columns, int rows);
    // The current frame, kept within 0 .. frame count - 1.
    int clampedFrame(int frame) const;
    // One due step of the frame run, with its turns, wraps and stops at the ends of the loop range.
    void advanceFrame();

    int moveSteps_ = 0;
    int fadeSteps_ = 0;
    int frameCount_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    int destinationX_ = 0;
    int destinationY_ = 0;
    int alphaDestination_ = window::FancyHelper::kNeutral;
    int frame_ = 0;
    int frameStep_ = 0;
    int framePeriod_ = 0;
    int phase_ = 0;
    int loopStart_ = 0;
    int loopEnd_ = 0;
    int delay_ = -1;
    lang::Object* notifyObject_ = nullptr;
    bool loop_ = true;
    bool pingPong_ = false;
    bool running_ = false;
    bool paused_ = false;
    int pausedTicks_ = 0;

private:
    // Whom the end notice goes to; object is the receiver as an object when it is one (neither held).
    struct NoticeReceiver {
        window::Receiver* receiver = nullptr;
        lang::Object* object = nullptr;
    };
    void setNotifyReceiver(window::Receiver* receiver);
    // The caller holds the registry's lock.
    void aimNoticeLocked(NoticeReceiver to);
    void sendEndNotice();

    // Guarded by the registry of end-notice receivers (AnimateSprite.cpp).
    NoticeReceiver notifyReceiver_;
};

}  // namespace sprite
