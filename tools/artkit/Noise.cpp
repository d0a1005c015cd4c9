/*
 * Builds value noise from a hash of whole-number grid points. at blends the four corners around a
 * position, and fbm sums finer and weaker copies of it; the periodic pair does the same on wrapped
 * coordinates. The seed is the only state, so equal inputs give equal results.
 */
#include "tools/artkit/Noise.h"

#include <cmath>

namespace artkit {

namespace {

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
double smooth(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

// % keeps the sign of v, hence the second step: -1 with period 4 gives 3. The period must be
// positive.
int wrap(int v, int period) {
    return ((v % period) + period) % period;
}

}  // namespace

double Noise::lattice(int x, int y) const {
    uint32_t h = seed_ * 0x27D4EB2Du ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Maps the full 32-bit range onto -1 to 1, both ends included.
    return double(h) / 2147483647.5 - 1.0;
}

double Noise::at(double x, double y) const {
    // floor, unlike a cast, puts -0.3 in cell -1 with fraction 0.7.
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    const double top = lattice(ix, iy) + (lattice(ix + 1, iy) - lattice(ix, iy)) * tx;
    const double bottom = lattice(ix, iy + 1) + (lattice(ix + 1, iy + 1) - lattice(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double Noise::fbm(double x, double y, int octaves, double gain) const {
    double sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        // The offsets stop all octaves from sampling the same grid point at the origin.
        sum += at(x * frequency + i * 17.31, y * frequency + i * 5.77) * amplitude;
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    // Needs at least one octave, or this is 0 / 0.
    return sum / total;
}

double Noise::periodic(double x, double y, int periodX, int periodY) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const int ix = int(fx), iy = int(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    auto l = [&](int cx, int cy) { return lattice(wrap(cx, periodX), wrap(cy, periodY)); };
    const double top = l(ix, iy) + (l(ix + 1, iy) - l(ix, iy)) * tx;
    const double bottom = l(ix, iy + 1) + (l(ix + 1, iy + 1) - l(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

double Noise::periodicFbm(double x, double y, int periodX, int periodY, int octaves, double gain) const {
    double sum = 0, amplitude = 1, total = 0;
    int frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        // The period grows with the frequency, so each octave still repeats after periodX and
        // periodY units.
        sum += periodic(x * frequency, y * frequency, periodX * frequency, periodY * frequency) * amplitude;
        total += amplitude;
        amplitude *= gain;
        frequency *= 2;
    }
    return sum / total;
}

}  // namespace artkit
