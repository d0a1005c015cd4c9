/*
 * Drives a real Board in tests without a canvas. BoardRig owns the fakes and hands them to the
 * board; load writes the grid and the sprites together, the test calls the board's frame
 * functions, and what the board asks of its view, host and sounds lands in public fields that the
 * test reads back. Sprites move when stepSprites or settle ticks them, and time passes when the
 * test changes the clock. codeOf and charOf translate between text and block codes, so grids and
 * sprites are compared as rows of text. Loading a new board does not clear the records, so counts
 * run from the making of the rig.
 */
#pragma once
// A board with no window: sprites as plain records that move like the engine's animated sprites, a
// view, a host and a sound sink that record what the rules do, a clock the test sets and a scripted
// system generator; and boards written as text.
//
// Board text: one string per row, the top row first and the last string row 0; rows not given are
// empty. '.' empty, '0' to '5' colours, 'a' to 'f' colour bombs of colours 0 to 5, 'S' super bomb,
// 'H' hourglass, 'R' row blaster, 'X' row-and-column blaster, 'C' scramble, 'G' gravity bomb,
// 'U' unbreakable, 'T' tough, 'B' bonus block, 'L' last-line block. Kind text uses '1' and '2'.

#include <stdexcept>
#include <string>
#include <vector>

#include "game/board/Board.h"

namespace boardtest {

class FakeSprite : public BoardSprite {
public:
    void setFrame(int code) override { frame = code; }
    int getFrame() const override { return frame; }
    void show(bool on) override { visible = on; }
    bool isVisible() const override { return visible; }
    void highlight(bool on) override { highlighted = on; }
    bool isHighlighted() const override { return highlighted; }
    // Moves the destination as well, so that a later tick cannot pull the sprite away. The moving
    // flag and the steps stay as they were: a move under way runs out its ticks on the spot.
    void setPosition(int px, int py) override {
        x = destinationX = px;
        y = destinationY = py;
    }
    int getX() const override { return x; }
    int getY() const override { return y; }
    // Records the move and leaves the position to step. The moving flag is set even if the sprite
    // is already there or frames is 0, so it takes at least one unpaused tick to clear it.
    void setDestination(int px, int py, int frames) override {
        destinationX = px;
        destinationY = py;
        steps = frames;
        moving = true;
    }
    int getDestinationX() const override { return destinationX; }
    int getDestinationY() const override { return destinationY; }
    int getSteps() const override { return steps; }
    bool isMoving() const override { return moving; }
    void setPaused(bool on) override { paused = on; }

    // One render tick, as AnimateSprite moves.
    void step() {
        // A paused sprite keeps its steps and destination, so its move goes on from the same point
        // when the pause ends.
        if (paused || !moving) return;
        if (steps > 1) {
            // Covers the distance left divided by the ticks left, truncated toward zero: 10 pixels
            // in 3 steps go 3, then 7 / 2 = 3, and the last tick takes the remaining 4.
            x += (destinationX - x) / steps;
            y += (destinationY - y) / steps;
            --steps;
            return;
        }
        // The last tick, or a move given 0 steps, lands exactly on the destination, which makes up
        // for what the divisions dropped.
        x = destinationX;
        y = destinationY;
        steps = 0;
        moving = false;
    }

    // What a player sees: nothing for an empty frame or a hidden sprite.
    bool showsBlock() const { return visible && frame >= 0; }

