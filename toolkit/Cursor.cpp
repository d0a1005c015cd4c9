/*
 * Turns cursor ids into SDL system cursors and counts how often the pointer was hidden. setShape()
 * makes each SDL cursor once and keeps it by its system kind, so ids that share a kind share the
 * cursor. Once the video subsystem has stopped, forgetSystemCursors() has to empty that store, or
 * setShape() would hand freed cursors to SDL.
 */
#include "toolkit/Cursor.h"

#include <SDL.h>

#include <array>

namespace window {

Cursor* const Cursor::normal = new Cursor(kArrow);
Cursor* const Cursor::text = new Cursor(kIBeam);
Cursor* const Cursor::cross = new Cursor(kCross);
Cursor* const Cursor::wait = new Cursor(kWatch);
Cursor* const Cursor::closedHand = new Cursor(kClosedHand);
Cursor* const Cursor::openHand = new Cursor(kOpenHand);
Cursor* const Cursor::hand = new Cursor(kPointingHand);
Cursor* const Cursor::none = new Cursor(kHidden);

namespace {

// Made on first use, one per system cursor; the open and closed hands have none of their own.
std::array<SDL_Cursor*, SDL_NUM_SYSTEM_CURSORS> gSystemCursors{};
int gHideCount = 0;

SDL_SystemCursor systemCursorFor(int id) {
    switch (id) {
        case Cursor::kIBeam:
            return SDL_SYSTEM_CURSOR_IBEAM;
        case Cursor::kCross:
            return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case Cursor::kWatch:
            return SDL_SYSTEM_CURSOR_WAIT;
        case Cursor::kClosedHand:
        case Cursor::kOpenHand:
        case Cursor::kPointingHand:
            return SDL_SYSTEM_CURSOR_HAND;
        default:
            return SDL_SYSTEM_CURSOR_ARROW;
    }
}

}  // namespace

void Cursor::setShape(int id) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    const SDL_SystemCursor kind = systemCursorFor(id);
    SDL_Cursor*& cursor = gSystemCursors[kind];
    if (!cursor) cursor = SDL_CreateSystemCursor(kind);
    if (cursor) SDL_SetCursor(cursor);
}

void Cursor::hidePointer() {
    // The count changes even while video is down, which keeps hides and shows paired.
    if (gHideCount++ == 0 && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_DISABLE);
}

void Cursor::showPointer() {
    // A show without a hide is ignored, so the count stays at zero or above.
    if (gHideCount > 0 && --gHideCount == 0 && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(SDL_ENABLE);
}

void Cursor::forgetSystemCursors() {
    gSystemCursors.fill(nullptr);
}

}  // namespace window
