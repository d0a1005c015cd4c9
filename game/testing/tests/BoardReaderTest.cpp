// The board read back from the game's own drawing: every code the board shows, on every cell, in
// pictures the real canvas renders.

#include <gtest/gtest.h>

#include "engine/DialogSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/testing/BoardReader.h"
#include "game/testing/CanvasHarness.h"
#include "game/testing/GameLayout.h"
#include "game/testing/tests/ScreenCut.h"
#include "toolkit/Image.h"

namespace {

TEST(BoardReader, ReadsEveryBlockTheCanvasDrawsPlainOrHighlighted) {
    GameLayout layout;
    ASSERT_TRUE(layout.load()) << layout.problem();
    BoardReader reader(layout);
    ASSERT_EQ(reader.columns(), 12);
    ASSERT_EQ(reader.rows(), 16);
    Tumbelo4Canvas& canvas = layout.harness().canvas();
    // The board alone, as play shows it: the start menu and the first profile's name prompt away.
    canvas.boardFrame->show(true);
    canvas.startMenu->show(false);
    for (const char* name : {"profileinputprompt", "blackdrop"}) canvas.getSpriteBase(name)->show(false);
    // Codes 0 to 28 and empty cells, shifted on every pass so that each code meets many cells; the
    // second half of the passes highlights every block.
    const std::vector<int> codes = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,  9, 10,
                                    11, 12, 13, 14, 15, 16, 20, 22, 23, 24, 28};
    for (int pass = 0; pass < 6; ++pass) {
        SCOPED_TRACE(pass);
        BoardReader::Board expected;
        expected.columns = 12;
        expected.rows = 16;
        expected.cells.assign(12 * 16, BoardReader::kEmpty);
        for (int column = 0; column < 12; ++column) {
            for (int row = 0; row < 16; ++row) {
                const int code = codes[size_t(column * 16 + row + pass * 7) % codes.size()];
                BlockSprite* block = canvas.boardMirror.blockAt(row, column);
                canvas.boardMirror.placeAtCell(*block, row, column);
                block->setType(code);
                block->show(code != BlockSprite::kNoBlock);
                block->highlight(pass >= 3);
                expected.at(column, row) = BoardReader::codeShown(code);
            }
        }
        layout.harness().step();
        lang::Ref<window::Image> screen = layout.harness().render();
        const BoardReader::Board seen = reader.read(cut(*screen, reader.area()));
        ASSERT_EQ(seen.cells.size(), expected.cells.size());
        for (int column = 0; column < 12; ++column)
            for (int row = 0; row < 16; ++row)
                EXPECT_EQ(seen.at(column, row), expected.at(column, row))
                    << "column " << column << " row " << row;
    }
}

}  // namespace
