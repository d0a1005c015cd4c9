/*
 * Generates and shapes sound sample by sample, then treats whole stereo buffers in place. An
 * oscillator and a filter carry state from call to call, so each voice needs its own, fed in
 * sample order at one rate. The envelope keeps no state and can be asked for any time. The reverb
 * and the echo add to what a buffer already holds, so the voices have to be mixed in first.
 */
#include "tools/soundkit/Synth.h"

#include <algorithm>
#include <cmath>

namespace soundkit {

namespace {

// The band-limiting correction of a step in the waveform (polyBLEP).
double blep(double t, double dt) {
    // Just after a step the result is minus the square of 1 - t, with t rescaled to samples past
    // the step: dt 0.1 and t 0.05 give -0.25. Further than one sample from the step it is zero.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

}  // namespace

double noteFrequency(double note) {
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double Oscillator::next(double hz, double rate) {
    // At most half a cycle per sample, so the two ranges in blep cannot overlap and one
    // subtraction is enough to wrap the phase.
    const double dt = std::min(0.5, hz / rate);
    double v = 0;
    switch (wave_) {
        case Wave::Sine:
            v = sine(phase_);
            break;
        case Wave::Triangle:
            v = 1 - 4 * std::abs(phase_ - 0.5);
            break;
        case Wave::Saw:
            // The saw drops at the wrap, so the correction is subtracted: phase 0 gives -1 + 1 =
            // 0, the middle of the jump.
            v = 2 * phase_ - 1 - blep(phase_, dt);
            break;
        case Wave::Square:
        case Wave::Pulse: {
            const double w = wave_ == Wave::Square ? 0.5 : width_;
            // The wave rises at phase 0 and falls at w; the second phase is shifted so that the
            // falling edge lies at 0 for blep.
            v = (phase_ < w ? 1 : -1) + blep(phase_, dt) - blep(std::fmod(phase_ + 1 - w, 1.0), dt);
            break;
        }
        case Wave::Noise: {
            noise_ ^= noise_ << 13;
            noise_ ^= noise_ >> 17;
            noise_ ^= noise_ << 5;
            v = double(noise_) / 2147483647.5 - 1.0;
            break;
        }
    }
    phase_ += dt;
    if (phase_ >= 1) phase_ -= 1;
    return v;
}

double Envelope::at(double t, double gate) const {
    auto held = [&](double u) {
        if (u < attack) return u / attack;
        const double d = u - attack;
        return sustain + (1 - sustain) * std::exp(-d / std::max(1e-4, decay));
    };
    if (t < 0) return 0;
    if (t < gate) return held(t);
    // The release starts from the level reached at the gate, even inside the attack, so there is
    // no jump: attack 0.01 and gate 0.005 fall from 0.5.
    return held(gate) * std::exp(-(t - gate) / std::max(1e-4, release));
}

double Filter::process(double in, double cutoffHz, double rate) {
    // Only a new cutoff recomputes the coefficient; a changed rate alone does not.
    if (cutoffHz != cutoff_) {
        cutoff_ = cutoffHz;
        coefficient_ = 2 * std::sin(M_PI * std::min(cutoffHz, rate * 0.2) / (2 * rate));
    }
    const double f = coefficient_;
    double out = 0;
    for (int pass = 0; pass < 2; ++pass) {
        low_ += f * band_;
        const double high = in - low_ - damping_ * band_;
        band_ += f * high;
        out = mode_ == Mode::LowPass ? low_ : mode_ == Mode::HighPass ? high : band_;
    }
    return out;
}

double StereoBuffer::peak() const {
    double p = 0;
    for (float s : samples) p = std::max(p, double(std::abs(s)));
    return p;
}

void StereoBuffer::scale(double factor) {
    for (float& s : samples) s = float(s * factor);
}

Reverb::Reverb(int rate, double roomSize, double damping)
    : feedback_(float(0.7 + 0.28 * roomSize)), damping_(float(damping)) {
    static const int kCombs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int kAllPasses[4] = {556, 441, 341, 225};
    const double scale = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        // Longer lines on the right make the sides differ: at 22050 Hz the first comb has 558
        // samples on the left and 569 on the right.
        const int spread = side * 23;
        for (int c : kCombs) combs_[side].push_back({std::vector<float>(size_t((c + spread) * scale), 0.0f)});
        for (int a : kAllPasses)
            allPasses_[side].push_back({std::vector<float>(size_t((a + spread) * scale), 0.0f)});
    }
}

void Reverb::process(StereoBuffer& buffer, double mix) {
    for (size_t i = 0; i < buffer.frames(); ++i) {
        const float input = (buffer.samples[i * 2] + buffer.samples[i * 2 + 1]) * 0.015f;
        for (int side = 0; side < 2; ++side) {
            float out = 0;
            for (Comb& c : combs_[side]) {
                const float y = c.line[c.at];
                // A low-pass inside the feedback loop, so high frequencies die away sooner than
                // low ones.
                c.store = y * (1 - damping_) + c.store * damping_;
                c.line[c.at] = input + c.store * feedback_;
                if (++c.at == c.line.size()) c.at = 0;
                out += y;
            }
            for (AllPass& a : allPasses_[side]) {
                const float y = a.line[a.at];
                a.line[a.at] = out + y * 0.5f;
                if (++a.at == a.line.size()) a.at = 0;
                out = y - out;
            }
            buffer.samples[i * 2 + size_t(side)] += float(out * mix);
        }
    }
}

void addEcho(StereoBuffer& buffer, double seconds, double feedback, double mix) {
    const size_t delay = size_t(seconds * buffer.rate);
    if (delay == 0) return;
    std::vector<float> line(delay * 2, 0.0f);
    size_t at = 0;
    for (size_t i = 0; i < buffer.frames(); ++i) {
        // The echo crosses sides each time round, so repeats move from ear to ear.
        const float left = line[at * 2], right = line[at * 2 + 1];
        // The line takes the buffer's samples before the echo is mixed into them; the other order
        // would feed the echo back twice.
        line[at * 2] = float(buffer.samples[i * 2 + 1] + right * feedback);
        line[at * 2 + 1] = float(buffer.samples[i * 2] + left * feedback);
        buffer.samples[i * 2] += float(left * mix);
        buffer.samples[i * 2 + 1] += float(right * mix);
        at = (at + 1) % delay;
    }
}

}  // namespace soundkit
