/*
 * Lays out a list of images on labelled shelves and paints them onto one sheet. Placing and
 * painting are separate passes: layOut finds positions for a given width and reports the height it
 * needs, and drawContactSheet repeats it with wider shelves before it makes the canvas. Images of
 * one group have to arrive next to each other, since a heading starts wherever the group differs
 * from that of the image before.
 */
#include "tools/contentgen/ContactSheet.h"

#include <algorithm>

#include "tools/artkit/Canvas.h"
#include "tools/artkit/TextStyle.h"

namespace contentgen {

namespace {

constexpr int kMargin = 24;
constexpr int kGap = 18;
constexpr int kLabelHeight = 30;
constexpr int kHeadingHeight = 44;
constexpr int kMinimumWidth = 1800;
// A cairo image surface is at most this many pixels on a side.
constexpr int kLargestSide = 32767;
// Added to the width at each retry, so a sheet that starts at 1800 goes on to 2400, then 3000.
constexpr int kWidening = 600;

// Borrows the asset, which must outlive the layout. The position is the picture's top left corner;
// the label goes below it.
struct Placement {
    const ImageAsset* image;
    int x, y;
};

struct Heading {
    std::string text;
    int y;
};

artkit::TextStyle labelStyle(double size, bool bold) {
    artkit::TextStyle style;
    style.size = size;
    style.font.bold = bold;
    style.fillTop = style.fillBottom = artkit::Colour{0.9, 0.9, 0.92, 1};
    return style;
}

// The size is that of the whole raster: a strip of three 32 x 32 frames reads 96x32, then 3x1
// frames.
std::string labelOf(const ImageAsset& image) {
    std::string text =
        image.item + "  " + std::to_string(image.raster.width) + "x" + std::to_string(image.raster.height);
    if (image.columns * image.rows > 1)
        text += "  " + std::to_string(image.columns) + "x" + std::to_string(image.rows) + " frames";
    return text;
}

void chequer(cairo_t* cr, int x, int y, int w, int h) {
    // One 16 x 16 tile repeated, which is much faster than a rectangle per square.
    cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    cairo_t* t = cairo_create(tile);
    cairo_set_source_rgb(t, 0.42, 0.42, 0.46);
    cairo_paint(t);
    cairo_set_source_rgb(t, 0.55, 0.55, 0.6);
    cairo_rectangle(t, 0, 0, 8, 8);
    cairo_rectangle(t, 8, 8, 8, 8);
    cairo_fill(t);
    cairo_destroy(t);
    cairo_save(cr);
    // The pattern starts at the picture's own corner, so each ground begins with the same square
    // wherever it lies on the sheet.
    cairo_set_source_surface(cr, tile, x, y);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_REPEAT);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(tile);
}

struct Layout {
    int width = 0, height = 0;
    std::vector<Placement> placements;
    std::vector<Heading> headings;
};

// Shelf layout, a new shelf at every group.
Layout layOut(const std::vector<const ImageAsset*>& images, int width) {
    Layout layout;
    layout.width = width;
    int x = kMargin, y = kMargin + kHeadingHeight, shelf = 0;
    std::string group;
    const artkit::TextStyle label = labelStyle(12, false);
    // Measuring text needs a context, and the real canvas cannot be made before the height is
    // known.
    artkit::Canvas probe(1, 1);
    for (const ImageAsset* image : images) {
        const int labelWidth = int(artkit::measureText(probe.cr(), label, labelOf(*image)).advance);
        // A label wider than its picture widens the cell, which keeps neighbouring labels apart.
        const int w = std::max(image->raster.width, labelWidth), h = image->raster.height + kLabelHeight;
        if (image->group != group || x + w > width - kMargin) {
            // A shelf with nothing on it adds no gap. A picture 100 high makes a shelf of 130 with
            // its label, so the next one starts 148 lower.
            y += shelf + (shelf ? kGap : 0);
            x = kMargin;
            shelf = 0;
            if (image->group != group) {
                group = image->group;
                layout.headings.push_back({group, y});
                y += kHeadingHeight;
            }
        }
        layout.placements.push_back({image, x, y});
        x += w + kGap;
        shelf = std::max(shelf, h);
    }
    layout.height = y + shelf + kMargin;
    return layout;
}

}  // namespace

artkit::Raster drawContactSheet(const std::vector<const ImageAsset*>& images, const std::string& title) {
    int width = kMinimumWidth;
    for (const ImageAsset* image : images) width = std::max(width, image->raster.width + 2 * kMargin);
    // Wider shelves while the sheet would be taller than a drawing surface may be.
    Layout layout = layOut(images, width);
    // Stops before a step would pass the limit: from 1800 the widest try is 32400.
    while (layout.height > kLargestSide && layout.width + kWidening <= kLargestSide)
        layout = layOut(images, layout.width + kWidening);
    const std::vector<Placement>& placements = layout.placements;
    const std::vector<Heading>& headings = layout.headings;
    const int height = layout.height;
    width = layout.width;
    const artkit::TextStyle label = labelStyle(12, false);

    artkit::Canvas canvas(width, height);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgb(cr, 0.13, 0.13, 0.16);
    cairo_paint(cr);
    artkit::drawText(cr, labelStyle(24, true), title, kMargin, kMargin + 22);
    for (const Heading& h : headings) artkit::drawText(cr, labelStyle(20, true), h.text, kMargin, h.y + 28);
    for (const Placement& p : placements) {
        const artkit::Raster& r = p.image->raster;
        chequer(cr, p.x, p.y, r.width, r.height);
        canvas.drawRaster(r, p.x, p.y);
        artkit::drawText(cr, label, labelOf(*p.image), p.x, p.y + r.height + 17);
    }
    return canvas.toRaster();
}

}  // namespace contentgen
