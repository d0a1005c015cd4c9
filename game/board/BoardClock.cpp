/*
 * Serves the platform's millisecond timer through one shared clock object, which is built on the
 * first call.
 */
#include "game/board/BoardClock.h"

#include "corelib/platform/Platform.h"

namespace {

class SystemClock : public BoardClock {
public:
    unsigned long now() override { return timeGetTime(); }
};

}  // namespace

BoardClock::~BoardClock() = default;

BoardClock& BoardClock::system() {
    static SystemClock clock;
    return clock;
}
