// The binding of the quest's maps and of the prompts the dispatcher shows: the map and node templates,
// the area map below the mini menu, the world map.

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"

void Tumbelo4Canvas::bindScreens() {
    MapNodeSprite::SetStaticImages(
        bound<sprite::AnimateSprite>("nodetype"), bound<sprite::AnimateSprite>("nodecompletemarker"),
        bound<sprite::AnimateSprite>("nodecompletestar"),
        bound<sprite::AnimateSprite>("nodeunlockedarrowanim"), bound<sprite::AnimateSprite>("nodetitle"),
        bound<sprite::Sprite>("nodeshadow"), bound<sprite::AnimateSprite>("nodeblockexplosion"),
        bound<sprite::AnimateSprite>("nodeconfettiexplosion"),
        bound<sprite::AnimateSprite>("nodekeyanimation"), bound<sprite::Sprite>("nextareanode"),
        bound<sprite::AnimateSprite>("nextareanodearrows"));
    MapNodeSprite::unloadSprites(false);
    Map::SetStaticSprites(
        bound<sprite::ButtonSprite>("mapscrollleft"), bound<sprite::ButtonSprite>("mapscrollright"),
        bound<sprite::ButtonSprite>("mapscrollup"), bound<sprite::ButtonSprite>("mapscrolldown"),
        bound<Flag>("staranimbigflag"), bound<Flag>("worldmapflag"), bound<PopUpDialog>("popupdlg"),
        bound<PopUpDialog>("mapbigpopupdlg"), bound<sprite::AnimateSprite>("mapcoinui"),
        bound<sprite::Sprite>("mapcoinx"), bound<sprite::NumberSprite>("mapcoinnumbers"),
        bound<sprite::ButtonSprite>("nodeenter"), bound<sprite::ButtonSprite>("nodeplay"),
        bound<sprite::ButtonSprite>("nodereplay"), bound<sprite::AnimateSprite>("sunshopitem"),
        bound<sprite::AnimateSprite>("lastlevelcover"));
    // Drawn just below the mini menu, which opens over it.
    areaMap = new Map;
    areaMap->show(false);
    addSprite(nullptr, areaMap, getSpriteZ(getSpriteBase("mapminimenudlg")));
    worldMap = bound<Map>("worldmapdlg");
    hide("globalask");
    hide("cantunlock");
}
