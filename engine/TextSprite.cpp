/*
 * Draws one line of text, or an image in its place, using a font and the metrics taken from it.
 * setFont and setText mark the old area, measure again and mark the new one. Drawing and
 * getBounding both take their left edge from left(), so they follow the alignment together.
 */
#include "engine/TextSprite.h"

#include "toolkit/Font.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(TextSprite)

TextSprite::TextSprite() : textColour_(window::Color::black), backColour_(window::Color::white) {
}

TextSprite::TextSprite(window::Font* font, const window::Color& text, const window::Color& back, bool halo,
                       bool fill)
    : textColour_(text), backColour_(back), halo_(halo), fill_(fill) {
    // The size stays 0 x 0 here; there is no text to measure before setText.
    if (font) {
        lang::assignRef(font_, font);
        metrics_ = font->getFontMetrics();
    }
}

TextSprite::~TextSprite() {
    lang::releaseAndClear(metrics_);
    lang::releaseAndClear(font_);
}

bool TextSprite::init(window::ImageArray&, lang::IntArray& ints) {
    if (ints.length < 2) return false;
    setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    if (ints.length >= 3) alignment_ = ints[2];
    return true;
}

void TextSprite::measure() {
    if (!metrics_) return;
    // Text 40 wide in a font 12 high gives 44 x 14, which leaves room for the shifted halo copies.
    width_ = metrics_->stringWidth(text_) + 4;
    height_ = metrics_->getHeight() + 2;
}

void TextSprite::setFont(window::Font* font) {
    if (!font) return;
    addToBounding();
    // Taken before the release, so that passing the font already held cannot free it.
    font->addRef();
    lang::releaseAndClear(metrics_);
    lang::releaseAndClear(font_);
    font_ = font;
    metrics_ = font->getFontMetrics();
    measure();
    addToBounding();
}

void TextSprite::setText(const char* s) {
    addToBounding();
    text_ = lang::String(s ? s : "");
    measure();
    addToBounding();
}

void TextSprite::setColors(const window::Color& text, const window::Color& back) {
    textColour_ = text;
    backColour_ = back;
    addToBounding();
}

int TextSprite::left() const {
    // Centred at x 100 with width 45, the left edge is 100 - 22 = 78.
    if (alignment_ == 1) return x_ - width_ / 2;
    if (alignment_ == 2) return x_ - width_;
    return x_;
}

util::RectangleNM& TextSprite::getBounding() {
    // With y 100 and height 14 this spans 88 to 102, since the lowest halo copy is drawn 2 further
    // down.
    bounding_ = util::RectangleNM(left(), y_ - height_ + 2, width_, height_);
    return bounding_;
}

void TextSprite::unloadImage() {
    lang::releaseAndClear(image_);
}

void TextSprite::reloadImage() {
}

void TextSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_ || !metrics_) return;
    const int x = left();
    const int descent = metrics_->getDescent();
    g.setFont(font_);
    // Empty text ends the drawing here, so neither an image nor the fill appears without text.
    if (text_.isEmpty()) return;
    if (image_) {
        if (fill_) {
            g.setColor(backColour_);
            const util::RectangleNM& b = getBounding();
            g.fillRect(b.x, b.y, b.width, b.height);
            g.setColor(textColour_);
        }
        g.drawImage(*image_, x, y_ - metrics_->getHeight());
        return;
    }
    g.setColor(backColour_);
    const int baseline = y_ - descent;
    if (halo_) {
        // The four copies lie one pixel diagonally around the final text at +1, +1, which covers
        // their middle and leaves the rim.
        g.drawString(text_, x + 2, baseline + 2);
        g.drawString(text_, x, baseline + 2);
        g.drawString(text_, x + 2, baseline);
        g.drawString(text_, x, baseline);
    } else if (fill_) {
        const util::RectangleNM& b = getBounding();
        g.fillRect(b.x, b.y, b.width, b.height);
    }
    g.setColor(textColour_);
    g.drawString(text_, x + 1, baseline + 1);
}

}  // namespace sprite
