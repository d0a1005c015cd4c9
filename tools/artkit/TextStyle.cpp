/*
 * Fills a style from a recipe section and draws text in it with cairo. Drawing builds one glyph
 * path and paints it from back to front: glow, shadow, outline, fill. The reach methods tell how
 * much room those effects need around the glyphs, and centred drawing measures the text first and
 * then hands over to the plain drawing function.
 */
#include "tools/artkit/TextStyle.h"

#include <algorithm>
#include <cmath>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Recipe.h"

namespace artkit {

TextStyle TextStyle::fromRecipe(const RecipeSection& s) {
    TextStyle style;
    style.font.family = s.text("family", "DejaVu Sans");
    style.font.bold = s.integer("bold", 0) != 0;
    style.font.italic = s.integer("italic", 0) != 0;
    style.size = s.number("size");
    // One colour serves as both front and back of the list and gives a flat fill; two give the top
    // and bottom of the gradient. Without the key the defaults of the struct stay.
    if (s.has("fill")) {
        const std::vector<Colour> fill = s.colours("fill");
        if (fill.empty() || fill.size() > 2) s.fail(s.find("fill"), "fill takes one or two colours");
        style.fillTop = fill.front();
        style.fillBottom = fill.back();
    }
    style.outline = s.number("outline", 0);
    style.outlineColour = s.colour("outline_colour", style.outlineColour);
    // The shadow colour is read only together with the offsets. Without this key it keeps alpha 0,
    // which makes drawText skip the shadow.
    if (s.has("shadow")) {
        const std::vector<double> shadow = s.numbers("shadow");
        if (shadow.size() != 3) s.fail(s.find("shadow"), "shadow takes dx dy blur");
        style.shadowDx = shadow[0];
        style.shadowDy = shadow[1];
        style.shadowBlur = shadow[2];
        style.shadowColour = s.colour("shadow_colour", Colour{0, 0, 0, 0.6});
    }
    style.glow = s.number("glow", 0);
    style.glowColour = s.colour("glow_colour", style.glowColour);
    style.tracking = s.number("tracking", 0);
    return style;
}

// The blur is taken to spread to twice its radius, starting from the outlined shape, and the
// offset moves that spread. With outline 2, blur 3, dx 4 and no glow, the left side needs max(2, 6
// - 4 + 2, 2) = 4 pixels and the right 6 + 4 + 2 = 12.
double TextStyle::reachLeft() const {
    return std::max({outline, shadowBlur * 2 - shadowDx + outline, glow * 2 + outline});
}
double TextStyle::reachRight() const {
    return std::max({outline, shadowBlur * 2 + shadowDx + outline, glow * 2 + outline});
}
double TextStyle::reachTop() const {
    return std::max({outline, shadowBlur * 2 - shadowDy + outline, glow * 2 + outline});
}
double TextStyle::reachBottom() const {
    return std::max({outline, shadowBlur * 2 + shadowDy + outline, glow * 2 + outline});
}

TextExtents measureText(cairo_t* cr, const TextStyle& style, const std::string& utf8) {
    cairo_save(cr);
    useFont(cr, style.font, style.size);
    cairo_text_extents_t text;
    cairo_text_extents(cr, utf8.c_str(), &text);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_restore(cr);
    TextExtents e;
    e.advance = text.x_advance;
    // Text without ink, such as a lone blank, gets an empty ink range but keeps its advance.
    e.inkLeft = text.width > 0 ? text.x_bearing : 0;
    e.inkRight = text.width > 0 ? text.x_bearing + text.width : 0;
    e.ascent = font.ascent;
    e.descent = font.descent;
    return e;
}

void drawText(cairo_t* cr, const TextStyle& style, const std::string& utf8, double x, double baseline) {
    cairo_save(cr);
    useFont(cr, style.font, style.size);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    cairo_new_path(cr);
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, utf8.c_str());
    // Round joins keep a wide outline from growing spikes at the sharp corners of letters.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // A stroke lies half inside the path, so an outline of 2 pixels needs a line width of 4. The
    // fill is painted last and covers the inner half.
    const double strokeWidth = style.outline * 2;
    if (style.glow > 0 && style.glowColour.a > 0)
        paintSoftShadow(cr, style.glowColour, 0, 0, style.glow, strokeWidth);
    if (style.shadowColour.a > 0)
        paintSoftShadow(cr, style.shadowColour, style.shadowDx, style.shadowDy, style.shadowBlur,
                        strokeWidth);
    if (style.outline > 0) {
        style.outlineColour.use(cr);
        cairo_set_line_width(cr, strokeWidth);
        // The path must outlive the stroke, because the fill below still uses it.
        cairo_stroke_preserve(cr);
    }
    // The gradient is placed in the coordinates of the context, so it follows the baseline: at
    // baseline 100 with ascent 20 and descent 5 it runs from 84 to 101.5. Beyond its ends the end
    // colours continue.
    cairo_pattern_t* fill =
        cairo_pattern_create_linear(0, baseline - font.ascent * 0.8, 0, baseline + font.descent * 0.3);
    style.fillTop.addStop(fill, 0);
    style.fillBottom.addStop(fill, 1);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up only the local one.
    cairo_pattern_destroy(fill);
    cairo_restore(cr);
}

void drawTextCentred(cairo_t* cr, const TextStyle& style, const std::string& utf8, double cx, double cy) {
    const TextExtents e = measureText(cr, style, utf8);
    const double inkWidth = e.inkRight - e.inkLeft;
    // Cap-height centring reads better than em-box centring for labels without descenders.
    const double capHeight = e.ascent * 0.72;
    // Centring uses the ink instead of the advance: for cx 50 and ink from 1 to 21 the pen starts
    // at 39, and the ink covers 40 to 60. Rounding puts the pen on whole units.
    drawText(cr, style, utf8, std::round(cx - inkWidth / 2 - e.inkLeft), std::round(cy + capHeight / 2));
}

}  // namespace artkit
