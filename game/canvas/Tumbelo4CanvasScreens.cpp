// The front-end screens the canvas enters.

#include "corelib/lang/Lock.h"
#include "engine/DialogSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/Map.h"

void Tumbelo4Canvas::switchState(int state) {
    lang::Lock lock(*this, true);
    if (state >= 1 && state <= 5) {
        pauseNotifications(false);
        boardShake = false;
        boardShakeCountdown = 0;
        if (boardFrame) boardFrame->setPosition(kBoardHomeX, kBoardHomeY);
        hide("blackdrop");
        hide("pausing");
        leaveToParlor = false;
    }
    if (state == 1) {
        challengeNumber = -1;
        areaName = "";
        // The first entry, from setData, shows the start menu as the data made it.
        if (board.gameState != 0 && startMenu) startMenu->fadeIn();
        for (Map* map : {worldMap, areaMap}) {
            if (map) map->show(false);
        }
        if (gameParlor) gameParlor->show(false);
        hide("buttonminimenu");
    }
    board.gameState = state;
}
