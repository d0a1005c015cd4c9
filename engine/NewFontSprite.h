#pragma once
// Text in a bitmap font: the sprite's image is the glyph atlas, drawn with the sprite's drawing
// parameters, and a second image is the metrics table, whose pixels read in buffer order are six ints
// per glyph for the codes from 32 up: atlas x, atlas y, cell width, cell height, bearing, advance.
// The space's cell height is the line height, '_' is the caret and 0x85 the ellipsis.
//
// The text is a block of lines (byte 10 breaks a line, other bytes below 32 are ignored), each aligned
// on its own. Unless a caller sets it, the text is the string item named after the sprite, fetched at
// the first bounding query and wrapped then to the record's wrap width.
//
// Pen rule: a glyph moves the pen by its advance, or by advance - bearing when the pen stands at the
// start of its line; the kerning is taken off after every glyph.

#include <cstdint>

#include "engine/Sprite.h"

namespace sprite {

class NewFontSprite : public Sprite {
    QW_DECLARE_CLASS(NewFontSprite)

public:
    static constexpr unsigned char kEllipsis = 0x85;
    static constexpr unsigned char kCaret = '_';

    NewFontSprite() = default;
    ~NewFontSprite() override;

    // Images: atlas, metrics. Numbers: x, y, then optionally alignment (0 left, 1 centre, 2 right),
    // colour balance packed 0xAARRGGBB (opacity, red, green, blue, 128 neutral), leading, wrap width and
    // kerning. False, and nothing changed, without both images and both position numbers.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    void drawSprite(window::Graphics& g) override;
    // Blinks the caret every 20 frames while editing, then the base's step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    // Also not editing: the caret blinks.
    bool quiet() override { return !editing_ && Sprite::quiet(); }
    // The laid-out block, 2 wider (and, centred with negative kerning, twice that kerning wider), and
    // wider by the caret while editing; not clipped.
    util::RectangleNM& getBounding() override;
    // Text, alignment, kerning, leading, wrap width, editing, caret and metrics go to the copy; a sprite
    // that has not fetched its string item yet leaves that to the copy, under the copy's own name.
    Sprite* copy() override;

    // Ends the text with the ellipsis, dropping bytes before it until the block fits the width.
    virtual void truncateToWidth(int width);
    // Turns spaces into line breaks so that the lines fit the width; a word too long for a line of its
    // own stays whole.
    virtual void wrapToWidth(int width);

    // Not wrapped.
    void setText(const char* s);
    // "" for a string without a buffer.
    void setText(lang::String* s);
    // 0 left, 1 centred on x, 2 right.
    void setAlignment(int alignment);
    // Both are kept within +-65536.
    void setLeading(int leading);
    void setKerning(int kerning);
    void setEditing(bool on);
    // The block's width and height from the text.
    void calculateSize();
    // The width of the line that begins at byte start.
    int measureLine(int start);
    // Draws the sprite's own text when s is not empty (only the emptiness of s is looked at).
    void drawSprite(window::Graphics& g, lang::String& s);

    const lang::String& getText() const { return text_; }
    int getAlignment() const { return alignment_; }
    int getKerning() const { return kerning_; }
    int getLeading() const { return leading_; }
    int getWrapWidth() const { return wrapWidth_; }
    bool isEditing() const { return editing_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "NewFontSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "NewFontSprite"; }

private:
    struct Glyph {
        int atlasX = 0, atlasY = 0, cellWidth = 0, cellHeight = 0, bearing = 0, advance = 0;
        int overhang() const { return cellWidth + bearing - advance; }
    };
    // The metrics image's table; a code beyond it is a glyph of no size.
    class GlyphTable {
    public:
        explicit GlyphTable(window::Image* metrics);
        bool valid() const { return ints_ != nullptr; }
        Glyph glyph(unsigned char code) const;
        int lineHeight() const { return glyph(' ').cellHeight; }

    private:
        const uint32_t* ints_ = nullptr;
        size_t glyphCount_ = 0;
    };

    // The pen rule for one glyph.
    int64_t advancePen(int64_t pen, const Glyph& glyph) const;
    int64_t measureLine(const GlyphTable& table, int start) const;
    // The pen at the start of the line beginning at byte start, for a block whose left edge is left.
    int64_t lineStart(const GlyphTable& table, int64_t left, int start) const;
    int64_t blockLeft(int64_t width) const;
    void drawGlyph(window::Graphics& g, const Glyph& glyph, int64_t x, int64_t top);

    lang::String text_;
    int alignment_ = 0;
    window::Image* metrics_ = nullptr;
    int caretWidth_ = 0;
    int kerning_ = 0;
    int leading_ = 0;
    int wrapWidth_ = 0;
    bool blink_ = false;
    bool textSet_ = false;
    bool editing_ = false;
};

}  // namespace sprite
