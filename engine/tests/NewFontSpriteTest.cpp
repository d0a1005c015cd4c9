/*
 * Holds the sprite that draws text from a bitmap font to the measurements and pixels of the tool
 * that made the font. One font is rendered in memory, turned into an atlas and a metrics image,
 * and given to sprites through records like those that set them up in the game. Widths are
 * compared with the tool's own line measure, so no pixel width of a real font is written down
 * here. Other tests use small handmade metrics tables, where the widths can be counted by hand or
 * the values are extreme.
 */
#include "engine/NewFontSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tests/SpriteFixtures.h"
#include "engine/tests/TextFixtures.h"
#include "tools/fontatlas/BitmapFont.h"

using fixtures::Record;
using fixtures::Stepper;
using lang::Ref;
using sprite::NewFontSprite;
using util::RectangleNM;

namespace {

// A font of the tool, with the effects the game's fonts have, so that glyphs have negative bearings
// and overhangs.
const fontatlas::BitmapFont& toolFont() {
    // Rendered on first use and then shared: the reference stays good for the whole run, and
    // expected widths and sprites come from the same glyphs.
    static const fontatlas::BitmapFont font = [] {
        artkit::TextStyle style;
        style.size = 16;
        style.outline = 1;
        style.shadowDx = 1;
        style.shadowDy = 1;
        style.shadowBlur = 1;
        style.shadowColour = artkit::Colour{0, 0, 0, 0.5};
        return fontatlas::renderFont(style);
    }();
    return font;
}

// The atlas and metrics images as the game loads them: PNG files written by the tool.
struct FontImages {
    Ref<window::Image> atlas = fixtures::decodedPng(toolFont().atlas);
    Ref<window::Image> metrics = fixtures::decodedPng(fontatlas::encodeMetrics(toolFont().glyphs));
};

// Decoded once for all sprites, which lets a test compare a sprite's image with the atlas by
// pointer.
const FontImages& fontImages() {
    static const FontImages images;
    return images;
}

// The numbers are, in order: x, y, alignment, colour balance, leading, wrap width, kerning. The
// first two are required; the rest may be left off from the end.
Ref<NewFontSprite> fontSprite(std::initializer_list<int> numbers) {
    Ref<NewFontSprite> s = Ref<NewFontSprite>::adopt(new NewFontSprite);
    Record record({fontImages().atlas.get(), fontImages().metrics.get()}, numbers);
    EXPECT_TRUE(s->init(record.images, record.ints));
    return s;
}

// Alignment 0 puts x at the left edge of the text, 1 at its centre and 2 at its right edge.
Ref<NewFontSprite> textSprite(const std::string& text, int alignment = 0, int x = 0, int y = 0) {
    Ref<NewFontSprite> s = fontSprite({x, y, alignment});
    s->setText(text.c_str());
    return s;
}

int toolWidth(const std::string& line) {
    return fontatlas::measureLine(toolFont(), line);
}

// The cast matters where char is signed: a code such as 0x85 would otherwise become a negative
// index.
const fontatlas::GlyphMetrics& glyph(char c) {
    return toolFont().glyph(static_cast<unsigned char>(c));
}

std::string textOf(const NewFontSprite& s) {
    return s.getText().c_str();
}

// The sprite drawn alone onto a transparent image.
Ref<window::Image> drawnAlone(NewFontSprite& s, int width, int height) {
    Ref<window::Image> target = Ref<window::Image>::adopt(new window::Image(width, height, 1));
    // Pixels without ink keep alpha 0, so callers can find the ink by its alpha alone. The sprite
    // draws at its own x and y, which therefore have to lie within the target.
    target->setHasAlpha(true);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    s.drawSprite(*g);
    g->dispose();
    return target;
}

std::vector<uint32_t> pixels(window::Image& image) {
    const uint32_t* p = image.getImageBuffer();
    // Copied out, so the result may outlive a temporary image. The size is widened before the
    // multiplication, and rows are taken to follow each other without padding.
    return std::vector<uint32_t>(p, p + static_cast<size_t>(image.getWidth()) * image.getHeight());
}

// A metrics image of the given glyphs, code 32 first.
Ref<window::Image> metricsImage(const std::vector<std::array<int, 6>>& glyphs) {
    Ref<window::Image> image =
        Ref<window::Image>::adopt(new window::Image(6, static_cast<int>(glyphs.size()), 1));
    uint32_t* p = image->getImageBuffer();
    for (size_t i = 0; i < glyphs.size(); ++i) {
        // Six values a row, one row a glyph. Negative values keep their bits through the cast, so
        // INT_MIN can be put into a table as well.
        for (size_t k = 0; k < 6; ++k) p[i * 6 + k] = static_cast<uint32_t>(glyphs[i][k]);
    }
    return image;
}

}  // namespace

