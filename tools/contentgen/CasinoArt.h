#pragma once
// The casino's pictures of content/art/casino.txt: the room "iCasinoBackground", the slot machine
// ("iCasinoSlotBack" behind the reels, "iCasinoSlotOver" in front) and its reel cells
// ("iCasinoSlotSymbols", 19 frames stacked), the symbol cards of slots deux, memory and falling
// ("iCasinoSymbols", 20 frames in 5 columns and 4 rows), the block strips of mole and bomb pong
// ("iCasinoBlocks", block codes 0 to 24 stacked, then the paddle's bumper as frame 25) and of monte
// ("iCasinoMonteBlocks", 9 stacked),
// the spinning coin ("iCasinoCoin", 8 frames side by side), the simon tiles ("iCasinoSimonTile",
// 5 side by side), the memory cover ("iCasinoMemCover": up, pointer over), the punch cover
// ("iCasinoPunchCover": covered, opened, empty), the result signs, the prompts, the play buttons
// (up and pointer over, stacked), the coin icon and its times sign.

#include <cairo.h>

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

constexpr int kCasinoSymbols = 20;
constexpr int kSlotSymbols = 19;
constexpr int kCasinoBlockFrames = 26;
constexpr int kMonteBlocks = 9;

// Symbol n of the [symbols] order, centred on (cx, cy), about size across.
void drawCasinoSymbol(cairo_t* cr, const artkit::RecipeSection& symbols, int n, double cx, double cy,
                      double size);

void addCasinoJobs(const artkit::Recipe& casino, const artkit::Recipe& blocks, AssetSink& sink,
                   JobRunner& jobs);

}  // namespace contentgen
