#include "tools/puzzlesolver/PuzzlePlay.h"

#include <cstring>
#include <stdexcept>

namespace puzzlesolver {

namespace {

// Every sprite of the board: it shows nothing, and a move ends where it starts, so the board is never
// waiting for a block to arrive.
class StillSprite : public BoardSprite {
public:
    // Setters drop their values and getters return constants, so position and destination agree at
    // all times.
    void setFrame(int) override {}
    int getFrame() const override { return BLOCK_EMPTY; }
    void show(bool) override {}
    bool isVisible() const override { return false; }
    void highlight(bool) override {}
    bool isHighlighted() const override { return false; }
    void setPosition(int, int) override {}
    int getX() const override { return 0; }
    int getY() const override { return 0; }
    void setDestination(int, int, int) override {}
    int getDestinationX() const override { return 0; }
    int getDestinationY() const override { return 0; }
    int getSteps() const override { return 0; }
    bool isMoving() const override { return false; }
    void setPaused(bool) override {}
};

// One sprite serves for all blocks and edges, which works because it keeps no state that two cells
// could disagree on.
class NoView : public BoardView {
public:
    BoardSprite& block(int, int) override { return sprite; }
    BoardSprite& edge(int) override { return sprite; }
    void pop(int, int, int) override {}
    void burst(int, int, int, int, int, int) override {}
    void radialBurst(int, int, int) override {}
    int setBonusNumber(int, int) override { return 0; }
    void showBonusNumber(int, int, int) override {}
    void hideFadedBonusNumbers() override {}
    int getShownScore() override { return 0; }
    void showScore(int) override {}
    int getShownLinesLeft() override { return 0; }
    void showLinesLeft(int) override {}
    void showLevel(int) override {}
    void showBanner(Banner) override {}
    void showChallengeTitle(const lang::String&) override {}
    void showPushCover(bool, bool) override {}
    void enablePushCover(bool, bool) override {}
    void showPauseMeter(bool) override {}
    void updatePauseMeter(int) override {}
    void resetBoardShake() override {}
    void pauseNotifications(bool) override {}

