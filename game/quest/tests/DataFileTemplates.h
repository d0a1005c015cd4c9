#pragma once
// The map's and the nodes' templates bound from a loaded data file's name table, as the game binds
// them, for the tests and benchmarks that run the quest on the game's own container.

#include <string>
#include <vector>

#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/NumberSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"

namespace questdata {

// Items of a loaded data file by name and kind, noting each name not found or of another kind.
class TemplateLookup {
public:
    explicit TemplateLookup(sprite::DataLoader& loader) : loader_(loader) {}

    template <class T>
    T* get(const char* name) {
        T* item =
            dynamic_cast<T*>(static_cast<lang::Object*>(loader_.getNameTable()->get(lang::String(name))));
        if (!item) missing.push_back(name);
        return item;
    }

    std::vector<std::string> missing;

private:
    sprite::DataLoader& loader_;
};

// Hands the map and the nodes their templates; answers the names not found or of the wrong kind.
inline std::vector<std::string> bindMapTemplates(sprite::DataLoader& loader) {
    using sprite::AnimateSprite;
    using sprite::ButtonSprite;
    using sprite::Sprite;
    TemplateLookup l(loader);
    Map::SetStaticSprites(l.get<ButtonSprite>("mapscrollleft"), l.get<ButtonSprite>("mapscrollright"),
                          l.get<ButtonSprite>("mapscrollup"), l.get<ButtonSprite>("mapscrolldown"),
                          l.get<Flag>("staranimbigflag"), l.get<Flag>("worldmapflag"),
                          l.get<PopUpDialog>("popupdlg"), l.get<PopUpDialog>("mapbigpopupdlg"),
                          l.get<AnimateSprite>("mapcoinui"), l.get<Sprite>("mapcoinx"),
                          l.get<sprite::NumberSprite>("mapcoinnumbers"), l.get<ButtonSprite>("nodeenter"),
                          l.get<ButtonSprite>("nodeplay"), l.get<ButtonSprite>("nodereplay"),
                          l.get<AnimateSprite>("sunshopitem"), l.get<AnimateSprite>("lastlevelcover"));
    MapNodeSprite::SetStaticImages(
        l.get<AnimateSprite>("nodetype"), l.get<AnimateSprite>("nodecompletemarker"),
        l.get<AnimateSprite>("nodecompletestar"), l.get<AnimateSprite>("nodeunlockedarrowanim"),
        l.get<AnimateSprite>("nodetitle"), l.get<Sprite>("nodeshadow"),
        l.get<AnimateSprite>("nodeblockexplosion"), l.get<AnimateSprite>("nodeconfettiexplosion"),
        l.get<AnimateSprite>("nodekeyanimation"), l.get<Sprite>("nextareanode"),
        l.get<AnimateSprite>("nextareanodearrows"));
    return l.missing;
}

}  // namespace questdata
