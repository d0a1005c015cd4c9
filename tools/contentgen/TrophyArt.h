#pragma once
// The trophies of content/art/trophies.txt: "iTrophy1" to "iTrophy25", which the trophy room and the
// rewards screen show, and the two big trophies of the quest's end. Each is one picture with clear
// pixels around the trophy, which the trophy room hit-tests.

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

// One [trophy] section drawn at its size (the [trophies] size unless it gives its own).
artkit::Raster drawTrophy(const artkit::Recipe& trophies, const artkit::RecipeSection& trophy);

void addTrophyJobs(const artkit::Recipe& trophies, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
