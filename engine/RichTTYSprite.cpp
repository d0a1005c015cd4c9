/*
 * Turns text with markup into rows of packed cells and paints them. appendText strips the codes
 * into the current colour and face and hands each character to out, which writes the cell, wraps
 * and feeds lines. The cursor counts rows from the top of the visible grid, while lines_ may also
 * hold history above it; getLine translates between the two. create makes the fonts, metrics and
 * rows that writing and drawing rely on, and discards earlier text.
 */
#include "engine/RichTTYSprite.h"

#include <algorithm>
#include <vector>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/FileInputStream.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/Integer.h"
#include "corelib/platform/Platform.h"
#include "toolkit/Font.h"
#include "toolkit/Graphics.h"

namespace sprite {

QW_DEFINE_CLASS(RichTTYSprite)

namespace {

constexpr const char* kFamily = "Verdana";
constexpr int kColourBits = 0x3FFC0000;
constexpr int kStyleBits = RichTTYSprite::kBold | RichTTYSprite::kItalic;
constexpr int kRedShift = 26;
constexpr int kGreenShift = 22;
constexpr int kBlueShift = 18;
constexpr int kFirstRead = 2048;

// Anything that is not a hex digit counts as 0, so a malformed colour code still gives a colour.
int hexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Each component is cut to its low four bits, so callers may pass values with higher bits still
// set.
int cellColour(int red, int green, int blue) {
    return (red & 0xF) << kRedShift | (green & 0xF) << kGreenShift | (blue & 0xF) << kBlueShift;
}

}  // namespace

RichTTYSprite::RichTTYSprite(int width, int height, int fontSize, const window::Color* text,
                             const window::Color* back, bool history) {
    create(width, height, fontSize, text, back, history);
}

RichTTYSprite::~RichTTYSprite() {
    releaseFonts();
    delete background_;
}

void RichTTYSprite::releaseFonts() {
    lang::releaseAndClear(metrics_);
    for (window::Font*& font : fonts_) lang::releaseAndClear(font);
}

bool RichTTYSprite::init(window::ImageArray&, lang::IntArray& ints) {
    if (ints.length >= 2) setPosition(recordCoordinate(ints, 0, 0), recordCoordinate(ints, 1, 0));
    if (ints.length < 6) return false;
    const window::Color text(ints[5]);
    const window::Color back(ints.length >= 7 ? ints[6] : 0);
    create(recordCoordinate(ints, 2, 0), recordCoordinate(ints, 3, 0), ints[4], &text,
           ints.length >= 7 ? &back : nullptr, true);
    return true;
}

void RichTTYSprite::create(int width, int height, int fontSize, const window::Color* text,
                           const window::Color* back, bool history) {
    releaseFonts();
    fontSize = std::clamp(fontSize, 1, kLargestFontSize);
    int size = fontSize;
    // Steps down from the requested size until the line fits. Asked for 12, if size 12 measures 15
    // high, 11 measures 13 and 10 measures 12, it stops at 10. Size 1 is accepted whatever its
    // height, which ends the loop.
    for (;;) {
        if (fonts_[0]) {
            lang::releaseAndClear(metrics_);
            lang::releaseAndClear(fonts_[0]);
            --size;
        }
        fonts_[0] = new window::Font(kFamily, 0, size);
        metrics_ = fonts_[0]->getFontMetrics();
        if (fontSize >= metrics_->getHeight() || size <= 1) break;
    }
    // The index equals the cell's two style bits shifted down by 16, which is how fontOf finds the
    // face.
    for (int style = 1; style < 4; ++style) fonts_[style] = new window::Font(kFamily, style, size);

    width_ = width;
    height_ = height;
    wrapped_ = false;
    setBackgroundColor(back);
    history_ = history;

    defaultStyle_ = 0;
    const uint32_t rgb = text ? text->getValue() : 0;
    // Keeps the top four bits of each byte: 0xFF8040 gives red 15, green 8, blue 4.
    defaultColour_ =
        cellColour(static_cast<int>(rgb >> 20), static_cast<int>(rgb >> 12), static_cast<int>(rgb >> 4));
    // out stores only codes above 31, so a cell it writes is never 0 and 0 can mark the end of a
    // row.
    blankCell_ = 0;

    // Leaves two pixels free on each side; drawSprite starts its pen at x_ + 2.
    wrapWidth_ = width - 4;
    baselineOffset_ = metrics_->getAscent() + 2;
    lineHeight_ = metrics_->getAscent() + metrics_->getDescent();
    // Must precede clearText, which builds as many lines as rows_ says.
    fitRows(height);
    clearText();
    currentColour_ = defaultColour_;
    currentStyle_ = defaultStyle_;
}

void RichTTYSprite::fitRows(int height) {
    rows_ = lineHeight_ > 0 ? std::clamp((height - 4) / lineHeight_, 1, kMaxRows) : 1;
    columns_ = kColumns;
}

void RichTTYSprite::setBackgroundColor(const window::Color* colour) {
    delete background_;
    background_ = colour ? new window::Color(*colour) : nullptr;
    addToBounding();
}

lang::IntArray* RichTTYSprite::newBlankLine() {
    auto* line = new lang::IntArray(columns_);
    for (int i = 0; i < line->length; ++i) (*line)[i] = blankCell_;
    return line;
}

void RichTTYSprite::clearText() {
    addToBounding();
    lineText_ = lang::String();
    lines_.removeAllElements();
    for (int r = 0; r < rows_; ++r) {
        lang::Ref<lang::IntArray> line = lang::Ref<lang::IntArray>::adopt(newBlankLine());
        lines_.addElement(line.get());
    }
    scroll_ = 0;
    cursorColumn_ = 0;
    cursorRow_ = 0;
    appendText(lang::String());
}

// The grid is rebuilt empty, so text and history are lost. The area is marked before and after the
// change to cover both the old and the new size.
void RichTTYSprite::setSize(int width, int height) {
    addToBounding();
    wrapWidth_ = width - 4;
    width_ = width;
    height_ = height;
    fitRows(height);
    clearText();
    addToBounding();
}

lang::IntArray* RichTTYSprite::getLine(int row) {
    // The visible grid is the tail of lines_: with 251 lines and 10 rows, row 0 is index 241 and
    // row 9 is index 250.
    const int index = row + lines_.size() - rows_;
    if (row < 0 || row >= rows_ || index < 0 || index >= lines_.size()) return nullptr;
    return static_cast<lang::IntArray*>(lines_.elementAt(index));
}

int RichTTYSprite::getInt(int column, int row) {
    lang::IntArray* line = getLine(row);
    // Tests the line's own length, not columns_, because endLine may have shortened it.
    return line && column >= 0 && column < line->length ? (*line)[column] : blankCell_;
}

void RichTTYSprite::setInt(int column, int row, int cell) {
    lang::IntArray* line = getLine(row);
    if (line && column >= 0 && column < line->length) (*line)[column] = cell;
}

void RichTTYSprite::endLine(int row) {
    lang::IntArray* line = getLine(row);
    if (!line) return;
    int i = 0;
    while (i < line->length && (*line)[i] != blankCell_) ++i;
    // In a row of 1024 cells, 20 characters shrink it to 21 cells; with 1014 or more it keeps its
    // length.
    if (i < line->length - 10) line->setSize(i + 1);
}

window::Color RichTTYSprite::getColor(int cell) {
    // Only twelve bits survive the mask, so the cache can hold at most 4096 colours whatever text
    // arrives.
    const int bits = cell & kColourBits;
    lang::Integer key(bits);
    if (auto* cached = static_cast<window::Color*>(colourCache_.get(&key))) return *cached;
    lang::Ref<lang::Integer> storedKey = lang::Ref<lang::Integer>::adopt(new lang::Integer(bits));
    lang::Ref<window::Color> colour = lang::Ref<window::Color>::adopt(new window::Color(
        (bits >> kRedShift & 0xF) * 16, (bits >> kGreenShift & 0xF) * 16, (bits >> kBlueShift & 0xF) * 16));
    colourCache_.put(storedKey.get(), colour.get());
    return *colour;
}

// Expects the cursor on the fresh row after a wrap. If "one two thr" wrapped at the r, "thr" is
// moved down before the next character is written, each cell keeping its colour and face. Without
// a space past column 0 above, the word stays split.
void RichTTYSprite::moveWrappedWord() {
    lang::IntArray* above = getLine(cursorRow_ - 1);
    if (!above) return;
    int space = -1;
    for (int k = above->length - 1; k >= 1; --k) {
        if (((*above)[k] & 0xFF) == ' ') {
            space = k;
            break;
        }
    }
    if (space < 0) return;
    for (int k = space + 1; k < above->length && (*above)[k] != blankCell_; ++k) {
        setInt(cursorColumn_, cursorRow_, (*above)[k]);
        ++cursorColumn_;
        // Keeps the measured text equal to the new row, so that the next width check counts the
        // moved letters.
        lineText_.append(static_cast<char>((*above)[k] & 0xFF));
        (*above)[k] = blankCell_;
    }
    endLine(cursorRow_ - 1);
}

void RichTTYSprite::lineFeed() {
    endLine(cursorRow_);
    lineText_ = lang::String();
    cursorColumn_ = 0;
    if (++cursorRow_ < rows_) return;
    // The cursor stays on the last row; adding a line below shifts every grid row one line further
    // down lines_.
    cursorRow_ = rows_ - 1;
    // Without history one line leaves for each that enters. With it, lines_ grows until it holds
    // 251, or rows_ if that is more, and then stays level.
    if (!history_ || lines_.size() > kHistoryLines) {
        lines_.removeElementAt(0);
        if (scroll_ > 0) --scroll_;
    }
    lang::Ref<lang::IntArray> line = lang::Ref<lang::IntArray>::adopt(newBlankLine());
    lines_.addElement(line.get());
    // The view follows the cursor; the kept history lies above it.
    scroll_ = lines_.size() - rows_;
}

void RichTTYSprite::out(int ch) {
    if (!created()) return;
    ch &= 0xFF;
    // The character that overflowed already stands on the row above, so its word must move even
    // when a space or line break follows.
    if (wrapped_ && (ch > 31 || ch == '\r' || ch == '\n') && cursorRow_ > 0) moveWrappedWord();
    // Cleared before the calls to out below, so that they do not try to move a word themselves.
    wrapped_ = false;
    if (ch == '\n') {
        lineFeed();
    } else if (ch == '\r') {
        lineText_ = lang::String();
        cursorColumn_ = 0;
    } else if (ch > 31) {
        lineText_.append(static_cast<char>(ch));
        setInt(cursorColumn_, cursorRow_, currentColour_ | currentStyle_ | ch);
        ++cursorColumn_;
        const bool full = cursorColumn_ >= columns_;
        // Spaces may run past the width without wrapping. The width is measured in the plain face,
        // whatever face the cells use.
        if (full || (ch != ' ' && metrics_ && metrics_->stringWidth(lineText_) > wrapWidth_)) {
            out('\r');
            out('\n');
            wrapped_ = true;
        }
    }
}

void RichTTYSprite::appendText(const lang::String& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
    const int length = text.length();
    for (int i = 0; i < length; ++i) {
        if (bytes[i] != '`') {
            out(bytes[i]);
            continue;
        }
        // A backquote, or a backquote and slash, at the very end of the text is dropped.
        if (++i >= length) break;
        const bool off = bytes[i] == '/';
        if (off && ++i >= length) break;
        switch (bytes[i]) {
            case 'l':
                out('\n');
                break;
            case 'r':
                out('\r');
                break;
            case 'b':
                currentStyle_ = off ? currentStyle_ & ~kBold : currentStyle_ | kBold;
                break;
            case 'i':
                currentStyle_ = off ? currentStyle_ & ~kItalic : currentStyle_ | kItalic;
                break;
            case 'c':
                // A colour code cut off by the end of the text ends the parse; its remaining
                // digits are not printed.
                if (i + 3 >= length) {
                    i = length;
                    break;
                }
                currentColour_ =
                    cellColour(hexDigit(bytes[i + 1]), hexDigit(bytes[i + 2]), hexDigit(bytes[i + 3]));
                i += 3;
                break;
            case 'C':
                if (i + 6 >= length) {
                    i = length;
                    break;
                }
                // Takes the first digit of each pair: `CFF8040 gives the same colour as `cF84.
                currentColour_ =
                    cellColour(hexDigit(bytes[i + 1]), hexDigit(bytes[i + 3]), hexDigit(bytes[i + 5]));
                i += 6;
                break;
            case 'n':
                currentColour_ = defaultColour_;
                currentStyle_ = defaultStyle_;
                break;
            case '`':
                out('`');
                break;
            default:
                break;
        }
    }
    // A wrap still pending would leave the overflowing word on the row above until more text came;
    // the space forces the move now.
    if (wrapped_) out(' ');
    addToBounding();
}

void RichTTYSprite::readFromFile(const lang::String& name) {
    try {
        lang::Ref<io::InputStream> in;
        if (name.startsWith("+")) {
            in = lang::Ref<io::InputStream>::adopt(new io::ByteArrayInputStream(name));
        } else if (platform_independent::FileExists(name.c_str())) {
            in = lang::Ref<io::InputStream>::adopt(new io::FileInputStream(name));
        } else {
            return;
        }
        std::vector<unsigned char> buffer(kFirstRead);
        size_t filled = 0;
        for (;;) {
            const int room =
                static_cast<int>(std::min<size_t>(buffer.size() - filled, kLargestText - filled));
            if (room < 1) break;
            const int got = in->read(buffer.data(), static_cast<int>(filled), room);
            if (got < 1) break;
            filled += static_cast<size_t>(got);
            if (buffer.size() < kLargestText)
                buffer.resize(std::min<size_t>(buffer.size() * 2, kLargestText));
        }
        in->close();
        // Reached only after the whole read succeeded; an exception part way adds none of the
        // text.
        appendText(lang::String(reinterpret_cast<const char*>(buffer.data()), 0, static_cast<int>(filled)));
    } catch (lang::Exception* e) {
        e->release();
    }
}

window::Font* RichTTYSprite::fontOf(int cell) const {
    return fonts_[(cell & kStyleBits) >> 16];
}

void RichTTYSprite::drawSprite(window::Graphics& g) {
    if (!drawnVisible_) return;
    if (background_) {
        g.setColor(*background_);
        g.fillRect(x_, y_, width_, height_);
    }
    if (!fonts_[0]) return;
    unsigned char run[kColumns];
    for (int r = 0; r < rows_; ++r) {
        // Starts at scroll_, so the history above the view is not painted.
        const int index = r + scroll_;
        if (index < 0 || index >= lines_.size()) break;
        const auto& line = *static_cast<lang::IntArray*>(lines_.elementAt(index));
        const int baseline = y_ + r * lineHeight_ + baselineOffset_ + 2;
        int pen = x_ + 2;
        int length = 0;
        int runBits = 0;
        lang::Ref<window::FontMetrics> metrics;
        // Draws the collected characters and moves the pen by their width. It must run before
        // metrics changes, since the width belongs to the face the run was drawn in.
        const auto drawRun = [&] {
            if (length == 0) return;
            g.drawBytes(run, 0, length, pen, baseline);
            pen += metrics->bytesWidth(run, 0, length);
            length = 0;
        };
        for (int k = 0; k < line.length && line[k] != blankCell_; ++k) {
            const int cell = line[k];
            // Colour and face together decide a run: "ab" plain followed by "cd" bold is drawn in
            // two calls.
            const int bits = cell & ~0xFF;
            // The first run of a row takes its own colour and face, as every later one does.
            if (k == 0 || bits != runBits) {
                drawRun();
                runBits = bits;
                g.setColor(getColor(cell));
                window::Font* font = fontOf(cell);
                g.setFont(font);
                metrics = lang::Ref<window::FontMetrics>::adopt(font->getFontMetrics());
            }
            if (length < kColumns) run[length++] = static_cast<unsigned char>(cell & 0xFF);
        }
        // The loop draws a run only when the next one begins, so the last is still waiting here.
        drawRun();
    }
}

}  // namespace sprite
