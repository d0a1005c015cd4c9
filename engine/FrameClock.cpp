#include "engine/FrameClock.h"

#include "corelib/lang/Thread.h"
#include "corelib/platform/Platform.h"

namespace sprite {
namespace {

class SystemClock : public FrameClock {
public:
    unsigned long now() override { return timeGetTime(); }
    void sleep(long ms) override { lang::Thread::sleep(ms); }
};

}  // namespace

FrameClock& FrameClock::system() {
    static SystemClock* clock = new SystemClock;  // never destroyed: threads may read it during exit
    return *clock;
}

}  // namespace sprite
