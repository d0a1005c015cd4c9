#pragma once
// The glyph strip of the number sprite: equal cells side by side, one strip image. The full strip has
// 15 cells (':', '-', the currency sign, ',', '.', then '0' to '9'); the digits-only strip has the
// ten digits. The sprite draws only the left half of the ',' and '.' cells, so those two glyphs sit
// in the left half of their cells; every other glyph is centred in its cell on a common baseline.

#include <string>
#include <vector>

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"
#include "tools/artkit/TextStyle.h"

namespace digitstrip {

enum class StripKind { Full, DigitsOnly };

struct DigitStrip {
    artkit::Raster image;
    int cellWidth = 0;
    int cellHeight = 0;
    int cellCount = 0;
    // The number sprite's spacing (overlap of neighbouring cells) that sets the digits at their
    // natural distance: the cells are wider than a digit's advance to hold the effects.
    int naturalSpacing = 0;
};

// The characters of the cells, in order, as UTF-8.
std::vector<std::string> cellCharacters(StripKind kind, const std::string& currency);

DigitStrip renderDigitStrip(const artkit::TextStyle& style, StripKind kind,
                            const std::string& currency = "$");
// From a [digits] recipe section: the text style, cells = full or digits, currency.
DigitStrip renderDigitStrip(const artkit::RecipeSection& section);

}  // namespace digitstrip
