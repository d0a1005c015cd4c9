// The board's side of input on the real canvas: the hover highlight, the held power-up, keys, the
// pause and the developer code, and the outline glow around a hinted group.

#include "engine/ButtonSprite.h"
#include "engine/User.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/tests/PlayFixture.h"
#include "toolkit/Event.h"

namespace {

using Input = PlayTest;

constexpr int kPaused = 14;

// Counts what the mirror shows, not what the board holds. block takes the column first, then the
// row.
int highlighted(Tumbelo4Canvas& canvas) {
    int n = 0;
    for (int r = 0; r < Board::kRows; ++r)
        for (int c = 0; c < Board::kColumns; ++c) n += canvas.boardMirror.block(c, r).isHighlighted();
    return n;
}

TEST_F(Input, HoverHighlightsGroupsOfThreeAndASuperBombsArea) {
    startPlaying(MODE_CLASSIC);
    // Rows are written from the top down and the last string is row 0, so the three 0s lie in row
    // 2 and the super bomb in row 1 at column 6.
    layBoard({"000112......", "343434B.....", "............"});
    game->move(cellX(0), cellY(2));
    EXPECT_EQ(highlighted(canvas()), 3);
    game->move(cellX(3), cellY(2));
    // Zero also proves that leaving the group of three took its highlight away.
    EXPECT_EQ(highlighted(canvas()), 0) << "a pair highlights nothing";
    game->move(cellX(6), cellY(1));
    EXPECT_GT(highlighted(canvas()), 0) << "a super bomb shows its area";
    // The outline glow and the overflow crack work from this same grid, so a hover has to put back
    // whatever it marks.
    for (auto& column : board().marks)
        for (int mark : column) EXPECT_EQ(mark, 0) << "the highlight leaves no marks";
    EXPECT_EQ(canvas().pointerX, cellX(6));
}

TEST_F(Input, WithTheHighlightOptionOffNothingIsHighlighted) {
    // The fixture's canvas is already loaded, so it is dropped and a new harness built, to have
    // the option in the store before the canvas loads.
    game.reset();
    game = std::make_unique<CanvasHarness>();
    game->store().setIntOption(lang::String("hiliteBlocks"), 0);
    ASSERT_TRUE(game->load());
    startPlaying(MODE_CLASSIC);
    layBoard({"000112......", "............"});
    game->move(cellX(0), cellY(1));
    EXPECT_EQ(highlighted(canvas()), 0);
    // The hint is called directly to show that it obeys the option too. The group lies in row 1
    // here, so its upper left corner would be piece 0, 2.
    canvas().DoHintHighlighting(cellX(0), cellY(1));
    EXPECT_FALSE(canvas().outlineEdges[Tumbelo4Canvas::kOutlineCorners][0][2]->visible());
}

TEST_F(Input, AHeldPowerUpFollowsThePointerCentred) {
    startPlaying(MODE_CLASSIC, true);
    canvas().ActivatePlaceablePowerup(BLOCK_ROW_BLASTER);
    game->move(300, 200);
    BlockSprite* held = canvas().placeablePowerupSprite;
    EXPECT_TRUE(held->visible());
    EXPECT_EQ(held->getType(), BLOCK_ROW_BLASTER);
    // The halves are integer divisions, so an odd width puts the spare pixel to the right of the
    // pointer.
    EXPECT_EQ(held->getX(), 300 - held->getWidth() / 2);
    EXPECT_EQ(held->getY(), 200 - held->getHeight() / 2);
}

TEST_F(Input, TheTraysTooltipNamesTheItemUnderThePointer) {
    startPlaying(MODE_CLASSIC, true);
    // The count has to be in the profile before the tray is filled from it.
    canvas().getUserData()->itemCounts[ITEM_SCRAMBLE] = 2;
    canvas().PopulatePowerupTray();
    sprite::Sprite* slot = canvas().tray.get(2);
    auto* tooltip = dynamic_cast<sprite::AnimateSprite*>(canvas().shopItemSprite);
    ASSERT_NE(tooltip, nullptr);
    // Where the area maps left it, for their ice boulder.
    tooltip->setPosition(0, 0);
    game->move(slot->getX() + 17, slot->getY() + 17);
    EXPECT_TRUE(tooltip->visible());
    // The tooltip is one sprite with a frame for each item, picked by the item's own number.
    EXPECT_EQ(tooltip->getFrame(), ITEM_SCRAMBLE);
    // Beside the tray, level with the slot, and covering none of the tray's slots.
    auto* holder = dynamic_cast<sprite::Sprite*>(named("consolebombholder"));
    EXPECT_LE(tooltip->getX() + tooltip->getWidth(), holder->getX());
    EXPECT_GE(tooltip->getX(), 0);
    // The middles are compared, not the tops, since the tooltip and the slot may differ in height.
    EXPECT_EQ(tooltip->getY() + tooltip->getHeight() / 2, slot->getY() + slot->getHeight() / 2);
    game->move(400, 300);
    EXPECT_FALSE(tooltip->visible());
}

TEST_F(Input, SpacePushesTheSideOfTheLinesLeftsParity) {
    for (const int linesLeft : {7, 6}) {
        startPlaying(MODE_RELAPSE);
        // The one block sits in column 2, row 1. Column 5 is empty at both ends, so a block found
        // there after the key came from the pushed line: at row 0 for 7 lines left, at the top row
        // for 6.
        layBoard({"............", "............", "............", "..0.........", "............"});
        board().linesLeft = linesLeft;
        game->key(' ');
        const bool bottomFilled = board().blocks[5][0] != BLOCK_EMPTY;
        const bool topFilled = board().blocks[5][Board::kRows - 1] != BLOCK_EMPTY;
        EXPECT_EQ(bottomFilled, linesLeft % 2 == 1) << linesLeft;
        EXPECT_EQ(topFilled, linesLeft % 2 == 0) << linesLeft;
    }
}

TEST_F(Input, PauseKeysPauseAndAnyKeyButEscapeResumes) {
    for (const int pauseKey : {int('p'), int('P'), 1113, 1120}) {
        startPlaying(MODE_CLASSIC);
        // A running hourglass has a looping sound, which the pause must stop and the resume start
        // again; the harness records these as 's' and 'l'.
        board().hourglassActive = true;
        game->clearSounds();
        game->key(pauseKey);
        ASSERT_EQ(board().gameState, kPaused) << pauseKey;
        EXPECT_EQ(canvas().menuReturnState, kPaused);
        EXPECT_TRUE(named("pausing")->visible());
        EXPECT_TRUE(named("blackdrop")->visible());
        EXPECT_EQ(dynamic_cast<sprite::ButtonSprite*>(named("bpause"))->getState(),
                  sprite::ButtonSprite::BUTTON_SELECTED);
        // The stop is searched for in the whole list because the pause may record other sounds
        // after it; on resuming, the loop must be the last one.
        EXPECT_TRUE(std::find(game->sounds().begin(), game->sounds().end(),
                              CanvasHarness::SoundCall{'s', SOUND_HOURGLASS}) != game->sounds().end());
        game->key(27);
        EXPECT_EQ(board().gameState, kPaused) << "Escape does not resume";
        game->key('z');
        EXPECT_EQ(board().gameState, STATE_PLAYING);
        EXPECT_FALSE(named("pausing")->visible());
        EXPECT_FALSE(named("blackdrop")->visible());
        EXPECT_EQ(game->sounds().back(), (CanvasHarness::SoundCall{'l', SOUND_HOURGLASS}));
        EXPECT_NE(dynamic_cast<sprite::ButtonSprite*>(named("bpause"))->getState(),
                  sprite::ButtonSprite::BUTTON_DISABLED);
    }
}

TEST_F(Input, APressWhilePausedResumesThroughTheDispatcher) {
    startPlaying(MODE_CLASSIC);
    game->key('p');
    // The event is built by hand and passed straight to the canvas so that the action it answers
    // with can be read.
    lang::Ref<window::Event> e =
        lang::Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_DOWN, nullptr));
    e->x = 400;
    e->y = 300;
    lang::Object* hit = nullptr;
    lang::String action;
    EXPECT_TRUE(canvas().OnMouseDown(e.get(), hit, action));
    // The hit object comes back with a reference that belongs to the caller, and it may be null.
    if (hit) hit->release();
    // The press itself only names the action; acting on it is left to the dispatcher.
    EXPECT_TRUE(action.equals("bresume"));
}