    StillSprite sprite;
};

// Questions get neutral answers, such as no parlor puzzles and an empty cell for a puzzle colour;
// requests do nothing.
class NoHost : public BoardHost {
public:
    void music(bool) override {}
    void showModeTitle(bool) override {}
    void refreshHoverHighlight() override {}
    void forgetHoverPosition() override {}
    void showToughBlockCoin(int, int) override {}
    void awardTrophy(int) override {}
    int getParlorPuzzleCount() override { return 0; }
    lang::String getParlorPuzzleName(int) override { return lang::String(); }
    int LoadPuzzleColor(int, int, int) override { return BLOCK_EMPTY; }
    void clearPuzzleUndo() override {}
    void snapshotPowerupStack() override {}
};

class NoSounds : public SoundSink {
public:
    void play(int) override {}
    void loop(int) override {}
    void stop(int) override {}
};

// The game's board geometry: 34-pixel blocks in the board frame at its home.
constexpr int kBlockSize = 34;

// More settling steps than any board of 192 cells can take: a board still moving after them would
// move for ever.
constexpr int kMaxSettlingSteps = 10000;

}  // namespace

// The board is built with references to the other three members. Members are constructed in the
// order declared and destroyed in reverse, so the board has to stay last.
struct PuzzlePlay::Rig {
    NoView view;
    NoHost host;
    NoSounds sounds;
    Board board{view, host, sounds};
};

PuzzlePlay::PuzzlePlay() : rig_(std::make_unique<Rig>()) {
    Board& b = rig_->board;
    b.configure(kBlockSize, 0, 0, Board::kRows, Board::kColumns, Board::kFrameHomeX, Board::kFrameHomeY);
    // Mode and state are set directly, so the board takes clicks as a running puzzle without a
    // level being started.
    b.gameMode = MODE_PUZZLE;
    b.gameState = STATE_PLAYING;
}

// Defined here because unique_ptr can delete a Rig only where the type is complete.
PuzzlePlay::~PuzzlePlay() = default;

Board& PuzzlePlay::board() {
    return rig_->board;
}

PuzzlePlay::Grid PuzzlePlay::startGrid(const PuzzleReader::Cells& stored) {
    Grid grid;
    for (int i = 0; i < PuzzleReader::kCells; ++i)
        grid[i] = static_cast<int8_t>(PuzzleReader::blockCode(stored[i]));
    return grid;
}

void PuzzlePlay::setGrid(const Grid& grid) {
    Board& b = board();
    // Every kind stays 2 (the board's own start): only relapse changes kinds.
    for (int r = 0; r < Board::kRows; ++r) {
        // The board is indexed column first, the grid row first: row 2, column 3 is blocks[3][2]
        // and grid[27].
        for (int c = 0; c < Board::kColumns; ++c) b.blocks[c][r] = grid[r * Board::kColumns + c];
    }
    // Marks and movement flags left from an earlier board would otherwise leak into the next
    // click.
    std::memset(b.marks, 0, sizeof b.marks);
    b.gravityMoving = b.columnsShifting = false;
}

PuzzlePlay::Grid PuzzlePlay::grid() const {
    const Board& b = rig_->board;
    Grid grid;
    for (int r = 0; r < Board::kRows; ++r) {
        for (int c = 0; c < Board::kColumns; ++c)
            grid[r * Board::kColumns + c] = static_cast<int8_t>(b.blocks[c][r]);
    }
    return grid;
}

bool PuzzlePlay::click(int row, int column, CellSet* removed) {
    Board& b = board();
    // The board takes pixels, so the click aims at the middle of the cell. Rows count upwards
    // while y grows downwards: row 1 lies at the bottom edge - 2 - 34 - 17, and column 2 at the
    // left edge + 68 + 17.
    const int x = b.getLeftEdge() + column * kBlockSize + kBlockSize / 2;
    const int y = b.getBottomEdge() - 2 - row * kBlockSize - kBlockSize / 2;
    const int code = b.HighlightBlocksAt(x, y, -1);
    if (code == BLOCK_EMPTY) return false;
    if (code == BLOCK_SCRAMBLE) {
        // The highlighting may already have marked cells, so the marks are wiped before leaving,
        // here and on a miss.
        std::memset(b.marks, 0, sizeof b.marks);
        throw std::invalid_argument("a scramble block shuffles the board by chance");
    }
    // These blocks act on their own and skip the group size check. The second test is a range, so
    // it depends on the order of the block codes.
    const bool special = isColourBomb(code) || (code >= BLOCK_SUPER_BOMB && code <= BLOCK_ROW_COLUMN_BLASTER);
    if (code == BLOCK_HOURGLASS) b.StartHourglassPowerup();
    if (!special && b.CountRemovableBlocks() <= 2) {
        std::memset(b.marks, 0, sizeof b.marks);
        return false;
    }
    // The cells must be read now, while the marks still describe the board before the click;
    // removal and settling change what lies where.
    if (removed) {
        removed->reset();
        for (int r = 0; r < Board::kRows; ++r) {
            for (int c = 0; c < Board::kColumns; ++c) {
                if (b.marks[c][r] > 0) removed->set(static_cast<size_t>(r * Board::kColumns + c));
            }
        }
    }
    b.RemoveBlocks(special);
    // Settling starts with gravity alone, whatever the flags were before.
    b.columnsShifting = false;
    b.gravityMoving = true;
    for (int steps = 0; !b.isSettled(); ++steps) {
        // The limit turns a board that never rests into an error in place of an endless loop.
        if (steps == kMaxSettlingSteps) throw std::logic_error("the board does not come to rest");
        b.updateMovement();
    }
    return true;
}

PuzzlePlay::Status PuzzlePlay::status() {
    Board& b = board();
    // Asked first, since a cleared board has nothing to press either and would otherwise count as
    // lost.
    if (b.AllBlocksGone()) return SOLVED;
    return b.isValidMove() ? OPEN : LOST;
}

}  // namespace puzzlesolver
