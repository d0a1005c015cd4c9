#pragma once
// The tracker module: a [song] section composed like a music track and written as an XM module, with
// the instruments sampled from the synthesised ones, so that the game's song path is exercised too.

#include "tools/artkit/Recipe.h"
#include "tools/soundkit/XmModule.h"

namespace contentgen {

soundkit::XmModule composeTrackerSong(const artkit::RecipeSection& song);

}  // namespace contentgen
