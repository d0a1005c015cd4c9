#pragma once
// The high-score dialog of content/art/highscores.txt: its panel (the pop-up's frame around the mode
// plate's seat, the table well with its header and row bands, and the scroll groove), the two titles,
// the mode sprite's frames, the clearing prompt's panel and the dialog's own button.

#include <array>

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

// Nine dialog pieces (TL, T, TR, R, BR, B, BL, L, C) laid around a width x height panel: corners in
// the corners, edges and centre repeated along their length.
artkit::Raster composeFrame(const std::array<artkit::Raster, 9>& pieces, int width, int height);

// interface is content/art/interface.txt, whose dialog frames and button styles the dialog wears.
void addHighScoreJobs(const artkit::Recipe& highscores, const artkit::Recipe& interface, AssetSink& sink,
                      JobRunner& jobs);

}  // namespace contentgen
