/*
 * Animates a sprite whose image is a grid of cells: it steps through the cells, moves toward a
 * destination, fades toward an alpha, and sends an event when a run ends. Setters such as
 * setDestination record targets and step counts; nextFrame carries them out tick by tick, and
 * quiet tells whether all has come to rest. running_ marks a run that still owes its end notice.
 * The tie to a receiver is kept twice, in the sprite and in a registry keyed by receiver, and both
 * are changed under the registry's mutex.
 */
#include "engine/AnimateSprite.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(AnimateSprite)

namespace {

// Which sprites aim end notices at which receiver. Held alone, never across a call out.
struct ReceiverRegistry {
    std::mutex mutex;
    std::unordered_multimap<const window::Receiver*, AnimateSprite*> senders;

    // The caller holds the mutex. Several sprites may aim at one receiver, so the sender is
    // compared too.
    void erase(const window::Receiver* receiver, const AnimateSprite* sender) {
        auto [first, last] = senders.equal_range(receiver);
        for (auto it = first; it != last; ++it) {
            if (it->second == sender) {
                senders.erase(it);
                return;
            }
        }
    }
};

// Never destroyed: sprites kept in statics may outlive every other static.
ReceiverRegistry& registry() {
    static ReceiverRegistry* r = new ReceiverRegistry;
    return *r;
}

// At least 1, because setGrid divides by the result.
int clampGridSide(int n) { return std::clamp(n, 1, AnimateSprite::kMaxGridSide); }

// The step of a ping-pong run after its turn.
int reversed(int step) { return step == INT32_MIN ? INT32_MAX : -step; }

}  // namespace

AnimateSprite::AnimateSprite(window::Image* image, int columns, int rows) { setImage(image, columns, rows); }

AnimateSprite::~AnimateSprite() {
    // Takes the sprite out of the registry, or forgetReceiver would later write to a destroyed
    // sprite.
    setNotifyReceiver(nullptr);
    lang::releaseAndClear(notifyObject_);
}

void AnimateSprite::setNotifyReceiver(window::Receiver* receiver) {
    // Cast while the caller vouches for the receiver: a receiver being destroyed is no object to cast.
    const NoticeReceiver to{receiver, dynamic_cast<lang::Object*>(receiver)};
    std::lock_guard<std::mutex> lock(registry().mutex);
    aimNoticeLocked(to);
}

// The caller holds the registry's mutex. The old entry goes before the new one is added, so a
// sprite has at most one, even when aimed at the same receiver twice.
void AnimateSprite::aimNoticeLocked(NoticeReceiver to) {
    ReceiverRegistry& r = registry();
    if (notifyReceiver_.receiver) r.erase(notifyReceiver_.receiver, this);
    notifyReceiver_ = to;
    if (to.receiver) r.senders.emplace(to.receiver, this);
}

// Clears both sides under one lock: first the pointer in each sprite aimed at the receiver, then
// the entries. Afterwards sendEndNotice finds no receiver in those sprites and returns.
void AnimateSprite::forgetReceiver(window::Receiver* receiver) {
    ReceiverRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto [first, last] = r.senders.equal_range(receiver);
    for (auto it = first; it != last; ++it) it->second->notifyReceiver_ = NoticeReceiver();
    r.senders.erase(first, last);
}

// Cell sizes round down, so an image 100 wide in 3 columns has cells of 33 and its last pixel
// column is not shown. The loop end returns to the last frame, while the loop start stays.
void AnimateSprite::setGrid(int columns, int rows) {
    columns_ = clampGridSide(columns);
    rows_ = clampGridSide(rows);
    frameCount_ = columns_ * rows_;
    loopEnd_ = frameCount_ - 1;
    if (image_) {
        width_ = image_->getWidth() / columns_;
        height_ = image_->getHeight() / rows_;
    }
}

bool AnimateSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    Sprite::init(images, ints);
    setGrid(recordInt(ints, 2, 1), recordInt(ints, 3, 1));
    if (ints.length > 4) {
        show(ints[4] != -1);
        // Relies on the frame count that setGrid has just set. A value of -1 hides the sprite and
        // gives frame 0.
        const int start = clampedFrame(ints[4]);
        if (start != frame_) {
            frame_ = start;
            addToBounding();
        }
    }
    // Shorter records leave the animation settings alone, as the three values are used together.
    if (ints.length >= 8) {
        framePeriod_ = ints[5];
        phase_ = 0;
        pingPong_ = ints[6] != 0;
        running_ = false;
        frameStep_ = ints[7];
        loop_ = true;
    }
    noteChange();
    return true;
}

void AnimateSprite::setImage(window::Image* image, int columns, int rows) {
    // A null image leaves the present image and grid in place.
    if (!image) return;
    Sprite::setImage(image);
    setGrid(columns, rows);
}

