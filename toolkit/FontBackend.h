#pragma once
// The cairo side of window::Font, shared by the fonts and the drawing surfaces. Every call into cairo's
// fonts, FreeType or fontconfig happens under FontBackend::lock(): a FreeType face is not safe to use
// from two threads, and the render, input and main threads all measure and draw text.

#include <cairo.h>

#include <mutex>
#include <vector>

namespace window {

class Font;

namespace FontBackend {

// The lock of every font operation; always the innermost lock taken.
std::unique_lock<std::mutex> lock();

// A run of CP1252 text laid out in one font, one glyph per byte, its pen starting at the origin.
struct TextRun {
    cairo_scaled_font_t* font = nullptr;  // owned by the font cache, alive for the whole run of the program
    std::vector<cairo_glyph_t> glyphs;
    // The advance of the whole text, of the text without its trailing blanks, and of one blank.
    double advance = 0;
    double trimmedAdvance = 0;
    double blankAdvance = 0;
    // Where glyph i starts; the whole advance for i at the end.
    double penAt(size_t i) const { return i < glyphs.size() ? glyphs[i].x : advance; }
    // The ink box relative to the pen, underline included.
    double inkLeft = 0, inkTop = 0, inkRight = 0, inkBottom = 0;
    // The underline's top below the baseline and its thickness; thickness 0 without underline.
    double underlineTop = 0;
    double underlineThickness = 0;
};

// Lays out length bytes in the font, or in the default family at the default size for a null font.
// With the lock held.
void layout(const Font* font, const unsigned char* bytes, int length, TextRun& run);

}  // namespace FontBackend

}  // namespace window
