#pragma once
// The board's rules: the block, mark and kind grids of the 12 x 16 board (indexed [column][row], row 0
// at the bottom) and the level state around them, with every rule that changes them: marking what a
// press removes, the incoming blocks and lines, settling, scoring, the level table and bonus boards,
// removal, the line countdown, level completion and the frame function of each game mode.
//
// The canvas owns one board, keeps these operations' names as its own (it delegates one to one), and
// mirrors the board onto its sprites through a BoardView. The board draws nothing and runs no thread;
// every operation runs under the canvas monitor, which its callers hold. Its own draws come from the
// ISAAC generator of play, in the order the rules give, so that a seed replays a board exactly.
//
// The source is spread by concern: Board.cpp (grids, cells and pixels, marking and the board's
// queries), BoardSettling.cpp (incoming blocks, pushes, gravity, column closing, board-wide sprite
// operations), BoardLevels.cpp (scoring, level parameters, new boards, bonus boards), BoardLevelEnd.cpp
// (removal, line countdown, mode switch, level end, the hourglass pause) and BoardFrames.cpp (the mode
// frames and the slider rows).

#include <cstdint>

#include "corelib/lang/String.h"
#include "corelib/util/Random.h"
#include "game/board/BoardClock.h"
#include "game/board/BoardCodes.h"
#include "game/board/BoardHost.h"
#include "game/board/BoardView.h"
#include "game/board/SoundSink.h"
#include "game/board/SystemRandom.h"

class Board {
public:
    // The only board size the rules know.
    static constexpr int kColumns = 12;
    static constexpr int kRows = 16;
    static constexpr int kBonusNumbers = 5;
    static constexpr int kHourglassFrames = 150;
    // The board frame's home position.
    static constexpr int kFrameHomeX = 187;
    static constexpr int kFrameHomeY = 20;

    // One of the thirteen shapes of the bonus boards: a width and the heights of its columns.
    struct Shape {
        int width;
        int heights[4];
    };
    static const Shape g_shapeDefinitions[13];
    // Whether a shape of a bonus board, pushed in from below at column x, may take the colour: the
    // cells of its columns and of the columns beside it that will touch it must not hold the colour.
    static bool shapeColourFits(const int grid[kColumns][kRows], const Shape& shape, int x, int colour);

    // The one-in-n odds of the special blocks in a challenge (0: never).
    struct SpecialOdds {
        int colourBomb = 0;
        int superBomb = 0;
        int hourglass = 0;
        int rowBlaster = 0;
        int rowColumnBlaster = 0;
        int tough = 0;
        int scramble = 0;  // the gravity bomb in relapse
    };

    // The node type of a mixed challenge, which switches modes as its lines go by.
    static constexpr int kMixedChallenge = 7;

    // What the level set-up reads of the challenge being played; -1 keeps the default.
    struct ChallengeGoals {
        int nodeType = 0;
        int lines = -1;
        int speed = -1;
        int colours = -1;
        int startRows = -1;
        lang::String title;
    };

    // The press statistics of the level, kept by the press handler.
    struct PressStats {
        int presses = 0;
        int misses = 0;
        int quickPresses = 0;
        int lastPressTime = 0;
    };

    Board(BoardView& view, BoardHost& host, SoundSink& sounds, BoardClock& clock = BoardClock::system(),
          SystemRandom& systemRandom = SystemRandom::system());
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // The data file's five board numbers and the board frame's position. Throws a lang::Exception*
    // unless the board has 12 columns and 16 rows and a block size above 0.
    void configure(int blockSize, int xOffset, int yOffset, int rows, int columns, int frameX, int frameY);

    util::Random& getRandom() { return random_; }

    // Board geometry: block size, and the board's pixel edges on the canvas.
    int getBlockSize() const { return blockSize_; }
    int getLeftEdge() const { return left_; }
    int getRightEdge() const { return right_; }
    int getBottomEdge() const { return bottom_; }
    // A cell's sprite position inside the board frame; in the slider mode, for a row above 0, with the
    // row's offset.
    int cellX(int column, int row) const;
    int cellY(int row) const;

    // ---- Board model and removal rules ----
    struct Cell {
        int column = -1;
        int row = -1;
    };
    // Places a block sprite at a cell: at once, or moving there in steps frames.
    void positionBlock(BoardSprite& sprite, int row, int column, bool animate, int steps);
    // Marks what a press at the canvas pixel removes; code is a held power-up's code, -1 for none.
    // Returns the code acted on, -1 outside the board, on an empty cell or on a refused block, or the
    // cell's code without marking below the base row. pressed, when given, receives the cell the
    // pixel falls on (-1, -1 outside the board): in the slider mode that depends on the row's offset,
    // so a caller acting on the cell takes it from here.
    int HighlightBlocksAt(int x, int y, int code, Cell* pressed = nullptr);
    // The marking operations return the union of the marked blocks' kinds in relapse, else 1 when
    // anything was marked (0 when nothing was).
    int MarkToRemove(int column, int row, int colour);
    int SuperBombToRemove(int column, int row);
    // row and column -1: a colour-bomb power-up, not on the board.
    int ColorBombToRemove(int colour, int row, int column);
    // The mark grid into the block sprites' highlights; then clears the marks.
    void HighlightBlocks();
    bool isValidMove();
    int countBlock(int code);
    int CountRemovableBlocks();
    // 1 when the playable board is empty; in relapse a mask: 1 top stack empty, 2 bottom stack empty.
    int AllBlocksGone();
    void ExplodeUnbreakables();
    // Whether the outline cursor's neighbour in direction 0 to 7 (left, then clockwise) is marked.
    bool look(int direction);
    static void ConvertPuzzleColorValue(int& code);

