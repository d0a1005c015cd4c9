/*
 * Formats an int as a row of glyphs cut from an image strip, as a plain, digits-only, money or
 * time value. setNumber stores the value, in clock form for time, and countDigits works out its
 * width in half cells, because separators are half a cell wide. getNumberWidth turns that into
 * pixels for both getBounding and drawSprite. drawSprite then emits the glyphs from right to left,
 * so its rules for separators and signs must agree with countDigits, or the box and the picture
 * drift apart.
 */
#include "engine/NumberSprite.h"

#include <algorithm>
#include <mutex>

#include "corelib/platform/Platform.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(NumberSprite)

int NumberSprite::s_nPeriodPos = -1;
int NumberSprite::s_nCommaPos = -1;

namespace {

constexpr int kColonCell = 0;
constexpr int kMinusCell = 1;
constexpr int kCurrencyCell = 2;
constexpr int kCommaCell = 3;
constexpr int kPeriodCell = 4;
constexpr int kFirstDigitCell = 5;
// Differs from -1, which marks separators not yet read; being negative, it makes drawSprite leave
// the gap without drawing.
constexpr int kNoGlyph = -2;

int toCoordinate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -Sprite::kCoordinateLimit, Sprite::kCoordinateLimit));
}

}  // namespace

void NumberSprite::readSeparators() {
    static std::mutex reading;
    std::lock_guard<std::mutex> lock(reading);
    // s_nPeriodPos doubles as the "already read" mark, so it is written last, after s_nCommaPos,
    // and both are tested and set under the lock.
    if (s_nPeriodPos != -1) return;
    char decimal[4] = {};
    char thousands[4] = {};
    platform_independent::GetDecimalSeparator(decimal, sizeof decimal);
    platform_independent::GetThousandsSeparator(thousands, sizeof thousands);
    const auto separator = static_cast<unsigned char>(thousands[0]);
    if (separator == ' ' || separator == 0xA0) {
        s_nCommaPos = kNoGlyph;
    } else {
        // Only the first byte is looked at. A locale with '.' for thousands and ',' for decimals
        // swaps the two cells; any other mark, such as an apostrophe, is drawn as the comma.
        s_nCommaPos = separator == '.' ? kPeriodCell : kCommaCell;
    }
    s_nPeriodPos = decimal[0] == ',' ? kCommaCell : kPeriodCell;
}

NumberSprite::NumberSprite(int mode)
    : money_(mode == MODE_MONEY), digitsOnly_(mode == MODE_DIGITS_ONLY), time_(mode == MODE_TIME) {
    readSeparators();
}

NumberSprite::NumberSprite(bool money, bool digitsOnly) : money_(money), digitsOnly_(digitsOnly) {
    readSeparators();
}

bool NumberSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    if (images.length < 1 || ints.length < 2) return false;
    setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    if (ints.length >= 3) alignment_ = ints[2];
    if (ints.length >= 5) {
        digitsOnly_ = ints[4] == MODE_DIGITS_ONLY;
        money_ = ints[4] == MODE_MONEY;
        time_ = ints[4] == MODE_TIME;
    }
    // Minimum digits and mode must be in place before setNumber, which converts seconds and counts
    // cells by them, and the mode before setImage, which picks 10 or 15 cells by it.
    spacing_ = recordCoordinate(ints, 5, 0);
    minimumDigits_ = std::clamp(recordInt(ints, 6, 0), 0, kMaxMinimumDigits);
    setNumber(recordInt(ints, 3, 0));
    setImage(images.get(0));
    return true;
}

void NumberSprite::setImage(window::Image* image) {
    AnimateSprite::setImage(image);
    // Follows the base call, so that width_ ends as the width of one cell: a full strip of 150
    // pixels gives 10. A remainder of the division is dropped.
    if (image) width_ = image->getWidth() / (digitsOnly_ ? kDigitCells : kFullCells);
}

void NumberSprite::setNumber(int n) {
    addToBounding();
    // Packs seconds as decimal hhmmss so that drawing can peel off digits: 3725 is 1 h, 2 min and
    // 5 s, giving 10000 + 200 + 5 = 10205. Values up to 59, negative ones included, are already in
    // that form.
    if (time_ && n > 59) {
        n = std::min(n, kMaxSeconds);
        int packed = 0;
        if (n > 3599) {
            const int hours = n / 3600;
            n -= hours * 3600;
            packed = hours * 10000;
        }
        if (n > 59) {
            const int minutes = n / 60;
            n -= minutes * 60;
            packed += minutes * 100;
        }
        n += packed;
    }
    number_ = n;
    countDigits();
    addToBounding();
}

