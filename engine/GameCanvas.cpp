/*
 * Turns sprite steps into pixels in stages: a step marks areas as dirty, doUpdate moves the work
 * to the main thread, and safeUpdate draws those areas into the back buffer and copies them to the
 * window. Input runs the other way: the mouse handlers queue events under the queue's own lock for
 * the input thread. The buffers and the dirty area change under the paint lock, the thread
 * pointers under the canvas monitor. The window graphics come first: without them there is no back
 * buffer, and without that no sprite is drawn.
 */
#include "engine/GameCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "corelib/io/StreamTokenizer.h"
#include "corelib/lang/Lock.h"
#include "corelib/platform/MainTask.h"
#include "engine/AnimateSprite.h"
#include "engine/FrameClock.h"
#include "engine/InputThread.h"
#include "engine/RenderThread.h"
#include "engine/User.h"
#include "toolkit/Frame.h"
#include "toolkit/NativeEvent.h"

namespace sprite {

GameCanvas::GameCanvas() : clock_(&FrameClock::system()) {}

// Virtual calls made from here reach this class's versions, since the derived part is already
// gone. A subclass whose members the threads use has to call destroy in its own destructor; the
// call below then finds the threads joined and skips stop.
GameCanvas::~GameCanvas() {
    // The threads stop before anything they reach goes, the store included.
    destroy();
    AnimateSprite::forgetReceiver(this);
    lang::releaseAndClear(user_);
    for (int i = 0; i < spriteArray.length; ++i) lang::releaseAndClear(spriteArray.data[i]);
    for (int i = 0; i < sounds.length; ++i) lang::releaseAndClear(sounds.data[i]);
    for (int i = 0; i < strings.length; ++i) lang::releaseAndClear(strings.data[i]);
    lang::releaseAndClear(currentEvent_);
}

void GameCanvas::resize(int width, int height) {
    Component::resize(width, height);
    // Has no effect before the first update, which makes the buffer from size_.
    setImageSize(width, height);
}

bool GameCanvas::mouseDown(window::Event* e, int, int) {
    if (!started_) return false;
    setEvent(e);
    return true;
}

bool GameCanvas::mouseUp(window::Event* e, int, int) {
    if (!started_) return false;
    setEvent(e);
    return true;
}

bool GameCanvas::mouseMove(window::Event* e, int, int) {
    if (!started_) return false;
    setEvent(e);
    return true;
}

bool GameCanvas::mouseDrag(window::Event* e, int, int) {
    if (!started_) return false;
    setEvent(e);
    return true;
}

void GameCanvas::paint(window::Graphics& g) {
    if (!started_) {
        paintLoading(g);
        return;
    }
    lang::Lock paint(dirtyRegion_, true);
    // updateDone_ is false from the making of a buffer until safeUpdate has run, so a buffer fresh
    // from setImageSize is not copied before that.
    if (updateDone_ && backBuffer_) g.drawImage(*backBuffer_, bounds_.x, bounds_.y);
    // The window surface works in window coordinates.
    util::RectangleNM exposed = g.getClipBounds();
    // With the canvas at (10, 20), an exposed rectangle at (15, 50) is marked at (5, 30).
    exposed.move(-bounds_.x, -bounds_.y);
    changed(&exposed);
}

void GameCanvas::update(window::Graphics& g) {
    {
        lang::Lock paint(dirtyRegion_, true);
        if (!windowGraphics_) windowGraphics_ = getGraphics();
    }
    // Needs the window graphics made above. For a width or height of 0 no buffer results, and the
    // next update tries again.
    if (!backBuffer_) setImageSize(size_.width, size_.height);
    paint(g);
}

void GameCanvas::pause() {}

void GameCanvas::setAnimateSpritesPaused(bool on) {
    for (int i = 0; i < spriteArray.length; ++i) {
        if (auto* s = dynamic_cast<AnimateSprite*>(spriteArray.get(i))) s->setPaused(on);
    }
}

void GameCanvas::InitCanvas(const lang::String& base, User* user, const lang::String& dataFile, int) {
    baseFolder_ = base;
    dataFileName_ = dataFile;
    lang::assignRef(user_, user);
}

void GameCanvas::doUpdate() {
    // A tick that marked nothing costs no trip to the main thread. A mark made just after this
    // test leaves the flag set for the next call.
    if (!dirty_) return;
    if (platform::IsMainThread()) {
        safeUpdate();
    } else {
        // Blocks until safeUpdate has returned. That takes the canvas monitor and the paint lock,
        // so a caller on another thread that held either would leave both threads waiting.
        CallFromMainTask(RemoteCallUpdate, this);
    }
}

void* GameCanvas::RemoteCallUpdate(void* canvas) {
    static_cast<GameCanvas*>(canvas)->safeUpdate();
    return nullptr;
}

bool GameCanvas::initGame() { return true; }

void GameCanvas::start() {
    lang::Lock lock(*this, true);
    started_ = true;
    // A second start makes no further threads; after stop both pointers are null, and start makes
    // new ones.
    if (!inputThread_) inputThread_ = new InputThread(this);
    if (!renderThread_) renderThread_ = new RenderThread(this);
    stopped_ = false;
    repaint();
}

void GameCanvas::requireJoinable(const char* caller, bool canvasMonitorHeld) {
    const bool onMainThread = platform::IsMainThread();
    if (onMainThread && !canvasMonitorHeld) return;
    std::fprintf(stderr, "quenwick: %s was called %s; its join would never end\n", caller,
                 onMainThread ? "under the canvas monitor" : "off the main thread");
    std::abort();
}

void GameCanvas::stop() {
    // Before this call takes the monitor itself.
    const bool monitorHeld = holdsMonitor();
    InputThread* input;
    RenderThread* render;
    {
        lang::Lock lock(*this, true);
        input = inputThread_;
        render = renderThread_;
        if (input || render) requireJoinable("GameCanvas::stop", monitorHeld);
        // Taken over and cleared under the monitor, so a repeated stop finds null and no thread is
        // joined or released twice.
        inputThread_ = nullptr;
        renderThread_ = nullptr;
        if (render) render->requestStop();
        stopped_ = true;
    }
    // Outside the monitor: a tick under way finishes, and the input thread's wait takes the queue lock.
    if (input) input->requestStop();
    stopAllSounds();
    // Without a time limit: a thread is never left running against what the canvas frees next. On the
    // main thread the join serves the main-thread work, so a render thread waiting in doUpdate goes on.
    if (input) {
        input->join();
        input->release();
    }
    if (render) {
        render->join();
        render->release();
    }
    // Taken only after the joins, because the render thread's last tick needs this lock too. The
    // back buffer stays until destroy, so paint can still show the last picture.
    lang::Lock paint(dirtyRegion_, true);
    if (windowGraphics_) windowGraphics_->dispose();
    lang::releaseAndClear(windowGraphics_);
    if (backGraphics_) backGraphics_->dispose();
    lang::releaseAndClear(backGraphics_);
}

void GameCanvas::destroy() {
    // stopped_ begins as false, so a canvas that was never started passes through stop once as
    // well.
    if (!stopped_ || inputThread_ || renderThread_) stop();
    for (int i = 0; i < sounds.length; ++i) {
        if (window::AudioClip* clip = sounds.get(i)) clip->unload();
    }
    lang::Lock paint(dirtyRegion_, true);
    if (backGraphics_) backGraphics_->dispose();
    lang::releaseAndClear(backGraphics_);
    if (backBuffer_) backBuffer_->flush();
    lang::releaseAndClear(backBuffer_);
    updateDone_ = false;
}

void GameCanvas::quit() {
    if (window::Frame* frame = topLevelWindow()) frame->quit();
}

void GameCanvas::deferredQuit() {
    // The direct-object parameter carries the command number itself, cast to a pointer, and not an
    // address to read from.
    PostCarbonEvent(window::kClassCommand, window::kCommandProcess, window::kParamDirectObject,
                    reinterpret_cast<void*>(static_cast<uintptr_t>(window::kCommandQuit)), 2);
}

void GameCanvas::setImageSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    lang::Lock paint(dirtyRegion_, true);
    if (!windowGraphics_) return;
    // The same size keeps the buffer and its picture.
    if (backBuffer_ && backBuffer_->getWidth() == width && backBuffer_->getHeight() == height) return;
    // These graphics draw on the buffer that is about to go, so they go first; beginRedraw makes
    // new ones when it finds null.
    if (backGraphics_) backGraphics_->dispose();
    lang::releaseAndClear(backGraphics_);
    if (backBuffer_) backBuffer_->flush();
    lang::releaseAndClear(backBuffer_);
    updateDone_ = false;
    backBuffer_ = new window::Image(width, height, 1, true);
}

