/*
 * Writes generated pictures and sounds to the output folder as they arrive and remembers them for
 * the manifest and the contact sheet. Files are written without the lock; the one mutex guards the
 * two lists that worker threads append to. Sorting happens on a copy when a list is asked for, so
 * the order in which threads finish does not show in the results.
 */
#include "tools/contentgen/AssetSink.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "tools/artkit/PngFile.h"

namespace contentgen {

namespace {

// The order of the contact sheet's sections.
const std::vector<std::string> kGroupOrder = {"blocks",  "fonts",     "digits", "loading",  "buttons",
                                              "dialogs", "backdrops", "areas",  "world map"};

// A group missing from the list gets the index past its end, 9, and so sorts after the listed
// ones; "blocks" gives 0.
size_t groupRank(const std::string& group) {
    const auto found = std::find(kGroupOrder.begin(), kGroupOrder.end(), group);
    return size_t(found - kGroupOrder.begin());
}

}  // namespace

AssetSink::AssetSink(std::filesystem::path folder) : folder_(std::move(folder)) {
    std::filesystem::create_directories(folder_);
}

void AssetSink::image(const std::string& item, const std::string& group, artkit::Raster raster, int columns,
                      int rows, std::map<std::string, std::string> details) {
    // Both counts are divisors and must not be zero. A width of 136 in 4 columns passes with 34
    // pixels a frame; 137 leaves 1 over and throws before anything is written.
    if (raster.width % columns != 0 || raster.height % rows != 0)
        throw std::runtime_error(item + ": frames do not divide the image evenly");
    const std::string file = item + ".png";
    artkit::writePng(raster, folder_ / file);
    ManifestLine line{"image", item, file, std::move(details)};
    // These three keys replace a caller's detail of the same name.
    line.details["size"] = std::to_string(raster.width) + "x" + std::to_string(raster.height);
    line.details["frames"] = std::to_string(columns) + "x" + std::to_string(rows);
    line.details["group"] = group;
    {
        // The scope ends before add(), which locks the same non-recursive mutex and would
        // otherwise deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        images_.push_back({item, group, columns, rows, std::move(raster)});
    }
    add(std::move(line));
}

void AssetSink::sound(const std::string& kind, const std::string& item, const std::string& file,
                      const std::vector<uint8_t>& bytes, std::map<std::string, std::string> details) {
    writeFile(folder_ / file, bytes);
    add({kind, item, file, std::move(details)});
}

void AssetSink::add(ManifestLine line) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Names must be unique across kinds: a sample may not share an image's item name.
    for (const ManifestLine& existing : lines_)
        if (existing.item == line.item) throw std::runtime_error("two assets named " + line.item);
    lines_.push_back(std::move(line));
}

std::vector<ManifestLine> AssetSink::manifest() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<ManifestLine> sorted = lines_;
    std::sort(sorted.begin(), sorted.end(), [](const ManifestLine& a, const ManifestLine& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.item < b.item;
    });
    return sorted;
}

void AssetSink::writeManifest() const {
    std::string text =
        "; Generated content: kind, container item name, file in this folder, details.\n"
        "; Kinds: image (frames = columns x rows), sample (a WAV sound effect; number = its place in the\n"
        "; data file's <sounds> list), stream (Ogg Vorbis music), song (tracker module).\n";
    for (const ManifestLine& line : manifest()) {
        text += line.kind + " " + line.item + " " + line.file;
        for (const auto& [key, value] : line.details) text += " " + key + "=" + value;
        text += "\n";
    }
    writeFile(folder_ / "manifest.txt", std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<const ImageAsset*> AssetSink::images() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<const ImageAsset*> sorted;
    // The pointers reach into images_, whose storage may move when image() appends, so use them
    // after the last image is in.
    for (const ImageAsset& image : images_) sorted.push_back(&image);
    std::sort(sorted.begin(), sorted.end(), [](const ImageAsset* a, const ImageAsset* b) {
        const size_t ra = groupRank(a->group), rb = groupRank(b->group);
        if (ra != rb) return ra < rb;
        // Unlisted groups share rank 9, so their names decide and keep each group together.
        if (a->group != b->group) return a->group < b->group;
        return a->item < b->item;
    });
    return sorted;
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state, so this one test catches that too.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace contentgen
