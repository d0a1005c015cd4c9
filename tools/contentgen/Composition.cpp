/*
 * Turns a track section into timed notes by fixed rules and a random generator seeded from that
 * section, so the same recipe gives the same piece. compose checks the settings, has makePhrase
 * draw three four-bar phrases, then lays them end to end and refits them to the chords they land
 * on. A second pass goes bar by bar and adds bass, held chords, arpeggio and drums. Melody and
 * chords stay scale degrees until Scale::pitch makes MIDI notes of them, and parts named "none"
 * are dropped at the end.
 */
#include "tools/contentgen/Composition.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/artkit/Rng.h"

namespace contentgen {

namespace {

// Holds scale degrees, not pitches, so that compose can move a step to another chord when it
// replays the phrase. Beats count from 0 up to 16, and a rest is just a gap between steps.
struct Phrase {
    struct Step {
        double beat, length;  // within the phrase
        int degree;
    };
    std::vector<Step> steps;
};

// The index is the scale degree, 0 to 6. Entries stay below 12, since Scale::pitch adds the
// octaves itself.
const std::map<std::string, std::array<int, 7>> kScales = {
    {"major", {0, 2, 4, 5, 7, 9, 11}},
    {"minor", {0, 2, 3, 5, 7, 8, 10}},
    {"dorian", {0, 2, 3, 5, 7, 9, 10}},
    {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
    {"lydian", {0, 2, 4, 6, 7, 9, 11}},
    {"harmonic_minor", {0, 2, 3, 5, 7, 8, 11}},
    {"phrygian_dominant", {0, 1, 4, 5, 7, 8, 10}},
};

// Rounds down for a negative a too, where plain division would round towards zero: floorDiv(-1, 7)
// is -((1 + 6) / 7) = -1. b must be positive.
int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Measures the distance above the root within one octave; the extra + 7 lifts negative remainders.
// Degree 1 over root 4 gives -3, which becomes 4, the chord's fifth.
bool isChordTone(int degree, int root) {
    const int d = ((degree - root) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

// Searches outwards and tries the lower side first, so a tie goes down: over root 0, degree 1
// gives 0, while degree 6 gives 7 because 5 is no chord tone. Chord tones lie at most three
// degrees apart, so the search ends by distance 1.
int nearestChordTone(int degree, int root) {
    for (int distance = 0; distance < 4; ++distance) {
        if (isChordTone(degree - distance, root)) return degree - distance;
        if (isChordTone(degree + distance, root)) return degree + distance;
    }
    return degree;
}

// Durations that fill one bar of four beats; busier cells are likelier at a higher density.
std::vector<double> barRhythm(double density, artkit::Rng& rng) {
    static const std::vector<std::vector<double>> kCells = {
        {1}, {0.5, 0.5}, {1.5, 0.5}, {2}, {0.5, 1, 0.5}, {0.25, 0.25, 0.5}, {-1}};  // -1: a rest of a beat
    std::vector<double> bar;
    double filled = 0;
    while (filled < 4 - 1e-9) {
        std::vector<double> cell;
        const double roll = rng.uniform();
        // At density 0.5 a roll below 0.09 gives a rest and one below 0.25 a single note of one or
        // two beats; at density 1 neither branch is reached.
        if (roll < (1 - density) * 0.18)
            cell = kCells[6];
        else if (roll < (1 - density) * 0.5)
            cell = rng.chance(0.5) ? kCells[3] : kCells[0];
        else if (roll < 0.75)
            cell = kCells[size_t(rng.below(3))];
        else
            cell = kCells[size_t(3 + rng.below(3))];
        double span = 0;
        for (double d : cell) span += std::abs(d);
        // A two-beat cell drawn with three beats already filled would cross the bar line (3 + 2 >
        // 4), so a one-beat note replaces it.
        if (filled + span > 4 + 1e-9) cell = {filled + 1 <= 4 ? 1.0 : 4 - filled};
        for (double d : cell) {
            bar.push_back(d);
            filled += std::abs(d);
        }
    }
    return bar;
}

// A four-bar phrase over the given chord roots, starting near `from`, ending long on a chord tone.
Phrase makePhrase(const std::vector<int>& roots, double density, int from, int lift, artkit::Rng& rng) {
    Phrase phrase;
    int degree = from + lift;
    for (int bar = 0; bar < 4; ++bar) {
        std::vector<double> rhythm = barRhythm(density, rng);
        // barRhythm has run for this bar as well and used up random numbers; skipping that call
        // would change the notes that follow from the same seed.
        if (bar == 3) rhythm = {1, 1, 2};  // the phrase breathes out on a held note
        double beat = bar * 4;
        for (size_t i = 0; i < rhythm.size(); ++i) {
            const double length = std::abs(rhythm[i]);
            if (rhythm[i] > 0) {
                // Strong beats, 0 and 2 of a bar, shift by at most one degree and then snap to the
                // chord; the others walk one or two degrees freely.
                const bool strong = std::fmod(beat, 2) < 1e-9;
                const double roll = rng.uniform();
                if (strong)
                    degree = nearestChordTone(degree + (roll < 0.5    ? 0
                                                        : roll < 0.75 ? 1
                                                                      : -1),
                                              roots[size_t(bar)]);
                else
                    degree += roll < 0.35 ? 1 : roll < 0.7 ? -1 : roll < 0.85 ? 2 : -2;
                // The limit comes after the snap and can push a strong note off its chord; compose
                // snaps strong beats again at each replay.
                degree = std::clamp(degree, -2 + lift, 9 + lift);
                phrase.steps.push_back({beat, length, degree});
            }
            beat += length;
        }
    }
    return phrase;
}

// The rows must keep the order of the parts array in compose. Columns 0, 4, 8 and 12 are the
// beats, and an empty row leaves its drum silent.
const std::map<std::string, std::array<const char*, 6>> kDrumStyles = {
    // kick, snare, hat, shaker, low tom, high tom: one character a sixteenth, x loud, o soft
    {"soft", {"x.......x.......", "....o.......o...", "..o...o...o...o.", "", "", ""}},
    {"march", {"x.......x.......", "....x..o....x.oo", "x.o.x.o.x.o.x.o.", "", "", ""}},
    {"dance", {"x...x...x...x...", "....x.......x...", "..x...x...x...x.", "oooooooooooooooo", "", ""}},
    {"shuffle", {"x.....x...x.....", "....x.......x..o", "x..o..x..o..x..o", "", "", ""}},
    {"hand", {"", "", "", "o.o.o.o.o.o.o.o.", "x..x..x...x..x..", "..o...x.o...o..x"}},
    {"thunder", {"x..x..x.x..x..x.", "....x.......x...", "x.o.x.o.x.o.x.o.", "", "..............xo", ""}},
};

}  // namespace

// In major with root 60, degree 9 is octave 1, step 2: 60 + 12 + 4 = 76. Degree -1 is octave -1,
// step 6: 60 - 12 + 11 = 59.
int Scale::pitch(int root, int degree) const {
    const int octave = floorDiv(degree, 7);
    return root + 12 * octave + steps[size_t(degree - octave * 7)];
}

Scale scaleNamed(const artkit::RecipeSection& section, const std::string& name) {
    const auto found = kScales.find(name);
    if (found == kScales.end()) section.fail(section.find("scale"), "unknown scale " + name);
    return {found->second};
}

std::vector<int> chordRoots(const artkit::RecipeSection& section) {
    std::vector<int> roots;
    for (double d : section.numbers("progression")) {
        if (d < 1 || d > 7) section.fail(section.find("progression"), "chords are scale degrees 1 to 7");
        roots.push_back(int(d) - 1);
    }
    // compose takes bar numbers modulo the size of this list, so it must not be empty.
    if (roots.empty()) section.fail(section.find("progression"), "the progression is empty");
    return roots;
}

Piece compose(const artkit::RecipeSection& track) {
    Piece piece;
    piece.tempo = track.number("tempo");
    piece.bars = track.integer("bars");
    if (piece.bars < 4 || piece.bars % 4 != 0) track.fail(track.find("bars"), "bars must be a multiple of 4");
    const int key = track.integer("key");
    const Scale scale = scaleNamed(track, track.text("scale"));
    const std::vector<int> progression = chordRoots(track);
    const double density = std::clamp(track.number("density", 0.5), 0.0, 1.0);
    const double swing = std::clamp(track.number("swing", 0.0), 0.0, 0.3);
    // One generator serves the three phrases in turn, so the order of the makePhrase calls is part
    // of the result.
    artkit::Rng rng(uint64_t(track.integer("seed", 1)));

    const char* partKeys[kPartCount] = {"lead", "pad", "bass", "arp"};
    for (int p = 0; p < 4; ++p) piece.instruments[size_t(p)] = track.text(partKeys[p]);
    const std::string drums = track.text("drums");
    for (int p = 4; p < kPartCount; ++p) piece.instruments[size_t(p)] = drums == "none" ? "none" : "drums";
    if (drums != "none" && kDrumStyles.find(drums) == kDrumStyles.end())
        track.fail(track.find("drums"), "unknown drum style " + drums);

    auto rootOf = [&](int bar) { return progression[size_t(bar) % progression.size()]; };
    auto rootsFrom = [&](int bar) {
        return std::vector<int>{rootOf(bar), rootOf(bar + 1), rootOf(bar + 2), rootOf(bar + 3)};
    };
    // Offbeat eighths come late by the swing.
    auto swung = [&](double beat) { return std::fmod(beat, 1.0) == 0.5 ? beat + swing * 0.5 : beat; };
    // With swing 0.2 a note at beat 2.5 moves to 2.6. Sixteenths at .25 and .75 stay put, and
    // lengths are not changed.
    auto add = [&](Part part, double beat, double length, int pitch, double velocity) {
        piece.notes.push_back({part, swung(beat), length, pitch, velocity});
    };

    // Melody: theme, answer, contrast, theme; each replayed phrase is fitted to its bars' chords.
    const Phrase theme = makePhrase(rootsFrom(0), density, 2, 0, rng);
    const Phrase answer = makePhrase(rootsFrom(4), density, 4, 0, rng);
    // The lift of 2 raises both the start, 4 + 2 = 6, and the range, which becomes 0 to 11 in
    // place of -2 to 9.
    const Phrase contrast = makePhrase(rootsFrom(8), std::min(1.0, density + 0.1), 4, 2, rng);
    for (int section = 0; section < piece.bars / 4; ++section) {
        const int form = section % 4;
        const Phrase& phrase = form == 2 ? contrast : form == 1 ? answer : theme;
        const bool last = section == piece.bars / 4 - 1;
        for (size_t i = 0; i < phrase.steps.size(); ++i) {
            const Phrase::Step& s = phrase.steps[i];
            const int bar = section * 4 + int(s.beat / 4);
            int degree = s.degree;
            if (std::fmod(s.beat, 2) < 1e-9) degree = nearestChordTone(degree, rootOf(bar));
            // Snaps to the chord on the scale's own root, whatever the last bar's chord is, so the
            // melody closes on that chord's root, third or fifth.
            if (last && i + 1 == phrase.steps.size())
                degree = nearestChordTone(degree, 0);  // home at the end
            const double accent = std::fmod(s.beat, 4) < 1e-9 ? 0.95 : 0.8;
            add(Part::Lead, section * 16 + s.beat, s.length * 0.92, scale.pitch(key, degree), accent);
        }
    }

    std::vector<int> voicing;
    for (int bar = 0; bar < piece.bars; ++bar) {
        const int root = rootOf(bar), start = bar * 4;
        const int bassRoot = scale.pitch(key - 24, root), bassFifth = scale.pitch(key - 24, root + 4);
        const int nextRoot = scale.pitch(key - 24, rootOf(bar + 1));
        if (drums == "dance") {
            for (int b = 0; b < 4; ++b) {
                add(Part::Bass, start + b, 0.4, bassRoot, 0.85);
                add(Part::Bass, start + b + 0.5, 0.35, bassRoot + 12, 0.6);
            }
        } else if (drums == "shuffle") {
            // The fourth step leans into the next bar from a semitone away: from 36 to a next root
            // of 41 it plays 40, and for a lower or equal root it comes from above.
            const int walk[4] = {bassRoot, scale.pitch(key - 24, root + 2), bassFifth,
                                 nextRoot + (nextRoot > bassRoot ? -1 : 1)};
            for (int b = 0; b < 4; ++b) add(Part::Bass, start + b, 0.85, walk[b], b == 0 ? 0.9 : 0.75);
        } else if (drums == "thunder") {
            add(Part::Bass, start, 1.4, bassRoot, 0.9);
            add(Part::Bass, start + 1.5, 1.4, bassRoot, 0.75);
            add(Part::Bass, start + 3, 0.9, bassFifth, 0.8);
        } else {
            add(Part::Bass, start, 1.6, bassRoot, 0.9);
            add(Part::Bass, start + 2, 1.4, bassFifth, 0.75);
            if (bar % 2 == 1)
                add(Part::Bass, start + 3.5, 0.45, scale.pitch(key - 24, rootOf(bar + 1) - 1), 0.6);
        }
        // Held chords, voiced close to the last chord so the harmony moves smoothly.
        std::vector<int> chord;
        for (int t : {0, 2, 4}) {
            int p = scale.pitch(key - 12, root + t);
            // Moves each voice by octaves until it is within six semitones of the same voice in
            // the last chord: 57 after 48 is 9 away and drops to 45. The first bar has nothing to
            // follow and keeps its plain position.
            if (!voicing.empty()) {
                const int target = voicing[size_t(t / 2)];
                while (p - target > 6) p -= 12;
                while (target - p > 6) p += 12;
            }
            chord.push_back(p);
        }
        voicing = chord;
        for (int p : chord) add(Part::Pad, start, 3.95, p, 0.7);
        // Arpeggio in eighths up and down the chord.
        const int arp[8] = {0, 2, 4, 7, 9, 7, 4, 2};
        for (int e = 0; e < 8; ++e)
            add(Part::Arp, start + e * 0.5, 0.45, scale.pitch(key - 12, root + arp[e]), e % 2 ? 0.55 : 0.7);
        // Drums from the style's pattern; the last bar of each phrase ends with a roll.
        if (drums != "none") {
            const auto& pattern = kDrumStyles.at(drums);
            const Part parts[6] = {Part::Kick,   Part::Snare,  Part::Hat,
                                   Part::Shaker, Part::TomLow, Part::TomHigh};
            for (int d = 0; d < 6; ++d) {
                const std::string row = pattern[size_t(d)];
                for (size_t step = 0; step < row.size() && step < 16; ++step)
                    if (row[step] != '.')
                        add(parts[d], start + step * 0.25, 0.25, 60, row[step] == 'x' ? 0.9 : 0.55);
            }
            // The roll grows from 0.45 to 0.75 over the last beat and sounds on top of the style's
            // own snare hits.
            if (bar % 4 == 3 && drums != "soft" && drums != "hand")
                for (int step = 12; step < 16; ++step)
                    add(Part::Snare, start + step * 0.25, 0.25, 60, 0.45 + 0.1 * (step - 12));
        }
    }
    // Parts the recipe leaves out stay silent.
    piece.notes.erase(
        std::remove_if(piece.notes.begin(), piece.notes.end(),
                       [&](const Note& n) { return piece.instruments[size_t(n.part)] == "none"; }),
        piece.notes.end());
    // The notes are not sorted by beat: the whole melody comes first, then the other parts bar by
    // bar.
    return piece;
}

}  // namespace contentgen