    // ---- Block generation, incoming lines and settling ----
    int getNextBlockType();
    // Puts one block into the preview row; false when the row is already complete.
    bool addBlock();
    // A request to push a line; side is the relapse stack (0 bottom, 1 top).
    void advanceLine(int side);
    // One settling step; false when the board was settled or sprites are still moving.
    bool updateMovement();
    bool RelapseOneRow();
    bool ShiftOneColumn();
    bool canMoveLeft(int column, int row, int limit);
    bool canMoveRight(int column, int row, int limit);
    void moveLeft(int column, int row, int limit);
    void moveRight(int column, int row, int limit);
    void MoveBlock(int toColumn, int toRow, int fromColumn, int fromRow);
    void ScrambleBoard();
    bool GravityBombDestroy(int kind);
    // Slides every block off the board (the flag has no effect).
    void RelapseAllBlocks(bool flag);
    void pauseAllBlocks(bool paused);
    void stopAllBlocks();
    void HideAllBlocks();

    // ---- Scoring, level table and bonus levels ----
    // The score of a removal of n cells; true when the big-group bonus was paid.
    bool AdjustScore(int n, bool bonusAllowed, int x, int y);
    // The score stops at the ends of int instead of wrapping: a long game keeps its best.
    void addToScore(int64_t points);
    void showBonus(int value, int x, int y);
    void UpdateScore();
    void SetLevelParameters();
    void ResetGrid(bool animate);
    void ResetGridBonus(int difficulty, bool animate);
    void continuousFrame();

    // ---- Removal, line countdown and level completion ----
    void RemoveBlocks(bool special);
    // One line of the level was pushed; true when the level's goal is reached.
    bool NextLine();
    void ChangeMode(int mode);
    void LevelComplete();

    // ---- The hourglass pause ----
    void StartHourglassPowerup();
    void ShowPauseMeter(bool show);
    void UpdatePauseMeter();

    // ---- Mode frames and slider rules ----
    void traditionFrame();
    void relapseFrame();
    void strategyFrame();
    void sliderFrame();
    void speedFrame();
    bool AllBlocksHaveReachedDestination();
    void SetNewRowDirection();
    void RandomizeSliderDirections();
    void UpdateNormalSliderGrid();
    void SetNewRowSliding();
    void PositionSliderBlocks();
    void HideSliderBlocks();
    int SliderBricksMarkToRemove(int column, int row, int code);

    // The level clock (countdown mode and bonus levels) starts now.
    void startLevelClock() { clockStart = clock_.now(); }
    // Milliseconds since the level clock started.
    unsigned long levelMilliseconds() { return clock_.now() - clockStart; }

    // The lowest playable row: 0 in the puzzle modes and bonus levels, else 1.
    int baseRow() const;
    // The highest playable row: rows - 2 in relapse, else rows - 1.
    int topPlayableRow() const;
    bool isPuzzleMode() const { return gameMode == MODE_PUZZLE || gameMode == MODE_GENERATED_PUZZLE; }
    bool isSettled() const { return !gravityMoving && !columnsShifting; }
    bool isPreviewComplete() const { return previewCursor >= kColumns; }

    // ---- The grids ----
    int blocks[kColumns][kRows];
    int marks[kColumns][kRows];
    int kinds[kColumns][kRows];  // relapse: 2 bottom stack (falls), 1 top stack (rises)

    // ---- Game and level state ----
    int gameState = 0;
    int gameMode = MODE_CLASSIC;
    bool questFlag = false;
    bool bonusLevel = false;
    int score = 0;
    int level = 0;
    // Lines still to come; the continuous and countdown modes count lines pushed instead.
    int linesLeft = 0;
    int linesAtLastSpeedUp = 0;
    int linesBetweenSpeedUps = 20;
    int speed = 0;  // frames between incoming blocks
    int incomingTimer = 0;
    int colours = 4;
    int startRows = 0;  // rows filled at a level's start, the preview row included
    int fillStep = 0;   // 1: every second column (strategy)
    int difficulty = 1;
    bool effectsOn = true;           // option "specialFX"
    bool effectsSuppressed = false;  // set while the hover highlight marks
    int scoreStep = 0;
    int nextBonusNumber = 0;
    int levelStartScore = 0;
    int puzzleMoves = 0;
    SpecialOdds odds;
    ChallengeGoals challenge;
    PressStats stats;
    bool specialUsed = false;
    bool exactlyThree = false;
    bool hintPlaying = false;

