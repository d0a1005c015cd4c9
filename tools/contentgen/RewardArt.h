#pragma once
// The rewards screen's art of content/art/rewards.txt: the big spinning coin of the coin count-up.

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

// One turn of the coin: `frames` frames of size x size side by side.
artkit::Raster drawCoinWinStrip(const artkit::RecipeSection& coin);

void addRewardJobs(const artkit::Recipe& rewards, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
