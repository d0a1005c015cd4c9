#pragma once
// The synthesised instruments of the music: bell, pluck, marimba, flute, square, organ, strings,
// brass, roundbass, synthbass, and a drum kit (kick, snare, hat, shaker, two toms).

#include <string>
#include <vector>

#include "tools/soundkit/Synth.h"

namespace contentgen {

enum class Part;

// Whether the name is an instrument this file can play (or "none").
bool knownInstrument(const std::string& name);

// One note of `seconds` held, at `pitch` (MIDI), into a mono buffer starting at `offset` frames. The
// note's release rings on past the hold; `seed` varies noise-driven sounds from note to note.
void renderNote(std::vector<float>& out, size_t offset, int rate, const std::string& instrument, Part part,
                int pitch, double seconds, double velocity, uint32_t seed);

// How long after its hold a note of the instrument still sounds.
double releaseTail(const std::string& instrument, Part part);

}  // namespace contentgen
