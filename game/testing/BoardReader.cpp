#include "game/testing/BoardReader.h"

#include <cstdlib>
#include <limits>

#include "game/testing/GameLayout.h"

namespace {

// The block picture's frames: codes 0 to 28; frame code + 29 is the same block highlighted.
constexpr int kLastCode = 28;
constexpr int kHighlighted = 29;

// p over q with p's straight alpha.
uint32_t over(uint32_t p, uint32_t q) {
    const unsigned a = p >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        const unsigned top = (p >> shift) & 0xFF, bottom = (q >> shift) & 0xFF;
        out |= ((top * a + bottom * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

long distance(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    long sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            sum += std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF));
    return sum;
}

}  // namespace

int BoardReader::Board::blocks() const {
    int n = 0;
    for (int c : cells) n += c != kEmpty;
    return n;
}

BoardReader::BoardReader(GameLayout& layout) {
    block_ = layout.dataNumber(0, 34);
    rows_ = layout.dataNumber(3, 16);
    columns_ = layout.dataNumber(4, 12);
    const util::RectangleNM frame = layout.where("fancy");
    area_ = util::RectangleNM(frame.x + layout.dataNumber(1, 0), frame.y + layout.dataNumber(2, 0),
                              columns_ * block_, rows_ * block_);
    const std::vector<uint32_t> back = layout.look("fancy/boardback");
    const util::RectangleNM backArea = layout.where("fancy/boardback");
    for (int column = 0; column < columns_; ++column) {
        for (int row = 0; row < rows_; ++row) {
            std::vector<uint32_t> patch(kPatch * kPatch, 0xFF000000u);
            if (back.size() == size_t(backArea.width) * backArea.height)
                patch = patchOf(back, backArea.width, column, row);
            for (uint32_t& p : patch) p = over(p, 0xFF000000u);
            backing_.push_back(std::move(patch));
        }
    }
    for (int code = 0; code <= kLastCode; ++code) {
        for (int frameCode : {code, code + kHighlighted}) {
            const std::vector<uint32_t> frame = layout.frameOf("iblocks", frameCode, block_, block_);
            if (frame.empty()) continue;
            // The frame's own middle, as patchOf cuts a cell out of a picture of one cell.
            std::vector<uint32_t> patch;
            const int from = (block_ - kPatch) / 2;
            for (int y = from; y < from + kPatch; ++y)
                for (int x = from; x < from + kPatch; ++x) patch.push_back(frame[size_t(y) * block_ + x]);
            // A frame with nothing in its middle is no block (the codes the game never shows).
            bool any = false;
            for (uint32_t p : patch) any = any || (p >> 24) != 0;
            if (any) blocks_.push_back({code, std::move(patch)});
        }
    }
}

int BoardReader::cellX(int column) const {
    return area_.x + column * block_ + block_ / 2;
}

int BoardReader::cellY(int row) const {
    return area_.y + (rows_ - 1 - row) * block_ + block_ / 2;
}

std::vector<uint32_t> BoardReader::patchOf(const std::vector<uint32_t>& picture, int width, int column,
                                           int row) const {
    const int left = column * block_ + (block_ - kPatch) / 2;
    const int top = (rows_ - 1 - row) * block_ + (block_ - kPatch) / 2;
    std::vector<uint32_t> patch;
    patch.reserve(kPatch * kPatch);
    for (int y = top; y < top + kPatch; ++y)
        for (int x = left; x < left + kPatch; ++x) patch.push_back(picture[size_t(y) * width + x]);
    return patch;
}

BoardReader::Board BoardReader::read(const std::vector<uint32_t>& picture) const {
    Board board;
    if (picture.size() != size_t(area_.width) * area_.height) return board;
    board.columns = columns_;
    board.rows = rows_;
    board.cells.assign(size_t(columns_) * rows_, kEmpty);
    std::vector<uint32_t> expected(kPatch * kPatch);
    for (int column = 0; column < columns_; ++column) {
        for (int row = 0; row < rows_; ++row) {
            const std::vector<uint32_t> shown = patchOf(picture, area_.width, column, row);
            const std::vector<uint32_t>& backing = backing_[size_t(column) * rows_ + row];
            long best = distance(shown, backing);
            for (const Look& look : blocks_) {
                for (size_t i = 0; i < expected.size(); ++i) expected[i] = over(look.pixels[i], backing[i]);
                const long d = distance(shown, expected);
                if (d < best) {
                    best = d;
                    board.at(column, row) = look.code;
                }
            }
        }
    }
    return board;
}