TEST(NewFontSprite, MeasuresLinesAsTheFontToolLaysThemOut) {
    const int lineHeight = toolFont().lineHeight;
    for (const std::string& text :
         std::vector<std::string>{"Hello, World", "jig", "A", "Tumbelo IV", "fly ", "x\x85"}) {
        SCOPED_TRACE(text);
        Ref<NewFontSprite> s = textSprite(text);
        EXPECT_EQ(s->getWidth(), toolWidth(text));
        EXPECT_EQ(s->getHeight(), lineHeight);
        // The argument is the byte offset at which a line starts, not a line number.
        EXPECT_EQ(s->measureLine(0), toolWidth(text));
    }
    // Control bytes other than the line break take no room.
    EXPECT_EQ(textSprite("Hel\x01lo\t")->getWidth(), toolWidth("Hello"));
    // An empty text is one line high and has no width.
    Ref<NewFontSprite> empty = textSprite("");
    // The height comes from the line count, which is 1 even without a character.
    EXPECT_EQ(empty->getWidth(), 0);
    EXPECT_EQ(empty->getHeight(), lineHeight);
}

TEST(NewFontSprite, BlocksOfLinesAreAsWideAsTheWidestAndAddTheLeading) {
    const int lineHeight = toolFont().lineHeight;
    Ref<NewFontSprite> s = textSprite("Hi\nWide line\nmid");
    EXPECT_EQ(s->getWidth(), toolWidth("Wide line"));
    EXPECT_EQ(s->getHeight(), 3 * lineHeight);
    EXPECT_EQ(s->measureLine(3), toolWidth("Wide line"));
    // Offset 13 lies just after the second break: "Hi" and its break take 3 bytes, "Wide line" and
    // its break 10.
    EXPECT_EQ(s->measureLine(13), toolWidth("mid"));
    // Leading counts between lines only: three lines have two gaps, so -5 takes off 10 and 4 adds
    // 8.
    s->setLeading(-5);
    EXPECT_EQ(s->getHeight(), 3 * lineHeight - 10);
    s->setLeading(4);
    EXPECT_EQ(s->getHeight(), 3 * lineHeight + 8);
}

TEST(NewFontSprite, KerningTakesPixelsOffEveryGlyph) {
    // Two glyphs are spread by 2 each; a last glyph that overhangs (the shadow makes every letter of
    // this font overhang, the space never does) spreads its overhang as well.
    ASSERT_GT(fontatlas::overhang(glyph('n')), 0);
    struct Case {
        std::string text;
        int kerning;
        int widening;
    };
    // The kerning is subtracted, so a negative one widens. "nn" at -2 gains 2 * 2 for its glyphs
    // and 2 for the overhang of the last one, 6 in all; "n " ends in a space and gains only 4.
    for (const Case& c : std::vector<Case>{{"n ", -2, 4}, {"n ", 1, -2}, {"nn", -2, 6}, {"nn", -1, 3}}) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.kerning));
        Ref<NewFontSprite> s = textSprite(c.text);
        const int width = s->getWidth();
        s->setKerning(c.kerning);
        EXPECT_EQ(s->getWidth() - width, c.widening);
    }
}

