#pragma once
// The time source of the render thread's pacing: milliseconds of a monotonic clock and a sleep. The
// canvas uses the system clock; tests hand it one of their own, so that they drive time without
// sleeping.

namespace sprite {

class FrameClock {
public:
    virtual ~FrameClock() = default;

    // Milliseconds; only differences count.
    virtual unsigned long now() = 0;
    // Returns after ms milliseconds (at once for 0 or less).
    virtual void sleep(long ms) = 0;

    // timeGetTime and lang::Thread::sleep.
    static FrameClock& system();
};

}  // namespace sprite
