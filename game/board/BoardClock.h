#pragma once
// The wall clock of the countdown mode and the bonus levels: milliseconds of a monotonic clock.
// Tests hand the board a clock of their own.

class BoardClock {
public:
    virtual ~BoardClock();
    // Milliseconds; only differences count.
    virtual unsigned long now() = 0;

    // timeGetTime.
    static BoardClock& system();
};
