#pragma once
// The sound effects of content/audio/sounds.txt, synthesised layer by layer into 22050 Hz mono WAV
// files. A [sound] with a `number` is the sound of that number in the data file's <sounds> list.

#include <vector>

#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

constexpr int kEffectRate = 22050;

// The samples of one [sound] section, in -1..1.
std::vector<float> renderSoundEffect(const artkit::RecipeSection& sound);

void addSoundEffectJobs(const artkit::Recipe& sounds, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
