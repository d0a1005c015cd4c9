// One render tick of a board-sized container: stepping its children at rest and in motion, and
// repainting it directly or through its offscreen composition.
#include <benchmark/benchmark.h>

#include "engine/AnimateSprite.h"
#include "engine/FancyContainer.h"
#include "toolkit/Graphics.h"

namespace {

// The board comes to 336 x 480 pixels with 280 cells, and so 560 sprites.
constexpr int kColumns = 14;
constexpr int kRows = 20;
constexpr int kCell = 24;

// Two sprites per cell, as the board's blocks and their pop effects; the pops start hidden.
lang::Ref<sprite::FancyContainer> board(window::Image& blocks) {
    lang::Ref<sprite::FancyContainer> c =
        lang::Ref<sprite::FancyContainer>::adopt(new sprite::FancyContainer(kColumns * kCell, kRows * kCell));
    for (int i = 0; i < kColumns * kRows; ++i) {
        for (bool pop : {false, true}) {
            auto* s = new sprite::AnimateSprite(&blocks, 6, 1);
            // Cells run row by row: i = 17 is column 3 of row 1, at (72, 24). A cell's block and
            // pop share the position, the pop being added second.
            s->setPosition(i % kColumns * kCell, i / kColumns * kCell);
            s->setFrame(i % 6);
            if (pop) s->show(false);
            c->add(s);
            // The container keeps its own reference after add, so the one from new is given up
            // here; without this every sprite would leak.
            s->release();
        }
    }
    return c;
}

lang::Ref<window::Image> blockStrip() {
    lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(new window::Image(6 * kCell, kCell, 1));
    uint32_t* p = image->getImageBuffer();
    // The unsigned product wraps, and the shift leaves 24 bits, so the colour never touches the
    // opaque alpha byte: i = 1 gives 0xFF9E3779.
    for (int i = 0; i < 6 * kCell * kCell; ++i) p[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    return image;
}

void step(sprite::FancyContainer& c, int frame) {
    util::RectangleNM changed(0, 0, 0, 0);
    util::Region region;
    c.nextFrame(frame, changed, region);
}

void BM_StepAtRest(benchmark::State& state) {
    lang::Ref<window::Image> blocks = blockStrip();
    lang::Ref<sprite::FancyContainer> c = board(*blocks);
    // The first step, untimed, takes up the changes left by building the board, so the timed steps
    // find nothing moving.
    step(*c, 0);
    int frame = 1;
    for (auto _ : state) step(*c, frame++);
}
BENCHMARK(BM_StepAtRest);

void BM_StepAllFalling(benchmark::State& state) {
    lang::Ref<window::Image> blocks = blockStrip();
    lang::Ref<sprite::FancyContainer> c = board(*blocks);
    int frame = 0;
    for (auto _ : state) {
        for (int i = 0; i < c->getChildCount(); ++i) {
            auto* s = static_cast<sprite::AnimateSprite*>(c->elementAt(i));
            // A sprite with no steps left has arrived and is sent one cell down, 24 pixels over 6
            // steps. From the bottom row, 456 + 24 wraps to 0, so it travels back to the top.
            // Hidden pops move too. The cast above holds because board() adds only AnimateSprites.
            if (s->getSteps() == 0) s->setDestination(s->getX(), (s->getY() + kCell) % (kRows * kCell), 6);
        }
        step(*c, frame++);
    }
}
BENCHMARK(BM_StepAllFalling);

// Argument 0 leaves compositing unforced and 1 forces it. Each round refreshes the container
// first, so no drawing merely follows an unrefreshed one, and the time includes getting and
// disposing the graphics.
void BM_Repaint(benchmark::State& state) {
    lang::Ref<window::Image> blocks = blockStrip();
    lang::Ref<sprite::FancyContainer> c = board(*blocks);
    c->forceCompositing = state.range(0) != 0;
    step(*c, 0);
    lang::Ref<window::Image> back = lang::Ref<window::Image>::adopt(new window::Image(800, 600, 1));
    for (auto _ : state) {
        c->refresh();
        lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(back->getGraphics());
        c->drawSprite(*g);
        g->dispose();
    }
}
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->ArgName("composited");

}  // namespace
