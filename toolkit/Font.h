#pragma once
// System fonts by family name, face and point size, and their metrics. Families are found with
// fontconfig ("Verdana" and "Helvetica" are DejaVu Sans); a point is a pixel. Text is CP1252.
//
// Fonts, their metrics and the faces behind them may be used from several threads at once.

#include <cstdint>
#include <string>

#include "corelib/lang/Object.h"
#include "corelib/lang/String.h"

namespace window {

class FontMetrics;

class Font : public lang::Object {
public:
    static constexpr int kBold = 1;
    static constexpr int kItalic = 2;
    static constexpr int kUnderline = 4;

    // Keeps the bold, italic and underline bits of style; the last three arguments are not used.
    Font(const char* name, int style, int size, int = 1, int = 0, int = 0);
    // The same for a name held in a string, such as platform_independent::FontName's answer.
    Font(const std::string& name, int style, int size, int = 1, int = 0, int = 0)
        : Font(name.c_str(), style, size) {}
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The number of the family that the name resolved to: names of one family share it.
    int getFamily() const { return family_; }
    int getFace() const { return face_; }
    int getSize() const { return size_; }
    // The face of the family used for drawing and measuring (family and bold and italic bits).
    int getFontID() const;
    // The metrics, made on first use, with a reference added for the caller.
    FontMetrics* getFontMetrics();

    bool typeof(const char* name) const override { return nameIs(name, "Font") || Object::typeof(name); }
    const char* classname() const override { return "Font"; }

private:
    int16_t family_ = 0;
    int16_t face_ = 0;
    int16_t size_ = 0;
    FontMetrics* metrics_ = nullptr;
};

class FontMetrics : public lang::Object {
public:
    // The font owns its metrics; no reference is held back.
    explicit FontMetrics(Font* font);
    FontMetrics(const FontMetrics&) = delete;
    FontMetrics& operator=(const FontMetrics&) = delete;

    Font* getFont() const { return font_; }
    int getAscent() const { return ascent_; }
    int getDescent() const { return descent_; }
    int getLeading() const { return leading_; }
    // The advance of the widest glyph.
    int getMaxAdvance() const { return widMax_; }
    // ascent + descent + leading.
    int getHeight() const { return ascent_ + descent_ + leading_; }

    // The width in pixels of the text as drawn, trailing blanks left out, plus one blank's width when the
    // last byte is a blank; 0 for an empty text.
    int stringWidth(const lang::String& text) const;
    // The same of length bytes from offset, plus 1; 0 for a length below 1.
    int bytesWidth(const unsigned char* bytes, int offset, int length) const;

    bool typeof(const char* name) const override {
        return nameIs(name, "FontMetrics") || Object::typeof(name);
    }
    const char* classname() const override { return "FontMetrics"; }

private:
    Font* font_;
    int16_t ascent_ = 0;
    int16_t descent_ = 0;
    int16_t widMax_ = 0;
    int16_t leading_ = 0;
};

}  // namespace window
