#pragma once
// Where the game's sprites lie on its screen and how they look, read from the game's own container
// through a CanvasHarness: a test that plays the real program clicks what a player would click and
// waits for what a player would see, with no coordinate of its own.
//
//     GameLayout layout;
//     ASSERT_TRUE(layout.load()) << layout.problem();
//     const util::RectangleNM classic = layout.where("startmenudlg/greenstart");
//     x.differenceOverOpaque(classic, layout.look("startmenudlg/greenstart"));
//
// A path names a sprite of the display list, then the children of dialogs down to it, joined by '/'.
// Positions are those the data file gives, before the game moves anything.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corelib/util/RectangleNM.h"

class CanvasHarness;

namespace sprite {
class Sprite;
}

class GameLayout {
public:
    GameLayout();
    ~GameLayout();
    GameLayout(const GameLayout&) = delete;
    GameLayout& operator=(const GameLayout&) = delete;

    // Loads the container into the harness; false with problem() when it cannot.
    bool load();
    const std::string& problem() const;

    // The sprite's area on the screen; empty when the data has no sprite of that path.
    util::RectangleNM where(const std::string& path);
    // The middle of that area.
    int centreX(const std::string& path);
    int centreY(const std::string& path);
    // Frame f of the sprite's picture (0xAARRGGBB, its area's size, row by row): for a button 0 is
    // up, 1 the pointer over it, 2 disabled. Empty when there is no such sprite, picture or frame.
    std::vector<uint32_t> look(const std::string& path, int frame = 0);
    // Frame f of a picture of the container ("iblocks" is the item "+iblocks"), cut as a grid of equal
    // frames of width x height counted row by row; empty when there is none.
    std::vector<uint32_t> frameOf(const std::string& image, int frame, int width, int height);
    // A whole picture of the container and its size; empty when there is none.
    std::vector<uint32_t> picture(const std::string& image, int& width, int& height);
    // A number of the data file's <data> section, or fallback.
    int dataNumber(int index, int fallback);

    // A node of a quest map as its map data file gives it: centre in map pixels (the map picture's),
    // node type (0 classic ... 8 shop, 9 casino, 10 start, 11 exit) and title.
    struct MapNode {
        int number = 0;
        int x = 0, y = 0;
        int type = 0;
        std::string title;
    };
    // The nodes of the map "WorldMap" or "1" to "10"; empty when its data cannot be read.
    std::vector<MapNode> mapNodes(const std::string& mapName);

    CanvasHarness& harness() { return *harness_; }

private:
    // The sprite and its screen position; null when the path leads nowhere.
    sprite::Sprite* find(const std::string& path, int& x, int& y);

    std::unique_ptr<CanvasHarness> harness_;
};
