#pragma once
// Where generated assets go: each is written to the output folder at once, listed in the manifest
// (the packing step reads it to name the container items), and images are kept for the contact sheet.
// Safe to use from the generator's worker threads.

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tools/artkit/Raster.h"

namespace contentgen {

struct ImageAsset {
    std::string item;   // container item name (the game names it with a leading "+")
    std::string group;  // heading on the contact sheet
    int columns = 1, rows = 1;
    artkit::Raster raster;
};

struct ManifestLine {
    std::string kind;  // image, sample, stream or song
    std::string item;
    std::string file;
    std::map<std::string, std::string> details;
};

class AssetSink {
public:
    explicit AssetSink(std::filesystem::path folder);

    const std::filesystem::path& folder() const { return folder_; }

    // A picture cut into columns x rows equal frames; written as <item>.png. Details go to the
    // manifest line besides its size and frames.
    void image(const std::string& item, const std::string& group, artkit::Raster raster, int columns = 1,
               int rows = 1, std::map<std::string, std::string> details = {});
    // An encoded sound; `file` is its name in the folder. Details go to the manifest line as they are.
    void sound(const std::string& kind, const std::string& item, const std::string& file,
               const std::vector<uint8_t>& bytes, std::map<std::string, std::string> details);

    // The manifest lines, ordered by kind and item; and writes them to manifest.txt.
    std::vector<ManifestLine> manifest() const;
    void writeManifest() const;
    // The images in contact-sheet order: by group as first used, then by item.
    std::vector<const ImageAsset*> images() const;

private:
    void add(ManifestLine line);

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
    std::vector<ManifestLine> lines_;
    std::vector<ImageAsset> images_;
};

// Writes bytes to a file, throwing std::runtime_error on failure.
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

}  // namespace contentgen
