#pragma once
// The canvas's other operations that the board's rules call: music, the mode title, the hover
// highlight, tough-block coins, trophies, the puzzle data and the power-up stack. Every call is made
// under the canvas monitor.

#include "corelib/lang/String.h"

class BoardHost {
public:
    virtual ~BoardHost();

    // Music of the current screen and mode on, or both music clips paused.
    virtual void music(bool on) = 0;
    virtual void showModeTitle(bool quest) = 0;
    // Highlights again what a press at the hover position would remove (with the held power-up).
    virtual void refreshHoverHighlight() = 0;
    virtual void forgetHoverPosition() = 0;
    // The coins of a tough block broken in a challenge.
    virtual void showToughBlockCoin(int row, int column) = 0;
    // Adds 1 to the profile's counter of the trophy and the id to the trophies won.
    virtual void awardTrophy(int id) = 0;

    // Puzzle data: the parlor puzzles (numbered from 1), the cell code of the current puzzle
    // (converted to a block code), and the puzzle undo history.
    virtual int getParlorPuzzleCount() = 0;
    virtual lang::String getParlorPuzzleName(int puzzle) = 0;
    virtual int LoadPuzzleColor(int row, int column, int puzzle) = 0;
    virtual void clearPuzzleUndo() = 0;

    // Keeps the power-up stack's codes for a restart of the level.
    virtual void snapshotPowerupStack() = 0;
};
