#pragma once
// The start menu's pictures of content/art/console.txt's [start_menu]: the title, the panel behind the
// buttons and the bomb whose fuse lights while the pointer rests on a button.

#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

void addStartMenuJobs(const artkit::Recipe& console, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
