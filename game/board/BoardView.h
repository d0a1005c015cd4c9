#pragma once
// What the board's rules show: the canvas mirrors the board onto its block sprites, pop effects,
// floating bonus numbers, console numbers, banners and push-line covers through this interface, and
// tests record it. Every call is made under the canvas monitor.

#include "corelib/lang/String.h"
#include "game/board/BoardSprite.h"

class BoardView {
public:
    enum Banner {
        BANNER_LEVEL_COMPLETE,  // "lvlcomplete"
        BANNER_TIME_UP,         // "timeup"
    };

    virtual ~BoardView();

    // The block sprite of a cell (row 0 at the bottom) and the edge sprite of a slider row.
    virtual BoardSprite& block(int column, int row) = 0;
    virtual BoardSprite& edge(int row) = 0;

    // The cell's pop effect, first placed where the cell's block sprite stands, then shown: the pop of
    // a block's colour; a particle burst (BlockPopSprite::reset); a radial burst.
    virtual void pop(int column, int row, int code) = 0;
    virtual void burst(int column, int row, int code, int count, int spread, int speed) = 0;
    virtual void radialBurst(int column, int row, int code) = 0;

    // The five floating bonus numbers "bonusnum": give one a value and answer its width; show it at a
    // canvas position with its age at 0 and neutral colour balance; hide those that have faded out.
    virtual int setBonusNumber(int index, int value) = 0;
    virtual void showBonusNumber(int index, int x, int y) = 0;
    virtual void hideFadedBonusNumbers() = 0;

    // The console's numbers: "score", "linesleft" (lines or seconds) and "level".
    virtual int getShownScore() = 0;
    virtual void showScore(int value) = 0;
    virtual int getShownLinesLeft() = 0;
    virtual void showLinesLeft(int value) = 0;
    virtual void showLevel(int value) = 0;

    // Shown at neutral colour balance.
    virtual void showBanner(Banner banner) = 0;
    // "challengename": the title shown at neutral colour balance, wrapped to 220 pixels, then faded out
    // by the repeating "fadefont" notification.
    virtual void showChallengeTitle(const lang::String& title) = 0;

    // The push-line covers "bcover" (bottom) and "bcovertop" (top). Hiding a cover disables it;
    // showing it does not enable it.
    virtual void showPushCover(bool top, bool on) = 0;
    virtual void enablePushCover(bool top, bool on) = 0;

    // The hourglass bar "pausetimerbar": shown full or hidden; clipped to framesLeft / 150 of its width.
    virtual void showPauseMeter(bool on) = 0;
    virtual void updatePauseMeter(int framesLeft) = 0;

    // The board shake ends and the board frame stands at its home (187, 20).
    virtual void resetBoardShake() = 0;
    // Pauses or resumes the canvas's timed notifications.
    virtual void pauseNotifications(bool paused) = 0;
};
