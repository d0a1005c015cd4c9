// digitstrip <digits recipe> <strip name> <strip.png>
// Renders the [digits <name>] section of a recipe file into the strip the number sprite reads.

#include <exception>
#include <iostream>

#include "tools/artkit/PngFile.h"
#include "tools/artkit/Recipe.h"
#include "tools/digitstrip/DigitStrip.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: digitstrip <digits recipe> <strip name> <strip.png>\n";
        return 2;
    }
    try {
        const artkit::Recipe recipe = artkit::Recipe::load(argv[1]);
        artkit::writePng(digitstrip::renderDigitStrip(recipe.section("digits", argv[2])).image, argv[3]);
    } catch (const std::exception& e) {
        std::cerr << "digitstrip: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
