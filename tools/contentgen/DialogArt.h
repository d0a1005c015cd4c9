#pragma once
// Nine-piece dialog frames of content/art/interface.txt, in the order the bordered dialog takes them:
// TL, T, TR, R, BR, B, BL, L, C. The pieces are cut from one frame drawn around a virtual dialog, so
// corners and edges meet without a seam; edges are uniform along their length and the centre tile
// repeats seamlessly.

#include <array>
#include <string>

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

inline constexpr std::array<const char*, 9> kDialogPieces = {"TL", "T", "TR", "R", "BR", "B", "BL", "L", "C"};

// The nine pieces of one [dialog] section, in kDialogPieces order.
std::array<artkit::Raster, 9> drawDialogPieces(const artkit::RecipeSection& dialog);

void addDialogJobs(const artkit::Recipe& interface, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
