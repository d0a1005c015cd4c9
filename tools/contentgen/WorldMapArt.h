#pragma once
// The world map picture: the ten lands on one island, each in its colour with its emblem, joined by
// the road in quest order. The [worldmap] section gives the lands' centres, where the data file's
// area buttons belong; the manifest repeats them.

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

constexpr int kWorldAreas = 10;

artkit::Raster drawWorldMap(const artkit::RecipeSection& map);

void addWorldMapJobs(const artkit::Recipe& areas, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
