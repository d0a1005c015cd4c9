// fontatlas <fonts recipe> <font name> <atlas.png> <metrics.png>
// Renders the [font <name>] section of a recipe file into the two images the text sprite reads.

#include <exception>
#include <iostream>

#include "tools/artkit/PngFile.h"
#include "tools/artkit/Recipe.h"
#include "tools/fontatlas/BitmapFont.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: fontatlas <fonts recipe> <font name> <atlas.png> <metrics.png>\n";
        return 2;
    }
    try {
        const artkit::Recipe recipe = artkit::Recipe::load(argv[1]);
        const fontatlas::BitmapFont font = fontatlas::renderFont(recipe.section("font", argv[2]));
        artkit::writePng(font.atlas, argv[3]);
        artkit::writePng(fontatlas::encodeMetrics(font.glyphs), argv[4]);
    } catch (const std::exception& e) {
        std::cerr << "fontatlas: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
