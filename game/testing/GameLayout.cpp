/*
 * Answers questions about sprites from the canvas that the harness loaded, so load() has to
 * succeed before sprite paths lead anywhere. Places come from walking a path through the dialogs
 * and adding up positions; looks come from cutting a frame out of a picture. Pixels are returned
 * as copies, which stay valid after the image is gone.
 */
#include "game/testing/GameLayout.h"

#include <sstream>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/DialogSprite.h"
#include "game/quest/MapFiles.h"
#include "game/testing/CanvasHarness.h"
#include "toolkit/Image.h"

namespace {

// The pixels of the w x h cell at (cx, cy) of an image; empty when the cell leaves it.
std::vector<uint32_t> cell(window::Image& image, int cx, int cy, int w, int h) {
    // The image stays locked while its pixels are read, since the pointer is into its own buffer.
    lang::Lock lock(image, true);
    const uint32_t* pixels = image.getImageBuffer();
    if (!pixels || w <= 0 || h <= 0 || cx < 0 || cy < 0 || cx + w > image.getWidth() ||
        cy + h > image.getHeight())
        return {};
    // The buffer's row width is in bytes, four to a pixel, and rows are stepped by it rather than
    // by the image's width.
    const int stride = image.getImageBufferWidth() / 4;
    std::vector<uint32_t> out;
    out.reserve(size_t(w) * h);
    for (int y = cy; y < cy + h; ++y)
        for (int x = cx; x < cx + w; ++x) out.push_back(pixels[size_t(y) * stride + x]);
    return out;
}

}  // namespace

GameLayout::GameLayout() : harness_(std::make_unique<CanvasHarness>()) {
}

GameLayout::~GameLayout() = default;

bool GameLayout::load() {
    return harness_->load();
}

const std::string& GameLayout::problem() const {
    return harness_->problem();
}

// A child's position counts from its dialog, so the positions along the path are summed: a dialog
// at (100, 50) with a child at (20, 30) gives (120, 80). Only a dialog can be followed by a
// further name. When null is returned, x and y may hold a partial sum; an empty path also gives
// null.
sprite::Sprite* GameLayout::find(const std::string& path, int& x, int& y) {
    x = y = 0;
    std::istringstream names(path);
    sprite::SpriteBase* at = nullptr;
    for (std::string name; std::getline(names, name, '/');) {
        if (!at) {
            at = harness_->canvas().getSpriteBase(name.c_str());
        } else if (at->typeof("DialogSprite")) {
            at = static_cast<sprite::DialogSprite*>(at)->getSpriteBase(name.c_str());
        } else {
            return nullptr;
        }
        if (!at || !at->typeof("Sprite")) return nullptr;
        auto* s = static_cast<sprite::Sprite*>(at);
        x += s->getX();
        y += s->getY();
    }
    return at ? static_cast<sprite::Sprite*>(at) : nullptr;
}

util::RectangleNM GameLayout::where(const std::string& path) {
    int x = 0, y = 0;
    sprite::Sprite* s = find(path, x, y);
    return s ? util::RectangleNM(x, y, s->getWidth(), s->getHeight()) : util::RectangleNM();
}

int GameLayout::centreX(const std::string& path) {
    const util::RectangleNM r = where(path);
    // Whole-number division drops the half: an area at 100 that is 41 wide has its middle at 120.
    return r.x + r.width / 2;
}

int GameLayout::centreY(const std::string& path) {
    const util::RectangleNM r = where(path);
    return r.y + r.height / 2;
}

std::vector<uint32_t> GameLayout::look(const std::string& path, int frame) {
    int x = 0, y = 0;
    sprite::Sprite* s = find(path, x, y);
    if (!s || !s->getImage()) return {};
    window::Image& image = *s->getImage();
    const int w = s->getWidth(), h = s->getHeight();
    if (w <= 0 || h <= 0) return {};
    // Only an animated sprite's picture is a grid of frames; any other has just frame 0. A picture
    // narrower than the sprite gives 0 columns, which has to be caught before the division below.
    const int columns = s->typeof("AnimateSprite") ? image.getWidth() / w : 1;
    if (columns <= 0) return {};
    if (!s->typeof("AnimateSprite")&& frame != 0) return {};
    // With 3 columns of 40 pixels, frame 4 is column 1 of row 1 and starts at (40, h). A frame
    // beyond the last row leaves the picture, and cell returns it empty.
    return cell(image, frame % columns * w, frame / columns * h, w, h);
}

std::vector<uint32_t> GameLayout::frameOf(const std::string& name, int frame, int width, int height) {
    lang::Ref<window::Image> image =
        lang::Ref<window::Image>::adopt(new window::Image(lang::String(("+" + name).c_str())));
    if (!image->valid() || width <= 0) return {};
    const int columns = image->getWidth() / width;
    if (columns <= 0) return {};
    // The height is not checked above because cell refuses one that is not positive.
    return cell(*image, frame % columns * width, frame / columns * height, width, height);
}

std::vector<uint32_t> GameLayout::picture(const std::string& name, int& width, int& height) {
    lang::Ref<window::Image> image =
        lang::Ref<window::Image>::adopt(new window::Image(lang::String(("+" + name).c_str())));
    // The size stays 0 x 0 until pixels were really copied, so a caller may test either.
    width = height = 0;
    if (!image->valid()) return {};
    std::vector<uint32_t> pixels = cell(*image, 0, 0, image->getWidth(), image->getHeight());
    if (!pixels.empty()) {
        width = image->getWidth();
        height = image->getHeight();
    }
    return pixels;
}

int GameLayout::dataNumber(int index, int fallback) {
    const lang::IntArray& numbers = harness_->canvas().numbers;
    return index >= 0 && index < numbers.length ? numbers[index] : fallback;
}

std::vector<GameLayout::MapNode> GameLayout::mapNodes(const std::string& mapName) {
    const lang::String name(mapName.c_str());
    std::vector<lang::Ref<Challenge>> records;
    MapHeader header;
    std::string error;
    std::vector<MapNode> nodes;
    // On failure the reason in error is dropped, and the list is empty even if some records were
    // read.
    if (!MapFiles::readMapData(MapFiles::dataItem(name), MapFiles::mostNodes(name), records, header, error))
        return nodes;
    // Nodes keep the order of the records, and the titles are copied so they outlive them.
    for (const lang::Ref<Challenge>& c : records)
        nodes.push_back({c->fields[Challenge::NODE_NUMBER], c->fields[Challenge::CENTRE_X],
                         c->fields[Challenge::CENTRE_Y], c->fields[Challenge::TYPE], c->title.c_str()});
    return nodes;
}
