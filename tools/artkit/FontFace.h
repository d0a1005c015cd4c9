#pragma once
// Font faces found through fontconfig. A request must find the family it names (DejaVu comes with
// fonts-dejavu-core): a silent substitute would change every metric of the bitmap fonts.

#include <cairo.h>

#include <string>

namespace artkit {

struct FontRequest {
    std::string family = "DejaVu Sans";
    bool bold = false;
    bool italic = false;
};

// A face kept for the life of the process; safe to call from several threads. Throws
// std::runtime_error when the family is not installed.
cairo_font_face_t* fontFace(const FontRequest& request);

// Selects the face at a pixel size with grey antialiasing, light hinting and whole-pixel advances.
void useFont(cairo_t* cr, const FontRequest& request, double pixelSize);

}  // namespace artkit
