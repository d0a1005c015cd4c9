/*
 * Turns a screen picture of the board into block codes by comparing the middle of each cell with
 * known looks. The constructor takes the board's geometry and block frames from the layout and
 * stores one or more looks per code, including lit ones. read() then cuts the same middle patch
 * from each cell and takes the closest look. patchOf() serves both sides, so looks and cells are
 * cut alike.
 */
#include "game/testing/BoardReader.h"

#include <algorithm>
#include <cstdlib>

#include "game/board/BoardCodes.h"
#include "game/canvas/BlockSprite.h"
#include "game/testing/GameLayout.h"

namespace {

// The board shows block codes 0 to 28 (28: the last line's blocks).
constexpr int kLastCode = BLOCK_LAST_LINE;
// The scramble block's frames run from its code to this.
constexpr int kScrambleLastFrame = BLOCK_SCRAMBLE + 3;

// Mean difference per channel.
double distance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    // Alpha is left out. Both patches must be equally long and not empty; patchOf() gives them
    // kPatch squared pixels.
    long sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
    return double(sum) / (3.0 * double(a.size()));
}

}  // namespace

int BoardReader::Board::blocks() const {
    int n = 0;
    for (int c : cells) n += c != kEmpty;
    return n;
}

// Sizes must be set before the frames are read, since patches are cut by them. Plain and
// highlighted frames are stored under the same code, so a block under the pointer still reads as
// itself.
BoardReader::BoardReader(GameLayout& layout) {
    block_ = layout.dataNumber(0, 34);
    rows_ = layout.dataNumber(3, 16);
    columns_ = layout.dataNumber(4, 12);
    const util::RectangleNM frame = layout.where("fancy");
    area_ = util::RectangleNM(frame.x + layout.dataNumber(1, 0), frame.y + layout.dataNumber(2, 0),
                              columns_ * block_, rows_ * block_);
    for (int code = 0; code <= kLastCode; ++code) {
        std::vector<int> frames{code};
        if (code <= BlockSprite::kLastTwinned) frames.push_back(code + BlockSprite::kHighlightOffset);
        for (int frameCode : frames) {
            const std::vector<uint32_t> picture = layout.frameOf("iblocks", frameCode, block_, block_);
            if (picture.empty()) continue;
            // Only a middle the backing cannot show through is a look: the codes without a block
            // have none.
            bool opaque = true;
            const int from = (block_ - kPatch) / 2;
            for (int y = from; y < from + kPatch; ++y)
                for (int x = from; x < from + kPatch; ++x)
                    opaque = opaque && (picture[size_t(y) * block_ + x] >> 24) == 0xFF;
            if (!opaque) continue;
            // Row rows_ - 1 is the top row, whose offset is 0. With column 0 this makes patchOf()
            // cut from the corner of a picture that holds just one block.
            looks_.push_back({codeShown(code), patchOf(picture, block_, 0, rows_ - 1)});
            // A block without a highlighted twin is lit by the colour balance, as the blitter does it.
            if (code > BlockSprite::kLastTwinned) {
                std::vector<uint32_t> lit = looks_.back().pixels;
                for (uint32_t& p : lit) {
                    // Each channel is scaled by kLitBalance / 128 and capped at 255, so that a
                    // bright channel cannot spill into the next one.
                    uint32_t out = 0xFF000000u;
                    for (int shift : {0, 8, 16})
                        out |=
                            std::min<uint32_t>(255, (((p >> shift) & 0xFF) * BlockSprite::kLitBalance) >> 7)
                            << shift;
                    p = out;
                }
                looks_.push_back({codeShown(code), std::move(lit)});
            }
        }
    }
}

// Folds animation frames into one code, so that two readings of a resting board agree even while
// its blocks animate. BLOCK_SCRAMBLE + 2, for example, reads as BLOCK_SCRAMBLE.
int BoardReader::codeShown(int code) {
    // The scramble block cycles through its four frames by itself; the bonus fill's pearls shimmer in
    // four phases into the last line's pearl.
    if (code > BLOCK_SCRAMBLE && code <= kScrambleLastFrame) return BLOCK_SCRAMBLE;
    if (code >= BLOCK_BONUS && code <= BLOCK_LAST_LINE) return BLOCK_LAST_LINE;
    return code;
}

// Gives the middle of the cell: with 34-pixel blocks, column 2 lies 2 * 34 + 17 = 85 pixels right
// of the area's edge.
int BoardReader::cellX(int column) const {
    return area_.x + column * block_ + block_ / 2;
}

// Rows count upwards while screen y grows downwards. With 16 rows of 34 pixels, row 0 lies 15 * 34
// + 17 = 527 below the area's top.
int BoardReader::cellY(int row) const {
    return area_.y + (rows_ - 1 - row) * block_ + block_ / 2;
}

std::vector<uint32_t> BoardReader::patchOf(const std::vector<uint32_t>& picture, int width, int column,
                                           int row) const {
    // Nothing here checks bounds: the picture must cover the whole cell at the given width.
    const int left = column * block_ + (block_ - kPatch) / 2;
    const int top = (rows_ - 1 - row) * block_ + (block_ - kPatch) / 2;
    std::vector<uint32_t> patch;
    patch.reserve(kPatch * kPatch);
    // Alpha is forced to full, so patches from the screen and from frames have one form.
    for (int y = top; y < top + kPatch; ++y)
        for (int x = left; x < left + kPatch; ++x)
            patch.push_back(picture[size_t(y) * width + x] | 0xFF000000u);
    return patch;
}

BoardReader::Board BoardReader::read(const std::vector<uint32_t>& picture) const {
    Board board;
    // A picture of the wrong size gives a board without cells, which callers take as no board; it
    // also keeps patchOf() within the picture.
    if (picture.size() != size_t(area_.width) * area_.height) return board;
    board.columns = columns_;
    board.rows = rows_;
    board.cells.assign(size_t(columns_) * rows_, kEmpty);
    for (int column = 0; column < columns_; ++column) {
        for (int row = 0; row < rows_; ++row) {
            const std::vector<uint32_t> shown = patchOf(picture, area_.width, column, row);
            // Starts at the limit for a match, so a cell that no look comes close to stays kEmpty.
            // Looks at equal distance go to the one stored first.
            double best = kBlockMatch;
            for (const Look& look : looks_) {
                const double d = distance(shown, look.pixels);
                if (d < best) {
                    best = d;
                    board.at(column, row) = look.code;
                }
            }
        }
    }
    return board;
}
