#pragma once
// Where the effect sprites take their random numbers. In play each effect draws from the generators it
// was built for: fractions from the system generator (lang::Math::random) and small ints from an ISAAC
// generator (util::Random) of its own. A test installs one source in place of both, for every effect,
// so that bursts, shatters, sparks and twinkles come out the same on every run.

namespace util {
class Random;
}

namespace sprite {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A value from 0 up to, not including, 1.
    virtual double fraction() = 0;
    // A value from 0 to n inclusive; 0 when n < 1.
    virtual int getInt(int n) = 0;

    // Not owned; null goes back to the generators of play.
    static void install(RandomSource* source);
};

// lang::Math::random(), or the installed source's fraction.
double effectFraction();
// generator.getInt(n), or the installed source's getInt(n).
int effectInt(util::Random& generator, int n);

}  // namespace sprite
