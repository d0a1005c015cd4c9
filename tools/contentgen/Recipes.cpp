#include "tools/contentgen/Recipes.h"

namespace contentgen {

Recipes Recipes::load(const std::filesystem::path& content) {
    Recipes r;
    r.blocks = artkit::Recipe::load(content / "art" / "blocks.txt");
    r.interface = artkit::Recipe::load(content / "art" / "interface.txt");
    r.fonts = artkit::Recipe::load(content / "art" / "fonts.txt");
    r.areas = artkit::Recipe::load(content / "art" / "areas.txt");
    r.maps = artkit::Recipe::load(content / "art" / "maps.txt");
    r.sounds = artkit::Recipe::load(content / "audio" / "sounds.txt");
    r.music = artkit::Recipe::load(content / "audio" / "music.txt");
    return r;
}

}  // namespace contentgen