void AnimateSprite::setImage(window::Image* image) { Sprite::setImage(image); }

// The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
int AnimateSprite::clampedFrame(int frame) const { return std::clamp(frame, 0, std::max(frameCount_ - 1, 0)); }

// Frames count along the rows: with 4 columns of 30 x 20 cells, frame 6 is column 2 of row 1, at
// 60, 20. Returns false when the corner does not fit an int, and callers then draw or hit nothing.
bool AnimateSprite::cellOrigin(int& fx, int& fy) const {
    const int columns = columns_ > 0 ? columns_ : 1;
    const int frame = clampedFrame(frame_);
    const int64_t x = static_cast<int64_t>(frame % columns) * width_;
    const int64_t y = static_cast<int64_t>(frame / columns) * height_;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return false;
    fx = static_cast<int>(x);
    fy = static_cast<int>(y);
    return true;
}

void AnimateSprite::drawSprite(window::Graphics& g) {
    if (!image_ || !drawnVisible_) return;
    int fx = 0;
    int fy = 0;
    if (!cellOrigin(fx, fy)) return;
    lang::Ref<window::Graphics> cell = lang::Ref<window::Graphics>::adopt(g.create());
    // The whole image is drawn below, shifted so that the wanted cell lands on x_, y_; this clip
    // hides the other cells.
    cell->clipRect(x_, y_, width_, height_);
    if (clip_) cell->clipRect(clip_->x, clip_->y, clip_->width, clip_->height);
    drawImageAt(*cell, *image_, x_ - fx, y_ - fy);
    cell->dispose();
}

bool AnimateSprite::hittestImage(int x, int y) {
    if (!image_) return false;
    // 64-bit, so that coordinates far apart cannot wrap into the cell.
    const int64_t lx = int64_t{x} - getX();
    const int64_t ly = int64_t{y} - getY();
    if (lx < 0 || ly < 0 || lx >= width_ || ly >= height_) return false;
    lang::Lock lock(*image_, true);
    int fx = 0;
    int fy = 0;
    if (!cellOrigin(fx, fy)) return false;
    return alphaAt(*image_, fx + lx, fy + ly) > 0;
}

void AnimateSprite::advanceFrame() {
    // 64-bit, so that no step from the data can overflow.
    int64_t frame = static_cast<int64_t>(frame_) + frameStep_;
    const int64_t range = static_cast<int64_t>(loopEnd_) - loopStart_ + 1;
    if (frame > loopEnd_) {
        // Takes the step back and turns round: in a range ending at 5, frame 5 with step 2 stays
        // at 5 for this tick and goes to 3 on the next.
        if (pingPong_) {
            frame -= frameStep_;
            frameStep_ = reversed(frameStep_);
        } else if (loop_) {
            // In the range 2 to 5, frame 5 with step 2 reaches 7 and wraps to 2 + 5 % 4 = 3.
            frame = range > 0 ? loopStart_ + (frame - loopStart_) % range : loopStart_;
        } else {
            frame -= frameStep_;
            // The zero step ends a one-way run on its last valid frame, and nextFrame takes it as
            // the sign to send the notice.
            frameStep_ = 0;
        }
    }
    // The same three cases going down: in the range 2 to 5, frame 2 with step -3 reaches -1 and
    // wraps to 5 - 6 % 4 = 3.
    if (frame < loopStart_) {
        if (pingPong_) {
            frame -= frameStep_;
            frameStep_ = reversed(frameStep_);
        } else if (loop_) {
            // A step longer than the range wraps as often as it must.
            frame = range > 0 ? loopEnd_ - (loopEnd_ - frame) % range : loopStart_;
        } else {
            frame -= frameStep_;
            frameStep_ = 0;
        }
    }
    // The loop range may lie outside the grid, since setLoopRange sets no upper limit on the first
    // frame, so the result is held to existing cells.
    const int last = std::max(frameCount_ - 1, 0);
    if (frame < 0 || frame > last) {
        frame_ = frame < 0 ? 0 : last;
        addToBounding();
    } else {
        frame_ = static_cast<int>(frame);
    }
}

// One tick of a tween: a steps-th of the way from from to to, truncated.
static int stepToward(int from, int to, int steps) {
    // Divides the distance left by the ticks left: 0 to 10 in 3 ticks gives 3, then 3 + 7 / 2 = 6.
    // Callers use it only above one step and assign the target itself on the last, so rounding
    // leaves no gap.
    return static_cast<int>(from + (static_cast<int64_t>(to) - from) / steps);
}