TEST_F(Input, TheDeveloperCodeIsASettingWithoutADefault) {
    // Without the setting no four keys unlock anything.
    startPlaying(MODE_CLASSIC);
    for (const char* typed : {"abcd", "    ", "qqqq"})
        for (const char* k = typed; *k; ++k) game->key(*k);
    EXPECT_FALSE(canvas().developerFlag);

    // The setting is stored after the canvas has loaded and still takes effect.
    game->store().setStringOption(lang::String("DEVELOPERCODE"), lang::String("TbIv"));
    // The leading x shows that the last four keys count, so a wrong key before the code does no
    // harm.
    for (const char* k = "xtbiv"; *k; ++k) game->key(*k);
    EXPECT_TRUE(canvas().developerFlag) << "typed in lower case";
    game->key('q');
    EXPECT_TRUE(board().levelSkip);
    board().gameState = 4;
    // Starting from 0 makes the 5 below the amount the key gives.
    canvas().getUserData()->itemCounts[ITEM_PUZZLE_HINT] = 0;
    game->key('h');
    EXPECT_EQ(canvas().getUserData()->itemCounts[ITEM_PUZZLE_HINT], 5);
    const uint32_t coins = canvas().getUserData()->coins;
    game->key('C');
    EXPECT_EQ(canvas().getUserData()->coins, coins + 100);
}

