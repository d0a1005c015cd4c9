/*
 * Lays out, measures and draws text whose glyphs are cut from an atlas image, using a second image
 * as a table of metrics. Changes to the text, leading or kerning go through calculateSize, which
 * caches the block's size in width_ and height_; bounding, wrapping, truncation and drawing rely
 * on those cached values. Sums run in 64 bits and are clamped by toCoordinate on the way out. The
 * setters bracket a change with two addToBounding calls, one for the old block and one for the
 * new. The text may arrive late: after init, textSet_ stays false until a setText call or the
 * first getBounding.
 */
#include "engine/NewFontSprite.h"

#include <algorithm>

#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(NewFontSprite)

namespace {

constexpr int kIntsPerGlyph = 6;
constexpr int kFirstCode = 32;
constexpr int kBlinkFrames = 20;
// Metrics come from an image file and kerning and leading from the data file: each is kept within
// this, so that sums of them over any text stay far inside 64 bits.
constexpr int kMetricLimit = 1 << 16;

// The limit is itself an int, so the clamped value survives the cast however large the 64-bit sum
// was.
int toCoordinate(int64_t v) {
    return static_cast<int>(std::clamp<int64_t>(v, -Sprite::kCoordinateLimit, Sprite::kCoordinateLimit));
}

// The pixel's bits are reread as a signed number, so 0xFFFFFFFE means -2 and a bearing can be
// negative.
int metric(uint32_t bits) {
    return std::clamp(static_cast<int>(static_cast<int32_t>(bits)), -kMetricLimit, kMetricLimit);
}

}  // namespace

// The table only borrows the image's buffer and is built anew for each use. Pixels left after the
// last full group of six don't count: a 100 x 7 image holds 700 / 6 = 116 glyphs, codes 32 to 147.
NewFontSprite::GlyphTable::GlyphTable(window::Image* metrics) {
    if (!metrics) return;
    ints_ = metrics->getImageBuffer();
    if (ints_) {
        glyphCount_ = static_cast<size_t>(metrics->getWidth()) * static_cast<size_t>(metrics->getHeight()) /
                      kIntsPerGlyph;
    }
}

NewFontSprite::Glyph NewFontSprite::GlyphTable::glyph(unsigned char code) const {
    // A code below 32 wraps to a huge index here, so the test below must come before any read.
    const size_t index = static_cast<size_t>(code - kFirstCode);
    if (!ints_ || code < kFirstCode || index >= glyphCount_) return Glyph();
    const uint32_t* v = ints_ + index * kIntsPerGlyph;
    return Glyph{metric(v[0]), metric(v[1]), metric(v[2]), metric(v[3]), metric(v[4]), metric(v[5])};
}

NewFontSprite::~NewFontSprite() {
    // Gives back the reference that init or copy took with assignRef.
    lang::releaseAndClear(metrics_);
}

bool NewFontSprite::init(window::ImageArray& images, lang::IntArray& ints) {
    if (images.length < 2 || ints.length < 2) return false;
    // Raised while the setters below run, so that a bounding query made during init doesn't fetch
    // the string item before the wrap width and kerning are known. It is lowered again at the end,
    // which leaves the fetch to the first later query.
    textSet_ = true;
    setImage(images.get(0));
    lang::assignRef(metrics_, images.get(1));
    setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    if (ints.length >= 3) alignment_ = ints[2];
    if (ints.length >= 4) {
        const uint32_t balance = static_cast<uint32_t>(ints[3]);
        setColorBalance(static_cast<int>(balance >> 24), static_cast<int>((balance >> 16) & 0xFF),
                        static_cast<int>((balance >> 8) & 0xFF), static_cast<int>(balance & 0xFF));
    }
    if (ints.length >= 5) setLeading(ints[4]);
    if (ints.length >= 6) wrapWidth_ = ints[5];
    if (ints.length >= 7) setKerning(ints[6]);
    // Leading and kerning are optional in the record, so a short one still needs this to get its
    // height of one empty line.
    calculateSize();
    textSet_ = false;
    return true;
}