void NumberSprite::setSpacing(int spacing) {
    addToBounding();
    spacing_ = std::clamp(spacing, -kCoordinateLimit, kCoordinateLimit);
    addToBounding();
}

// Reverses the packing: 10205 gives 1 * 3600 + 2 * 60 + 5 = 3725.
int NumberSprite::getNumber() const {
    if (!time_) return number_;
    return number_ / 10000 * 3600 + number_ / 100 % 100 * 60 + number_ % 100;
}

void NumberSprite::countDigits() {
    // Widened first, because negating the smallest int would overflow.
    const int64_t magnitude = number_ < 0 ? -int64_t{number_} : int64_t{number_};
    int digits = 1;
    for (int64_t v = magnitude; v >= 10; v /= 10) ++digits;
    int hc = std::max(2 * digits, 2 * minimumDigits_);
    if (money_) {
        // A digit counts 2 and a separator 1. For 123456 cents, hc is 12 and h is 13 with the
        // comma; 3 more for the period and currency sign make 16, "1,234.56" plus the sign. For
        // 123400 the two cents digits go and the sign comes, so 13 - 2 = 11.
        const int h = hc + (hc - 6) / 6;
        if (number_ % 100 != 0) {
            // A single digit of cents is drawn with a zero before it, as ".05", hence 2 more.
            hc = number_ <= 9 ? h + 5 : h + 3;
        } else {
            hc = number_ == 0 ? h + 2 : h - 2;
        }
    } else if (time_) {
        // Each colon takes a full cell; minimum digits can force one that the value alone would
        // not need.
        if (number_ > 9999 || minimumDigits_ >= 5) hc += 2;
        if (number_ > 99 || minimumDigits_ >= 3) hc += 2;
    } else if (!digitsOnly_) {
        // One half cell per complete group of three to the right of the first digit: 4 digits give
        // 8 + 1, 3 digits give 6 + 0.
        hc += (hc - 2) / 6;
    }
    if (number_ < 0 && !digitsOnly_) hc += 2;
    halfCells_ = hc;
}

int NumberSprite::getNumberWidth() const {
    int64_t w = (int64_t{halfCells_} * width_ + 1) / 2;
    // The overlap applies between glyphs, not after the last. "1,234" has 9 half cells; with cells
    // of 10 and spacing 2 that is 45 - 7 = 38.
    if (halfCells_ >= 4) w -= (int64_t{halfCells_ - 2} * spacing_) / 2;
    return toCoordinate(w);
}

util::RectangleNM& NumberSprite::getBounding() {
    const int w = getNumberWidth();
    int left;
    if (alignment_ == 0) {
        left = x_;
    } else if (alignment_ == 1) {
        // Written this way rather than as x_ - w / 2 so that the right edge is x_ + w / 2, as in
        // drawSprite, for odd widths too: w 7 spans x - 4 to x + 3.
        left = x_ + w / 2 - w;
    } else if (alignment_ == 2) {
        left = x_ - w;
    } else {
        return bounding_;
    }
    bounding_ = util::RectangleNM(left, y_, w, height_);
    return bounding_;
}

Sprite* NumberSprite::copy() {
    auto* s = new NumberSprite(money_, digitsOnly_);
    // Also sets time_, which the constructor used above does not take.
    copy(*s);
    return s;
}

void NumberSprite::copy(NumberSprite& target) {
    AnimateSprite::copy(target);
    // Copied directly, since in time mode setNumber would take the clock value for seconds and
    // convert it again.
    target.number_ = number_;
    target.halfCells_ = halfCells_;
    target.minimumDigits_ = minimumDigits_;
    target.alignment_ = alignment_;
    target.spacing_ = spacing_;
    target.money_ = money_;
    target.digitsOnly_ = digitsOnly_;
    target.time_ = time_;
}

int NumberSprite::glyphTop(int) {
    return y_;
}

