/*
 * Builds a text style from fixed gold colours, outline and shadow, with only size and glow left to
 * the caller; outline and shadow do not scale, so they look heavier on small lettering.
 */
#include "tools/contentgen/TitleLettering.h"

namespace contentgen {

artkit::TextStyle titleLettering(double size, double glow, const artkit::Colour& glowColour) {
    artkit::TextStyle title;
    title.font.family = "DejaVu Serif";
    title.font.bold = true;
    title.size = size;
    title.fillTop = artkit::Colour{1, 0.97, 0.78, 1};
    title.fillBottom = artkit::Colour{0.95, 0.6, 0.12, 1};
    title.outline = 3;
    title.outlineColour = artkit::Colour{0.25, 0.08, 0.02, 1};
    title.shadowDx = 3;
    title.shadowDy = 5;
    title.shadowBlur = 5;
    title.shadowColour = artkit::Colour{0, 0, 0, 0.65};
    title.glow = glow;
    title.glowColour = glowColour;
    return title;
}

}  // namespace contentgen