void NewFontSprite::setText(const char* s) {
    // Must come first: getBounding calls this method while the flag is false, and any bounding
    // query made from here would otherwise start the fetch again.
    textSet_ = true;
    addToBounding();
    text_ = lang::String(s ? s : "");
    calculateSize();
    addToBounding();
}

void NewFontSprite::setText(lang::String* s) {
    if (s && s->hasBuffer()) {
        const lang::String copy(*s);
        setText(copy.c_str());
    } else {
        setText("");
    }
}

void NewFontSprite::setLeading(int leading) {
    addToBounding();
    leading_ = std::clamp(leading, -kMetricLimit, kMetricLimit);
    calculateSize();
    addToBounding();
}

void NewFontSprite::setAlignment(int alignment) {
    addToBounding();
    // No calculateSize is needed, since alignment shifts the block and its lines but leaves width_
    // and height_ as they are.
    alignment_ = alignment;
    addToBounding();
}

void NewFontSprite::setKerning(int kerning) {
    addToBounding();
    kerning_ = std::clamp(kerning, -kMetricLimit, kMetricLimit);
    calculateSize();
    addToBounding();
}

void NewFontSprite::setEditing(bool on) {
    addToBounding();
    editing_ = on;
    const GlyphTable table(metrics_);
    // Stored because getBounding adds it without building a table; it stays 0 when there are no
    // metrics.
    caretWidth_ = table.valid() ? table.glyph(kCaret).advance : 0;
    addToBounding();
    noteChange();
}

// A pen of 0 stands for the start of a line. With advance 10, bearing 2 and kerning 1, the first
// glyph takes the pen from 0 to 7 and the second from 7 to 16.
int64_t NewFontSprite::advancePen(int64_t pen, const Glyph& glyph) const {
    return pen + (pen == 0 ? glyph.advance - glyph.bearing : glyph.advance) - kerning_;
}

void NewFontSprite::calculateSize() {
    const GlyphTable table(metrics_);
    if (!table.valid()) {
        width_ = 0;
        height_ = 0;
        return;
    }
    const int64_t lineHeight = table.lineHeight();
    // An empty text still has the height of one line, which leaves room for a caret.
    if (text_.isEmpty()) {
        width_ = 0;
        height_ = toCoordinate(lineHeight);
        return;
    }
    int64_t w = 0;
    int64_t widest = 0;
    int64_t lines = 1;
    // The last glyph of the line, when it is one that can overhang (the space never does).
    int64_t overhang = 0;
    for (int i = 0; i < text_.length(); ++i) {
        const auto c = static_cast<unsigned char>(text_.charAt(i));
        if (c == '\n') {
            // Overhang is how far a cell reaches past its glyph's advance: cell 9, bearing 2 and
            // advance 10 give 1. It counts only for the last glyph of a line, because inside the
            // line the pen rule already places the next glyph.
            if (overhang > 0) w += overhang;
            widest = std::max(widest, w);
            ++lines;
            w = 0;
            overhang = 0;
        } else if (c >= kFirstCode) {
            const Glyph g = table.glyph(c);
            w = advancePen(w, g);
            overhang = c == ' ' ? 0 : g.overhang();
        }
    }
    if (overhang > 0) w += overhang - kerning_;
    width_ = toCoordinate(std::max(widest, w));
    // Leading lies between lines only: 3 lines of 12 with leading 2 make 40. A trailing line break
    // counts as one more, empty line.
    height_ = toCoordinate(lines * lineHeight + (lines - 1) * leading_);
}

int64_t NewFontSprite::measureLine(const GlyphTable& table, int start) const {
    if (!table.valid() || text_.isEmpty()) return 0;
    int64_t w = 0;
    int64_t overhang = 0;
    for (int i = std::max(start, 0); i < text_.length(); ++i) {
        const auto c = static_cast<unsigned char>(text_.charAt(i));
        if (c == '\n') break;
        if (c < kFirstCode) continue;
        const Glyph g = table.glyph(c);
        w = advancePen(w, g);
        overhang = c == ' ' ? 0 : g.overhang();
    }
    if (overhang > 0) w += overhang - kerning_;
    return w;
}

