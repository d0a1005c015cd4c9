#pragma once
// What the quest screens share: typed lookups of a dialog's named children, the canvas's current
// profile name and its sounds, reached through the one canvas. Without a canvas (a screen made alone)
// the profile name is empty and sounds are not played.

#include "corelib/lang/String.h"
#include "engine/DialogSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"

template <typename T>
T* childNamed(sprite::DialogSprite& dialog, const char* name) {
    return dynamic_cast<T*>(dialog.getSpriteBase(name));
}

template <typename T>
T* childNamed(sprite::DialogSprite& dialog, const lang::String& name) {
    return childNamed<T>(dialog, name.c_str());
}

inline lang::String currentProfileName() {
    Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance;
    return canvas ? canvas->getProfileName() : lang::String();
}

inline void playCanvasSound(int n) {
    if (Tumbelo4Canvas* canvas = Tumbelo4Canvas::g_CanvasInstance) canvas->playAudio(n);
}

// Whether text begins with prefix, letters compared without regard to case.
inline bool startsWithIgnoreCase(const lang::String& text, const char* prefix) {
    const lang::String head(prefix);
    return text.length() >= head.length() && text.substring(0, head.length()).equalsIgnoreCase(head);
}