TEST_F(Input, TheOutlineOfOneCellUsesItsFourEdgesAndFourCorners) {
    startPlaying(MODE_CLASSIC);
    layBoard({"............", "....B.......", "............", "............"});
    // The glow outlines whatever is marked, so marking one cell stands in for a group search.
    // Marks are indexed by column, then row.
    board().marks[4][2] = 1;
    canvas().DoBlockGlow();
    const auto shown = [this](int kind, int c, int r) {
        return canvas().outlineEdges[kind][c][r]->visible();
    };
    using C = Tumbelo4Canvas;
    int visible = 0;
    // Every piece of every kind is counted, so a stray one anywhere on the board would push the
    // total above 4 edges + 4 corners = 8.
    for (int kind = 0; kind < C::kOutlineKinds; ++kind)
        for (int c = 0; c < BoardMirror::kMostColumns; ++c)
            for (int r = 0; r < BoardMirror::kMostRows; ++r) visible += shown(kind, c, r);
    EXPECT_EQ(visible, 8);
    // Pieces sit on grid lines, not cells. For the cell at column 4, row 2 the uprights are at
    // columns 4 and 5, both with row index 3, while the level edges are at rows 2 and 3 in column
    // 4.
    EXPECT_TRUE(shown(C::kOutlineVertical, 4, 3));
    EXPECT_TRUE(shown(C::kOutlineVertical, 5, 3));
    EXPECT_TRUE(shown(C::kOutlineHorizontal, 4, 2));
    EXPECT_TRUE(shown(C::kOutlineHorizontal, 4, 3));
    for (const auto& [c, r] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{4, 2}, std::pair{5, 2}})
        EXPECT_TRUE(shown(C::kOutlineCorners, c, r)) << c << "," << r;
    // The corner pieces are the named corner pictures: 12 x 12.
    EXPECT_EQ(canvas().outlineEdges[C::kOutlineCorners][4][3]->getWidth(), 12);
    canvas().turnOffGlow();
    EXPECT_FALSE(shown(C::kOutlineCorners, 4, 3));
}

TEST_F(Input, TheHintHighlightDrawsTheOutlineOfTheGroup) {
    startPlaying(MODE_CLASSIC);
    layBoard({"............", "..000.......", "..0.........", "............"});
    // The group is bent: three 0s in row 2 and one below the first of them, 4 cells in all. Its
    // upper left corner piece lies one row index above the cell, at 2, 3.
    canvas().DoHintHighlighting(cellX(2), cellY(2));
    EXPECT_EQ(highlighted(canvas()), 4);
    EXPECT_TRUE(canvas().outlineEdges[Tumbelo4Canvas::kOutlineCorners][2][3]->visible())
        << "upper left corner";
}

}  // namespace