TEST(NewFontSprite, DrawsEachGlyphFromItsCellAsTheFontToolDoes) {
    const std::string text = "Quiet, Tumbelo!";
    const artkit::Raster line = fontatlas::renderLine(toolFont(), text);
    Ref<NewFontSprite> s = textSprite(text);
    // The pixel comparison walks both images by one index, so a different width would shift every
    // row after the first.
    ASSERT_EQ(s->getWidth(), line.width);
    // Both over one opaque background: the tool's line composed by cairo, the sprite's glyphs one by one
    // by the blitter, whose rounding differs by a few steps where cells overlap.
    Ref<window::Image> background = fixtures::solid(line.width, line.height, 0xFF608090u);
    // Both pictures start from clones of one background, so a difference between them can only
    // come from the drawing.
    Ref<window::Image> expected = Ref<window::Image>::adopt(background->clone());
    {
        Ref<window::Image> picture = fixtures::decodedPng(line);
        Ref<window::Graphics> g = Ref<window::Graphics>::adopt(expected->getGraphics());
        g->drawImage(*picture, 0, 0);
        g->dispose();
    }
    Ref<window::Image> drawn = Ref<window::Image>::adopt(background->clone());
    {
        Ref<window::Graphics> g = Ref<window::Graphics>::adopt(drawn->getGraphics());
        s->drawSprite(*g);
        g->dispose();
    }
    const std::vector<uint32_t> want = pixels(*expected);
    const std::vector<uint32_t> got = pixels(*drawn);
    int far = 0;
    int inked = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        // Counts the pixels that the tool's line changed. Without a minimum of these, two blank
        // pictures would pass as equal.
        inked += want[i] != 0xFF608090u;
        for (int shift = 0; shift < 24; shift += 8) {
            // Blue, green and red are compared one by one, without alpha. The casts to int come
            // before the subtraction, as unsigned values would wrap when the drawn one is larger.
            far += std::abs(int((want[i] >> shift) & 0xFF) - int((got[i] >> shift) & 0xFF)) > 6;
        }
    }
    EXPECT_GT(inked, int(want.size()) / 5);
    EXPECT_EQ(far, 0);
}

TEST(NewFontSprite, AlignedLinesDrawWhereTheirEdgeIs) {
    const std::string text = "Centre";
    const int width = toolWidth(text);
    const int height = toolFont().lineHeight;
    // All three sprites have their left edge at 200 - width, so the pixels must match exactly
    // although each is anchored differently.
    Ref<NewFontSprite> left = textSprite(text, 0, 200 - width, 0);
    const std::vector<uint32_t> reference = pixels(*drawnAlone(*left, 300, height));
    EXPECT_EQ(pixels(*drawnAlone(*textSprite(text, 2, 200, 0), 300, height)), reference);
    // The anchor adds width / 2 rounded down, just what centring takes off again. For a width of
    // 51 it is 149 + 25 = 174, and the edge returns to 149, so odd widths do not slip by a pixel.
    Ref<NewFontSprite> centred = textSprite(text, 1, 200 - width + width / 2, 0);
    EXPECT_EQ(pixels(*drawnAlone(*centred, 300, height)), reference);
}