void GameCanvas::enableSound(bool on) {
    // Cleared before the clips are stopped, so a playSound that begins meanwhile starts nothing.
    soundEnabled_ = on;
    if (!on) stopAllSounds();
}

void GameCanvas::stopAllSounds() {
    for (int i = 0; i < sounds.length; ++i) {
        if (window::AudioClip* clip = sounds.get(i)) clip->stop();
    }
}

void GameCanvas::playSound(int n) {
    if (soundEnabled_) playSound(sounds.at(n));
}

void GameCanvas::playSound(window::AudioClip* clip) {
    if (clip && soundEnabled_) clip->play();
}

void GameCanvas::loopSound(int n) {
    if (soundEnabled_) loopSound(sounds.at(n));
}

void GameCanvas::loopSound(window::AudioClip* clip) {
    if (clip && soundEnabled_) clip->loop();
}

void GameCanvas::stopSound(int n) { stopSound(sounds.at(n)); }

void GameCanvas::stopSound(window::AudioClip* clip) {
    if (clip) clip->stop();
}

void GameCanvas::nextFrame() {
    lang::Lock lock(*this, true);
    lang::Lock paint(dirtyRegion_, true);
    stepSpriteArray();
    // Raised after the step, so the sprites get 0 in the first frame.
    ++frameNumber;
}

