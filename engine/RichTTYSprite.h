#pragma once
// A small text terminal: rows of character cells in four faces of "Verdana" with a colour per cell,
// fed with text that carries backquote markup, wrapping words at the sprite's width, optionally
// keeping up to 251 lines of history. The view always shows the rows the cursor writes to.
//
// Markup: `l line break, `r carriage return, `b / `/b bold on / off, `i / `/i italic on / off,
// `cRGB a colour of three hex digits, `CRRGGBB one of six (the top four bits of each byte count),
// `n the default colour and face, `` a backquote; any other code is dropped.
//
// Cell: bits 0-7 the character, bit 16 bold, bit 17 italic, bits 18-21 blue, 22-25 green, 26-29 red
// (four bits each, drawn as n * 16). A cell of 0 ends a row's content.

#include "corelib/util/Hashtable.h"
#include "corelib/util/Vector.h"
#include "engine/Sprite.h"
#include "toolkit/Color.h"

namespace window {
class Font;
class FontMetrics;
}  // namespace window

namespace sprite {

class RichTTYSprite : public Sprite {
    QW_DECLARE_CLASS(RichTTYSprite)

public:
    static constexpr int kBold = 1 << 16;
    static constexpr int kItalic = 1 << 17;
    static constexpr int kColumns = 1024;
    // With history, lines are dropped only once there are more than this.
    static constexpr int kHistoryLines = 250;
    // Point sizes are kept within this.
    static constexpr int kLargestFontSize = 256;
    static constexpr int kLargestText = 1 << 20;
    // Visible rows are kept within this (a row holds kColumns cells).
    static constexpr int kMaxRows = 1024;

    // Empty: no fonts and no rows until create or setSize.
    RichTTYSprite() = default;
    RichTTYSprite(int width, int height, int fontSize, const window::Color* text, const window::Color* back,
                  bool history);
    ~RichTTYSprite() override;

    // Numbers: x, y, width, height, font size, text colour 0xRRGGBB, [background 0xRRGGBB]; always with
    // history. False after placing the sprite when there are fewer than six numbers.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    void drawSprite(window::Graphics& g) override;

    // The largest size up to fontSize whose line (with leading) is at most fontSize high.
    void create(int width, int height, int fontSize, const window::Color* text, const window::Color* back,
                bool history);
    void appendText(const lang::String& text);
    // One character code: 10 line break, 13 carriage return, others below 32 ignored.
    void out(int ch);
    // Empties the grid; colours, faces and the wrapped state stay.
    void clearText();
    void setSize(int width, int height);
    // A "+name" container item or a file; a missing or unreadable one adds nothing. At most
    // kLargestText bytes are read.
    void readFromFile(const lang::String& name);
    // A copy of the colour, or none for null.
    void setBackgroundColor(const window::Color* colour);
    // The opaque colour of the cell's colour bits.
    window::Color getColor(int cell);
    // A row of blank cells, owned by the caller.
    lang::IntArray* newBlankLine();
    // The grid row seen by the cursor (0 at the top of the visible grid), or null outside the grid.
    lang::IntArray* getLine(int row);
    // 0 outside the row.
    int getInt(int column, int row);
    // Ignored outside the row.
    void setInt(int column, int row, int cell);
    // Shrinks the row to its content and one blank cell when that saves more than ten cells.
    void endLine(int row);

    int getRows() const { return rows_; }
    int getLineCount() const { return lines_.size(); }
    int getScrollPosition() const { return scroll_; }
    int getCursorColumn() const { return cursorColumn_; }
    int getCursorRow() const { return cursorRow_; }
    int getLineHeight() const { return lineHeight_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "RichTTYSprite") || Sprite::typeof(name);
    }
    const char* classname() const override { return "RichTTYSprite"; }

private:
    void releaseFonts();
    // Rows from the sprite's height and the line height: 1 without a line height, at most kMaxRows.
    void fitRows(int height);
    // Starts a new row below the cursor, scrolling when the cursor is on the last row.
    void lineFeed();
    // Moves the part of a word written before an automatic wrap down to the cursor.
    void moveWrappedWord();
    window::Font* fontOf(int cell) const;
    bool created() const { return rows_ > 0 && lines_.size() >= rows_; }

    window::Font* fonts_[4] = {};
    window::FontMetrics* metrics_ = nullptr;
    window::Color* background_ = nullptr;
    lang::String lineText_;
    int lineHeight_ = 0;
    int rows_ = 0;
    int columns_ = kColumns;
    int cursorColumn_ = 0;
    int cursorRow_ = 0;
    int baselineOffset_ = 0;
    int wrapWidth_ = 0;
    int defaultColour_ = 0;
    int defaultStyle_ = 0;
    int blankCell_ = 0;
    int currentColour_ = 0;
    int currentStyle_ = 0;
    bool wrapped_ = false;
    bool history_ = false;
    util::Vector lines_;
    int scroll_ = 0;
    util::Hashtable colourCache_;
};

}  // namespace sprite
