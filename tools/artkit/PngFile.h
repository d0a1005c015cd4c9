#pragma once
// PNG files of straight-alpha rasters. The bytes of every pixel go to the file exactly as they are,
// alpha and colour alike (also the colour of fully transparent pixels), because some images are
// tables of numbers rather than pictures.

#include <filesystem>

#include "tools/artkit/Raster.h"

namespace artkit {

// Writes an 8-bit RGBA PNG, or RGB when every pixel is opaque. `fast` trades file size for speed,
// for big review pictures. Throws std::runtime_error on failure.
void writePng(const Raster& raster, const std::filesystem::path& path, bool fast = false);

// Reads a PNG into straight 0xAARRGGBB pixels exactly as the game decodes it (opaque files get
// alpha 255). Throws std::runtime_error on failure.
Raster readPng(const std::filesystem::path& path);

}  // namespace artkit