void GameCanvas::stepSpriteArray() {
    for (int i = 0; i < spriteArray.length; ++i) {
        Sprite* s = spriteArray.get(i);
        if (!s) continue;
        // Fresh for each sprite, so that no area is carried over from the one before.
        util::RectangleNM scratch(0, 0, 0, 0);
        const Sprite::Stepping stepping(s);
        if (s->nextFrame(frameNumber, scratch, dirtyRegion_)) markStepped(scratch);
    }
}

void GameCanvas::markStepped(const util::RectangleNM& area) {
    if (area.isEmpty()) return;
    dirty_ = true;
    // Only the rectangle grows here; the region was handed to the sprite's step. beginRedraw clips
    // to both, so an area missing from either is not drawn.
    Sprite::addToRect(dirtyBounds_, area);
}

void GameCanvas::changed(util::RectangleNM* r) {
    lang::Lock paint(dirtyRegion_, true);
    if (!r) {
        dirtyBounds_ = util::RectangleNM(0, 0, size_.width, size_.height);
        dirtyRegion_.reset();
        dirtyRegion_.addRect(0, 0, size_.width, size_.height);
        dirty_ = true;
        return;
    }
    if (r->width == 0) return;
    dirty_ = true;
    // A width of 0 means that nothing is marked yet. The first area is then copied, so that the
    // empty rectangle's origin at (0, 0) takes no part in the union.
    if (dirtyBounds_.width == 0) {
        dirtyBounds_ = *r;
    } else {
        dirtyBounds_.add(*r);
    }
    dirtyRegion_.addRect(r);
}

void GameCanvas::changed(util::RectangleNM& r) { changed(&r); }

bool GameCanvas::processEvent() { return true; }

window::Graphics* GameCanvas::beginRedraw() {
    dirty_ = false;
    if (!backGraphics_) backGraphics_ = backBuffer_->getGraphics();
    // A separate surface for each redraw: the clips set below end with it, and backGraphics_ stays
    // unclipped for the next one.
    window::Graphics* g = backGraphics_->create();
    g->setColor(background_);
    if (dirtyBounds_.width != 0) {
        g->clipRect(dirtyBounds_.x, dirtyBounds_.y, dirtyBounds_.width, dirtyBounds_.height);
        g->clipRgn(dirtyRegion_);
        // What no sprite covers shows the background, never what was drawn there before.
        for (int i = 0; i < dirtyRegion_.getRectCount(); ++i) {
            const util::RectangleNM r = dirtyRegion_.getRect(i);
            g->fillRect(r.x, r.y, r.width, r.height);
        }
    } else {
        g->fillRect(0, 0, backBuffer_->getWidth(), backBuffer_->getHeight());
    }
    return g;
}

