/*
 * Each sound section becomes a job that synthesises its samples, wraps them as mono WAV and passes
 * them to the sink with a few details. Rendering parses all layers first, because the latest layer
 * end sizes one shared buffer; the renderer then sums every layer into that buffer. Echo and
 * reverb follow over the whole mix, then the end is either folded back for a loop or trimmed and
 * faded. Scaling to the peak comes last, so layer volumes matter only relative to each other.
 */
#include "tools/contentgen/SoundEffects.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/artkit/LayerLine.h"
#include "tools/artkit/Rng.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/soundkit/Synth.h"
#include "tools/soundkit/WavFile.h"

namespace contentgen {

using soundkit::Wave;

namespace {

constexpr double kFadeOut = 0.008;  // seconds; every layer and sound ends on silence, never a click

Wave waveNamed(const artkit::LayerLine& a) {
    const std::string name = a.text("wave", "sine");
    if (name == "sine") return Wave::Sine;
    if (name == "triangle") return Wave::Triangle;
    if (name == "saw") return Wave::Saw;
    if (name == "square") return Wave::Square;
    if (name == "pulse") return Wave::Pulse;
    a.fail("unknown wave " + name);
}

// A plucked-or-struck shape: a quick attack, then an exponential decay, faded to zero at `length`.
double shape(const artkit::LayerLine& a, double t, double length) {
    // Outside its own span a layer is silent, which also keeps the tail below from going negative.
    if (t < 0 || t >= length) return 0;
    // The default decay of a third of the length leaves about 5% of the level (e^-3) at the end,
    // for the final fade to remove.
    const double attack = a.number("attack", 0.002), decay = a.number("decay", length / 3);
    const double rise = t < attack ? t / attack : 1;
    // Decay is held at 1 until the attack is over, so it starts from the full peak. An attack of 0
    // skips the division above and starts at full level.
    const double fall = t < attack ? 1 : std::exp(-(t - attack) / decay);
    // The last 8 ms ramp down in a straight line. A layer shorter than that never reaches full
    // level: at 4 ms long it starts at 0.5.
    const double tail = std::min(1.0, (length - t) / kFadeOut);
    return rise * fall * tail;
}

// Mixes layers into a buffer it holds by reference and never resizes, so the caller must size it
// first, with the help of end(), and keep it alive.
class EffectRenderer {
public:
    EffectRenderer(std::vector<float>& out, int rate) : out_(out), rate_(rate) {}

    void layer(const artkit::LayerLine& a) {
        const std::string& type = a.type();
        // Without a "to" the tone glides from its pitch to the same pitch, which holds it steady.
        if (type == "tone")
            tone(a, a.number("from"), a.number("to", a.number("from")), a.number("at", 0), a.number("len"));
        else if (type == "noise")
            noise(a);
        else if (type == "arp" || type == "chord")
            notes(a, type == "arp");
        else if (type == "bell")
            bell(a);
        else
            a.fail("unknown layer type " + type);
    }

    // Where the layer ends, for sizing the sound.
    static double end(const artkit::LayerLine& a) {
        const double at = a.number("at", 0), length = a.number("len");
        // The last note of an arp starts after one step fewer than there are notes: four notes at
        // step 0.1 and length 0.3 end at 0.6 seconds.
        if (a.type() == "arp") return at + a.number("step") * double(a.numbers("notes").size() - 1) + length;
        return at + length;
    }

private:
    void add(double time, double value) {
        // Times round to the nearest sample and values add to what is there, so layers can
        // overlap. Samples outside the buffer are dropped, which is how a set length cuts longer
        // layers short.
        const long i = std::lround(time * rate_);
        if (i >= 0 && size_t(i) < out_.size()) out_[size_t(i)] += float(value);
    }

