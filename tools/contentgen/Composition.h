#pragma once
// The notes of a piece of music, composed from a [track] recipe: a chord a bar from the
// progression, a melody in four-bar phrases (a theme, its answer, a contrasting phrase and the theme
// again, its strong beats always on chord tones), a bass line, held chords, an arpeggio and a drum
// pattern in the track's style.

#include <array>
#include <string>
#include <vector>

#include "tools/artkit/Recipe.h"

namespace contentgen {

enum class Part { Lead, Pad, Bass, Arp, Kick, Snare, Hat, Shaker, TomLow, TomHigh };
constexpr int kPartCount = 10;

struct Note {
    Part part;
    double beat;    // from the start of the piece
    double length;  // in beats
    int pitch;      // MIDI note number
    double velocity;
};

// The seven notes of a scale as semitones above its root.
struct Scale {
    std::array<int, 7> steps;
    // The MIDI note of a scale degree (0 = the root at `root`, 7 = an octave up, negative below).
    int pitch(int root, int degree) const;
};

// The scale of a recipe name; throws RecipeError through the section for an unknown one.
Scale scaleNamed(const artkit::RecipeSection& section, const std::string& name);

struct Piece {
    double tempo = 100;
    int bars = 16;
    int beatsPerBar = 4;
    std::array<std::string, kPartCount> instruments;  // "none" for a silent part
    std::vector<Note> notes;

    double beats() const { return double(bars * beatsPerBar); }
    double seconds() const { return beats() * 60 / tempo; }
};

Piece compose(const artkit::RecipeSection& track);

// The chord roots of a progression line, as 0-based scale degrees.
std::vector<int> chordRoots(const artkit::RecipeSection& section);

}  // namespace contentgen
