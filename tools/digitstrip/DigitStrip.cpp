#include "tools/digitstrip/DigitStrip.h"

#include <algorithm>
#include <cmath>

#include "tools/artkit/Canvas.h"

namespace digitstrip {

namespace {

bool halfWidth(const std::string& c) { return c == "," || c == "."; }

}  // namespace

std::vector<std::string> cellCharacters(StripKind kind, const std::string& currency) {
    std::vector<std::string> cells;
    if (kind == StripKind::Full) cells = {":", "-", currency, ",", "."};
    for (char d = '0'; d <= '9'; ++d) cells.emplace_back(1, d);
    return cells;
}

DigitStrip renderDigitStrip(const artkit::TextStyle& style, StripKind kind, const std::string& currency) {
    const std::vector<std::string> cells = cellCharacters(kind, currency);
    artkit::Canvas probe(1, 1);
    artkit::useFont(probe.cr(), style.font, style.size);

    // One cell fits the widest glyph with its effects; the strip is as tall as the tallest ink.
    double width = 0, inkTop = 0, inkBottom = 0;
    for (const std::string& c : cells) {
        cairo_text_extents_t e;
        cairo_text_extents(probe.cr(), c.c_str(), &e);
        inkTop = std::min(inkTop, e.y_bearing);
        inkBottom = std::max(inkBottom, e.y_bearing + e.height);
        const double ink = e.width + style.reachLeft() + style.reachRight();
        width = std::max(width, halfWidth(c) ? ink * 2 : std::max(ink, e.x_advance));
    }
    DigitStrip strip;
    strip.cellCount = int(cells.size());
    strip.cellWidth = int(std::ceil(width)) + 2;
    strip.cellHeight = int(std::ceil(inkBottom - inkTop + style.reachTop() + style.reachBottom())) + 2;
    const double baseline = std::round(1 + style.reachTop() - inkTop);

    artkit::Canvas canvas(strip.cellWidth * strip.cellCount, strip.cellHeight);
    for (int i = 0; i < strip.cellCount; ++i) {
        const std::string& c = cells[size_t(i)];
        cairo_text_extents_t e;
        cairo_text_extents(probe.cr(), c.c_str(), &e);
        const double span = halfWidth(c) ? strip.cellWidth / 2 : strip.cellWidth;
        // Centred with its effects, so a shadow to the right does not push the glyph off centre.
        const double reach = e.width + style.reachLeft() + style.reachRight();
        const double x = i * strip.cellWidth + std::round((span - reach) / 2 + style.reachLeft() - e.x_bearing);
        cairo_save(canvas.cr());
        cairo_rectangle(canvas.cr(), i * strip.cellWidth, 0, span, strip.cellHeight);
        cairo_clip(canvas.cr());
        artkit::drawText(canvas.cr(), style, c, x, baseline);
        cairo_restore(canvas.cr());
    }
    strip.image = canvas.toRaster();
    return strip;
}

DigitStrip renderDigitStrip(const artkit::RecipeSection& section) {
    const std::string cells = section.text("cells", "full");
    if (cells != "full" && cells != "digits") section.fail(section.find("cells"), "cells is full or digits");
    return renderDigitStrip(artkit::TextStyle::fromRecipe(section),
                            cells == "digits" ? StripKind::DigitsOnly : StripKind::Full, section.text("currency", "$"));
}

}  // namespace digitstrip