int NewFontSprite::measureLine(int start) {
    return toCoordinate(measureLine(GlyphTable(metrics_), start));
}

// Any alignment other than 1 and 2 is treated as left.
int64_t NewFontSprite::blockLeft(int64_t width) const {
    if (alignment_ == 1) return x_ - width / 2;
    if (alignment_ == 2) return x_ - width;
    return x_;
}

util::RectangleNM& NewFontSprite::getBounding() {
    if (!textSet_) {
        const lang::String named = lang::String::getResourceString(getName());
        setText(named.c_str());
        if (wrapWidth_ > 0) wrapToWidth(wrapWidth_);
    }
    int64_t bw = int64_t{width_} + 2;
    if (alignment_ == 1 && kerning_ < 0) bw += 2 * -int64_t{kerning_};
    // The left edge is computed from bw alone, so the caret widens the box to the right only.
    // Centred on x 100 with width 40 and kerning -3, bw is 48 and left is 76; a caret of 8 makes
    // the box 56 wide.
    int64_t wide = bw;
    if (editing_) wide += caretWidth_;
    bounding_ = util::RectangleNM(toCoordinate(blockLeft(bw)), y_, toCoordinate(wide), height_);
    return bounding_;
}

// Breaks greedily. A line's width is tested at the end of each word; if it is too wide, the last
// space before that word becomes the break and scanning resumes just after it. With glyphs 10 wide
// and a limit of 45, "aa bb cc" reaches 50 after "bb", breaks before it, then reaches 50 again
// after "cc" and becomes three lines. Bytes are replaced, never inserted, so length stays valid.
void NewFontSprite::wrapToWidth(int limit) {
    if (width_ < limit) return;
    addToBounding();
    const GlyphTable table(metrics_);
    if (!table.valid()) return;
    const int length = text_.length();
    int64_t w = 0;
    int breakAt = 0;  // just after the last space of the line; 0 for none
    // The glyph before, when it is one that can overhang.
    int64_t overhang = 0;
    int i = 0;
    while (i < length) {
        const auto c = static_cast<unsigned char>(text_.charAt(i));
        if (c == ' ' || c == '\n') {
            if (overhang > 0) w += overhang - kerning_;
            overhang = 0;
            // With breakAt at 0 the line has no space to give up, so an overlong word stays whole.
            // Each restart uses up one space, which is why the loop ends.
            if (w > limit && breakAt > 0) {
                text_.setCharAt(breakAt - 1, '\n');
                w = 0;
                i = breakAt;
                breakAt = 0;
            } else if (c == ' ') {
                w += table.glyph(' ').advance - kerning_;
                breakAt = ++i;
            } else {
                w = -int64_t{kerning_};
                breakAt = 0;
                ++i;
            }
        } else {
            if (c >= kFirstCode) {
                const Glyph g = table.glyph(c);
                w = advancePen(w, g);
                overhang = g.overhang();
            }
            ++i;
        }
    }
    // The last word has no space or break after it to trigger the test in the loop.
    if (w > limit && breakAt > 0) text_.setCharAt(breakAt - 1, '\n');
    calculateSize();
    addToBounding();
}

void NewFontSprite::truncateToWidth(int limit) {
    if (width_ <= limit) return;
    addToBounding();
    if (!GlyphTable(metrics_).valid()) return;
    text_.append(static_cast<char>(kEllipsis));
    calculateSize();
    // Each round drops the ellipsis and the byte before it, then puts the ellipsis back, so the
    // text shrinks by one byte. The length test keeps the argument of truncate from going negative
    // and leaves at least the ellipsis, even if that is too wide.
    while (width_ > limit && text_.length() > 1) {
        text_.truncate(text_.length() - 2);
        text_.append(static_cast<char>(kEllipsis));
        calculateSize();
    }
    addToBounding();
}

