#include "game/canvas/Tumbelo4Canvas.h"

#include "corelib/lang/Lock.h"
#include "game/canvas/UserData.h"

namespace {

constexpr int kGameFrameInterval = 36;

}  // namespace

Tumbelo4Canvas* Tumbelo4Canvas::g_CanvasInstance = nullptr;

Tumbelo4Canvas::Tumbelo4Canvas() {
    frameInterval = kGameFrameInterval;
    g_CanvasInstance = this;
}

Tumbelo4Canvas::~Tumbelo4Canvas() {
    if (g_CanvasInstance == this) g_CanvasInstance = nullptr;
    delete userData_;
}

void Tumbelo4Canvas::playAudio(int n) {
    sounds_->play(n);
}

void Tumbelo4Canvas::playAudioLoop(int n) {
    sounds_->loop(n);
}

void Tumbelo4Canvas::stopAudio(int n) {
    sounds_->stop(n);
}

void Tumbelo4Canvas::setSoundSink(SoundSink* sink) {
    sounds_ = sink ? sink : &canvasSounds_;
}

lang::String Tumbelo4Canvas::getProfileName() {
    lang::Lock lock(*this, true);
    return profileName_;
}

void Tumbelo4Canvas::CanvasSounds::play(int n) {
    canvas_.playSound(n);
}

void Tumbelo4Canvas::CanvasSounds::loop(int n) {
    canvas_.loopSound(n);
}

void Tumbelo4Canvas::CanvasSounds::stop(int n) {
    canvas_.stopSound(n);
}
