#pragma once
// The ISAAC generator behind all randomness in play. One seed always gives the same sequence.

#include <cstdint>

#include "corelib/lang/Object.h"

namespace util {

class Random : public lang::Object {
public:
    // Seeded from the clock.
    Random();
    explicit Random(long s) { seed(s); }

    // Restarts from the seed: the C library's srand/rand sequence (on a private state) fills the seed words.
    void seed(long s);
    // The next raw 32-bit result.
    int getLong() { return static_cast<int>(next()); }
    // A uniform value from 0 to n inclusive; 0 (drawing nothing) when n < 1.
    int getInt(int n);

    bool typeof(const char* name) const override { return nameIs(name, "Random") || Object::typeof(name); }
    const char* classname() const override { return "Random"; }

    // Restarts from 256 seed words (ISAAC's initialisation with its flag set).
    void seedWords(const uint32_t words[256]);

private:
    uint32_t next();
    void isaac();
    void init();

    uint32_t results_[256] = {};
    uint32_t memory_[256] = {};
    uint32_t a_ = 0, b_ = 0, c_ = 0;
    int counter_ = 0;
};

}  // namespace util