void GameCanvas::endRedraw(window::Graphics* g) {
    dirtyBounds_ = util::RectangleNM(0, 0, 0, 0);
    dirtyRegion_.reset();
    g->dispose();
    g->release();
}

void GameCanvas::drawSpriteArray(window::Graphics& g, bool onlyVisible) {
    for (int i = 0; i < spriteArray.length; ++i) {
        Sprite* s = spriteArray.get(i);
        if (!s || (onlyVisible && !s->visible())) continue;
        // The region is still filled at this point, as endRedraw empties it only after the
        // drawing. Sprites are drawn from index 0 up, so a later one covers an earlier one.
        if (dirtyRegion_.inRegion(s->getBounding())) s->drawSprite(g);
    }
}

void GameCanvas::redraw() {
    lang::Lock lock(*this, true);
    lang::Lock paint(dirtyRegion_, true);
    if (!backBuffer_) return;
    window::Graphics* g = beginRedraw();
    drawSpriteArray(*g, false);
    endRedraw(g);
}

void GameCanvas::safeUpdate() {
    if (!dirty_ || !backBuffer_) {
        updateDone_ = true;
        return;
    }
    lang::Lock lock(*this, true);
    lang::Lock paint(dirtyRegion_, true);
    // Tested again, since the first look at the buffer was made without the locks.
    if (!windowGraphics_ || !backBuffer_) return;
    lang::Ref<window::Graphics> onWindow = lang::Ref<window::Graphics>::adopt(windowGraphics_->create());
    // A copy, because redraw empties dirtyRegion_ before the window is drawn to.
    util::Region area(dirtyRegion_);
    // Without recorded bounds beginRedraw fills the whole buffer, so the whole buffer is copied.
    if (dirtyBounds_.width == 0) {
        area.reset();
        area.addRect(0, 0, backBuffer_->getWidth(), backBuffer_->getHeight());
    }
    // Cut in canvas coordinates before the move to window coordinates. On a canvas 100 wide at x =
    // 30, a strip from 90 to 120 is cut to 90 to 100 and then lands at 120 to 130.
    area.intersectRect(0, 0, size_.width, size_.height);
    area.move(bounds_.x, bounds_.y);
    onWindow->clipRgn(area);
    redraw();
    onWindow->drawImage(*backBuffer_, bounds_.x, bounds_.y);
    onWindow->dispose();
    updateDone_ = true;
}

int GameCanvas::readNumber(io::StreamTokenizer& t) {
    // A token of another kind is used up as well; the next call reads what follows it.
    if (t.nextToken() != io::StreamTokenizer::TT_NUMBER) return 0;
    // NaN would pass through clamp unchanged, and its conversion to int is undefined. Other values
    // work out as -3.7 to -3 and 1e12 to 2147483647.
    if (std::isnan(t.numberValue)) return 0;
    // Numbers beyond the int range stop at its ends.
    return static_cast<int>(std::clamp(std::trunc(t.numberValue), static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

lang::String* GameCanvas::readString(io::StreamTokenizer& t) {
    t.nextToken();
    // The token's kind is not looked at: the text is stringValue as the tokenizer left it.
    return new lang::String(t.stringValue);
}

void GameCanvas::setEvent(window::Event* e) {
    if (!e || !started_ || stopped_) return;
    lang::Lock queue(eventQueue_, true);
    // stop may have set the flag while this call waited for the queue lock.
    if (stopped_) return;
    eventQueue_.addElement(e);
    eventQueue_.notifyAll();
}

void GameCanvas::paintLoading(window::Graphics& g) {
    g.setColor(background_);
    // Placed at the bounds' origin because the surface uses window coordinates.
    g.fillRect(bounds_.x, bounds_.y, bounds_.width, bounds_.height);
}

}  // namespace sprite
