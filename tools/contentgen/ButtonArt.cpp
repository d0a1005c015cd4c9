/*
 * Draws push buttons with Cairo and registers one job per [button] section that hands the finished
 * picture to the sink. addButtonJobs settles which style applies; when the job runs,
 * drawButtonImage reads that style, works out one width for all three frames and has drawButton
 * paint them side by side. Nothing is kept between calls, but the jobs hold the recipe sections
 * and the sink by pointer or reference, so the recipes and the sink have to outlive them.
 */
#include "tools/contentgen/ButtonArt.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;

namespace {

// Room around the button for its glow, so that the pointer-over frame can shine.
constexpr int kHalo = 4;
// drawButton tests for frames 1 and 2 by number, and stackedButton in the casino art cuts the
// image into thirds, so a change here has to be carried to both.
constexpr int kFrames = 3;  // up, over, disabled

struct ButtonStyle {
    int height = 44, minWidth = 150;
    double corner = 14;
    Colour top, bottom, border, label, labelOutline;
    double labelSize = 19;

    // Of these keys label_size alone has a fallback; the others are read without one, so the
    // member defaults above don't reach a style built from a recipe.
    static ButtonStyle fromRecipe(const artkit::RecipeSection& s) {
        ButtonStyle b;
        b.height = s.integer("height");
        b.minWidth = s.integer("min_width");
        b.corner = s.number("corner");
        b.top = s.colour("top");
        b.bottom = s.colour("bottom");
        b.border = s.colour("border");
        b.label = s.colour("label");
        b.labelOutline = s.colour("label_outline");
        b.labelSize = s.number("label_size", 19);
        return b;
    }
};

// Used both to measure the label and to draw it, which keeps the computed width true. The disabled
// frame later swaps only the fill colours, so its text takes the same room.
artkit::TextStyle labelStyle(const ButtonStyle& style) {
    artkit::TextStyle text;
    text.font.bold = true;
    text.size = style.labelSize;
    text.fillTop = style.label;
    text.fillBottom = style.label.darker(0.08);
    text.outline = 1.4;
    text.outlineColour = style.labelOutline;
    text.shadowDx = 0;
    text.shadowDy = 1.5;
    text.shadowBlur = 1.2;
    text.shadowColour = Colour{0, 0, 0, 0.45};
    return text;
}

// Adds the icon's outline to the current path and leaves the painting to drawButton. cairo_restore
// brings back the matrix but not the path, so the turned outline stays while the later stroke is
// made in unturned units. An unknown name throws.
void iconPath(cairo_t* cr, const std::string& icon, double cx, double cy, double r) {
    // The arrow is built pointing right and turned about its centre. As y grows downwards, a
    // positive quarter turn points it down and a negative one up. With r = 10 its tip lies at 6.2
    // and its tail at -6 before turning.
    auto arrow = [&](double angle) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, r * 0.62, 0);
        cairo_line_to(cr, -r * 0.1, -r * 0.62);
        cairo_line_to(cr, -r * 0.1, -r * 0.25);
        cairo_line_to(cr, -r * 0.6, -r * 0.25);
        cairo_line_to(cr, -r * 0.6, r * 0.25);
        cairo_line_to(cr, -r * 0.1, r * 0.25);
        cairo_line_to(cr, -r * 0.1, r * 0.62);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    auto bar = [&](double angle, double length) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        artkit::roundedRect(cr, -length / 2, -r * 0.16, length, r * 0.32, r * 0.1);
        cairo_restore(cr);
    };
    if (icon == "right")
        arrow(0);
    else if (icon == "down")
        arrow(M_PI / 2);
    else if (icon == "left")
        arrow(M_PI);
    else if (icon == "up")
        arrow(-M_PI / 2);
    else if (icon == "close") {
        bar(M_PI / 4, r * 1.3);
        bar(-M_PI / 4, r * 1.3);
    } else if (icon == "plus") {
        bar(0, r * 1.2);
        bar(M_PI / 2, r * 1.2);
    } else if (icon == "minus") {
        bar(0, r * 1.2);
    } else {
        throw std::invalid_argument("unknown icon: " + icon);
    }
}

