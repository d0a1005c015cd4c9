#pragma once
// The system's standard generator, which the slider's row directions draw from (the board's own
// draws come from its ISAAC generator). Tests hand the board a scripted one.

class SystemRandom {
public:
    virtual ~SystemRandom();
    // A value from 0 up to, not including, 1.
    virtual double fraction() = 0;

    // lang::Math::random.
    static SystemRandom& system();
};