    // Frame 0 is a colour, not the empty code, so a fresh sprite shows no block only because
    // visible starts false.
    int frame = 0, x = 0, y = 0, destinationX = 0, destinationY = 0, steps = 0;
    bool visible = false, highlighted = false, moving = false, paused = false;
};

// One effect the board asked for: its kind, its cell and the block code. Equality takes in all
// four fields, so a test can compare whole lists.
struct Effect {
    enum Kind { POP, BURST, RADIAL } kind;
    int column, row, code;
    bool operator==(const Effect& o) const {
        return kind == o.kind && column == o.column && row == o.row && code == o.code;
    }
};

// Keeps the last value shown and, where the sequence matters, a list of the calls. The getters
// return what was last shown, so board code that works from the displayed score or lines sees its
// own latest write.
class FakeView : public BoardView {
public:
    // The indexes must lie on the board, as nothing checks them; the column comes first, as in the
    // board's own grids.
    BoardSprite& block(int column, int row) override { return blocks[column][row]; }
    BoardSprite& edge(int row) override { return edges[row]; }
    void pop(int column, int row, int code) override { effects.push_back({Effect::POP, column, row, code}); }
    // The last three arguments are not recorded, so a test can check where a burst happened and of
    // what code, but not how it was thrown.
    void burst(int column, int row, int code, int, int, int) override {
        effects.push_back({Effect::BURST, column, row, code});
    }
    void radialBurst(int column, int row, int code) override {
        effects.push_back({Effect::RADIAL, column, row, code});
    }
    // Ten pixels a digit.
    int setBonusNumber(int index, int value) override {
        bonusValues[index] = value;
        // The width follows the written value, so positions can be worked out by hand: 250 has
        // three characters and gives 30. A minus sign counts as a digit.
        return 10 * static_cast<int>(std::to_string(value).size());
    }
    void showBonusNumber(int index, int x, int y) override { bonusShown.push_back({index, x, y}); }
    void hideFadedBonusNumbers() override { ++fadedChecks; }
    int getShownScore() override { return shownScore; }
    void showScore(int value) override {
        shownScore = value;
        // The list keeps the values passed through, which shownScore alone would lose.
        scoreSteps.push_back(value);
    }
    int getShownLinesLeft() override { return shownLinesLeft; }
    void showLinesLeft(int value) override { shownLinesLeft = value; }
    void showLevel(int value) override { shownLevel = value; }
    void showBanner(Banner banner) override { banners.push_back(banner); }
    void showChallengeTitle(const lang::String& title) override { titles.push_back(title.c_str()); }
    // Hiding a cover also disables it, while showing one leaves it disabled until enablePushCover
    // is called. Index 1 is the top cover, since true converts to 1.
    void showPushCover(bool top, bool on) override {
        coverShown[top] = on;
        if (!on) coverEnabled[top] = false;
    }
    void enablePushCover(bool top, bool on) override { coverEnabled[top] = on; }
    void showPauseMeter(bool on) override { pauseMeterShown = on; }
    void updatePauseMeter(int framesLeft) override { pauseMeterFrames = framesLeft; }
    void resetBoardShake() override { ++shakeResets; }
    void pauseNotifications(bool paused) override { notificationsPaused = paused; }

    // One tick for the block and edge sprites. It runs no board rules, so a frame that needs both
    // calls the board first and then this, as settle does.
    void stepSprites() {
        for (auto& column : blocks) {
            for (FakeSprite& s : column) s.step();
        }
        for (FakeSprite& s : edges) s.step();
    }

    FakeSprite blocks[Board::kColumns][Board::kRows];
    FakeSprite edges[Board::kRows];
    // The three kinds share one list, so their order relative to each other is kept.
    std::vector<Effect> effects;
    struct Shown {
        int index, x, y;
    };
    int bonusValues[Board::kBonusNumbers] = {};
    std::vector<Shown> bonusShown;
    int fadedChecks = 0;
    int shownScore = 0;
    std::vector<int> scoreSteps;
    int shownLinesLeft = 0;
    int shownLevel = 0;
    std::vector<Banner> banners;
    std::vector<std::string> titles;
    bool coverShown[2] = {};
    bool coverEnabled[2] = {};
    bool pauseMeterShown = false;
    int pauseMeterFrames = 0;
    int shakeResets = 0;
    bool notificationsPaused = false;
};

// Records what the board asks of its host and answers its questions about parlor puzzles with
// values that a test can predict. There are no parlor puzzles until a test sets parlorPuzzles.
class FakeHost : public BoardHost {
public:
    void music(bool on) override { musicCalls.push_back(on); }
    void showModeTitle(bool quest) override { modeTitles.push_back(quest); }
    void refreshHoverHighlight() override { ++hoverRefreshes; }
    void forgetHoverPosition() override { ++hoverForgotten; }
    // The row arrives first but the cell is stored column first, so expectations are written
    // {column, row} like those for effects.
    void showToughBlockCoin(int row, int column) override { toughCoins.push_back({column, row}); }
    void awardTrophy(int id) override { trophies.push_back(id); }
    int getParlorPuzzleCount() override { return parlorPuzzles; }
    lang::String getParlorPuzzleName(int puzzle) override { return lang::String("Puzzle ") + puzzle; }
    // A made-up pattern of colours 0 to 2: row 2, column 3 of puzzle 1 gives 6 % 3 = 0.
    // Neighbouring cells along a row or a column differ by one step, so no two blocks of one
    // colour touch side by side.
    int LoadPuzzleColor(int row, int column, int puzzle) override { return (row + column + puzzle) % 3; }
    void clearPuzzleUndo() override { ++undoCleared; }
    void snapshotPowerupStack() override { ++stackSnapshots; }

