/*
 * Turns a composed piece into a tracker module: six instruments are built first, then enough empty
 * patterns for the whole piece, then each note is written into the cell for its row and channel.
 * Lead and bass are single looped cycles that can be held, while arp and drums are recorded once
 * at middle C and play out. Each channel carries one note at a time, so notes falling on the same
 * cell compete for it.
 */
#include "tools/contentgen/TrackerSong.h"

#include <algorithm>
#include <cmath>

#include "tools/contentgen/Composition.h"
#include "tools/contentgen/Instruments.h"

namespace contentgen {

using soundkit::XmCell;
using soundkit::XmInstrument;
using soundkit::XmModule;
using soundkit::XmPattern;

namespace {

// Samples hold middle C at four times the format's base rate, two octaves up by the relative note.
constexpr int kSampleRate = soundkit::kXmBaseRate * 4;
constexpr int kRelativeNote = 24;
constexpr int kRowsPerBeat = 4;
constexpr int kRowsPerPattern = 64;
constexpr int kMiddleC = 60;

// The order matters twice: a note's instrument number is its channel plus one, so instruments must
// be added in this order, and everything from kKick on counts as a drum.
enum Channel { kLead, kArp, kBass, kKick, kSnare, kHat, kChannels };

std::vector<int16_t> toPcm(const std::vector<float>& samples, double gain) {
    double peak = 0;
    for (float s : samples) peak = std::max(peak, double(std::abs(s)));
    std::vector<int16_t> pcm;
    // Samples are scaled to their own peak first, so a gain of 0.8 peaks at 25600. Gains much
    // above 1 would overflow 16 bits; silence stays zero.
    for (float s : samples) pcm.push_back(int16_t(std::lround(peak > 0 ? s / peak * gain * 32000 : 0)));
    return pcm;
}

// A single looped cycle of a waveform given by its harmonics, 128 samples long (middle C).
XmInstrument cycleInstrument(const std::string& name, std::initializer_list<double> harmonics,
                             std::vector<std::pair<int, int>> envelope, int sustain) {
    constexpr int kLength = 128;
    std::vector<float> cycle(kLength, 0.0f);
    int k = 1;
    // The list starts at the fundamental, and a zero skips a harmonic; the lead's zeros leave only
    // odd ones.
    for (double amplitude : harmonics) {
        for (int i = 0; i < kLength; ++i)
            cycle[size_t(i)] += float(amplitude * std::sin(2 * M_PI * k * i / kLength));
        ++k;
    }
    XmInstrument in;
    in.name = name;
    in.sample.data = toPcm(cycle, 0.8);
    in.sample.loop = true;
    in.sample.loopStart = 0;
    in.sample.loopLength = kLength;
    in.sample.relativeNote = kRelativeNote;
    in.envelope = std::move(envelope);
    in.sustain = sustain;
    in.fadeout = 1024;
    return in;
}

XmInstrument oneShot(const std::string& name, const std::string& instrument, Part part, double seconds,
                     double gain) {
    // The buffer includes the release, so drums, which are given zero seconds, consist wholly of
    // their tail.
    std::vector<float> samples(size_t((seconds + releaseTail(instrument, part)) * kSampleRate), 0.0f);
    renderNote(samples, 0, kSampleRate, instrument, part, kMiddleC, seconds, 1.0, 7);
    while (samples.size() > 1 && std::abs(samples.back()) < 1e-4f) samples.pop_back();
    XmInstrument in;
    in.name = name;
    in.sample.data = toPcm(samples, gain);
    in.sample.relativeNote = kRelativeNote;
    return in;
}

}  // namespace

XmModule composeTrackerSong(const artkit::RecipeSection& song) {
    const Piece piece = compose(song);
    XmModule m;
    m.name = song.text("title");
    m.channels = kChannels;
    m.speed = 6;  // six ticks a row and four rows a beat make the module's BPM the piece's tempo
    m.bpm = int(std::lround(piece.tempo));
    // The last argument is the envelope point held while the note lasts, counted from zero: 3 is
    // the point at tick 40, level 36.
    m.instruments.push_back(cycleInstrument("lead", {1, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14, 0.0, 0.1},
                                            {{0, 0}, {2, 64}, {12, 44}, {40, 36}}, 3));
    m.instruments.push_back(oneShot("arp", "pluck", Part::Arp, 0.5, 0.8));
    m.instruments.push_back(cycleInstrument("bass", {1, 0.35, 0.1}, {{0, 64}, {10, 48}, {30, 40}}, 2));
    m.instruments.push_back(oneShot("kick", "drums", Part::Kick, 0, 0.95));
    m.instruments.push_back(oneShot("snare", "drums", Part::Snare, 0, 0.8));
    m.instruments.push_back(oneShot("hat", "drums", Part::Hat, 0, 0.6));

    const int rows = int(piece.beats()) * kRowsPerBeat;
    // Rounds up, so 70 rows take two patterns.
    const int patterns = (rows + kRowsPerPattern - 1) / kRowsPerPattern;
    for (int p = 0; p < patterns; ++p) {
        m.patterns.emplace_back(kRowsPerPattern, kChannels);
        m.order.push_back(p);
    }
    // Finds a cell by its row in the whole song: row 70 is row 6 of the second pattern.
    auto cell = [&](int row, int channel) -> XmCell& {
        return m.patterns[size_t(row / kRowsPerPattern)].at(row % kRowsPerPattern, channel);
    };
    for (const Note& n : piece.notes) {
        int channel = -1;
        switch (n.part) {
            case Part::Lead:
                channel = kLead;
                break;
            case Part::Arp:
                channel = kArp;
                break;
            case Part::Bass:
                channel = kBass;
                break;
            case Part::Kick:
                channel = kKick;
                break;
            case Part::Snare:
                channel = kSnare;
                break;
            case Part::Hat:
            case Part::Shaker:
                channel = kHat;
                break;
            default:
                break;
        }
        // Parts without a channel are left out of the module.
        if (channel < 0) continue;
        const int row = int(std::lround(n.beat * kRowsPerBeat));
        if (row >= rows) continue;
        XmCell& c = cell(row, channel);
        if (c.note != 0 && channel == kHat) continue;  // the hat channel keeps the first of two hits
        const bool drum = channel >= kKick;
        // Drums are always struck at middle C, the pitch they were recorded at, whatever pitch the
        // note has.
        c.note = soundkit::xmNote(drum ? kMiddleC : n.pitch);
        c.instrument = uint8_t(channel + 1);
        // In the volume column 0x10 stands for volume 0 and 0x50 for the full 64, so velocity 1
        // gives 60, or 40 for the arp.
        c.volume = uint8_t(0x10 + std::lround(n.velocity * (channel == kArp ? 40 : 60)));
        // Held notes let go where they end, unless the next note takes the channel first.
        const int off = int(std::lround((n.beat + n.length) * kRowsPerBeat));
        // Note 97 is the format's key-off. It goes only into an empty cell, and a later note on
        // that row simply overwrites it. A note too short to reach the next row finds its own cell
        // taken and gets none.
        if ((channel == kLead || channel == kBass) && off < rows && cell(off, channel).note == 0)
            cell(off, channel).note = 97;
    }
    return m;
}

}  // namespace contentgen