TEST(NewFontSprite, BoundsFollowTheAlignmentKerningAndCaret) {
    const int width = toolWidth("Bounds");
    const int height = toolFont().lineHeight;
    // While editing, the block grows by the advance of the underscore, the glyph that serves as
    // the caret.
    const int caret = glyph('_').advance;
    struct Case {
        const char* name;
        int alignment;
        int kerning;
        bool editing;
        RectangleNM bounds;
    };
    // Each block is 2 wider than its text, and the alignment shifts the widened block. The caret's
    // room is added on the right only: with right alignment the left edge stays where it was
    // without editing.
    const std::vector<Case> cases = {
        {"left", 0, 0, false, RectangleNM(100, 50, width + 2, height)},
        {"centre", 1, 0, false, RectangleNM(100 - (width + 2) / 2, 50, width + 2, height)},
        {"right", 2, 0, false, RectangleNM(100 - width - 2, 50, width + 2, height)},
        // The kerning changes the width as well: measured again here.
        {"centre spread", 1, -2, false, RectangleNM()},
        {"left editing", 0, 0, true, RectangleNM(100, 50, width + 2 + caret, height)},
        {"right editing", 2, 0, true, RectangleNM(100 - width - 2, 50, width + 2 + caret, height)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<NewFontSprite> s = textSprite("Bounds", c.alignment, 100, 50);
        s->setKerning(c.kerning);
        s->setEditing(c.editing);
        RectangleNM expected = c.bounds;
        if (c.kerning < 0) {
            // A negative kerning adds twice its size on top of the width measured with it: for -2
            // the block is 2 + 4 = 6 wider than the text.
            const int bw = s->getWidth() + 2 + 2 * -c.kerning;
            expected = RectangleNM(100 - bw / 2, 50, bw, height);
        }
        EXPECT_EQ(s->getBounding(), expected);
    }
}

TEST(NewFontSprite, WrapsAtTheLastSpaceBeforeTheWordThatOverflows) {
    const auto between = [](const std::string& fits, const std::string& overflows) {
        // The midpoint is a usable limit only if the first text is the narrower one. Rounding down
        // then still leaves it at least as wide as the first and below the second.
        EXPECT_LT(toolWidth(fits), toolWidth(overflows));
        return (toolWidth(fits) + toolWidth(overflows)) / 2;
    };
    struct Case {
        std::string text;
        int limit;
        std::string wrapped;
    };
    // The limit for "unbreakable" and that for "extraordinarily" are narrower than the word: a
    // word is never split, and a break goes only where a space was. A break already in the text
    // stays, and the line after it is measured afresh.
    const std::vector<Case> cases = {
        {"one two three", between("one two", "one two three"), "one two\nthree"},
        {"one two three", between("three", "one two"), "one\ntwo\nthree"},
        {"extraordinarily in", toolWidth("extraordinarily") - 10, "extraordinarily\nin"},
        {"unbreakable", 10, "unbreakable"},
        {"one two\nthree four five", between("three four", "three four five"), "one two\nthree four\nfive"},
        {"short", toolWidth("short") + 1, "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " to " + std::to_string(c.limit));
        Ref<NewFontSprite> s = textSprite(c.text);
        s->wrapToWidth(c.limit);
        EXPECT_EQ(textOf(*s), c.wrapped);
        // The height must follow the wrapped text at once, with one line more than there are
        // breaks.
        EXPECT_EQ(s->getHeight(),
                  toolFont().lineHeight * (1 + int(std::count(c.wrapped.begin(), c.wrapped.end(), '\n'))));
    }
}

TEST(NewFontSprite, TruncatesWithAnEllipsisToTheWidth) {
    const std::string text = "A rather long description";
    const std::string ellipsis = "\x85";
    // From a limit that just fits, through one pixel too few, down to one that not even the
    // ellipsis can meet.
    for (int limit : {toolWidth(text), toolWidth(text) - 1, 120, 60, 1}) {
        SCOPED_TRACE(limit);
        Ref<NewFontSprite> s = textSprite(text);
        s->truncateToWidth(limit);
        const std::string result = textOf(*s);
        if (limit >= toolWidth(text)) {
            EXPECT_EQ(result, text);
            continue;
        }
        ASSERT_EQ(result.back(), '\x85');
        const std::string kept = result.substr(0, result.size() - 1);
        // What stands before the ellipsis must be an unchanged beginning of the text.
        EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
        // When no character is kept, the ellipsis stands alone even if it is wider than the limit,
        // so the width is not checked.
        if (kept.empty()) continue;
        EXPECT_LE(s->getWidth(), limit);
        // The longest prefix that fits: one byte more would not.
        EXPECT_GT(toolWidth(text.substr(0, kept.size() + 1) + ellipsis), limit);
    }
}

TEST(NewFontSprite, ShowsTheStringItemNamedAfterItOnce) {
    fixtures::StringTable strings({{"introText", "Clear the board before the lines reach the top"}});
    const int limit = 150;
    // 0x80808080 is the neutral balance, 128 in each byte. It is above INT_MAX, and a braced list
    // of int would not accept it without the cast.
    Ref<NewFontSprite> s = fontSprite({10, 20, 0, static_cast<int>(0x80808080u), 0, limit});
    s->setName("introText");
    EXPECT_EQ(textOf(*s), "");
    // Called for its effect: setting the name leaves the text empty, and the string item is
    // fetched and wrapped when the bounds are first asked for.
    s->getBounding();
    const std::string shown = textOf(*s);
    EXPECT_NE(shown.find('\n'), std::string::npos);
    std::string unwrapped = shown;
    // Wrapping puts each break in the place of a space, so turning the breaks back into spaces
    // must give the whole item again.
    std::replace(unwrapped.begin(), unwrapped.end(), '\n', ' ');
    EXPECT_EQ(unwrapped, "Clear the board before the lines reach the top");
    EXPECT_LE(s->getWidth(), limit);
    s->getBounding();
    EXPECT_EQ(textOf(*s), shown) << "fetched and wrapped once";
    s->setText("A later text, set by the game, is not wrapped at all");
    s->getBounding();
    EXPECT_EQ(textOf(*s), "A later text, set by the game, is not wrapped at all");

    Ref<NewFontSprite> unnamed = fontSprite({0, 0});
    unnamed->setName("noSuchString");
    // A name without a string item leaves the text empty: no width, and the 2 pixels that the
    // bounds add.
    EXPECT_EQ(unnamed->getBounding().width, 2);
    EXPECT_EQ(textOf(*unnamed), "");
}

TEST(NewFontSprite, CaretBlinksEveryTwentyFramesWhileEditing) {
    Ref<NewFontSprite> s = textSprite("");
    Stepper settle(*s);
    // Uses up the change that a new sprite reports in its first step, so that later changes come
    // from the caret.
    settle.step();
    std::vector<int> toggles;
    s->setEditing(true);
    Stepper step(*s);
    step.step();  // frame 0 toggles, with the editing change itself
    for (int frame = 1; frame <= 60; ++frame) {
        if (step.step()) toggles.push_back(frame);
    }
    // A step returns true when the sprite changed. With an empty text and nothing else moving, the
    // caret is the only cause.
    EXPECT_EQ(toggles, (std::vector<int>{20, 40, 60}));

    // Four toggles leave the caret hidden; one more shows it.
    Stepper(*s).step();
    const int height = toolFont().lineHeight;
    Ref<window::Image> drawn = drawnAlone(*s, 40, height);
    const fontatlas::GlyphMetrics& caret = glyph('_');
    bool ink = false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < 40; ++x) {
            // The row length 40 is the target's width; the top byte is alpha, which is 0 wherever
            // nothing was drawn.
            const bool here = (drawn->getImageBuffer()[y * 40 + x] >> 24) != 0;
            ink = ink || here;
            if (here) {
                EXPECT_TRUE(x >= caret.bearing && x < caret.bearing + caret.cellWidth) << x;
            }
        }
    }
    // Without this the test would pass on an empty picture, as the column check above runs only
    // for inked pixels.
    EXPECT_TRUE(ink) << "an empty editable text shows only its caret";

    Ref<NewFontSprite> idle = textSprite("idle");
    // The first step is taken apart from the loop, since it may report the new sprite itself; the
    // 61 steps after it must report nothing.
    Stepper(*idle).step();
    Stepper still(*idle);
    for (int frame = 0; frame <= 60; ++frame) EXPECT_FALSE(still.step());
}