bool AnimateSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (paused_) {
        // A delay of 2 holds the sprite for two ticks; the third brings it to -1 and runs
        // normally.
        if (delay_ >= 0 && --delay_ < 0) paused_ = false;
        if (paused_) {
            ++pausedTicks_;
            return Sprite::nextFrame(frame, changed, region);
        }
    }
    // Without the paused ticks: after a pause of 3 begun at frame 10, frame 13 counts as tick 10
    // and the rhythm goes on where it stopped.
    const int tick = frame - pausedTicks_;
    const int alpha = fancy_ ? fancy_->getOpacity() : alphaDestination_;
    // Period 3 with phase 1 is due at ticks 2, 5 and 8. Period 0 means every tick and is tested
    // first to avoid a division by zero.
    const bool due =
        frameStep_ != 0 && (framePeriod_ == 0 || (static_cast<int64_t>(tick) + phase_) % framePeriod_ == 0);
    const bool atRest = !due && x_ == destinationX_ && y_ == destinationY_ && alpha == alphaDestination_ &&
                        moveSteps_ <= 0 && fadeSteps_ <= 0;
    if (!atRest) {
        // Marks the old look before anything changes; the call after the tweens marks the new one.
        // A sprite at rest skips both.
        addToBounding();
        if (due) advanceFrame();
    }
    // Must follow advanceFrame, which may have just zeroed the step. Loops and ping-pong runs have
    // no end and so do not count.
    bool stillRunning = frameStep_ != 0 && !pingPong_ && !loop_;
    if (!atRest) {
        // The last step lands exactly on the target and leaves stillRunning alone, so the notice
        // can go out in the same tick.
        if (moveSteps_ == 1) {
            x_ = destinationX_;
            y_ = destinationY_;
            moveSteps_ = 0;
        } else if (moveSteps_ > 1) {
            x_ = stepToward(x_, destinationX_, moveSteps_);
            y_ = stepToward(y_, destinationY_, moveSteps_);
            --moveSteps_;
            stillRunning = true;
        }
        if (fadeSteps_ == 1) {
            if (fancy_) {
                fancy_->setColorBalance(alphaDestination_, fancy_->getRedBalance(), fancy_->getGreenBalance(),
                                        fancy_->getBlueBalance());
            }
            fadeSteps_ = 0;
        } else if (fadeSteps_ > 1) {
            window::FancyHelper* f = getFancy();
            f->setColorBalance(stepToward(alpha, alphaDestination_, fadeSteps_), f->getRedBalance(),
                               f->getGreenBalance(), f->getBlueBalance());
            --fadeSteps_;
            stillRunning = true;
        }
        addToBounding();
    }
    const bool result = Sprite::nextFrame(tick, changed, region);
    if (!stillRunning && running_) {
        // Cleared before the call, so that a receiver starting a new run from its action keeps the
        // flag that run sets.
        running_ = false;
        sendEndNotice();
    }
    return result;
}

// Stricter than atRest in nextFrame: a frame step counts even when not yet due, and so do a pause
// and an unsent notice, because each needs later ticks.
bool AnimateSprite::quiet() {
    if (paused_ || running_ || frameStep_ != 0 || moveSteps_ > 0 || fadeSteps_ > 0) return false;
    if (x_ != destinationX_ || y_ != destinationY_) return false;
    if ((fancy_ ? fancy_->getOpacity() : alphaDestination_) != alphaDestination_) return false;
    return Sprite::quiet();
}

void AnimateSprite::sendEndNotice() {
    window::Receiver* receiver;
    // Stays empty when the receiver is not a lang::Object; it is then called with no reference
    // held.
    lang::Ref<lang::Object> holdReceiver;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        receiver = notifyReceiver_.receiver;
        if (!receiver) return;
        // Registered, the receiver has not finished its destructor; a count already at 0 means it has
        // begun it.
        if (lang::Object* object = notifyReceiver_.object) {
            if (!object->tryAddRef()) return;
            holdReceiver = lang::Ref<lang::Object>::adopt(object);
        }
    }
    // The event holds this sprite and the notify object until the receiver is done with them, even
    // when the receiver lets go of either.
    lang::Ref<window::Event> notice =
        lang::Ref<window::Event>::adopt(new window::Event(this, window::Event::ACTION_EVENT, notifyObject_));
    // Called with the mutex released: an action that calls setNotify on this sprite locks the same
    // mutex and would otherwise deadlock.
    receiver->action(notice.get());
}

void AnimateSprite::setPosition(int x, int y) {
    Sprite::setPosition(x, y);
    // The destination follows, or nextFrame and quiet would take the jump for an unfinished move.
    // Steps still left count down on the spot.
    destinationX_ = x_;
    destinationY_ = y_;
}

