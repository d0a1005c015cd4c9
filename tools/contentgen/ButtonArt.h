#pragma once
// Buttons of content/art/interface.txt: each image holds three frames side by side, up, pointer over
// and disabled, so that a data-file button record reads x y 3 1 1 0 2. Labels are drawn into the
// picture; round buttons carry an icon (left, right, up, down, close, plus, minus).

#include <string>

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

artkit::Raster drawButtonImage(const artkit::RecipeSection& style, const std::string& label,
                               const std::string& icon);

// The [button] sections of `buttons`; each names a [button_style] of its own recipe or, failing that,
// of `styles`.
void addButtonJobs(const artkit::Recipe& buttons, const artkit::Recipe& styles, AssetSink& sink,
                   JobRunner& jobs);

}  // namespace contentgen