TEST(NewFontSprite, CopiesKeepTextLayoutAndCaret) {
    Ref<NewFontSprite> s = textSprite("Copied\ntext", 2, 300, 40);
    s->setKerning(-1);
    s->setLeading(-3);
    s->setEditing(true);
    s->setColorBalance(100, 128, 128, 128);
    // The caller owns what copy returns, hence adopt. Its declared type is a base class, so the
    // cast is needed to reach the text methods.
    Ref<NewFontSprite> copy = Ref<NewFontSprite>::adopt(static_cast<NewFontSprite*>(s->copy()));
    EXPECT_EQ(textOf(*copy), "Copied\ntext");
    EXPECT_EQ(copy->getKerning(), -1);
    EXPECT_EQ(copy->getLeading(), -3);
    EXPECT_EQ(copy->getAlignment(), 2);
    EXPECT_TRUE(copy->isEditing());
    EXPECT_EQ(copy->getWidth(), s->getWidth());
    EXPECT_EQ(copy->getHeight(), s->getHeight());
    EXPECT_EQ(copy->getBounding(), s->getBounding());
    EXPECT_EQ(textOf(*copy), "Copied\ntext") << "the copy does not fetch a string item over its text";

    fixtures::StringTable strings({{"copyName", "Own text"}, {"wrapped", "one two three four"}});
    const int limit = toolWidth("one two three");
    // Copied before anything asked for its bounds, so its string item has not been fetched yet.
    Ref<NewFontSprite> pending = fontSprite({0, 0, 0, static_cast<int>(0x80808080u), 0, limit});
    pending->setName("wrapped");
    Ref<NewFontSprite> pendingCopy = Ref<NewFontSprite>::adopt(static_cast<NewFontSprite*>(pending->copy()));
    EXPECT_EQ(pendingCopy->getWrapWidth(), limit);
    // The copy can take a name of its own and fetches that item, not the one of the sprite it was
    // made from.
    pendingCopy->setName("copyName");
    pendingCopy->getBounding();
    EXPECT_EQ(textOf(*pendingCopy), "Own text");
}