    void tone(const artkit::LayerLine& a, double from, double to, double at, double length) {
        soundkit::Oscillator osc(waveNamed(a), 0.3);
        soundkit::Filter filter(soundkit::Filter::Mode::LowPass, 0.1);
        const double volume = a.number("vol", 0.5);
        // Only "cutoff" switches the filter on; "cutoff_to" alone changes nothing.
        const bool filtered = a.has("cutoff");
        const double cutoff = a.number("cutoff", 20000), cutoffTo = a.number("cutoff_to", cutoff);
        double vibratoRate = 0, vibratoDepth = 0;
        if (a.has("vibrato")) {
            const std::vector<double> v = a.numbers("vibrato");
            if (v.size() != 2) a.fail("vibrato takes rate,semitones");
            vibratoRate = v[0];
            vibratoDepth = v[1];
        }
        const size_t count = size_t(length * rate_);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate_, u = t / length;
            // Halfway from 200 to 800 Hz this gives 400, not 500. The start pitch divides, so it
            // must not be zero.
            double hz = from * std::pow(to / from, u);  // glides are even in pitch, not in Hz
            if (vibratoRate > 0)
                hz *= std::pow(2.0, vibratoDepth * std::sin(2 * M_PI * vibratoRate * t) / 12);
            // The oscillator is handed the pitch anew for each sample, so glide and vibrato bend
            // one running wave instead of restarting it.
            double v = osc.next(hz, rate_);
            if (filtered) v = filter.process(v, cutoff * std::pow(cutoffTo / cutoff, u), rate_);
            add(at + t, v * volume * shape(a, t, length));
        }
    }

    void noise(const artkit::LayerLine& a) {
        // Layers that name no seed all start from the same one, so give them different seeds when
        // their noise should differ.
        soundkit::NoiseSource source(artkit::seedOf(a.text("seed", "noise")));
        const double resonance = a.number("resonance", 0.1);
        soundkit::Filter low(soundkit::Filter::Mode::LowPass, resonance),
            high(soundkit::Filter::Mode::HighPass, 0.1);
        const double at = a.number("at", 0), length = a.number("len"), volume = a.number("vol", 0.5);
        const double cutoff = a.number("cutoff", 8000), cutoffTo = a.number("cutoff_to", cutoff);
        const double highpass = a.number("highpass", 0);
        const size_t count = size_t(length * rate_);
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate_;
            // The low-pass always runs, its cutoff gliding by ratio as a tone's pitch does; a
            // high-pass above 0 then removes the bottom, leaving a band between the two.
            double v = low.process(source.next(), cutoff * std::pow(cutoffTo / cutoff, t / length), rate_);
            if (highpass > 0) v = high.process(v, highpass, rate_);
            add(at + t, v * volume * shape(a, t, length));
        }
    }

    // Plays a list of notes through tone(), so each gets its own oscillator and envelope but the
    // same volume. For a chord the step stays 0 and all voices start together, their levels adding
    // up.
    void notes(const artkit::LayerLine& a, bool oneAfterAnother) {
        const std::vector<double> list = a.numbers("notes");
        const double at = a.number("at", 0), length = a.number("len"),
                     step = oneAfterAnother ? a.number("step") : 0;
        const double detune = a.number("detune", 0);
        for (size_t k = 0; k < list.size(); ++k) {
            const double hz = soundkit::noteFrequency(list[k]);
            // Chords spread their voices a little in pitch, which makes them sound wider.
            const double spread = std::pow(2.0, detune * (double(k % 3) - 1) / 12);
            // The spread cycles through three places: with detune 0.1 the first voice is 0.1
            // semitone flat, the second true, the third 0.1 sharp and the fourth flat again. Arps
            // are detuned the same way.
            tone(a, hz * spread, hz * spread, at + step * double(k), length);
        }
    }

    // Two-operator FM: a sine whose phase is pushed by a second sine at `ratio` times the pitch, the
    // push fading faster than the tone, as in a struck bell.
    void bell(const artkit::LayerLine& a) {
        const double hz = a.number("from"), at = a.number("at", 0), length = a.number("len");
        const double ratio = a.number("ratio", 3.5), index = a.number("index", 2.0),
                     volume = a.number("vol", 0.5);
        const double decay = a.number("decay", length / 3);
        const size_t count = size_t(length * rate_);
        double carrier = 0, modulator = 0;
        for (size_t i = 0; i < count; ++i) {
            const double t = double(i) / rate_;
            // The push fades with 0.4 of the tone's decay time: a decay of 0.5 seconds gives 0.2,
            // so the sound starts bright and soon nears a plain sine.
            const double push = index * std::exp(-t / (decay * 0.4));
            const double v = std::sin(2 * M_PI * carrier + push * std::sin(2 * M_PI * modulator));
            // Both phases count cycles, not radians, and advance after use so that the sine starts
            // at zero. At 400 Hz with ratio 3.5 the modulator runs at 1400 Hz.
            carrier += hz / rate_;
            modulator += hz * ratio / rate_;
            add(at + t, v * volume * shape(a, t, length));
        }
    }

    std::vector<float>& out_;
    int rate_;
};

}  // namespace

