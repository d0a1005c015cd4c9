#pragma once
// The board's pictures: the block strip "iblocks" (61 frames of one block each, stacked vertically;
// frame n shows block code n and frame code + 29 its highlighted look), the pop strip "iblockpop"
// (36 frames, frames 6c to 6c + 5 the break of colour c), the spark overlay "iBombOverlay" drawn over
// bombs (4 frames side by side) and the puzzle chooser's small block strip "iblockspuzzlechooser".

#include <array>
#include <string>

#include "tools/artkit/Colour.h"
#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

constexpr int kBlockFrames = 61;
constexpr int kHighlightOffset = 29;
constexpr int kPopFrames = 36;
constexpr int kOverlayFrames = 4;

struct BlockPalette {
    int size = 34;
    int puzzleChooserSize = 12;
    double corner = 0.22;
    artkit::Colour outline;
    std::array<artkit::Colour, 6> colours;
    std::array<std::string, 6> symbols;
    artkit::Colour slate, gold, steel, stone, pearl, glass, fuse, spark, gravity;

    static BlockPalette fromRecipe(const artkit::Recipe& blocks);
};

artkit::Raster drawBlockStrip(const BlockPalette& palette, int size);
artkit::Raster drawPopStrip(const BlockPalette& palette, int size);
artkit::Raster drawBombOverlay(const BlockPalette& palette, int size);

void addBlockJobs(const artkit::Recipe& blocks, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
