#pragma once
// The pictures of playing a level, from content/art/play.txt: the sixteen pieces of the glowing
// outline around a hinted group ("hintLeftEdge", "hintCornerUL", ...: the canvas loads them by name
// into its outline sprites) and the push-line covers over the preview rows.

#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

void addPlayJobs(const artkit::Recipe& play, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