std::vector<float> renderSoundEffect(const artkit::RecipeSection& sound) {
    std::vector<artkit::LayerLine> layers;
    for (const artkit::RecipeEntry& e : sound.entries)
        if (e.key == "layer") layers.emplace_back(sound, e);
    if (layers.empty()) sound.fail(nullptr, "a sound needs at least one layer");
    double natural = 0;
    for (const artkit::LayerLine& l : layers) natural = std::max(natural, EffectRenderer::end(l));
    const bool loop = sound.integer("loop", 0) != 0;
    // A set length overrides the natural one, so it can cut layers off or leave a gap before a
    // loop repeats.
    const double length = sound.number("length", natural);
    const double reverb = sound.number("reverb", 0);
    // Room for reverb and echo tails after the last layer; a loop folds its tail back to the start.
    const double tail = reverb > 0 || sound.has("echo") ? 0.6 : 0;
    // The extra sample keeps the buffer from being empty even at length zero.
    std::vector<float> mono(size_t((length + tail) * kEffectRate) + 1, 0.0f);
    EffectRenderer renderer(mono, kEffectRate);
    for (const artkit::LayerLine& l : layers) renderer.layer(l);

    if (reverb > 0 || sound.has("echo")) {
        soundkit::StereoBuffer room(kEffectRate, mono.size());
        // The effects work in stereo, so the mono mix goes in at the centre and the two sides are
        // averaged on the way back. Echo runs before reverb, so the repeats are reverberated too.
        for (size_t i = 0; i < mono.size(); ++i) room.add(i, mono[i], 0);
        if (sound.has("echo")) {
            const std::vector<double> e = sound.numbers("echo");
            if (e.size() != 3) sound.fail(sound.find("echo"), "echo takes seconds,feedback,mix");
            soundkit::addEcho(room, e[0], e[1], e[2]);
        }
        if (reverb > 0) soundkit::Reverb(kEffectRate, 0.55, 0.45).process(room, reverb);
        for (size_t i = 0; i < mono.size(); ++i)
            mono[i] = (room.samples[i * 2] + room.samples[i * 2 + 1]) * 0.5f;
    }

    const size_t frames = size_t(length * kEffectRate);
    if (loop) {
        // With 22050 frames, sample 22060 is added to sample 10; a tail longer than the loop wraps
        // round several times. The length must come to at least one frame, as it is the divisor
        // here.
        for (size_t i = frames; i < mono.size(); ++i) mono[i % frames] += mono[i];
        // A loop is neither trimmed nor faded, since either would break its period or leave a dip
        // at the seam.
        mono.resize(frames);
    } else {
        // Trim the silent end, then fade the last few milliseconds.
        size_t last = mono.size();
        while (last > 1 && std::abs(mono[last - 1]) < 1e-4f) --last;
        mono.resize(last);
        // At this rate the fade covers 176 samples: the last is multiplied by 0 and the one 88
        // before it by a half.
        const size_t fade = std::min(mono.size(), size_t(kFadeOut * kEffectRate));
        for (size_t i = 0; i < fade; ++i) mono[mono.size() - 1 - i] *= float(double(i) / double(fade));
    }
    double peak = 0;
    for (float s : mono) peak = std::max(peak, double(std::abs(s)));
    // A silent sound is left as it is, which avoids dividing by zero. Otherwise a mix peaking at
    // 1.4 with the default 0.7 is halved.
    if (peak > 0) {
        const double gain = sound.number("peak", 0.7) / peak;
        for (float& s : mono) s = float(s * gain);
    }
    return mono;
}

void addSoundEffectJobs(const artkit::Recipe& sounds, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* sound : sounds.ofKind("sound")) {
        // The job holds a pointer into the recipe and a reference to the sink, so both must
        // outlive it.
        jobs.add(sound->name, [sound, &sink] {
            const std::vector<float> samples = renderSoundEffect(*sound);
            std::map<std::string, std::string> details;
            if (sound->has("number")) details["number"] = std::to_string(sound->integer("number"));
            std::ostringstream seconds;
            // This counts significant digits, not decimals: 1.2345 is written 1.23 and 12.345
            // about 12.3.
            seconds.precision(3);
            seconds << double(samples.size()) / kEffectRate;
            details["seconds"] = seconds.str();
            if (sound->integer("loop", 0) != 0) details["loop"] = "1";
            sink.sound("sample", sound->name, sound->name + ".wav",
                       soundkit::encodeWav(samples, 1, kEffectRate), details);
        });
    }
}

}  // namespace contentgen
