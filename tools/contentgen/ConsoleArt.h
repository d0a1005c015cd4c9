#pragma once
// The play screen's pictures of content/art/console.txt: the console of each area and of the game
// parlor around the board (iConsoleTop, iConsoleBottom, iConsoleLeft and iConsoleRight followed by 1 to
// 11), its plates, holders, pause meter and mode titles, the board's backing and frame, the hint
// outline pieces, the dark play area with its two flashlights, the banners over the board and the
// reward's sparkle. The floating bonus digits of its [digits] sections are made with the other digit strips.

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

// The whole 800 x 600 console of one [console] palette, with the board's hole; the pieces are cut
// from it.
artkit::Raster drawConsole(const artkit::RecipeSection& layout, const artkit::RecipeSection& palette);

void addConsoleJobs(const artkit::Recipe& console, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
