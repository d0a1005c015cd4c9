/*
 * Turns a family name, style bits and size into a cairo scaled font, and lays out and measures
 * text with it. familyNumber maps a name to a number, faceOf maps number and style to a face, and
 * scaledOf adds the size; each stores its answer in one shared cache. These helpers take no lock
 * themselves, so FontBackend::lock() must be held around them and around layout. Font keeps just
 * the numbers, and FontMetrics goes back to the cache with them to measure.
 */
#include "toolkit/Font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "corelib/lang/Lock.h"
#include "corelib/platform/Platform.h"
#include "toolkit/FontBackend.h"

namespace window {

namespace {

constexpr int kDefaultSize = 12;
constexpr int kLargestSize = 1000;
constexpr const char* kSansFamily = "DejaVu Sans";

// The faces behind family numbers, resolved once and kept for the life of the program: fonts are
// measured and drawn on several threads up to the very end.
struct FaceCache {
    struct Scaled {
        cairo_scaled_font_t* font = nullptr;
        double blankAdvance = 0;
        double underlineTop = 0;
        double underlineThickness = 0;
    };
    // Family number n is families[n - 1].
    std::vector<std::string> families;
    std::map<std::string, int> familyByName;
    std::map<std::pair<int, int>, cairo_font_face_t*> faces;
    std::map<std::tuple<int, int, int>, Scaled> scaled;
    cairo_font_options_t* options = nullptr;
};

// Not recursive: a function that already holds this mutex must not call anything that takes it
// again, such as the Font constructor or bytesWidth.
std::mutex& fontMutex() {
    static std::mutex mutex;
    return mutex;
}

FaceCache& cache() {
    // Allocated once and never deleted, so no destructor tears the maps down at exit while another
    // thread still draws.
    static FaceCache* faces = [] {
        auto* c = new FaceCache;
        c->options = cairo_font_options_create();
        cairo_font_options_set_antialias(c->options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_hint_style(c->options, CAIRO_HINT_STYLE_SLIGHT);
        // Whole-pixel advances: text measures exactly as it draws.
        cairo_font_options_set_hint_metrics(c->options, CAIRO_HINT_METRICS_ON);
        return c;
    }();
    return *faces;
}

std::string lowerCase(const char* name) {
    std::string s(name);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The families the game asks for by their Mac names.
const char* systemFamily(const std::string& lowered, const char* name) {
    if (lowered == "verdana" || lowered == "helvetica") return kSansFamily;
    return name;
}

FcPattern* matchFamily(const char* family, int weight, int slant) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddInteger(pattern, FC_SLANT, slant);
    // The order matters: the configuration's rules go first, cairo then adds its options where the
    // pattern has none, and the defaults fill what is still unset. Run earlier, the defaults would
    // take the place of cairo's options.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    cairo_ft_font_options_substitute(cache().options, pattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    return match;
}

// The number of the family that fontconfig gives for the name. With the lock held.
int familyNumber(const char* name) {
    FaceCache& c = cache();
    const std::string lowered = lowerCase(name);
    const auto known = c.familyByName.find(lowered);
    if (known != c.familyByName.end()) return known->second;
    std::string resolved = systemFamily(lowered, name);
    if (FcPattern* match = matchFamily(resolved.c_str(), FC_WEIGHT_REGULAR, FC_SLANT_ROMAN)) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch && family) {
            resolved = reinterpret_cast<const char*>(family);
        }
        FcPatternDestroy(match);
    }
    auto at = std::find(c.families.begin(), c.families.end(), resolved);
    if (at == c.families.end()) at = c.families.insert(c.families.end(), resolved);
    const int number = static_cast<int>(at - c.families.begin()) + 1;
    c.familyByName[lowered] = number;
    return number;
}

cairo_font_face_t* faceOf(int family, int style) {
    FaceCache& c = cache();
    const auto key = std::make_pair(family, style);
    const auto known = c.faces.find(key);
    if (known != c.faces.end()) return known->second;
    const std::string& name = c.families[static_cast<size_t>(family) - 1];
    FcPattern* match = matchFamily(name.c_str(), (style & Font::kBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR,
                                   (style & Font::kItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    cairo_font_face_t* face = nullptr;
    if (match) {
        face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
    }
    // cairo reports failure through an error object rather than null, hence the status test;
    // destroying a null face does nothing. A toy face of the same name and style then takes its
    // place.
    if (!face || cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        face = cairo_toy_font_face_create(name.c_str(), (style & Font::kItalic) ? CAIRO_FONT_SLANT_ITALIC
                                                                                : CAIRO_FONT_SLANT_NORMAL,
                                          (style & Font::kBold) ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    }
    c.faces[key] = face;
    return face;
}

double advanceOf(cairo_scaled_font_t* font, const char* utf8) {
    cairo_text_extents_t extents;
    cairo_scaled_font_text_extents(font, utf8, &extents);
    return extents.x_advance;
}

// The key drops the underline bit, since underlined and plain text use the same glyphs. The
// returned reference outlives later insertions, because map entries do not move and none is
// erased.
const FaceCache::Scaled& scaledOf(int family, int style, int size) {
    FaceCache& c = cache();
    const auto key = std::make_tuple(family, style & (Font::kBold | Font::kItalic), size);
    const auto known = c.scaled.find(key);
    if (known != c.scaled.end()) return known->second;
    cairo_matrix_t fontMatrix;
    cairo_matrix_t deviceMatrix;
    cairo_matrix_init_scale(&fontMatrix, size, size);
    cairo_matrix_init_identity(&deviceMatrix);
    FaceCache::Scaled scaled;
    scaled.font = cairo_scaled_font_create(faceOf(family, std::get<1>(key)), &fontMatrix, &deviceMatrix, c.options);
    scaled.blankAdvance = advanceOf(scaled.font, " ");
    // Fallbacks for a face without underline metrics.
    scaled.underlineTop = std::max(1.0, size / 10.0);
    scaled.underlineThickness = std::max(1.0, size / 14.0);
    if (cairo_scaled_font_get_type(scaled.font) == CAIRO_FONT_TYPE_FT) {
        if (FT_Face face = cairo_ft_scaled_font_lock_face(scaled.font)) {
            if (face->units_per_EM > 0 && face->underline_thickness > 0) {
                // FreeType gives the middle of the underline in font units, negative below the
                // baseline, while cairo's y grows downwards. With size 20, 1000 units per em,
                // position -100 and thickness 50, perUnit is 0.02, the thickness 1 and the top 2 -
                // 0.5 = 1.5.
                const double perUnit = static_cast<double>(size) / face->units_per_EM;
                scaled.underlineThickness = std::max(1.0, face->underline_thickness * perUnit);
                scaled.underlineTop = -face->underline_position * perUnit - scaled.underlineThickness / 2;
            }
            cairo_ft_scaled_font_unlock_face(scaled.font);
        }
    }
    return c.scaled.emplace(key, scaled).first->second;
}

int defaultFamily() {
    const std::string name = platform_independent::FontName();
    return familyNumber(name.c_str());
}

}  // namespace

std::unique_lock<std::mutex> FontBackend::lock() {
    return std::unique_lock<std::mutex>(fontMutex());
}

void FontBackend::layout(const Font* font, const unsigned char* bytes, int length, TextRun& run) {
    const int family = font ? font->getFamily() : defaultFamily();
    const int face = font ? font->getFace() : 0;
    const int size = font ? font->getSize() : kDefaultSize;
    const FaceCache::Scaled& scaled = scaledOf(family, face, size);
    // Clears what a reused run held before. The font and blank width are set ahead of the early
    // returns, so empty text still gets them.
    run = TextRun();
    run.font = scaled.font;
    run.blankAdvance = scaled.blankAdvance;
    if (face & Font::kUnderline) {
        run.underlineTop = scaled.underlineTop;
        run.underlineThickness = scaled.underlineThickness;
    }
    if (!bytes || length < 1) return;

    lang::String text;
    text.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    // The euro sign is one byte in CP1252 and three in UTF-8, yet yields one glyph, so glyph
    // indexes still match the byte positions used for trimming below.
    const std::string utf8 = text.toUtf8();
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    if (cairo_scaled_font_text_to_glyphs(scaled.font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                         &count, nullptr, nullptr, nullptr) != CAIRO_STATUS_SUCCESS) {
        return;
    }
    run.glyphs.assign(glyphs, glyphs + count);
    cairo_glyph_free(glyphs);

    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled.font, run.glyphs.data(), count, &extents);
    run.advance = extents.x_advance;
    run.inkLeft = extents.x_bearing;
    run.inkTop = extents.y_bearing;
    run.inkRight = extents.x_bearing + extents.width;
    run.inkBottom = extents.y_bearing + extents.height;
    // The underline runs from the start of the pen to its end, so the ink box must cover that too:
    // ink from 1 to 18 with an advance of 20 becomes 0 to 20.
    if (run.underlineThickness > 0) {
        run.inkLeft = std::min(run.inkLeft, 0.0);
        run.inkRight = std::max(run.inkRight, run.advance);
        run.inkTop = std::min(run.inkTop, run.underlineTop);
        run.inkBottom = std::max(run.inkBottom, run.underlineTop + run.underlineThickness);
    }
    // For "ab  " kept falls from 4 to 2, and the start of glyph 2 is the width of "ab". Without
    // trailing blanks penAt gives the whole advance; for blanks alone it gives 0.
    size_t kept = static_cast<size_t>(length);
    while (kept > 0 && bytes[kept - 1] == ' ') --kept;
    run.trimmedAdvance = run.penAt(kept);
}

// The clamped size also fits its 16-bit field: 0 becomes 1 and 5000 becomes 1000. The family is
// set in the body because resolving it needs the lock.
Font::Font(const char* name, int style, int size, int, int, int)
    : face_(static_cast<int16_t>(style & (kBold | kItalic | kUnderline))),
      size_(static_cast<int16_t>(std::clamp(size, 1, kLargestSize))) {
    auto guard = FontBackend::lock();
    family_ = static_cast<int16_t>(name ? familyNumber(name) : defaultFamily());
}

Font::~Font() {
    lang::releaseAndClear(metrics_);
}

int Font::getFontID() const {
    return family_ * 4 + (face_ & (kBold | kItalic));
}

FontMetrics* Font::getFontMetrics() {
    // Keeps two threads from each making metrics. The FontMetrics constructor takes the backend
    // lock inside this one, so code that holds the backend lock must not call getFontMetrics.
    lang::Lock lock(*this, true);
    if (!metrics_) metrics_ = new FontMetrics(this);
    metrics_->addRef();
    return metrics_;
}

FontMetrics::FontMetrics(Font* font) : font_(font) {
    auto guard = FontBackend::lock();
    const int family = font ? font->getFamily() : defaultFamily();
    const FaceCache::Scaled& scaled =
        scaledOf(family, font ? font->getFace() : 0, font ? font->getSize() : kDefaultSize);
    cairo_font_extents_t extents;
    cairo_scaled_font_extents(scaled.font, &extents);
    ascent_ = static_cast<int16_t>(std::lround(extents.ascent));
    descent_ = static_cast<int16_t>(std::lround(extents.descent));
    widMax_ = static_cast<int16_t>(std::lround(extents.max_x_advance));
    // Uses the rounded ascent and descent, so the parts add up to the rounded height: 15 with 12
    // and 2 leaves 1. A height below their sum gives 0, not a negative leading.
    leading_ = static_cast<int16_t>(std::max<long>(0, std::lround(extents.height) - ascent_ - descent_));
}

int FontMetrics::stringWidth(const lang::String& text) const {
    return bytesWidth(reinterpret_cast<const unsigned char*>(text.c_str()), 0, text.length()) - (text.isEmpty() ? 0 : 1);
}

int FontMetrics::bytesWidth(const unsigned char* bytes, int offset, int length) const {
    if (!bytes || length < 1 || offset < 0) return 0;
    auto guard = FontBackend::lock();
    FontBackend::TextRun run;
    FontBackend::layout(font_, bytes + offset, length, run);
    // With letters 7 wide and blanks 4 wide, "ab  " counts 14 for the trimmed text, 4 for one
    // blank and 1 extra: 19, from which stringWidth takes the extra pixel back and returns 18.
    double width = run.trimmedAdvance;
    // The text box leaves trailing blanks out; one of them counts again.
    if (bytes[offset + length - 1] == ' ') width += run.blankAdvance;
    return static_cast<int>(std::lround(width)) + 1;
}

}  // namespace window