// One frame: 0 up, 1 pointer over (brighter, glowing), 2 disabled (grey, faded).
void drawButton(cairo_t* cr, const ButtonStyle& style, int width, int frame, const std::string& label,
                const std::string& icon) {
    const double x = kHalo, y = kHalo, w = width, h = style.height, r = style.corner;
    Colour top = style.top, bottom = style.bottom, border = style.border;
    if (frame == 1) {
        top = top.lighter(0.25);
        bottom = bottom.lighter(0.18);
    } else if (frame == 2) {
        top = top.saturated(0.15).darker(0.1);
        bottom = bottom.saturated(0.15).darker(0.15);
        border = border.saturated(0.2);
    }
    cairo_save(cr);
    // The disabled frame is painted opaque into a group and faded once at the end. Fading each
    // layer by itself would let the body show through the label.
    if (frame == 2) cairo_push_group(cr);
    artkit::roundedRect(cr, x, y, w, h, r);
    if (frame == 1)
        artkit::paintSoftShadow(cr, top.lighter(0.4).withAlpha(0.9), 0, 0, 3);
    else
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 0, 2, 2);
    // Body: a vertical gradient, with the upper half catching more light.
    cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
    // The stops at 0.45 and 0.55 make a quick change of colour across the middle: with h = 44 and
    // y = 4 it runs from 23.8 to 28.2.
    top.lighter(0.1).addStop(body, 0);
    top.addStop(body, 0.45);
    bottom.addStop(body, 0.55);
    bottom.darker(0.15).addStop(body, 1);
    cairo_set_source(cr, body);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(body);
    border.use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Inner rim: light along the top, dark along the bottom.
    artkit::roundedRect(cr, x + 1.5, y + 1.5, w - 3, h - 3, r - 1.5);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, y, 0, y + h);
    Colour{1, 1, 1, 0.55}.addStop(rim, 0);
    Colour{1, 1, 1, 0}.addStop(rim, 0.5);
    Colour{0, 0, 0, 0.25}.addStop(rim, 1);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // Gloss over the top half.
    artkit::roundedRect(cr, x + 3, y + 2.5, w - 6, h * 0.42, r - 3);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + h * 0.45);
    Colour{1, 1, 1, frame == 1 ? 0.55 : 0.42}.addStop(gloss, 0);
    Colour{1, 1, 1, 0.06}.addStop(gloss, 1);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);

    if (!icon.empty()) {
        // The gloss fill above has emptied the path, so the icon starts a fresh one. Its shadow
        // goes first, then the fill keeps the path for the outline.
        iconPath(cr, icon, x + w / 2, y + h / 2, h * 0.36);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 0, 1.5, 1.2);
        style.label.use(cr);
        cairo_fill_preserve(cr);
        style.labelOutline.use(cr);
        cairo_set_line_width(cr, 1.3);
        cairo_stroke(cr);
    } else {
        artkit::TextStyle text = labelStyle(style);
        if (frame == 2) text.fillTop = text.fillBottom = Colour{0.85, 0.85, 0.88, 1};
        artkit::drawTextCentred(cr, text, label, x + w / 2, y + h / 2);
    }
    if (frame == 2) {
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.62);
    }
    cairo_restore(cr);
}

}  // namespace

artkit::Raster drawButtonImage(const artkit::RecipeSection& style, const std::string& label,
                               const std::string& icon) {
    const ButtonStyle b = ButtonStyle::fromRecipe(style);
    int width = b.minWidth;
    // A labelled button grows to its ink width plus one button height, half of it on either side.
    // Ink of 160 at height 44 gives 204, which beats a minimum of 150; with the halo a frame is
    // 212 by 52 and the sheet 636 wide. Icon buttons keep the minimum width.
    if (icon.empty()) {
        artkit::Canvas probe(1, 1);
        const artkit::TextExtents e = artkit::measureText(probe.cr(), labelStyle(b), label);
        width = std::max(width, int(std::ceil(e.inkRight - e.inkLeft)) + b.height);
    }
    const int frameWidth = width + 2 * kHalo, frameHeight = b.height + 2 * kHalo;
    artkit::Canvas canvas(frameWidth * kFrames, frameHeight);
    for (int frame = 0; frame < kFrames; ++frame) {
        // The clip stops a frame's glow or shadow from running into its neighbour, and the restore
        // drops both clip and offset before the next frame.
        cairo_save(canvas.cr());
        cairo_translate(canvas.cr(), frame * frameWidth, 0);
        cairo_rectangle(canvas.cr(), 0, 0, frameWidth, frameHeight);
        cairo_clip(canvas.cr());
        drawButton(canvas.cr(), b, width, frame, label, icon);
        cairo_restore(canvas.cr());
    }
    return canvas.toRaster();
}

void addButtonJobs(const artkit::Recipe& buttons, const artkit::Recipe& styles, AssetSink& sink,
                   JobRunner& jobs) {
    for (const artkit::RecipeSection* button : buttons.ofKind("button")) {
        const std::string styleName = button->text("style");
        // A style in the buttons' own recipe wins over one of the same name in the shared styles.
        bool own = false;
        for (const artkit::RecipeSection* s : buttons.ofKind("button_style"))
            own = own || s->name == styleName;
        const artkit::RecipeSection& style = (own ? buttons : styles).section("button_style", styleName);
        jobs.add(button->name, [button, &style, &sink] {
            // An icon takes precedence: when one is given, the label key isn't read at all.
            const std::string icon = button->text("icon", "");
            const std::string label = icon.empty() ? button->text("label") : "";
            sink.image(button->name, "buttons", drawButtonImage(style, label, icon), kFrames, 1,
                       {{"states", "up,over,disabled"}});
        });
    }
}

}  // namespace contentgen
