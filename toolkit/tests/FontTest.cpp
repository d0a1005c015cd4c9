/*
 * Checks fonts and their metrics by building small fonts, measuring text with them and, where it
 * matters, drawing the same text into an image. The two helpers take over counted references, so a
 * test holds its fonts and metrics through Ref and seldom releases by hand. The tests go from the
 * numbers that identify a face, through the sharing of one metrics object and the rules for blanks
 * and empty text, to a comparison of measured and drawn widths. The last test does all of this
 * from four threads at once.
 */
#include "toolkit/Font.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "corelib/lang/String.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"

using lang::Ref;
using window::Font;
using window::FontMetrics;

namespace {

// adopt takes over the reference that new creates, so the font goes when the last Ref does. A
// temporary Ref lives to the end of the full expression, which is why the tests can chain calls on
// the result.
Ref<Font> fontOf(const char* name, int style, int size) {
    return Ref<Font>::adopt(new Font(name, style, size, 1, 0, 0));
}

// Each getFontMetrics call hands the caller a reference to release. adopt takes that one over
// without adding another, so the count stays balanced.
Ref<FontMetrics> metricsOf(Font& font) {
    return Ref<FontMetrics>::adopt(font.getFontMetrics());
}

// The columns that text drawn in white on black at x reaches, as first and last.
bool inkColumns(Font* font, const char* text, int x, int& first, int& last) {
    Ref<window::Image> image = Ref<window::Image>::adopt(new window::Image(300, 40, 1));
    uint32_t* p = image->getImageBuffer();
    // Opaque black everywhere first, so that a pixel with any other value is ink, faint edge
    // pixels of smoothed glyphs included.
    for (int i = 0; i < 300 * 40; ++i) p[i] = 0xFF000000u;
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(image->getGraphics());
    g->setFont(font);
    g->setColor(window::Color::white);
    g->drawString(text, x, 30);
    // Both start beyond the opposite end, so the first ink pixel replaces them. With no ink at all
    // last stays -1 and the result is false.
    first = 300;
    last = -1;
    for (int y = 0; y < 40; ++y) {
        for (int c = 0; c < 300; ++c) {
            if (p[y * 300 + c] != 0xFF000000u) {
                first = std::min(first, c);
                last = std::max(last, c);
            }
        }
    }
    return last >= 0;
}

}  // namespace

TEST(Font, FaceBitsAndFamilies) {
    Ref<Font> font = fontOf("Verdana", 3, 12);
    EXPECT_EQ(font->getFace(), 3);
    EXPECT_EQ(font->getSize(), 12);
    // 8 | 1 is 9, yet the face is 1, while 7 stays 7: the low three bits are what counts.
    EXPECT_EQ(fontOf("Verdana", 8 | 1, 12)->getFace(), 1);
    EXPECT_EQ(fontOf("Verdana", 7, 12)->getFace(), 7);
    // The Mac families the game names are the one sans-serif family here.
    const int sans = fontOf("DejaVu Sans", 0, 12)->getFamily();
    EXPECT_EQ(font->getFamily(), sans);
    EXPECT_EQ(fontOf("helvetica", 0, 10)->getFamily(), sans);
    EXPECT_NE(fontOf("DejaVu Sans Mono", 0, 12)->getFamily(), sans);
    EXPECT_NE(font->getFontID(), fontOf("Verdana", 0, 12)->getFontID());
    // Neither the 4 bit nor the size enters the ID, but the line above shows that styles 3 and 0
    // differ.
    EXPECT_EQ(font->getFontID(), fontOf("Verdana", 3 | 4, 20)->getFontID());
    EXPECT_GT(fontOf("No Such Family At All", 0, 12)->getFamily(), 0);
    EXPECT_STREQ(font->classname(), "Font");
    EXPECT_TRUE(font->typeof("Object"));
}

TEST(Font, MetricsAreMadeOnceAndShared) {
    Ref<Font> font = fontOf("Verdana", 0, 12);
    FontMetrics* first = font->getFontMetrics();
    FontMetrics* second = font->getFontMetrics();
    EXPECT_EQ(first, second);
    // One reference for each of the two calls, and one that stays with the font.
    EXPECT_EQ(first->refCount(), 3);
    EXPECT_EQ(first->getFont(), font.get());
    // After these two releases the pointer is still used below. That works because the font keeps
    // its own reference and is in scope to the end of the test.
    first->release();
    second->release();
    EXPECT_STREQ(first->classname(), "FontMetrics");

    EXPECT_GT(first->getAscent(), 0);
    EXPECT_GT(first->getDescent(), 0);
    EXPECT_GE(first->getLeading(), 0);
    EXPECT_EQ(first->getHeight(), first->getAscent() + first->getDescent() + first->getLeading());
    EXPECT_GT(first->getMaxAdvance(), 0);
    EXPECT_GT(metricsOf(*fontOf("Verdana", 0, 24))->getAscent(), first->getAscent());
}