    std::vector<bool> musicCalls;
    std::vector<bool> modeTitles;
    int hoverRefreshes = 0;
    int hoverForgotten = 0;
    struct Cell {
        int column, row;
        bool operator==(const Cell& o) const { return column == o.column && row == o.row; }
    };
    std::vector<Cell> toughCoins;
    std::vector<int> trophies;
    int parlorPuzzles = 0;
    int undoCleared = 0;
    int stackSnapshots = 0;
};

// Sounds as text: "p5" played, "l28" looped, "s28" stopped.
class RecordingSounds : public SoundSink {
public:
    void play(int n) override { events.push_back("p" + std::to_string(n)); }
    void loop(int n) override { events.push_back("l" + std::to_string(n)); }
    void stop(int n) override { events.push_back("s" + std::to_string(n)); }
    int count(const std::string& event) const {
        int n = 0;
        // Adds 1 for each exact match, so asking for "p1" does not count "p15".
        for (const std::string& e : events) n += e == event;
        return n;
    }
    std::vector<std::string> events;
};

// Time stands still until a test changes ms, so a limit can be tried to the millisecond, as with
// 14999 and 15000 for a bonus level.
class ManualClock : public BoardClock {
public:
    unsigned long now() override { return ms; }
    unsigned long ms = 100000;
};

// Fractions taken in turn from a list (0.5 when it runs out).
class ScriptedRandom : public SystemRandom {
public:
    // The fallback value does not advance next, so next tells how many listed values were used.
    double fraction() override { return next < values.size() ? values[next++] : 0.5; }
    std::vector<double> values;
    size_t next = 0;
};

inline int codeOf(char ch) {
    if (ch == '.') return BLOCK_EMPTY;
    if (ch >= '0' && ch <= '5') return ch - '0';
    // The letter's distance from 'a' is the colour: 'c' gives the first colour bomb code plus 2,
    // which is 8.
    if (ch >= 'a' && ch <= 'f') return BLOCK_COLOUR_BOMB + (ch - 'a');
    switch (ch) {
        case 'S':
            return BLOCK_SUPER_BOMB;
        case 'H':
            return BLOCK_HOURGLASS;
        case 'R':
            return BLOCK_ROW_BLASTER;
        case 'X':
            return BLOCK_ROW_COLUMN_BLASTER;
        case 'C':
            return BLOCK_SCRAMBLE;
        case 'G':
            return BLOCK_GRAVITY_BOMB;
        case 'U':
            return BLOCK_UNBREAKABLE;
        case 'T':
            return BLOCK_TOUGH;
        case 'B':
            return BLOCK_BONUS;
        case 'L':
            return BLOCK_LAST_LINE;
        default:
            // A character outside the alphabet stops the test, so a typing slip cannot load a
            // different board unnoticed.
            throw std::invalid_argument(std::string("no block is written ") + ch);
    }
}

inline char charOf(int code) {
    // A character's position is its code minus BLOCK_SUPER_BOMB (12): 'U' stands at position 10
    // for code 22. The dots hold the places of numbers without a letter, so a new block's letter
    // must replace the dot at its own position.
    static const std::string kCodes = "SHRXC...G.UTB...L";
    if (code == BLOCK_EMPTY) return '.';
    if (isColour(code)) return static_cast<char>('0' + code);
    if (isColourBomb(code)) return static_cast<char>('a' + code - BLOCK_COLOUR_BOMB);
    // Both bounds are needed to index the table. The size is cast to int so that the comparison
    // stays signed.
    if (code >= BLOCK_SUPER_BOMB && code - BLOCK_SUPER_BOMB < static_cast<int>(kCodes.size())) {
        return kCodes[code - BLOCK_SUPER_BOMB];
    }
    // Unlike codeOf this does not throw, so an unexpected code shows up as a difference in the
    // compared text.
    return '?';
}

// Every piece of a headless board, the board last so that it is made after what it refers to.
struct BoardRig {
    // Tests derive their pixel expectations from these values: one board width is 12 * 30 = 360
    // pixels.
    static constexpr int kBlock = 30;
    static constexpr int kFrameX = Board::kFrameHomeX;
    static constexpr int kFrameY = Board::kFrameHomeY;
    static constexpr int kXOffset = 8;
    static constexpr int kYOffset = 4;

    // Puts the board straight into play without setting up a level, so a test must set the lines,
    // speed and timer that it depends on.
    explicit BoardRig(int mode = MODE_CLASSIC) {
        board.configure(kBlock, kXOffset, kYOffset, Board::kRows, Board::kColumns, kFrameX, kFrameY);
        board.gameMode = mode;
        board.gameState = STATE_PLAYING;
        board.colours = 4;
    }

