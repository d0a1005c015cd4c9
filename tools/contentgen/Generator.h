#pragma once
// The whole content run: every image and sound of content/'s recipes into one folder, with
// manifest.txt for the packing step and contact-sheet.png for review.

#include <filesystem>
#include <vector>

#include "tools/contentgen/AssetSink.h"

namespace contentgen {

struct GeneratorOptions {
    std::filesystem::path content;  // the content/ folder of the source tree
    std::filesystem::path out;
    int threads = 8;
    // Also one sheet per group under out/review/, for looking at the art closely.
    bool reviewSheets = false;
};

std::vector<ManifestLine> generateContent(const GeneratorOptions& options);

}  // namespace contentgen
