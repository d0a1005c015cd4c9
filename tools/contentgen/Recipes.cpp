/*
 * Loads the recipe files from the art and audio folders into one Recipes value, then merges the
 * string tables of content/strings into a single map from key to text. The caller gets the filled
 * value back and no state is kept here.
 */
#include "tools/contentgen/Recipes.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "tools/artkit/StringTable.h"

namespace contentgen {

Recipes Recipes::load(const std::filesystem::path& content) {
    Recipes r;
    r.blocks = artkit::Recipe::load(content / "art" / "blocks.txt");
    r.interface = artkit::Recipe::load(content / "art" / "interface.txt");
    r.fonts = artkit::Recipe::load(content / "art" / "fonts.txt");
    r.areas = artkit::Recipe::load(content / "art" / "areas.txt");
    r.casino = artkit::Recipe::load(content / "art" / "casino.txt");
    r.maps = artkit::Recipe::load(content / "art" / "maps.txt");
    r.sounds = artkit::Recipe::load(content / "audio" / "sounds.txt");
    r.music = artkit::Recipe::load(content / "audio" / "music.txt");
    r.console = artkit::Recipe::load(content / "art" / "console.txt");
    r.play = artkit::Recipe::load(content / "art" / "play.txt");
    r.highscores = artkit::Recipe::load(content / "art" / "highscores.txt");
    r.settings = artkit::Recipe::load(content / "art" / "settings.txt");
    r.instructions = artkit::Recipe::load(content / "art" / "instructions.txt");
    r.questscreens = artkit::Recipe::load(content / "art" / "questscreens.txt");
    r.trophies = artkit::Recipe::load(content / "art" / "trophies.txt");
    r.shop = artkit::Recipe::load(content / "art" / "shop.txt");
    r.rewards = artkit::Recipe::load(content / "art" / "rewards.txt");
    std::vector<std::filesystem::path> tables;
    // Only files directly in the folder are seen, as directory_iterator does not go into
    // subfolders; it throws if the folder is missing.
    for (const auto& entry : std::filesystem::directory_iterator(content / "strings"))
        if (entry.path().extension() == ".txt") tables.push_back(entry.path());
    // The iterator's order is unspecified, so sorting makes the merge repeatable: if a.txt and
    // b.txt share a key, b.txt is read later and its text replaces the first.
    std::sort(tables.begin(), tables.end());
    for (const std::filesystem::path& table : tables) {
        // Binary mode hands the parser the bytes as stored, without line-end translation.
        std::ifstream in(table, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        for (const artkit::StringEntry& e : artkit::parseStringTable(text.str(), table.string()))
            r.strings[e.key] = e.text;
    }
    return r;
}

}  // namespace contentgen
