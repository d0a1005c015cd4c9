#pragma once
// The canvas's side of the board: its geometry from the data file, the three grids of the board
// (block codes, marks, gravity kinds; one array per column, row 0 at the bottom) and the sprites that
// mirror the block grid inside the board frame: one block and one pop sprite per cell, index
// row x columns + column, and one slider edge block per row.
//
// The board's rules work on the grids; the sprites follow them through positionBlock and the
// blocks' setType. Guarded by the canvas monitor; built once, on the loader thread.

#include <string>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "engine/Sprite.h"

class BlockPopSprite;
class BlockSprite;

namespace sprite {
class AnimateSprite;
class FancyContainer;
}  // namespace sprite

class BoardMirror {
public:
    // The outline of a highlighted group is drawn for boards of at most this size.
    static constexpr int kMostColumns = 13;
    static constexpr int kMostRows = 17;
    static constexpr int kEmpty = -1;
    static constexpr int kFallingKind = 2;

    BoardMirror() = default;
    // Lets go of the templates and of every sprite made here.
    ~BoardMirror();
    BoardMirror(const BoardMirror&) = delete;
    BoardMirror& operator=(const BoardMirror&) = delete;

    // The data file's numbers 0 to 4: block size, x offset, y offset, rows (preview row included) and
    // columns. False, with what is wrong, when a number is missing or the board is empty or larger
    // than the outline can draw.
    static bool checkGeometry(const lang::IntArray& numbers, std::string& problem);
    // Takes the geometry (checked), places the board by the frame's position and builds the grids:
    // every cell empty, unmarked and of the falling kind, all columns in use.
    void setGeometry(const lang::IntArray& numbers, int frameX, int frameY);
    // The block template over the strip (hidden), then one copy per cell and one edge block per row in
    // the frame, each with the spark; the pop template over the pop strip (hidden) and one copy per
    // cell in the frame. The copies stay hidden until the board shows them; the edge blocks are shown.
    void buildSprites(sprite::FancyContainer& frame, window::Image* blockStrip, window::Image* popStrip,
                      sprite::AnimateSprite* overlay);
    // Places a block sprite on a cell, in the frame's coordinates: at once, or in steps ticks when
    // animate. In the slider mode a row above the preview row is shifted by its offset.
    void positionBlock(BlockSprite& block, int row, int column, bool animate, int steps, bool slider = false);

    BlockSprite* blockAt(int row, int column) const;
    BlockPopSprite* popAt(int row, int column) const;

    int blockSize = 0;
    int xOffset = 0;
    int yOffset = 0;
    int rows = 0;
    int columns = 0;
    // The columns in use: first inclusive, end exclusive.
    int firstColumn = 0;
    int columnEnd = 0;
    // Canvas pixels: the board's left edge, right edge plus the x offset, the frame's top and the
    // board's bottom edge.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    // [column][row].
    std::vector<lang::IntArray> blockGrid;
    std::vector<lang::IntArray> markGrid;
    std::vector<lang::IntArray> kindGrid;
    // Slider mode, one per row: the direction a row slides and its pixel offset.
    lang::IntArray rowDirections;
    lang::IntArray rowOffsets;

    // Owned; hidden.
    BlockSprite* blockTemplate = nullptr;
    BlockPopSprite* popTemplate = nullptr;
    // Each element held.
    sprite::SpriteArray blockSprites;
    sprite::SpriteArray edgeSprites;
    sprite::SpriteArray popSprites;

private:
    static void releaseAll(sprite::SpriteArray& array);
};
