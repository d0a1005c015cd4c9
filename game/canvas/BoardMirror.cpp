#include "game/canvas/BoardMirror.h"

#include "engine/FancyContainer.h"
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

void BoardMirror::releaseAll(sprite::SpriteArray& array) {
    for (int i = 0; i < array.length; ++i) {
        if (sprite::Sprite* s = array.get(i)) s->release();
        array.set(i, nullptr);
    }
}

bool BoardMirror::checkGeometry(const lang::IntArray& numbers, std::string& problem) {
    if (numbers.length < kGeometryNumbers) {
        problem = "the board's numbers (block size, x and y offset, rows, columns): the data file has " +
                  std::to_string(numbers.length) + " of 5";
        return false;
    }
    const int size = numbers[0], rowCount = numbers[3], columnCount = numbers[4];
    if (size < 1 || size > kLargestBlock || rowCount < 2 || rowCount > kMostRows || columnCount < 1 ||
        columnCount > kMostColumns || numbers[1] < -kLargestBlock || numbers[1] > kLargestBlock ||
        numbers[2] < -kLargestBlock || numbers[2] > kLargestBlock) {
        problem = "a board of " + std::to_string(rowCount) + " rows and " + std::to_string(columnCount) +
                  " columns of " + std::to_string(size) + " pixels (at most " + std::to_string(kMostRows) +
                  " rows and " + std::to_string(kMostColumns) + " columns)";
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
    right = frameX + 2 * xOffset + columns * blockSize;
    top = frameY;
    bottom = frameY + rows * blockSize + yOffset;
    rowDirections.setSize(rows);
    rowOffsets.setSize(rows);

    lang::IntArray column(rows);
    for (int r = 0; r < rows; ++r) column[r] = kEmpty;
    blockGrid.assign(static_cast<size_t>(columns), column);
    column = lang::IntArray(rows);
    markGrid.assign(static_cast<size_t>(columns), column);
    for (int r = 0; r < rows; ++r) column[r] = kFallingKind;
    kindGrid.assign(static_cast<size_t>(columns), column);
    firstColumn = 0;
    columnEnd = columns;
}

void BoardMirror::buildSprites(sprite::FancyContainer& frame, window::Image* blockStrip,
                               window::Image* popStrip, sprite::AnimateSprite* overlay) {
    const int cells = rows * columns;
    blockTemplate = new BlockSprite(blockStrip);
    blockTemplate->show(false);
    blockSprites.setSize(cells);
    for (int i = 0; i < cells; ++i) {
        auto* block = static_cast<BlockSprite*>(blockTemplate->copy());
        block->setImages(overlay, nullptr);
        frame.add(block);
        blockSprites.set(i, block);
    }
    edgeSprites.setSize(rows);
    for (int r = 0; r < rows; ++r) {
        auto* edge = static_cast<BlockSprite*>(blockTemplate->copy());
        positionBlock(*edge, r, -1, false, 2);
        edge->setImages(overlay, nullptr);
        frame.add(edge);
        edgeSprites.set(r, edge);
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

void BoardMirror::positionBlock(BlockSprite& block, int row, int column, bool animate, int steps,
                                bool slider) {
    int x = column * blockSize + xOffset;
    const int y = (rows - 1 - row) * blockSize + yOffset;
    if (slider && row > 0 && row < rowOffsets.length) x += rowOffsets[row];
    if (animate) {
        block.setDestination(x, y, steps);
    } else {
        block.setPosition(x, y);
    }
}

BlockSprite* BoardMirror::blockAt(int row, int column) const {
    if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
    return static_cast<BlockSprite*>(blockSprites.get(row * columns + column));
}

BlockPopSprite* BoardMirror::popAt(int row, int column) const {
    if (row < 0 || row >= rows || column < 0 || column >= columns) return nullptr;
    return static_cast<BlockPopSprite*>(popSprites.get(row * columns + column));
}
