#pragma once
// The C library's srand/rand sequence on a private state, so that a seed gives the same values
// whatever else in the process calls rand.

#include <cstdlib>

namespace util {

class CRandom {
public:
    explicit CRandom(unsigned seed) {
        buf_ = {};
        // A 128-byte state is the generator type the C library's own rand uses.
        initstate_r(seed, state_, sizeof state_, &buf_);
    }
    void seed(unsigned s) { srandom_r(s, &buf_); }
    // A value from 0 to RAND_MAX, as rand() gives after srand(seed).
    int next() {
        int32_t r = 0;
        random_r(&buf_, &r);
        return r;
    }

private:
    random_data buf_;
    char state_[128] = {};
};

}  // namespace util
