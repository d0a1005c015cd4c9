/*
 * Turns a font request into a cairo face through fontconfig and applies it to a drawing context.
 * useFont asks fontFace, which answers from a process-wide cache and runs matchFace only on a
 * miss. A failed match throws before anything is stored, so a later request searches again.
 */
#include "tools/artkit/FontFace.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

namespace artkit {

namespace {

std::mutex g_fontsMutex;
// Holds one reference per face, which callers borrow. Size is left out of the key because useFont
// sets it on the context.
std::map<std::tuple<std::string, bool, bool>, cairo_font_face_t*> g_faces;

cairo_font_face_t* matchFace(const FontRequest& request) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* family = nullptr;
    // fontconfig offers its nearest font when the family is absent, so the name has to be
    // compared. The comparison is exact, including case, and family points into match, which must
    // therefore still exist here.
    if (!match || FcPatternGetString(match, FC_FAMILY, 0, &family) != FcResultMatch ||
        request.family != reinterpret_cast<const char*>(family)) {
        if (match) FcPatternDestroy(match);
        throw std::runtime_error("font family not installed: " + request.family);
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    return face;
}

}  // namespace

cairo_font_face_t* fontFace(const FontRequest& request) {
    // Held during the match too, so two threads cannot both create the same face.
    std::lock_guard<std::mutex> lock(g_fontsMutex);
    const auto key = std::make_tuple(request.family, request.bold, request.italic);
    auto found = g_faces.find(key);
    if (found != g_faces.end()) return found->second;
    cairo_font_face_t* face = matchFace(request);
    g_faces.emplace(key, face);
    return face;
}

void useFont(cairo_t* cr, const FontRequest& request, double pixelSize) {
    cairo_set_font_face(cr, fontFace(request));
    cairo_set_font_size(cr, pixelSize);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace artkit
