#pragma once
// The lettering of the game's name, as the loading screen and the start menu wear it: gold from pale
// to deep, a dark outline, a drop shadow and a glow that each screen tints to its own light.

#include "tools/artkit/TextStyle.h"

namespace contentgen {

// The lettering at that size, glowing glowColour over glow pixels.
artkit::TextStyle titleLettering(double size, double glow, const artkit::Colour& glowColour);

}  // namespace contentgen
