// Drawing text each frame: a line of the bitmap font (one derived surface per glyph) and a score of
// the number sprite, onto an 800 x 600 image surface; and laying a paragraph out again.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "toolkit/Graphics.h"
#include "tools/fontatlas/BitmapFont.h"

namespace {

// Copies the raster's pixels straight into the image's buffer, which relies on both being laid out
// alike, width times height pixels without row padding. The alpha flag is set by hand afterwards.
lang::Ref<window::Image> imageOf(const artkit::Raster& raster) {
    lang::Ref<window::Image> image =
        lang::Ref<window::Image>::adopt(new window::Image(raster.width, raster.height, 1));
    std::copy(raster.pixels.begin(), raster.pixels.end(), image->getImageBuffer());
    image->setHasAlpha(true);
    return image;
}

// Pictures shared by the text benchmarks, made once. The atlas and the metrics must come from the
// same rendered font, since the metrics describe the glyphs in that atlas.
struct Scene {
    Scene() {
        artkit::TextStyle style;
        style.size = 18;
        style.outline = 1;
        const fontatlas::BitmapFont font = fontatlas::renderFont(style);
        atlas = imageOf(font.atlas);
        metrics = imageOf(fontatlas::encodeMetrics(font.glyphs));
        // A plain white 180 x 20 strip stands for the digits: the benchmark needs pixels to draw,
        // not readable figures.
        artkit::Raster digits(15 * 12, 20, 0xFFFFFFFFu);
        strip = imageOf(digits);
        screen = lang::Ref<window::Image>::adopt(new window::Image(800, 600, 1));
    }
    lang::Ref<window::Image> atlas, metrics, strip, screen;
};

// Built on the first call, which each benchmark makes before its timed loop, so rendering the font
// is not measured.
Scene& scene() {
    static Scene s;
    return s;
}

void BM_BitmapFontLine(benchmark::State& state) {
    Scene& s = scene();
    lang::Ref<sprite::NewFontSprite> text =
        lang::Ref<sprite::NewFontSprite>::adopt(new sprite::NewFontSprite);
    // The order is fixed: the atlas in slot 0 and the metrics, themselves encoded as an image, in
    // slot 1. The sprite gets both through init before any text is set.
    window::ImageArray images(2);
    images.set(0, s.atlas.get());
    images.set(1, s.metrics.get());
    lang::IntArray ints(3);
    ints[0] = 400;
    ints[1] = 300;
    ints[2] = 1;
    text->init(images, ints);
    text->setText("Clear the board before the lines reach the top!");
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(s.screen->getGraphics());
    // Only the drawing is timed; the text and the graphics are ready beforehand. The screen is not
    // cleared, so the line is drawn over itself each time.
    for (auto _ : state) text->drawSprite(*g);
    g->dispose();
    // Items are characters, spaces included: 47 for each iteration with this line.
    state.SetItemsProcessed(state.iterations() * text->getText().length());
}
BENCHMARK(BM_BitmapFontLine);

void BM_WrapParagraph(benchmark::State& state) {
    Scene& s = scene();
    lang::Ref<sprite::NewFontSprite> text =
        lang::Ref<sprite::NewFontSprite>::adopt(new sprite::NewFontSprite);
    window::ImageArray images(2);
    images.set(0, s.atlas.get());
    images.set(1, s.metrics.get());
    lang::IntArray ints(2);
    text->init(images, ints);
    const char* paragraph =
        "Click a group of three or more touching blocks of one colour to remove it. The blocks above fall, "
        "empty columns close up, and new lines of blocks push in from the bottom of the board.";
    for (auto _ : state) {
        // The text is set again on every round so that wrapping starts from the unbroken
        // paragraph, not from what the last wrap left. Both calls are timed, and nothing is drawn.
        text->setText(paragraph);
        text->wrapToWidth(300);
    }
}
BENCHMARK(BM_WrapParagraph);

void BM_Score(benchmark::State& state) {
    Scene& s = scene();
    lang::Ref<sprite::NumberSprite> score = lang::Ref<sprite::NumberSprite>::adopt(new sprite::NumberSprite);
    score->setImage(s.strip.get());
    score->setPosition(700, 20);
    // Set once before the loop, so the timed part is the drawing of the same seven-digit number
    // over and over, with no change of value between frames.
    score->setNumber(1234567);
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(s.screen->getGraphics());
    for (auto _ : state) score->drawSprite(*g);
    g->dispose();
}
BENCHMARK(BM_Score);

}  // namespace
