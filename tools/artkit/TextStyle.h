#pragma once
// Styled text as the game's titles, labels and digits wear it: a vertical gradient fill, an outline,
// a soft drop shadow and an outer glow, all lit from the top left like the rest of the art.

#include <cairo.h>

#include <string>

#include "tools/artkit/Colour.h"
#include "tools/artkit/FontFace.h"

namespace artkit {

class RecipeSection;

struct TextStyle {
    FontRequest font;
    double size = 16;
    Colour fillTop{1, 1, 1, 1};
    Colour fillBottom{1, 1, 1, 1};
    double outline = 0;  // pixels around the glyphs
    Colour outlineColour{0, 0, 0, 1};
    double shadowDx = 0, shadowDy = 0, shadowBlur = 0;
    Colour shadowColour{0, 0, 0, 0};
    double glow = 0;  // blur radius of a halo in glowColour
    Colour glowColour{1, 1, 1, 0};
    double tracking = 0;  // extra advance per glyph, for bitmap fonts

    // Reads family, bold, italic, size, fill (one or two colours), outline, outline_colour,
    // shadow (dx dy blur), shadow_colour, glow, glow_colour and tracking of a recipe section.
    static TextStyle fromRecipe(const RecipeSection& section);

    // How far the effects reach beyond the glyph outlines, on each side.
    double reachLeft() const;
    double reachRight() const;
    double reachTop() const;
    double reachBottom() const;
};

struct TextExtents {
    double advance = 0;                // pen movement
    double inkLeft = 0, inkRight = 0;  // ink relative to the pen, effects excluded
    double ascent = 0, descent = 0;    // of the font
};

TextExtents measureText(cairo_t* cr, const TextStyle& style, const std::string& utf8);

// Draws the text with its baseline starting at (x, baseline); the fill gradient spans the letters
// from cap height to just below the baseline.
void drawText(cairo_t* cr, const TextStyle& style, const std::string& utf8, double x, double baseline);

// Centres one line of text horizontally on cx with its em box centred vertically on cy.
void drawTextCentred(cairo_t* cr, const TextStyle& style, const std::string& utf8, double cx, double cy);

}  // namespace artkit