TEST(Font, WidthRules) {
    Ref<Font> font = fontOf("Verdana", 0, 12);
    Ref<FontMetrics> m = metricsOf(*font);
    const int blank = m->stringWidth(" ");
    EXPECT_GT(blank, 0);
    EXPECT_EQ(m->stringWidth(""), 0);
    // The buffer holds a character, so the width of 0 below comes from the count and not from the
    // content.
    const unsigned char none[] = "x";
    EXPECT_EQ(m->bytesWidth(none, 0, 0), 0);
    EXPECT_EQ(m->bytesWidth(nullptr, 0, 3), 0);

    // Trailing blanks are left out of the text box, and one blank counts again.
    const int word = m->stringWidth("ab");
    // One trailing blank or three give the same width, so a run of them at the end adds a single
    // blank.
    EXPECT_EQ(m->stringWidth("ab "), word + blank);
    EXPECT_EQ(m->stringWidth("ab   "), word + blank);
    EXPECT_GT(m->stringWidth("a b"), word);

    // For the same text bytesWidth is one more than stringWidth, but with no bytes to measure it
    // is 0, as above.
    for (const char* text : {"ab", "Hello, world", "ab ", "caf\xe9"}) {
        const lang::String s(text);
        EXPECT_EQ(m->bytesWidth(reinterpret_cast<const unsigned char*>(s.c_str()), 0, s.length()),
                  m->stringWidth(s) + 1)
            << text;
    }
    // Offset 2 and count 2 pick the two narrow letters. Measuring from the start would take the
    // wide ones and fail.
    const unsigned char four[] = {'W', 'W', 'i', 'i'};
    EXPECT_EQ(m->bytesWidth(four, 2, 2), m->stringWidth("ii") + 1);
    EXPECT_GT(m->stringWidth("caf\xe9"), m->stringWidth("caf"));
    EXPECT_GT(metricsOf(*fontOf("Verdana", Font::kBold, 12))->stringWidth("Hello"), m->stringWidth("Hello"));
}

// Text measures as it draws, CP1252 characters included.
TEST(Font, MeasuresAsItDraws) {
    // A hex escape takes in every hex digit that follows it, so each one here is ended by a blank,
    // an x or the end of the literal.
    for (const char* text : {"Hello", "caf\xe9 \x80 \x93x\x94", "WWWW"}) {
        Ref<Font> font = fontOf("Verdana", 0, 14);
        int first = 0, last = 0;
        ASSERT_TRUE(inkColumns(font.get(), text, 10, first, last)) << text;
        const int width = metricsOf(*font)->stringWidth(text);
        // The text starts at 10, and a glyph may reach one pixel to the left of that.
        EXPECT_GE(first, 9) << text;
        // last is the final inked column itself, so the end of the ink is last + 1, compared with
        // the start of 10 plus the measured width.
        EXPECT_NEAR(last + 1, 10 + width, 3) << text;
    }
}

// The render, input and main threads measure and draw at once, with fonts of their own and one shared.
TEST(Font, SeveralThreadsMeasureAndDraw) {
    Ref<Font> shared = fontOf("Verdana", 0, 12);
    const lang::String text("Tumbelo caf\xe9");
    // Measured before any thread starts, so it is the undisturbed value that each thread compares
    // with.
    const int expected = metricsOf(*shared)->stringWidth(text);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run. The
        // rest is captured by reference and must outlive the join.
        threads.emplace_back([&, t] {
            Ref<window::Image> image = Ref<window::Image>::adopt(new window::Image(120, 30, 1));
            Ref<window::Graphics> g = Ref<window::Graphics>::adopt(image->getGraphics());
            for (int i = 0; i < 40; ++i) {
                // Sizes run from 10 to 14 and each thread has its own style, 0 to 3, so different
                // fonts are made side by side.
                Ref<Font> own = fontOf(i % 2 ? "Helvetica" : "Verdana", t % 4, 10 + (i % 5));
                Ref<FontMetrics> m = metricsOf(*own);
                if (m->stringWidth(text) <= 0) ++wrong;
                if (metricsOf(*shared)->stringWidth(text) != expected) ++wrong;
                // Every third round, starting with round 0, draws with the shared font.
                g->setFont(i % 3 ? own.get() : shared.get());
                g->drawString(text, 2, 20);
                g->drawTruncated(text, util::RectangleNM(0, 0, 40, 20));
            }
        });
    }
    // All threads must end before wrong is read and before the locals they refer to go away.
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong, 0);
}