bool NewFontSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (editing_ && frame % kBlinkFrames == 0) {
        addToBounding();
        blink_ = !blink_;
        addToBounding();
    }
    return Sprite::nextFrame(frame, changed, region);
}

// blink_ is not carried over, so a copy made while editing starts with its caret hidden.
Sprite* NewFontSprite::copy() {
    auto* s = new NewFontSprite;
    Sprite::copy(*s);
    lang::assignRef(s->metrics_, metrics_);
    s->text_ = text_;
    s->alignment_ = alignment_;
    s->editing_ = editing_;
    s->caretWidth_ = caretWidth_;
    s->kerning_ = kerning_;
    s->leading_ = leading_;
    s->wrapWidth_ = wrapWidth_;
    s->textSet_ = textSet_;
    return s;
}

void NewFontSprite::drawSprite(window::Graphics& g) {
    drawSprite(g, text_);
}

// A centred line is inset by half the spare width: a line of 30 in a block of 40 starts 5 in.
int64_t NewFontSprite::lineStart(const GlyphTable& table, int64_t left, int start) const {
    if (alignment_ == 1) return left + (width_ - measureLine(table, start)) / 2;
    if (alignment_ == 2) return x_ - measureLine(table, start);
    return left;
}

// Draws the whole atlas, shifted so that the wanted cell lands on x and top, through a clip of the
// cell's size. With atlasX 64 and x 100 the atlas goes to 36. The clip is set on a Graphics made
// for this glyph, so g keeps its own.
void NewFontSprite::drawGlyph(window::Graphics& g, const Glyph& glyph, int64_t x, int64_t top) {
    if (!image_) return;
    lang::Ref<window::Graphics> cell = lang::Ref<window::Graphics>::adopt(g.create());
    cell->clipRect(toCoordinate(x), toCoordinate(top), glyph.cellWidth, glyph.cellHeight);
    cell->drawImage(*image_, toCoordinate(x - glyph.atlasX), toCoordinate(top - glyph.atlasY));
    cell->dispose();
}

void NewFontSprite::drawSprite(window::Graphics& g, lang::String& s) {
    const GlyphTable table(metrics_);
    if (!drawnVisible_ || !table.valid()) return;
    const int64_t left = blockLeft(width_);
    int64_t pen = lineStart(table, left, 0);
    int64_t top = y_;
    const int64_t lineHeight = table.lineHeight();
    window::FancyHelper* helper = fancy_ ? g.getFancyHelper() : nullptr;
    // The parameters stay set on the helper until resetParameters at the end, so a return added
    // between the two would leave them in force.
    if (helper) {
        if (image_) image_->setHasAlpha(true);
        helper->setParameters(*fancy_);
    }
    if (!s.isEmpty() && width_ > 0) {
        const int length = text_.length();
        for (int i = 0; i < length; ++i) {
            const auto c = static_cast<unsigned char>(text_.charAt(i));
            if (c == '\n') {
                top += lineHeight + leading_;
                // After a trailing line break there is no line to measure, and the pen, and with
                // it the caret, goes to the block's left edge.
                pen = i == length - 1 ? left : lineStart(table, left, i + 1);
            } else if (c >= kFirstCode) {
                const Glyph m = table.glyph(c);
                // At the block's left edge the bearing is dropped, so the glyph's cell starts
                // exactly on the edge.
                const int64_t gx = pen == left ? left : pen + m.bearing;
                if (c != ' ') drawGlyph(g, m, gx, top);
                pen = gx + m.advance - m.bearing - kerning_;
            }
        }
    }
    // The pen and top left by the loop place the caret after the last glyph, or at the line start
    // for an empty text.
    if (editing_ && blink_) {
        const Glyph caret = table.glyph(kCaret);
        drawGlyph(g, caret, pen + caret.bearing - kerning_, top);
    }
    if (helper) helper->resetParameters();
}

}  // namespace sprite
