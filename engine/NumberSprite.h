#pragma once
// An int drawn from a strip of equal glyph cells: 15 cells ':' '-' currency ',' '.' '0'..'9', or the
// ten digits alone in digits-only mode. Plain numbers are grouped by three with the locale's thousands
// separator; money is an amount of cents with a currency sign, whole amounts without cents; time mode
// shows a count of seconds as h:mm:ss. The separators are half-width glyphs (the left half of their
// cell). Glyphs overlap by the spacing; x is the left edge, the centre or the right edge by alignment.

#include "engine/AnimateSprite.h"

namespace sprite {

class NumberSprite : public AnimateSprite {
    QW_DECLARE_CLASS(NumberSprite)

public:
    enum Mode { MODE_PLAIN = 0, MODE_DIGITS_ONLY = 1, MODE_MONEY = 2, MODE_TIME = 3 };
    static constexpr int kFullCells = 15;
    static constexpr int kDigitCells = 10;
    // More leading zeros than this are never drawn.
    static constexpr int kMaxMinimumDigits = 32;
    // The largest count of seconds whose clock value still fits an int (214747:59:59).
    static constexpr int kMaxSeconds = 214747 * 3600 + 3599;

    // The cells drawn as the decimal mark and as the thousands separator (-2: a blank gap), read from
    // the locale by the first constructor that finds s_nPeriodPos at -1.
    static int s_nPeriodPos;
    static int s_nCommaPos;

    // A Mode; any other value is plain.
    explicit NumberSprite(int mode = MODE_PLAIN);
    NumberSprite(bool money, bool digitsOnly);

    // Images: the strip. Numbers: x, y, then optionally alignment, number, mode, spacing, minimum digits.
    // False, and nothing changed, without the strip's slot and both position numbers.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    void drawSprite(window::Graphics& g) override;
    // The drawn width at the aligned left edge; an alignment outside 0 to 2 keeps the last rectangle.
    util::RectangleNM& getBounding() override;
    Sprite* copy() override;
    // The cell width is the image's width / 15 (/ 10 in digits-only mode), the height the image's.
    void setImage(window::Image* image) override;

    // In time mode n is a count of seconds (at most kMaxSeconds), stored as the clock value hhmmss.
    virtual void setNumber(int n);

    // The stored number; in time mode the count of seconds it shows, so that callers can compare it
    // with what they would pass to setNumber.
    int getNumber() const;
    // The drawn width in pixels.
    int getNumberWidth() const;
    // The drawn width in half cells, from the number and the mode.
    void countDigits();
    void copy(NumberSprite& target);

    int getAlignment() const { return alignment_; }
    void setAlignment(int alignment) { alignment_ = alignment; }
    int getSpacing() const { return spacing_; }
    // Pixels by which neighbouring glyphs overlap; the width follows.
    void setSpacing(int spacing);
    int getMinimumDigits() const { return minimumDigits_; }
    bool isMoney() const { return money_; }
    bool isDigitsOnly() const { return digitsOnly_; }
    bool isTime() const { return time_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "NumberSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "NumberSprite"; }

protected:
    // The top of glyph k, counted from 0 at the rightmost glyph drawn (separators and signs included);
    // the sprite's y here.
    virtual int glyphTop(int glyph);

    int number_ = 0;
    int halfCells_ = 0;
    int minimumDigits_ = 0;
    int alignment_ = 0;
    int spacing_ = 0;
    bool money_ = false;
    bool digitsOnly_ = false;
    bool time_ = false;

private:
    static void readSeparators();
    // Draws the strip with its left edge at srcLeft, clipped to glyph's cell at left of that width.
    void drawCell(window::Graphics& g, int glyph, int64_t left, int64_t width, int64_t srcLeft);
};

}  // namespace sprite
