#pragma once
// The recipe files under content/, loaded once for all jobs.

#include <filesystem>
#include <map>
#include <string>

#include "tools/artkit/Recipe.h"

namespace contentgen {

struct Recipes {
    artkit::Recipe blocks;     // content/art/blocks.txt
    artkit::Recipe interface;  // content/art/interface.txt: loading screen, buttons, dialogs
    artkit::Recipe fonts;      // content/art/fonts.txt: bitmap fonts and digit strips
    artkit::Recipe areas;      // content/art/areas.txt: area backgrounds, world map, backdrops
    artkit::Recipe casino;     // content/art/casino.txt: the casino and its games
    artkit::Recipe maps;       // content/art/maps.txt: the quest maps' sprites
    artkit::Recipe sounds;     // content/audio/sounds.txt
    artkit::Recipe music;      // content/audio/music.txt
    artkit::Recipe console;    // content/art/console.txt: the play console, banners, coins, start menu
    // content/art/highscores.txt: the high-score dialog
    artkit::Recipe highscores;
    // content/art/questscreens.txt: the game parlor, the puzzle chooser, the challenge dialogs, the
    // trophy room and the quest's end
    artkit::Recipe questscreens;
    // content/art/trophies.txt: the trophies
    artkit::Recipe trophies;

    // content/art/settings.txt: the profile list, the name prompt and the options dialog.
    artkit::Recipe settings;
    // content/art/instructions.txt: the instructions dialog and its pages.
    artkit::Recipe instructions;
    // content/art/shop.txt: the shop, its pop-up and the purchase dialogs.
    artkit::Recipe shop;
    // content/art/rewards.txt: the rewards screen's spinning coin.
    artkit::Recipe rewards;
    // content/art/play.txt: the hint outline's pieces and the push-line covers.
    artkit::Recipe play;
    // Every text of content/strings/*.txt by key, UTF-8: pictures that carry words draw them from here.
    std::map<std::string, std::string> strings;

    // `content` is the content/ folder of the source tree.
    static Recipes load(const std::filesystem::path& content);
};

}  // namespace contentgen
