#pragma once
// The loading screen: "logo", centred on the 800 x 600 window, with a trough at 162, 299 for the
// progress bar "loading", which the frame reveals from its left edge as the data loads.

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;
struct BlockPalette;

constexpr int kBarX = 162;
constexpr int kBarY = 299;

artkit::Raster drawLogo(const artkit::RecipeSection& loading, const artkit::Raster& blockStrip,
                        int blockSize);
artkit::Raster drawProgressBar(const artkit::RecipeSection& loading);

void addLoadingJobs(const artkit::Recipe& interface, const artkit::Recipe& blocks, AssetSink& sink,
                    JobRunner& jobs);

}  // namespace contentgen
