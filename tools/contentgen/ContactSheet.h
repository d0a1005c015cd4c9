#pragma once
// One picture of every generated image at actual size with its name, grouped by kind, on a
// chequered ground so that transparency shows.

#include <string>
#include <vector>

#include "tools/artkit/Raster.h"
#include "tools/contentgen/AssetSink.h"

namespace contentgen {

artkit::Raster drawContactSheet(const std::vector<const ImageAsset*>& images, const std::string& title);

}  // namespace contentgen
