/*
 * Reads the source texts and the generated assets from disk and turns them into one list of named
 * container entries. Texts pass through TextItem, while assets keep their bytes untouched. The
 * folders are read in a fixed order and their files sorted, so the same input gives the same list.
 * A failed read or a parser's exception ends the whole gathering, and no partial list is returned.
 */
#include "tools/contentpack/ContentPack.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "tools/artkit/StringTable.h"
#include "tools/contentpack/Manifest.h"

namespace contentpack {

namespace fs = std::filesystem;

namespace {

// An empty file is no error and gives an empty vector.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw std::runtime_error("cannot read " + path.string());
    return bytes;
}

std::string readText(const fs::path& path) {
    const std::vector<uint8_t> bytes = readBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The .txt files of a folder in name order; a missing folder has none.
std::vector<fs::path> textFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
    // A directory iterator promises no order, so without the sort the container's order could
    // differ between machines.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<ContainerEntry> gatherContent(const fs::path& content, const fs::path& generated) {
    std::vector<ContainerEntry> items;

    for (const fs::path& file : textFilesIn(content / "data"))
        items.push_back({file.stem().string(), TextItem(readText(file))});
    for (const fs::path& file : textFilesIn(content / "maps"))
        items.push_back({file.stem().string(), TextItem(readText(file))});
    for (const fs::path& file : textFilesIn(content / "puzzles"))
        items.push_back({file.stem().string(), TextItem(readText(file))});

    const std::vector<fs::path> stringFiles = textFilesIn(content / "strings");
    // The other text folders may be absent or empty, but the strings are required.
    if (stringFiles.empty()) throw std::runtime_error("no string table in " + (content / "strings").string());
    for (const fs::path& file : stringFiles)
        for (const artkit::StringEntry& entry : artkit::parseStringTable(readText(file), file.string()))
            items.push_back({entry.key, TextItem(entry.text)});

    const fs::path manifestFile = generated / "manifest.txt";
    // The manifest is required too, since readText throws without it. Each file name is joined to
    // the generator's folder.
    for (const ManifestEntry& entry : parseManifest(readText(manifestFile), manifestFile.string()))
        items.push_back({entry.item, readBytes(generated / entry.file)});
    return items;
}

}  // namespace contentpack
