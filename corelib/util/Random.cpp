/*
 * Turns a seed into 256 words, stirs them into the generator's memory and hands out results in
 * blocks of 256. Both ways of seeding end in seedWords, whose init fills memory_ and runs isaac
 * once, so that a full block is ready. next walks counter_ down through results_ and has isaac
 * make another block when one is used up; getInt narrows the raw words to a range.
 */
#include "corelib/util/Random.h"

#include "corelib/lang/Lock.h"
#include "corelib/platform/Platform.h"
#include "corelib/util/CRandom.h"

namespace util {
namespace {

inline void mix(uint32_t& a, uint32_t& b, uint32_t& c, uint32_t& d, uint32_t& e, uint32_t& f, uint32_t& g,
                uint32_t& h) {
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
}

}  // namespace

Random::Random() { seed(static_cast<long>(timeGetTime())); }

void Random::seed(long s) {
    CRandom c(static_cast<unsigned>(s));
    const int r = c.next();
    // The first draw decides how many more are thrown away: 123456 skips 3456 before a word is
    // kept.
    for (int skip = r % 10000; skip > 0; --skip) c.next();
    uint32_t words[256];
    for (uint32_t& w : words) w = static_cast<uint32_t>(c.next());
    seedWords(words);
}

void Random::seedWords(const uint32_t words[256]) {
    a_ = b_ = c_ = 0;
    for (int i = 0; i < 256; ++i) {
        results_[i] = words[i];
        memory_[i] = 0;
    }
    init();
}

void Random::isaac() {
    c_ += 1;
    b_ += c_;
    for (int i = 0; i < 256; ++i) {
        // Kept before the slot is overwritten, because the result below still needs the old value.
        const uint32_t x = memory_[i];
        switch (i & 3) {
            case 0: a_ ^= a_ << 13; break;
            case 1: a_ ^= a_ >> 6; break;
            case 2: a_ ^= a_ << 2; break;
            case 3: a_ ^= a_ >> 16; break;
        }
        a_ = memory_[(i + 128) & 255] + a_;
        const uint32_t y = memory_[(x >> 2) & 255] + a_ + b_;
        memory_[i] = y;
        b_ = memory_[(y >> 10) & 255] + x;
        results_[i] = b_;
    }
}

void Random::init() {
    uint32_t w[8];
    for (uint32_t& v : w) v = 0x9E3779B9u;
    for (int i = 0; i < 4; ++i) mix(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    // The second pass reads what the first wrote to memory_, so late seed words also reach the
    // early slots.
    for (const uint32_t* source : {results_, memory_}) {
        for (int i = 0; i < 256; i += 8) {
            for (int k = 0; k < 8; ++k) w[k] += source[i + k];
            mix(w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
            for (int k = 0; k < 8; ++k) memory_[i + k] = w[k];
        }
    }
    isaac();
    counter_ = 256;
}

uint32_t Random::next() {
    if (--counter_ >= 0) return results_[counter_];
    lang::Lock lock(*this, true);
    if (--counter_ < 0) {
        isaac();
        // Not 256 as in init: this call itself takes the last word.
        counter_ = 255;
    }
    return results_[counter_];
}

int Random::getInt(int n) {
    if (n < 1) return 0;
    int bits = 0;
    while ((static_cast<uint32_t>(n) >> bits) != 0) ++bits;
    const uint32_t mask = (bits >= 32) ? 0xFFFFFFFFu : ((1u << bits) - 1u);
    for (;;) {
        // For n = 4 the top 3 bits give 0 to 7, and 5 to 7 are drawn again; a remainder would
        // favour small values.
        const uint32_t v = (next() >> (32 - bits)) & mask;
        if (v <= static_cast<uint32_t>(n)) return static_cast<int>(v);
    }
}

}  // namespace util