// Callers pass srcLeft as left minus the cell's offset in the strip: for digit 7, cell 12, with
// cells of 10 and left 100, the strip goes to -20. image_ must not be null; drawSprite checks it.
void NumberSprite::drawCell(window::Graphics& g, int glyph, int64_t left, int64_t width, int64_t srcLeft) {
    const int top = glyphTop(glyph);
    lang::Ref<window::Graphics> cell = lang::Ref<window::Graphics>::adopt(g.create());
    cell->clipRect(toCoordinate(left), top, toCoordinate(width), height_);
    cell->drawImage(*image_, toCoordinate(srcLeft), top);
    cell->dispose();
}

void NumberSprite::drawSprite(window::Graphics& g) {
    if (!image_ || !drawnVisible_) return;
    const int64_t w = getNumberWidth();
    int64_t right;
    if (alignment_ == 0) {
        right = x_ + w;
    } else if (alignment_ == 1) {
        right = x_ + w / 2;
    } else if (alignment_ == 2) {
        right = x_;
    } else {
        return;
    }
    lang::Ref<window::Graphics> clipped;
    if (clip_ || exclude_) {
        // The clip and exclusion go on a separate Graphics, so g is left without them.
        clipped = lang::Ref<window::Graphics>::adopt(g.create());
        if (clip_) clipped->clipRect(clip_->x, clip_->y, clip_->width, clip_->height);
        if (exclude_) clipped->clipExclude(exclude_->x, exclude_->y, exclude_->width, exclude_->height);
    }
    window::Graphics& out = clipped ? *clipped : g;
    const int64_t cw = width_;
    int64_t v = number_ < 0 ? -int64_t{number_} : int64_t{number_};
    int c = 0;
    if (money_ && v > 99 && v % 100 == 0) {
        v /= 100;
        // Whole amounts skip their cents. Starting at 3 acts as if the cents and period had been
        // drawn, so the first comma comes after three digits. Zero is kept out of this and shows
        // as "0".
        c = 3;
    }
    window::FancyHelper* helper = fancy_ ? out.getFancyHelper() : nullptr;
    int glyph = 0;
    if (helper) {
        image_->setHasAlpha(true);
        helper->setParameters(*fancy_);
    }
    // Runs at least once, so 0 shows a digit. The money condition keeps it going through both
    // cents digits when the value has run out, and the last condition adds leading zeros.
    do {
        const int64_t digit = v % 10;
        v /= 10;
        right -= cw;
        drawCell(out, glyph++, right, cw, right - cw * (digitsOnly_ ? digit : kFirstDigitCell + digit));
        right += spacing_;
        ++c;
        if (time_) {
            if (c % 2 == 0) {
                // Leaves before the colon when no digit follows, so that no value starts with a
                // separator; the grouping branch below does the same.
                if (v <= 0 && c >= minimumDigits_) break;
                right -= cw;
                drawCell(out, glyph++, right, cw, right - cw * kColonCell);
                right += spacing_;
            }
        } else if (money_ && c == 2) {
            right -= cw / 2;
            drawCell(out, glyph++, right, cw / 2, right - cw * s_nPeriodPos);
            right += (spacing_ + 1) / 2;
            // Counts the period as a digit place, so that commas fall three digits left of it.
            c = 3;
        } else if (c % 3 == 0) {
            if (v == 0 && c >= minimumDigits_) break;
            if (!digitsOnly_) {
                right -= (cw + 1) / 2;
                if (s_nCommaPos >= 0) drawCell(out, glyph++, right, cw / 2, right - cw * s_nCommaPos);
                right += (spacing_ + 1) / 2 + (cw % 2 != 0 ? 1 : 0);
            }
        }
    } while (v > 0 || (money_ && c <= 2 && number_ > 0) || c < minimumDigits_);
    if (money_) {
        right -= cw;
        drawCell(out, glyph++, right, cw, right - cw * kCurrencyCell);
        right += spacing_;
    }
    // The digits-only strip has no minus cell, so a negative number shows its magnitude there.
    if (number_ < 0 && !digitsOnly_) {
        right -= cw;
        drawCell(out, glyph++, right, cw, right - cw * kMinusCell);
    }
    if (helper) helper->resetParameters();
    if (clipped) clipped->dispose();
}

}  // namespace sprite
