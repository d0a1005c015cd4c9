#pragma once
// The generator's manifest.txt: one asset a line, "KIND ITEM FILE KEY=VALUE...", ';' comment lines.

#include <string>
#include <string_view>
#include <vector>

namespace contentpack {

struct ManifestEntry {
    std::string kind;  // image, sample, stream or song
    std::string item;  // the container item name, without the game's leading "+"
    std::string file;  // in the manifest's folder
    int line = 0;
};

// The entries in file order; throws std::runtime_error naming fileName and the line for a line with
// fewer than three fields or a file that leaves the manifest's folder.
std::vector<ManifestEntry> parseManifest(std::string_view text, const std::string& fileName);

}  // namespace contentpack
