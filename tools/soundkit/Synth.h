#pragma once
// Synthesis building blocks for the sound effects and the music: oscillators, envelopes, filters,
// a reverb, and stereo buffers to mix into. Everything is deterministic; noise comes from a seeded
// generator.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace soundkit {

enum class Wave { Sine, Triangle, Saw, Square, Pulse, Noise };

// sin(2 pi x) for any x, by a polynomial on the reduced quarter wave: the synthesis calls it for
// every sample of every voice, and the library's sine is several times slower. Error below 1e-6.
inline double sine(double x) {
    x -= double(long(x));
    if (x < 0) x += 1;
    // Fold onto -0.25 .. 0.25, where the odd polynomial is accurate.
    double t = x < 0.25 ? x : x < 0.75 ? 0.5 - x : x - 1;
    const double u = t * 6.283185307179586;
    const double u2 = u * u;
    return u * (1 + u2 * (-1.0 / 6 +
                          u2 * (1.0 / 120 + u2 * (-1.0 / 5040 + u2 * (1.0 / 362880 - u2 / 39916800)))));
}

// A note number (MIDI: 60 is middle C, 69 is A 440) as a frequency in Hz.
double noteFrequency(double note);

// Band-limited oscillator; `phase` runs 0..1 and is advanced by the caller.
class Oscillator {
public:
    explicit Oscillator(Wave wave, double pulseWidth = 0.5, uint32_t seed = 1)
        : wave_(wave), width_(pulseWidth), noise_(seed) {}
    // The next sample at frequency `hz` for a sample rate `rate`.
    double next(double hz, double rate);

private:
    Wave wave_;
    double width_;
    double phase_ = 0;
    uint32_t noise_;
};

// Attack, decay to sustain, release after `gate` seconds; times in seconds, curves exponential.
struct Envelope {
    double attack = 0.005, decay = 0.1, sustain = 1.0, release = 0.1;
    double at(double t, double gate) const;
    // When the sound has died away: the gate plus the release's tail.
    double end(double gate) const { return gate + release * 5; }
};

// A state-variable filter (Chamberlin form, oversampled twice for stability at high cutoffs).
class Filter {
public:
    enum class Mode { LowPass, HighPass, BandPass };
    explicit Filter(Mode mode = Mode::LowPass, double resonance = 0.2)
        : mode_(mode), damping_(2 - 2 * resonance) {}
    double process(double in, double cutoffHz, double rate);

private:
    Mode mode_;
    double damping_;
    double low_ = 0, band_ = 0;
    double cutoff_ = -1, coefficient_ = 0;  // the last cutoff and its coefficient, which cost a sine
};

// Two interleaved channels.
struct StereoBuffer {
    int rate = 44100;
    std::vector<float> samples;  // left, right, left, right, ...

    StereoBuffer(int sampleRate, std::size_t frames) : rate(sampleRate), samples(frames * 2, 0.0f) {}
    std::size_t frames() const { return samples.size() / 2; }
    // Adds a sample at a frame, panned from -1 (left) to 1 (right); frames outside are dropped.
    void add(std::size_t frame, double value, double pan) {
        if (frame >= frames()) return;
        samples[frame * 2] += float(value * (pan <= 0 ? 1 : 1 - pan));
        samples[frame * 2 + 1] += float(value * (pan >= 0 ? 1 : 1 + pan));
    }
    double peak() const;
    void scale(double factor);
};

// A Freeverb-style room: eight combs and four all-passes per side.
class Reverb {
public:
    Reverb(int rate, double roomSize, double damping);
    // Adds the wet signal of the buffer into it, `mix` parts wet.
    void process(StereoBuffer& buffer, double mix);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    std::vector<Comb> combs_[2];
    std::vector<AllPass> allPasses_[2];
    float feedback_, damping_;
};

// A feedback echo of `seconds`, panned across the two sides.
void addEcho(StereoBuffer& buffer, double seconds, double feedback, double mix);

// Soft saturation that keeps peaks under 1 without hard clipping.
inline double softClip(double x) {
    return x / (1 + (x < 0 ? -x : x) * 0.25);
}

// A seeded white noise source in -1..1.
class NoiseSource {
public:
    explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return double(state_) / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

}  // namespace soundkit
