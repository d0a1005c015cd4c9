/*
 * Synthesises single notes and drum hits sample by sample and mixes them into a mono float buffer.
 * renderNote picks a branch by instrument name and builds oscillators, filters and envelopes
 * afresh, so no state passes from note to note. The branches and drum hand a per-sample lambda to
 * write, which calls it in frame order; the lambdas keep running phases and filter memory, so that
 * order matters. releaseTail sets how far past the hold a note is rendered.
 */
#include "tools/contentgen/Instruments.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/Composition.h"

namespace contentgen {

using soundkit::Envelope;
using soundkit::Filter;
using soundkit::NoiseSource;
using soundkit::Oscillator;
using soundkit::Wave;

namespace {

// The names knownInstrument accepts. renderNote compares against the same spellings, so a new name
// needs a branch there too; without one the note adds nothing, which is how none stays silent.
const char* const kInstruments[] = {"bell",    "pluck", "marimba",   "flute",     "square", "organ",
                                    "strings", "brass", "roundbass", "synthbass", "drums",  "none"};

// Writes `frames` samples of a generator into the buffer, fading the last few milliseconds so that
// no note ends on a click.
template <typename Generator>
void write(std::vector<float>& out, size_t offset, size_t frames, Generator next) {
    // Adds to what the buffer already holds, so overlapping notes mix, and drops samples past its
    // end. The fade covers the last 256 frames, or the whole of a shorter note: with 1000 frames,
    // frame 745 is scaled by 255/256 and frame 999 by 1/256.
    const size_t fade = std::min<size_t>(frames, 256);
    for (size_t i = 0; i < frames; ++i) {
        double v = next(i);
        if (i + fade > frames) v *= double(frames - i) / double(fade);
        if (offset + i < out.size()) out[offset + i] += float(v);
    }
}

void drum(std::vector<float>& out, size_t offset, int rate, Part part, double velocity, uint32_t seed) {
    NoiseSource noise(seed);
    Filter band(Filter::Mode::BandPass, 0.3), high(Filter::Mode::HighPass, 0.1);
    const double r = rate;
    switch (part) {
        case Part::Kick: {
            // The pitch falls from 120 Hz towards 45 Hz with a time constant of 35 ms. Adding up
            // phase in cycles, instead of computing it from t, keeps the wave continuous while the
            // frequency moves.
            double phase = 0;
            write(out, offset, size_t(0.35 * r), [&](size_t i) {
                const double t = i / r;
                phase += (45 + 75 * std::exp(-t / 0.035)) / r;
                return soundkit::sine(phase) * std::exp(-t / 0.16) * velocity * 0.9;
            });
            break;
        }
        case Part::Snare: {
            double phase = 0;
            write(out, offset, size_t(0.25 * r), [&](size_t i) {
                const double t = i / r;
                phase += 190 / r;
                const double body = soundkit::sine(phase) * std::exp(-t / 0.04) * 0.5;
                const double rattle = band.process(noise.next(), 2200, r) * std::exp(-t / 0.07) * 1.6;
                return (body + rattle) * velocity * 0.55;
            });
            break;
        }
        case Part::Hat:
            write(out, offset, size_t(0.08 * r), [&](size_t i) {
                const double t = i / r;
                return high.process(noise.next(), 7500, r) * std::exp(-t / 0.022) * velocity * 0.35;
            });
            break;
        case Part::Shaker:
            write(out, offset, size_t(0.09 * r), [&](size_t i) {
                const double t = i / r;
                const double swell = std::min(1.0, t / 0.012);
                return high.process(noise.next(), 5200, r) * swell * std::exp(-t / 0.035) * velocity * 0.22;
            });
            break;
        // Both toms, and also any Part without a case above, which sounds as the high tom. The
        // pitch glides down by 40 Hz: 135 to 95 for the low one, 200 to 160 for the high one.
        default: {
            const bool low = part == Part::TomLow;
            double phase = 0;
            write(out, offset, size_t(0.4 * r), [&](size_t i) {
                const double t = i / r;
                phase += ((low ? 95 : 160) + 40 * std::exp(-t / 0.05)) / r;
                return soundkit::sine(phase) * std::exp(-t / (low ? 0.18 : 0.12)) * velocity * 0.7;
            });
            break;
        }
    }
}

}  // namespace

bool knownInstrument(const std::string& name) {
    return std::find(std::begin(kInstruments), std::end(kInstruments), name) != std::end(kInstruments);
}

double releaseTail(const std::string& instrument, Part part) {
    // Drum hits ignore the hold and have fixed lengths, so these tails have to cover them: kick
    // 0.35 s and toms 0.4 s within 0.4, snare 0.25 s, hat and shaker within 0.25.
    if (instrument == "drums")
        return part == Part::Kick || part == Part::TomLow || part == Part::TomHigh ? 0.4 : 0.25;
    if (instrument == "bell") return 1.6;
    if (instrument == "pluck" || instrument == "marimba") return 1.0;
    if (instrument == "strings") return 1.2;
    return 0.5;
}

void renderNote(std::vector<float>& out, size_t offset, int rate, const std::string& instrument, Part part,
                int pitch, double seconds, double velocity, uint32_t seed) {
    if (instrument == "drums") {
        drum(out, offset, rate, part, velocity, seed);
        return;
    }
    const double hz = soundkit::noteFrequency(pitch), r = rate;
    // Hold plus tail: a bell held for 0.5 s at 44100 Hz renders 2.1 s, or about 92610 frames.
    const size_t frames = size_t((seconds + releaseTail(instrument, part)) * r);
    if (instrument == "bell") {
        double carrier = 0, modulator = 0;
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            const double push = 1.8 * std::exp(-t / 0.25);
            // Frequency modulation: push is an angle in radians, divided by 2 pi because sine
            // counts in cycles. It decays faster than the loudness (0.25 s against 0.55 s), so a
            // bright strike mellows into a plain tone.
            const double v = soundkit::sine(carrier + push * soundkit::sine(modulator) / (2 * M_PI));
            carrier += hz / r;
            modulator += hz * 3.5 / r;
            return v * std::exp(-t / 0.55) * std::min(1.0, t / 0.002) * velocity * 0.45;
        });
    } else if (instrument == "pluck") {
        // A plucked string: a burst of noise circulating in a delay line one period long, softened
        // a little on every pass.
        const size_t period = std::max<size_t>(2, size_t(std::lround(r / hz)));
        // Holds one period of noise: 441 Hz at 44100 Hz gives 100 slots. The minimum of 2 keeps
        // line[at] and line[next] distinct.
        std::vector<double> line(period);
        NoiseSource noise(seed);
        Filter soften(Filter::Mode::LowPass, 0.0);
        for (double& s : line) s = soften.process(noise.next(), 5000, r);
        size_t at = 0;
        // High notes go round the line more often per second and also lose slightly more on a
        // pass: the factor is 0.9905 at 220 Hz, and 0.986 from 400 Hz up, where the 0.01 limit is
        // reached.
        const double damping = 0.996 - std::min(0.01, hz / 40000);
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            const double v = line[at];
            const size_t next = (at + 1) % period;
            line[at] = (line[at] + line[next]) * 0.5 * damping;
            at = next;
            // The string rings freely until 50 ms after the hold and then fades out with a time
            // constant of 0.12 s.
            const double stop = t < seconds + 0.05 ? 1.0 : std::exp(-(t - seconds - 0.05) / 0.12);
            return v * stop * velocity * 0.7;
        });
    } else if (instrument == "marimba") {
        double a = 0, b = 0;
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            a += hz / r;
            b += hz * 4 / r;
            const double v =
                soundkit::sine(a) * std::exp(-t / 0.35) + 0.3 * soundkit::sine(b) * std::exp(-t / 0.05);
            return v * std::min(1.0, t / 0.002) * velocity * 0.5;
        });
    } else if (instrument == "flute") {
        Oscillator tone(Wave::Sine), overtone(Wave::Triangle);
        NoiseSource breath(seed);
        Filter breathBand(Filter::Mode::BandPass, 0.4);
        const Envelope env{0.06, 0.2, 0.85, 0.12};
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            const double vibrato =
                1 + 0.0069 * soundkit::sine(5 * t) * std::min(1.0, t / 0.4);  // 0.12 semitone
            const double v = tone.next(hz * vibrato, r) + 0.15 * overtone.next(hz * 2 * vibrato, r) +
                             0.08 * breathBand.process(breath.next(), hz * 2, r);
            return v * env.at(t, seconds) * velocity * 0.4;
        });
    } else if (instrument == "square") {
        Oscillator osc(Wave::Pulse, 0.35);
        Filter filter(Filter::Mode::LowPass, 0.15);
        const Envelope env{0.005, 0.2, 0.55, 0.1};
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            return filter.process(osc.next(hz, r), 3200, r) * env.at(t, seconds) * velocity * 0.3;
        });
    } else if (instrument == "organ") {
        double phase = 0;
        const Envelope env{0.015, 0.1, 1.0, 0.08};
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            // The four harmonics are multiples of one phase, so they stay locked together.
            phase += hz / r;
            const double v = 0.6 * soundkit::sine(phase) + 0.3 * soundkit::sine(2 * phase) +
                             0.15 * soundkit::sine(3 * phase) + 0.1 * soundkit::sine(4 * phase);
            const double tremolo = 1 + 0.06 * soundkit::sine(5.5 * t);
            return v * tremolo * env.at(t, seconds) * velocity * 0.3;
        });
    } else if (instrument == "strings") {
        Oscillator a(Wave::Saw), b(Wave::Saw), c(Wave::Saw);
        Filter filter(Filter::Mode::LowPass, 0.05);
        const Envelope env{0.35, 0.5, 0.9, 0.5};
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            // Detuning the outer saws by 0.35 percent makes slow beats: at 440 Hz they run at
            // about 438.5 and 441.5.
            const double v = a.next(hz * 0.9965, r) + b.next(hz, r) + c.next(hz * 1.0035, r);
            return filter.process(v, 1900, r) * env.at(t, seconds) * velocity * 0.12;
        });
    } else if (instrument == "brass") {
        Oscillator a(Wave::Saw), b(Wave::Saw);
        Filter filter(Filter::Mode::LowPass, 0.2);
        // env shapes the loudness and bite the filter, whose cutoff rises from 500 Hz towards 3100
        // Hz with it, so brightness moves on a curve of its own.
        const Envelope env{0.04, 0.25, 0.8, 0.15}, bite{0.06, 0.3, 0.55, 0.15};
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            const double v = a.next(hz, r) + b.next(hz * 1.004, r);
            return filter.process(v, 500 + 2600 * bite.at(t, seconds), r) * env.at(t, seconds) * velocity *
                   0.22;
        });
    } else if (instrument == "roundbass") {
        Oscillator sine(Wave::Sine), tri(Wave::Triangle);
        const Envelope env{0.005, 0.35, 0.6, 0.1};
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            return (sine.next(hz, r) + 0.3 * tri.next(hz * 2, r)) * env.at(t, seconds) * velocity * 0.55;
        });
    } else if (instrument == "synthbass") {
        Oscillator saw(Wave::Saw);
        Filter filter(Filter::Mode::LowPass, 0.45);
        // As with brass, a second envelope drives the cutoff, here from 250 Hz towards 1650 Hz.
        const Envelope env{0.004, 0.25, 0.65, 0.08}, sweep{0.004, 0.12, 0.2, 0.08};
        write(out, offset, frames, [&](size_t i) {
            const double t = i / r;
            return filter.process(saw.next(hz, r), 250 + 1400 * sweep.at(t, seconds), r) *
                   env.at(t, seconds) * velocity * 0.45;
        });
    }
}

}  // namespace contentgen