    // Rows as text over an empty board; the sprites show the cells.
    void load(const std::vector<std::string>& rows) {
        // A seventeenth row would be written past the end of each column.
        if (rows.size() > Board::kRows) throw std::invalid_argument("more than 16 rows");
        for (int c = 0; c < Board::kColumns; ++c) {
            for (int r = 0; r < Board::kRows; ++r) {
                board.blocks[c][r] = BLOCK_EMPTY;
                board.marks[c][r] = 0;
                // Kind 2 is the bottom stack in the relapse tests and 1 the top stack. Because
                // load resets the kinds, they must be set after it.
                board.kinds[c][r] = 2;
            }
        }
        const int count = static_cast<int>(rows.size());
        for (int i = 0; i < count; ++i) {
            // The strings run from the top down: of three rows, string 0 becomes row 2 and string
            // 2 becomes row 0.
            const int r = count - 1 - i;
            if (rows[i].size() != Board::kColumns)
                throw std::invalid_argument("a row of 12 cells: " + rows[i]);
            for (int c = 0; c < Board::kColumns; ++c) board.blocks[c][r] = codeOf(rows[i][c]);
        }
        for (int c = 0; c < Board::kColumns; ++c) {
            for (int r = 0; r < Board::kRows; ++r) {
                FakeSprite& s = view.blocks[c][r];
                // The sprites are put at rest on their cells, with no move pending. Timers, the
                // settling flags, slider offsets and edge sprites are not touched, so a second
                // load within a test changes the blocks and keeps the rest of the game's state.
                s.frame = board.blocks[c][r];
                s.visible = board.blocks[c][r] != BLOCK_EMPTY;
                s.x = s.destinationX = board.cellX(c, r);
                s.y = s.destinationY = board.cellY(r);
                s.moving = false;
                s.steps = 0;
            }
        }
    }

    // Uses the layout of load, but rows that are not given keep their kinds, and a character other
    // than '1' reads as 2. Each string must hold 12 characters.
    void loadKinds(const std::vector<std::string>& rows) {
        const int count = static_cast<int>(rows.size());
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < Board::kColumns; ++c)
                board.kinds[c][count - 1 - i] = rows[i][c] == '1' ? 1 : 2;
        }
    }

    // The lowest rows of a grid as text, in the layout load takes.
    std::vector<std::string> blocksText(int rows) const {
        std::vector<std::string> out;
        // Counts down so that the text reads as the board looks: blocksText(2)[0] is row 1 and
        // blocksText(2)[1] is row 0.
        for (int r = rows - 1; r >= 0; --r) {
            std::string line;
            for (int c = 0; c < Board::kColumns; ++c) line += charOf(board.blocks[c][r]);
            out.push_back(line);
        }
        return out;
    }
    std::vector<std::string> marksText(int rows) const {
        std::vector<std::string> out;
        for (int r = rows - 1; r >= 0; --r) {
            std::string line;
            // Any nonzero mark prints as 'x', so the text tells where the marks are and not their
            // values.
            for (int c = 0; c < Board::kColumns; ++c) line += board.marks[c][r] ? 'x' : '.';
            out.push_back(line);
        }
        return out;
    }
    // What the sprites show, in the same layout.
    std::vector<std::string> spritesText(int rows) const {
        std::vector<std::string> out;
        for (int r = rows - 1; r >= 0; --r) {
            std::string line;
            for (int c = 0; c < Board::kColumns; ++c) {
                const FakeSprite& s = view.blocks[c][r];
                // Hidden sprites and empty frames both read as '.', so a comparison with
                // blocksText checks frames and visibility at once. Positions need their own check,
                // since a sprite is printed at its index and not where it is drawn.
                line += s.showsBlock() ? charOf(s.frame) : '.';
            }
            out.push_back(line);
        }
        return out;
    }

    // The canvas pixel at the centre of a cell.
    int pixelX(int column) const { return board.getLeftEdge() + column * kBlock + kBlock / 2; }
    // Rows count upward and pixels downward, so the row is subtracted: the centre of row 0 lies 2
    // + 15 = 17 pixels above the bottom edge and that of row 1 lies 47 above.
    int pixelY(int row) const { return board.getBottomEdge() - 2 - row * kBlock - kBlock / 2; }

    // Settles the board as the frames do: a settling step and a sprite tick per frame.
    int settle(int maxFrames = 2000) {
        int frames = 0;
        // The limit ends the loop for a board that never comes to rest. A result of 0 means that
        // the board was already at rest.
        while ((board.gravityMoving || board.columnsShifting) && frames < maxFrames) {
            // The board goes first, so a destination it sets in this frame gets its first tick in
            // the same frame.
            board.updateMovement();
            view.stepSprites();
            ++frames;
        }
        return frames;
    }

    FakeView view;
    FakeHost host;
    RecordingSounds sounds;
    ManualClock clock;
    ScriptedRandom systemRandom;
    // Members are destroyed in reverse order, so the board also goes before the fakes it refers
    // to; a new fake belongs above it.
    Board board{view, host, sounds, clock, systemRandom};
};

}  // namespace boardtest
