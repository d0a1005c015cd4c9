#pragma once
// The quest maps' sprites, from content/art/maps.txt: node pictures in every state (closed blocks,
// open medallions, stars, arrows, title plates, the unlock key, the bursting block and confetti, the
// next-area sign), the two flags, the play, replay and enter buttons, the coin display, the scroll
// arrows, the scripted set pieces (ice boulder, coal mine, last-level storm), the ambient sprites of
// the areas and the world map's area buttons and castle pennants.
//
// Frame sizes and grids follow what the map code reads: frame = node type, one row per type for
// the star and the burst (row 8 a flashlight challenge), 3 frames per direction of the next-area
// arrows, 1 x 2 frames (up, over) for the node buttons.

#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

// Node pictures are this many pixels square; the node's disc stands 16 pixels above their centre.
constexpr int kNodeFrame = 124;

void addMapArtJobs(const artkit::Recipe& maps, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
