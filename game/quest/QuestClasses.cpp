#include "game/quest/QuestClasses.h"

#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "game/quest/RainSprite.h"

void linkQuestClasses() {
    Map::forceInclude();
    MapNodeSprite::forceInclude();
    Flag::forceInclude();
    RainSprite::forceInclude();
}
