/*
 * Turns the data file's numbers into the board's pixel geometry and fills the frame with the
 * sprites that mirror the cells. The order is fixed: checkGeometry, then setGeometry, then
 * buildSprites once, since the arrays are sized from rows and columns and the mirrors are
 * appended. Blocks, pops and block mirrors share one index, so a cell finds all three by the same
 * sum. An effect is placed from its cell's block, given its code and then shown.
 */
#include "game/canvas/BoardMirror.h"

#include "engine/FancyContainer.h"
#include "game/board/Board.h"
#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlockSprite.h"

namespace {

constexpr int kGeometryNumbers = 5;
// Block sizes beyond this make no board that fits a screen; they would only overflow the sums.
constexpr int kLargestBlock = 1024;

}  // namespace

BoardMirror::~BoardMirror() {
    releaseAll(blockSprites);
    releaseAll(edgeSprites);
    releaseAll(popSprites);
    lang::releaseAndClear(blockTemplate);
    lang::releaseAndClear(popTemplate);
}

// Each slot is emptied after its release, so a second pass over the array releases nothing.
void BoardMirror::releaseAll(sprite::SpriteArray& array) {
    for (int i = 0; i < array.length; ++i) {
        if (sprite::Sprite* s = array.get(i)) s->release();
        array.set(i, nullptr);
    }
}

bool BoardMirror::checkGeometry(const lang::IntArray& numbers, std::string& problem) {
    // The length is tested before any number is read; problem is written only when the result is
    // false.
    if (numbers.length < kGeometryNumbers) {
        problem = "the board's numbers (block size, x and y offset, rows, columns): the data file has " +
                  std::to_string(numbers.length) + " of 5";
        return false;
    }
    const int size = numbers[0], rowCount = numbers[3], columnCount = numbers[4];
    // setGeometry repeats none of these tests. With 12 columns and these limits its widest sum is
    // 2 x 1024 + 12 x 1024 = 14336 pixels plus the frame's position.
    if (size < 1 || size > kLargestBlock || rowCount != Board::kRows || columnCount != Board::kColumns ||
        numbers[1] < -kLargestBlock || numbers[1] > kLargestBlock || numbers[2] < -kLargestBlock ||
        numbers[2] > kLargestBlock) {
        problem = "a board of " + std::to_string(rowCount) + " rows and " + std::to_string(columnCount) +
                  " columns of " + std::to_string(size) + " pixels (the game plays " +
                  std::to_string(Board::kRows) + " rows and " + std::to_string(Board::kColumns) + " columns)";
        return false;
    }
    return true;
}

void BoardMirror::setGeometry(const lang::IntArray& numbers, int frameX, int frameY) {
    blockSize = numbers[0];
    xOffset = numbers[1];
    yOffset = numbers[2];
    rows = numbers[3];
    columns = numbers[4];
    left = frameX + xOffset;
    // With the frame at 100, offset 5 and 12 columns of 30, left is 105 and right is 100 + 10 +
    // 360 = 470, which is 5 past the last column.
    right = frameX + 2 * xOffset + columns * blockSize;
    top = frameY;
    bottom = frameY + rows * blockSize + yOffset;
}

void BoardMirror::buildSprites(sprite::FancyContainer& frame, window::Image* blockStrip,
                               window::Image* popStrip, sprite::AnimateSprite* overlay) {
    const int cells = rows * columns;
    blockTemplate = new BlockSprite(blockStrip);
    blockTemplate->show(false);
    blockSprites.setSize(cells);
    for (int i = 0; i < cells; ++i) {
        auto* block = static_cast<BlockSprite*>(blockTemplate->copy());
        // The template has no spark of its own, so each copy is given one here.
        block->setImages(overlay, nullptr);
        frame.add(block);
        blockSprites.set(i, block);
        // Appended in the same order as blockSprites is filled, so both are indexed by row x
        // columns + column.
        blockMirrors_.emplace_back(*block);
    }
    edgeSprites.setSize(rows);
    for (int r = 0; r < rows; ++r) {
        auto* edge = static_cast<BlockSprite*>(blockTemplate->copy());
        // Edge blocks get their place here, one column left of the board; cell blocks are not
        // placed in this method.
        placeAtCell(*edge, r, -1);
        edge->setImages(overlay, nullptr);
        frame.add(edge);
        edgeSprites.set(r, edge);
        edgeMirrors_.emplace_back(*edge);
        edge->show(true);
    }
    popTemplate = new BlockPopSprite(popStrip);
    popTemplate->show(false);
    popSprites.setSize(cells);
    for (int i = 0; i < cells; ++i) {
        auto* pop = static_cast<BlockPopSprite*>(popTemplate->copy());
        frame.add(pop);
        popSprites.set(i, pop);
    }
}

void BoardMirror::placeAtCell(BlockSprite& block, int row, int column) {
    // Rows count upwards but y grows downwards: with 16 rows of 30, row 0 lies at 450 + yOffset
    // and row 15 at yOffset.
    block.setPosition(column * blockSize + xOffset, (rows - 1 - row) * blockSize + yOffset);
}

BoardSprite& BoardMirror::block(int column, int row) {
    // No range check: with 12 columns, row 2 column 3 is 27, but column 12 of row 0 would be row
    // 1's first block.
    return blockMirrors_[size_t(row * columns + column)];
}

BoardSprite& BoardMirror::edge(int row) {
    return edgeMirrors_[size_t(row)];
}

BlockPopSprite& BoardMirror::popOnBlock(int column, int row) {
    // The cell must be on the board: popAt and blockAt return null outside it, and both results
    // are dereferenced. The position is taken once, at this call.
    BlockPopSprite& effect = *popAt(row, column);
    BlockSprite& under = *blockAt(row, column);
    effect.setPosition(under.getX(), under.getY());
    return effect;
}

void BoardMirror::pop(int column, int row, int code) {
    BlockPopSprite& effect = popOnBlock(column, row);
    effect.setType(code);
    effect.Pop();
    effect.show(true);
}

void BoardMirror::burst(int column, int row, int code, int count, int spread, int speed) {
    BlockPopSprite& effect = popOnBlock(column, row);
    effect.reset(code, count, spread, speed);
    effect.show(true);
}

void BoardMirror::radialBurst(int column, int row, int code) {
    BlockPopSprite& effect = popOnBlock(column, row);
    effect.resetRadial(code);
    effect.show(true);
}

BlockSprite* BoardMirror::blockAt(int row, int column) const {
    if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
    return static_cast<BlockSprite*>(blockSprites.get(row * columns + column));
}

BlockPopSprite* BoardMirror::popAt(int row, int column) const {
    if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
    return static_cast<BlockPopSprite*>(popSprites.get(row * columns + column));
}
