#pragma once
// The board on the screen: its geometry from the data file and the sprites inside the board frame
// that mirror the board's cells: one block and one pop effect per cell, index row x columns + column
// (row 0 at the bottom), and one edge block per row for the slider mode. The board's rules (Board)
// reach them through block, edge, pop, burst and radialBurst, the operations of its view.
//
// Guarded by the canvas monitor; built once, on the loader thread.

#include <string>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "engine/Sprite.h"
#include "game/canvas/BlockSpriteMirror.h"

class BlockPopSprite;
class BlockSprite;

namespace sprite {
class AnimateSprite;
class FancyContainer;
}  // namespace sprite

class BoardMirror {
public:
    // The outline of a highlighted group is drawn for cells up to these.
    static constexpr int kMostColumns = 13;
    static constexpr int kMostRows = 17;

    BoardMirror() = default;
    // Lets go of the templates and of every sprite made here.
    ~BoardMirror();
    BoardMirror(const BoardMirror&) = delete;
    BoardMirror& operator=(const BoardMirror&) = delete;

    // The data file's numbers 0 to 4: block size, x offset, y offset, rows (preview row included) and
    // columns. False, with what is wrong, when a number is missing or the board is not the one the
    // board's rules play (12 columns, 16 rows).
    static bool checkGeometry(const lang::IntArray& numbers, std::string& problem);
    // Takes the geometry (checked) and places the board by the frame's position.
    void setGeometry(const lang::IntArray& numbers, int frameX, int frameY);
    // The block template over the strip (hidden), then one copy per cell and one edge block per row in
    // the frame, each with the spark; the pop template over the pop strip (hidden) and one copy per
    // cell in the frame. The copies stay hidden until the board shows them; the edge blocks are shown.
    void buildSprites(sprite::FancyContainer& frame, window::Image* blockStrip, window::Image* popStrip,
                      sprite::AnimateSprite* overlay);
    // Places a block sprite on a cell at once, in the frame's coordinates (column -1 is left of the
    // board).
    void placeAtCell(BlockSprite& block, int row, int column);

    // The board's view of its sprites: a cell's block, a slider row's edge block, and a cell's pop
    // effect placed where the cell's block stands, then shown: the break of a block's colour, a
    // particle burst (colour scheme, count, brush, motion) or a radial burst.
    BoardSprite& block(int column, int row);
    BoardSprite& edge(int row);
    void pop(int column, int row, int code);
    void burst(int column, int row, int code, int count, int spread, int speed);
    void radialBurst(int column, int row, int code);

    BlockSprite* blockAt(int row, int column) const;
    BlockPopSprite* popAt(int row, int column) const;

    int blockSize = 0;
    int xOffset = 0;
    int yOffset = 0;
    int rows = 0;
    int columns = 0;
    // Canvas pixels: the board's left edge, right edge plus the x offset, the frame's top and the
    // board's bottom edge.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // Owned; hidden.
    BlockSprite* blockTemplate = nullptr;
    BlockPopSprite* popTemplate = nullptr;
    // Each element held.
    sprite::SpriteArray blockSprites;
    sprite::SpriteArray edgeSprites;
    sprite::SpriteArray popSprites;

private:
    static void releaseAll(sprite::SpriteArray& array);
    // The pop effect of a cell, standing where the cell's block stands.
    BlockPopSprite& popOnBlock(int column, int row);

    std::vector<BlockSpriteMirror> blockMirrors_;
    std::vector<BlockSpriteMirror> edgeMirrors_;
};
