#pragma once
// The screens a whole-game test reached, kept for a person to look at: each as a PNG file in a folder
// of the build tree, numbered in the order reached, and all of them on one contact sheet at half size
// with their names, drawn by the content generator's contact sheet.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/artkit/Raster.h"

class ScreenBook {
public:
    // Empties the folder of an earlier run's pictures (it is made when missing).
    explicit ScreenBook(std::filesystem::path folder);

    // Writes the picture (0xFFRRGGBB, width x height) as "NN-name.png" and keeps it for the sheet;
    // false when nothing was given or the file cannot be written.
    bool keep(const std::string& name, const std::vector<uint32_t>& pixels, int width, int height);
    // The contact sheet of every picture kept so far; false when it cannot be written.
    bool writeContactSheet(const std::filesystem::path& file, const std::string& title) const;

    const std::filesystem::path& folder() const { return folder_; }
    size_t size() const { return shots_.size(); }

private:
    struct Shot {
        std::string name;
        artkit::Raster picture;
    };

    std::filesystem::path folder_;
    std::vector<Shot> shots_;
};
