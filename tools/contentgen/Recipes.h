#pragma once
// The recipe files under content/, loaded once for all jobs.

#include <filesystem>

#include "tools/artkit/Recipe.h"

namespace contentgen {

struct Recipes {
    artkit::Recipe blocks;     // content/art/blocks.txt
    artkit::Recipe interface;  // content/art/interface.txt: loading screen, buttons, dialogs
    artkit::Recipe fonts;      // content/art/fonts.txt: bitmap fonts and digit strips
    artkit::Recipe areas;      // content/art/areas.txt: area backgrounds, world map, backdrops
    artkit::Recipe maps;       // content/art/maps.txt: the quest maps' sprites
    artkit::Recipe sounds;     // content/audio/sounds.txt
    artkit::Recipe music;      // content/audio/music.txt

    // `content` is the content/ folder of the source tree.
    static Recipes load(const std::filesystem::path& content);
};

}  // namespace contentgen