TEST(NewFontSprite, RecordsSetAlignmentBalanceLeadingWrapAndKerning) {
    Ref<NewFontSprite> s = fontSprite({5, 6, 1, static_cast<int>(0x80FF4020u), -4, 120, -2});
    EXPECT_EQ(s->getX(), 5);
    EXPECT_EQ(s->getY(), 6);
    EXPECT_EQ(s->getAlignment(), 1);
    // The balance number holds opacity, red, green and blue from the highest byte down: 0x80,
    // 0xFF, 0x40, 0x20 are 128, 255, 64, 32.
    EXPECT_EQ(s->getFancy()->getOpacity(), 128);
    EXPECT_EQ(s->getFancy()->getRedBalance(), 255);
    EXPECT_EQ(s->getFancy()->getGreenBalance(), 64);
    EXPECT_EQ(s->getFancy()->getBlueBalance(), 32);
    EXPECT_EQ(s->getLeading(), -4);
    EXPECT_EQ(s->getWrapWidth(), 120);
    EXPECT_EQ(s->getKerning(), -2);
    EXPECT_EQ(s->getImage(), fontImages().atlas.get());
}

TEST(NewFontSprite, DamagedFontsAndRecordsNeitherCrashNorDraw) {
    Ref<window::Image> atlas = fixtures::solid(8, 8, 0xFFFFFFFFu);
    struct Case {
        const char* name;
        Ref<window::Image> metrics;
    };
    const std::vector<Case> noTable = {
        {"no metrics", Ref<window::Image>()},
        {"failed metrics",
         Ref<window::Image>::adopt(new window::Image(lang::String("/no/such/metrics.png")))},
    };
    for (const Case& c : noTable) {
        SCOPED_TRACE(c.name);
        Ref<NewFontSprite> s = Ref<NewFontSprite>::adopt(new NewFontSprite);
        Record record({atlas.get(), c.metrics.get()}, {30, 40, 1});
        // A record with both image places passes even if the metrics are null or failed to load;
        // the sprite then works without a glyph table.
        EXPECT_TRUE(s->init(record.images, record.ints));
        s->setText("Some text");
        // Without a table every width is 0, so a limit of 1 neither breaks nor shortens the text.
        s->wrapToWidth(1);
        s->truncateToWidth(1);
        s->setEditing(true);
        EXPECT_EQ(textOf(*s), "Some text");
        EXPECT_EQ(s->getWidth(), 0);
        EXPECT_EQ(s->getHeight(), 0);
        // The empty block is 2 wide and centred on x = 30, which puts its left edge at 30 - 2 / 2
        // = 29.
        EXPECT_EQ(s->getBounding(), RectangleNM(29, 40, 2, 0));
        Ref<window::Image> drawn = drawnAlone(*s, 60, 60);
        EXPECT_EQ(pixels(*drawn), std::vector<uint32_t>(3600, 0u));
    }

    // A table of three glyphs: every code beyond it is a glyph of no size.
    Ref<window::Image> small = metricsImage({{0, 0, 0, 10, 0, 4}, {0, 0, 2, 10, 0, 3}, {2, 0, 2, 10, 0, 3}});
    Ref<NewFontSprite> s = Ref<NewFontSprite>::adopt(new NewFontSprite);
    Record record({atlas.get(), small.get()}, {0, 0});
    ASSERT_TRUE(s->init(record.images, record.ints));
    s->setText("!Az\xff\"");
    // Rows 1 and 2 stand for "!" and the quote mark, each with an advance of 3 in the last column,
    // so 3 + 3 = 6. The three characters between and around them add nothing.
    EXPECT_EQ(s->getWidth(), 6);
    s->setEditing(true);
    EXPECT_EQ(s->getBounding().width, 8) << "the caret lies beyond the table too";

    // Metrics far beyond any font keep every sum defined and the block within the coordinate range.
    Ref<window::Image> huge =
        metricsImage({{0, 0, 0, INT_MAX, INT_MIN, INT_MAX}, {INT_MIN, INT_MAX, INT_MAX, 3, -5, INT_MAX}});
    Ref<NewFontSprite> wide = Ref<NewFontSprite>::adopt(new NewFontSprite);
    // Right alignment with the lowest possible leading and kerning: negating INT_MIN has no result
    // in int, so these values reach the sums at their worst.
    Record hugeRecord({atlas.get(), huge.get()}, {0, 0, 2, 0, INT_MIN, 0, INT_MIN});
    ASSERT_TRUE(wide->init(hugeRecord.images, hugeRecord.ints));
    wide->setText(std::string(500, '!').append("\n\n!!").c_str());
    EXPECT_LE(wide->getWidth(), NewFontSprite::kCoordinateLimit);
    // The lower bound matters here, because a huge negative leading can pull the height of three
    // lines far below zero.
    EXPECT_GE(wide->getHeight(), -NewFontSprite::kCoordinateLimit);
    wide->wrapToWidth(10);
    wide->truncateToWidth(10);
    drawnAlone(*wide, 10, 10);

    // The least a record may hold is two images and two numbers; with one of either, init must
    // return false.
    Record oneImage({atlas.get()}, {0, 0});
    EXPECT_FALSE(Ref<NewFontSprite>::adopt(new NewFontSprite)->init(oneImage.images, oneImage.ints));
    Record oneNumber({atlas.get(), small.get()}, {0});
    EXPECT_FALSE(Ref<NewFontSprite>::adopt(new NewFontSprite)->init(oneNumber.images, oneNumber.ints));
}
