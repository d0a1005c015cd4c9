#pragma once
// One line of text in a system font, with a text colour and, in the back colour, either a one-pixel
// halo or a filled background. The sprite's y is the bottom of the text; x is its left edge, centre or
// right edge by alignment (0, 1, 2). Its size is the text's width + 4 by the font's height + 2.

#include "engine/Sprite.h"
#include "toolkit/Color.h"

namespace window {
class Font;
class FontMetrics;
}  // namespace window

namespace sprite {

class TextSprite : public Sprite {
    QW_DECLARE_CLASS(TextSprite)

public:
    // No font (draws nothing until it gets one), black text on white, no halo, no fill, left aligned.
    TextSprite();
    // Holds the font with a reference.
    TextSprite(window::Font* font, const window::Color& text, const window::Color& back, bool halo,
               bool fill);
    ~TextSprite() override;

    // Numbers: x, y, then optionally the alignment; images are not used. False, and nothing changed,
    // without both position numbers.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // An image given to the sprite is drawn in place of the text.
    void drawSprite(window::Graphics& g) override;
    // (left, y - height + 2, width, height); not clipped.
    util::RectangleNM& getBounding() override;
    // Releases the sprite's image for good.
    void unloadImage() override;
    // Nothing comes back after unloadImage.
    void reloadImage() override;

    // The font must not be null.
    void setFont(window::Font* font);
    void setText(const char* s);
    void setColors(const window::Color& text, const window::Color& back);

    const lang::String& getText() const { return text_; }
    int getAlignment() const { return alignment_; }
    void setAlignment(int alignment) { alignment_ = alignment; }

    bool typeof(const char* name) const override {
        return nameIs(name, "TextSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "TextSprite"; }

private:
    // Width and height from the text, when there is a font.
    void measure();
    int left() const;

    lang::String text_;
    window::Font* font_ = nullptr;
    window::FontMetrics* metrics_ = nullptr;
    window::Color textColour_;
    window::Color backColour_;
    bool halo_ = false;
    bool fill_ = false;
    int alignment_ = 0;
};

}  // namespace sprite
