/*
 * Calls forceInclude on ten quest screen and sprite classes and on the engine's RectSprite, all
 * from one function.
 */
#include "game/quest/QuestClasses.h"

#include "engine/RectSprite.h"
#include "game/quest/ChallengeFailureDialog.h"
#include "game/quest/Flag.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/PuzzleChooser.h"
#include "game/quest/QuestEndAnimation.h"
#include "game/quest/RainSprite.h"
#include "game/quest/StartChallengeDialog.h"
#include "game/quest/TrophyRoom.h"

// Each call gives the linker a direct reference to the class; an object file in a static library
// is left out when nothing refers to it.
void linkQuestClasses() {
    Map::forceInclude();
    MapNodeSprite::forceInclude();
    Flag::forceInclude();
    RainSprite::forceInclude();
    GameParlorDialog::forceInclude();
    PuzzleChooser::forceInclude();
    StartChallengeDialog::forceInclude();
    ChallengeFailureDialog::forceInclude();
    TrophyRoom::forceInclude();
    QuestEndAnimation::forceInclude();
    // The quest end's veil over the backgrounds; no quest code calls into it.
    sprite::RectSprite::forceInclude();
}
