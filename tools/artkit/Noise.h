#pragma once
// Smooth value noise for terrain, clouds and textures; the periodic form tiles seamlessly.

#include <cstdint>

namespace artkit {

class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}

    // Smooth noise in -1 .. 1 with features about one unit apart.
    double at(double x, double y) const;
    double at(double x) const { return at(x, 0.5); }
    // Fractal sum of octaves, normalised to about -1 .. 1.
    double fbm(double x, double y, int octaves, double gain = 0.5) const;
    double fbm(double x, int octaves, double gain = 0.5) const { return fbm(x, 0.5, octaves, gain); }
    // Noise that repeats every periodX by periodY units (whole numbers), for tiles.
    double periodic(double x, double y, int periodX, int periodY) const;
    double periodicFbm(double x, double y, int periodX, int periodY, int octaves, double gain = 0.5) const;

private:
    double lattice(int x, int y) const;
    uint32_t seed_;
};

}  // namespace artkit
