/*
 * Gathers damage from drawing threads under one mutex until the window takes it, which empties the
 * record in the same locked step so that no area is lost between.
 */
#include "toolkit/WindowImage.h"

namespace window {

void WindowImage::addDamage(const util::Region& area) {
    util::Region copy(area);
    std::lock_guard<std::mutex> lock(damageMutex_);
    damage_.addRegion(copy);
}

void WindowImage::addDamage(const util::RectangleNM& area) {
    if (area.isEmpty()) return;
    std::lock_guard<std::mutex> lock(damageMutex_);
    damage_.addRect(area.x, area.y, area.width, area.height);
}

util::Region WindowImage::takeDamage() {
    util::Region taken;
    {
        std::lock_guard<std::mutex> lock(damageMutex_);
        taken = damage_;
        damage_.reset();
    }
    taken.intersectRect(0, 0, getWidth(), getHeight());
    return taken;
}

}  // namespace window
