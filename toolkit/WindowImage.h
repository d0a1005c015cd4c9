#pragma once
// The back image of a window: what the window shows, drawn by window surfaces (WindowGraphics), which
// note every area they touch. The window uploads only those areas to the screen.

#include <mutex>

#include "corelib/util/RectangleNM.h"
#include "toolkit/Image.h"
#include "toolkit/Region.h"

namespace window {

class WindowImage : public Image {
public:
    // Cleared to transparent black, which the window shows as black.
    WindowImage(int width, int height) : Image(width, height, 1) {}

    // Any thread.
    void addDamage(const util::Region& area);
    void addDamage(const util::RectangleNM& area);
    // The areas drawn since the last call, cut to the image; empty when nothing changed.
    util::Region takeDamage();

private:
    std::mutex damageMutex_;
    util::Region damage_;
};

}  // namespace window
