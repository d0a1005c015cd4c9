#pragma once
// A game on the real canvas, driven frame by frame: a fresh harness per test, a game started as the
// start actions start it, boards laid out from text, presses on cells, and the sounds asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/DialogSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/testing/CanvasHarness.h"

class PlayTest : public ::testing::Test {
public:
    void SetUp() override {
        game = std::make_unique<CanvasHarness>();
        ASSERT_TRUE(game->load()) << game->problem();
        game->canvas().setProfileName(lang::String("Tester"));
    }

    Tumbelo4Canvas& canvas() { return game->canvas(); }
    Board& board() { return game->canvas().board; }

    // A game of the mode as the start actions begin one: free play unless quest.
    void start(int mode, bool quest = false, int level = 1, int startScore = 0) {
        board().gameMode = mode;
        board().questFlag = quest;
        canvas().startGame(level, 1, startScore);
        // The game area as the screens lay it out: the board shown, the start menu gone, and the
        // first profile's name prompt with its backdrop answered.
        canvas().boardFrame->show(true);
        canvas().startMenu->show(false);
        for (const char* name : {"profileinputprompt", "blackdrop"})
            canvas().getSpriteBase(name)->show(false);
    }
    // Steps until the game state is state; false when it is not reached in limit frames.
    bool stepUntil(int state, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            if (board().gameState == state) return true;
            game->step();
        }
        return board().gameState == state;
    }
    // Starts the mode and plays through the level start.
    void startPlaying(int mode, bool quest = false) {
        start(mode, quest);
        ASSERT_TRUE(stepUntil(STATE_PLAYING));
    }

    // Lays out the board: one string per row, the top row first, for rows `top` down to 0; '.' is
    // empty, 0-5 colours, and the letters of codeOf for specials. Every other cell is emptied.
    static int codeOf(char ch) {
        switch (ch) {
            case '.':
                return BLOCK_EMPTY;
            case 'B':
                return BLOCK_SUPER_BOMB;
            case 'H':
                return BLOCK_HOURGLASS;
            case 'R':
                return BLOCK_ROW_BLASTER;
            case 'X':
                return BLOCK_ROW_COLUMN_BLASTER;
            case 'S':
                return BLOCK_SCRAMBLE;
            case 'G':
                return BLOCK_GRAVITY_BOMB;
            case 'U':
                return BLOCK_UNBREAKABLE;
            case 'T':
                return BLOCK_TOUGH;
            default:
                if (ch >= 'a' && ch <= 'f') return BLOCK_COLOUR_BOMB + (ch - 'a');
                return ch - '0';
        }
    }
    void layBoard(const std::vector<std::string>& rows) {
        Board& b = board();
        for (int c = 0; c < Board::kColumns; ++c) {
            for (int r = 0; r < Board::kRows; ++r) b.blocks[c][r] = BLOCK_EMPTY;
        }
        const int top = static_cast<int>(rows.size()) - 1;
        for (int i = 0; i <= top; ++i) {
            const int r = top - i;
            for (int c = 0; c < Board::kColumns && c < static_cast<int>(rows[size_t(i)].size()); ++c)
                b.blocks[c][r] = codeOf(rows[size_t(i)][size_t(c)]);
        }
        for (int c = 0; c < Board::kColumns; ++c) {
            for (int r = 0; r < Board::kRows; ++r) {
                b.marks[c][r] = 0;
                b.kinds[c][r] = 2;
            }
        }
        b.gravityMoving = false;
        b.columnsShifting = false;
        canvas().ResetPuzzleGrid();
    }
    // The canvas pixel at the centre of a cell.
    int cellX(int column) {
        return board().getLeftEdge() + column * board().getBlockSize() + board().getBlockSize() / 2;
    }
    int cellY(int row) {
        return board().getBottomEdge() - 2 - row * board().getBlockSize() - board().getBlockSize() / 2;
    }
    void pressCell(int column, int row) { game->press(cellX(column), cellY(row)); }
    int blocksOnBoard() {
        int n = 0;
        for (auto& column : board().blocks)
            n += static_cast<int>(
                std::count_if(std::begin(column), std::end(column), [](int v) { return v != -1; }));
        return n;
    }
    bool played(int sound) {
        const auto& s = game->sounds();
        return std::find(s.begin(), s.end(), CanvasHarness::SoundCall{'p', sound}) != s.end();
    }
    int timesPlayed(int sound) {
        const auto& s = game->sounds();
        return static_cast<int>(std::count(s.begin(), s.end(), CanvasHarness::SoundCall{'p', sound}));
    }
    sprite::SpriteBase* named(const char* name) { return canvas().getSpriteBase(name); }

    std::unique_ptr<CanvasHarness> game;
};
