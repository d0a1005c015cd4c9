#pragma once
// The bitmap fonts ([font] sections: an atlas and a metrics image each) and the digit strips
// ([digits] sections) of content/art/fonts.txt.

#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

void addFontJobs(const artkit::Recipe& fonts, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