    // ---- Generation ----
    int previewCursor = 0;
    int plainCount = 0;  // plain blocks since the last special
    int addedCount = 0;  // blocks put into the preview row this level
    int specialCount = 0;
    int pushRequest = 0;
    int pushSide = 0;
    int pendingPushes = 0;  // strategy: lines owed by removals and pushes
    int bottomCount = 0;    // relapse: filled cells of the bottom and top preview rows
    int topCount = 0;
    bool bottomLinePushed = false;
    int columnFirst = 0;
    int columnEnd = kColumns;

    // ---- Settling ----
    bool gravityMoving = false;
    bool columnsShifting = false;
    bool fell = false;
    bool noMoves = false;

    // ---- Frames ----
    bool levelSkip = false;
    bool hourglassActive = false;
    int hourglassTicks = 0;
    unsigned long clockStart = 0;
    int frameCountdown = 0;
    // The level-clear bonus walk that LevelComplete starts.
    bool bonusRowEmpty = false;
    int fillRow = 0;
    int fillColumn = 0;
    // The outline cursor that look() reads.
    int outlineColumn = -1;
    int outlineRow = -1;

    // ---- Slider rows ----
    int rowDirection[kRows] = {};  // 0 sliding left, 1 sliding right
    int rowOffset[kRows] = {};     // pixels
    double directionChance = 0.5;

private:
    bool inBoard(int column, int row) const {
        return column >= 0 && column < kColumns && row >= 0 && row < kRows;
    }
    int kindOf(int column, int row) const;
    void markCell(int column, int row) { marks[column][row] = 1; }
    // Every occupied cell other than unbreakable blocks, of a row or of a column's rows.
    void markRow(int row);
    void markColumn(int column, int fromRow, int toRow);
    bool matchesGroup(int column, int row, int colour) const;
    // A press on the slider's board of a block other than a colour bomb, an unbreakable or a tough one.
    int sliderDispatch(int column, int row, int code);

    // A cell's sprite takes its code, shows it when occupied and stands at the cell.
    void showCell(int column, int row);
    void clearCell(int column, int row);
    // Gives to the position and any movement of from, moved by (dx, dy).
    void copyMotion(BoardSprite& from, BoardSprite& to, int dx, int dy);
    // MoveBlock, with the moving sprite starting startDx pixels beside the source cell.
    void moveBlockFrom(int toColumn, int toRow, int fromColumn, int fromRow, int startDx);

    int previewStep() const { return fillStep == 1 ? 2 : 1; }
    void skipUnbreakableColumns();
    int strategyCopy(int colour);
    int challengeBlock(int colour);
    int freePlayBlock(int colour);
    int continuousBlock(int colour);
    int countdownBlock(int colour);
    bool columnWalkCanMove(int column, int row, int side);
    void columnWalkMove(int column, int row, int side);

    void applyLevelTable();
    int bonusPlaceShapes(int cellsToPlace, int shapesInUse, int maxHeight, int colourCount, int heights[]);
    bool boardIsFull() const;

    bool topRowOccupied() const;
    bool topRowHoldsBreakable() const;
    void markOccupiedTopCells();
    // Pushes a column up one row; its top cell is lost.
    void pushColumnUp(int column);
    void emptyPreviewRow();
    void setNextLineCursor();
    void overflow(bool markTopCells);
    void endLevel();
    void reloadIncomingTimer();
    void refreshHoverWhenSettled();
    // One frame of the hourglass pause; true while it still runs.
    bool runHourglass();
    bool hourglassHoldsLines() const { return hourglassActive && incomingTimer != 1 && pushRequest < 1; }
    // The frame of a bonus level; false outside bonus levels.
    bool bonusLevelFrame();
    // The start of a classic or relapse frame: movement, the hourglass and a bonus level's clock run
    // and the incoming timer counts down; true when the incoming line's step is due this frame.
    bool incomingLineDue();
    bool relapsePushBottom();
    bool relapsePushTop();
    bool stacksTouch(int column) const;
    void fillRelapsePreviewCell();
    void fillStrategyPreview();
    void strategyPush();
    void slideRowsUp();
    void shiftRowSprites(int row, int dx);
    void rotateRow(int row, bool left);

    BoardView& view_;
    BoardHost& host_;
    SoundSink& sounds_;
    BoardClock& clock_;
    SystemRandom& systemRandom_;
    util::Random random_;

    int blockSize_ = 1;
    int xOffset_ = 0;
    int yOffset_ = 0;
    int left_ = 0;
    int right_ = 0;
    int bottom_ = 0;
};