void AnimateSprite::forcePosition(int x, int y) {
    Sprite::forcePosition(x, y);
    destinationX_ = x;
    destinationY_ = y;
}

void AnimateSprite::movePosition(int dx, int dy) {
    Sprite::movePosition(dx, dy);
    destinationX_ = x_;
    destinationY_ = y_;
}

Sprite* AnimateSprite::copy() {
    auto* s = new AnimateSprite;
    copy(*s);
    return s;
}

void AnimateSprite::copy(AnimateSprite& target) {
    Sprite::copy(target);
    target.rows_ = rows_;
    target.columns_ = columns_;
    target.moveSteps_ = moveSteps_;
    target.destinationX_ = destinationX_;
    target.destinationY_ = destinationY_;
    target.frame_ = frame_;
    target.framePeriod_ = framePeriod_;
    target.frameStep_ = frameStep_;
    target.frameCount_ = frameCount_;
    target.loopStart_ = loopStart_;
    target.loopEnd_ = loopEnd_;
    target.phase_ = phase_;
    target.loop_ = loop_;
    target.running_ = running_;
    target.paused_ = paused_;
    target.pausedTicks_ = pausedTicks_;
    {
        std::lock_guard<std::mutex> lock(registry().mutex);
        // Reading this sprite's receiver and registering the copy share one lock, so
        // forgetReceiver cannot come between them. setNotifyReceiver would lock the mutex a second
        // time.
        target.aimNoticeLocked(notifyReceiver_);
    }
    // Both destructors release the object, so the copy needs a reference of its own.
    lang::assignRef(target.notifyObject_, notifyObject_);
    target.alphaDestination_ = alphaDestination_;
    noteChange();
}

void AnimateSprite::setColorBalance(int alpha, int red, int green, int blue) {
    // Moves the fade target as well, so that the new alpha is not seen as a fade still to finish.
    alphaDestination_ = alpha;
    Sprite::setColorBalance(alpha, red, green, blue);
    noteChange();
}

void AnimateSprite::setDestination(int x, int y, int steps) {
    destinationX_ = x;
    destinationY_ = y;
    // Counted in ticks: 1 arrives on the next tick that is not paused.
    moveSteps_ = steps;
    running_ = true;
    noteChange();
}

void AnimateSprite::setAlphaDestination(int alpha, int steps) {
    getFancy();
    running_ = true;
    alphaDestination_ = alpha;
    // -1 keeps the steps of a fade in progress. Anything below 1 becomes 1, which reaches the
    // alpha in one tick.
    if (steps != -1) fadeSteps_ = steps;
    if (fadeSteps_ < 1) fadeSteps_ = 1;
    noteChange();
}

// Repeats the move of nextFrame without storing it, so the two must change together. A pause is
// not considered.
int AnimateSprite::getNextX() {
    if (moveSteps_ == 1) return destinationX_;
    if (moveSteps_ < 1) return x_;
    return stepToward(x_, destinationX_, moveSteps_);
}

int AnimateSprite::getNextY() {
    if (moveSteps_ == 1) return destinationY_;
    if (moveSteps_ < 1) return y_;
    return stepToward(y_, destinationY_, moveSteps_);
}

void AnimateSprite::setFrame(int frame) {
    frame = clampedFrame(frame);
    // Setting the same frame again causes no redraw.
    if (frame == frame_) return;
    frame_ = frame;
    addToBounding();
    noteChange();
}

void AnimateSprite::setFrameRate(int period, int phase) {
    framePeriod_ = period;
    phase_ = phase;
}

void AnimateSprite::setFrameStep(int step, bool loop) {
    frameStep_ = step;
    loop_ = loop;
    // Only a one-way run has an end to report.
    if (!loop && !pingPong_) running_ = true;
    noteChange();
}

void AnimateSprite::setPingPong(bool on) {
    pingPong_ = on;
    // Also drops a pending end notice, so a one-way run must call this before setFrameStep, not
    // after.
    running_ = false;
}

void AnimateSprite::setLoopRange(int first, int last) {
    loopStart_ = first < 0 ? 0 : first;
    // Uses the present frame count, and setGrid resets the end, so the grid has to be set first.
    loopEnd_ = last >= frameCount_ ? frameCount_ - 1 : last;
}

void AnimateSprite::setAnimationDelay(int ticks) {
    if (ticks >= 1) {
        delay_ = ticks;
        paused_ = true;
    } else {
        delay_ = -1;
    }
    noteChange();
}

void AnimateSprite::setNotify(window::Receiver* receiver, lang::Object* object) {
    // Stored first, so that the new receiver is not registered while the old object is still in
    // place.
    lang::assignRef(notifyObject_, object);
    setNotifyReceiver(receiver);
}

}  // namespace sprite
