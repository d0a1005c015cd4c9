/*
 * Writes each screen of a run to disk as it arrives and holds its pixels in memory, so the contact
 * sheet can be drawn later without reading files back. Construction clears the old pictures first,
 * keep() then adds one at a time, and writeContactSheet() draws whatever has been kept by then. An
 * exception while drawing or writing becomes a false result.
 */
#include "game/testing/ScreenBook.h"

#include <cstdio>
#include <exception>

#include "tools/artkit/Canvas.h"
#include "tools/artkit/PngFile.h"
#include "tools/contentgen/ContactSheet.h"

namespace fs = std::filesystem;

ScreenBook::ScreenBook(fs::path folder) : folder_(std::move(folder)) {
    std::error_code ignored;
    fs::create_directories(folder_, ignored);
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ignored))
        if (entry.path().extension() == ".png") fs::remove(entry.path(), ignored);
}

bool ScreenBook::keep(const std::string& name, const std::vector<uint32_t>& pixels, int width, int height) {
    // The count must match exactly, since these pixels replace the raster's own as a whole.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * height) return false;
    artkit::Raster picture(width, height);
    picture.pixels = pixels;
    char number[8];
    std::snprintf(number, sizeof number, "%02zu-", shots_.size() + 1);
    try {
        artkit::writePng(picture, folder_ / (number + name + ".png"), true);
    } catch (const std::exception&) {
        return false;
    }
    // Only a written picture is kept, so a failed write uses up no number: if the third fails, the
    // next one is still 03.
    shots_.push_back({number + name, std::move(picture)});
    return true;
}

bool ScreenBook::writeContactSheet(const fs::path& file, const std::string& title) const {
    std::vector<contentgen::ImageAsset> halves;
    halves.reserve(shots_.size());
    for (const Shot& shot : shots_) {
        // Rounds up, so a width of 801 becomes 401 and the odd last column keeps its place.
        const int w = (shot.picture.width + 1) / 2, h = (shot.picture.height + 1) / 2;
        artkit::Canvas canvas(w, h);
        cairo_scale(canvas.cr(), 0.5, 0.5);
        canvas.drawRaster(shot.picture, 0, 0);
        halves.push_back({shot.name, "Screens of the play-through, at half size", 1, 1, canvas.toRaster()});
    }
    std::vector<const contentgen::ImageAsset*> images;
    for (const contentgen::ImageAsset& image : halves) images.push_back(&image);
    try {
        std::error_code ignored;
        fs::create_directories(file.parent_path(), ignored);
        artkit::writePng(contentgen::drawContactSheet(images, title), file, true);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}
