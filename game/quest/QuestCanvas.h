#pragma once
// The canvas as the quest's sprites reach it: its numbered sounds and its receiver of action
// notices. Without a canvas (tools, some tests) the sounds are silent and notices go nowhere.

#include "engine/AnimateSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"

namespace quest {

inline void playSound(int n) {
    if (Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance) canvas->playAudio(n);
}

inline void loopSound(int n) {
    if (Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance) canvas->playAudioLoop(n);
}

inline void stopSound(int n) {
    if (Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance) canvas->stopAudio(n);
}

// The receiver whose action reaches the canvas's handleAction with the notifying sprite as sender.
inline window::Receiver* canvasReceiver() {
    return Tumbelo4Canvas::g_CanvasInstance;
}

// Aims the sprite's end notice at receiver with a new action string (null receiver: no notice).
inline void notifyAtEnd(sprite::AnimateSprite* s, window::Receiver* receiver, const lang::String& action) {
    lang::Ref<lang::String> text = lang::Ref<lang::String>::adopt(new lang::String(action));
    s->setNotify(receiver, receiver ? text.get() : nullptr);
}

// A timer move: the sprite stays in place for frames ticks and then notifies receiver.
inline void notifyAfter(sprite::AnimateSprite* s, int frames, window::Receiver* receiver,
                        const lang::String& action) {
    s->setDestination(s->getX(), s->getY(), frames);
    notifyAtEnd(s, receiver, action);
}

inline void clearNotice(sprite::AnimateSprite* s) {
    s->setNotify(nullptr, nullptr);
}

}  // namespace quest
