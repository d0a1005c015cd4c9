// One canvas frame as the game shows it: the tick over a display list shaped like the game's (a full
// background, a board of 192 blocks of 32 x 32 in its container, buttons, hidden dialogs and a few
// animations), then the repaint of the dirty region into the back buffer and onto the window; and a
// full 800 x 600 repaint. The window is on SDL's offscreen driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DialogSprite.h"
#include "engine/FancyContainer.h"
#include "engine/GameCanvas2.h"
#include "toolkit/Frame.h"
#include "toolkit/Graphics.h"

namespace {

constexpr int kColumns = 12;
constexpr int kRows = 16;
constexpr int kCell = 32;
// Must not exceed kColumns * kRows: the constructor stores a block only while i < kFalling, so
// entries past the last block would stay null and fall() would dereference them.
constexpr int kFalling = 4;

// Builds a noise picture whose seed sets it apart from the others. Rounding works per kCell of
// width, so a strip of cells gets corners on each cell: in the 192 x 32 block strip, columns 0, 1,
// 30 and 31 of all six cells are translucent in the top and bottom two rows. Vertically only the
// picture's own edges count, so a strip must be one row high.
lang::Ref<window::Image> picture(int width, int height, bool rounded, uint32_t seed) {
    lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(new window::Image(width, height, 1));
    uint32_t* p = image->getImageBuffer();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int cx = x % kCell;
            const bool corner = rounded && (cx < 2 || cx > kCell - 3) && (y < 2 || y > height - 3);
            // The unsigned sum wraps harmlessly; the shift and mask keep the noise to 24 bits, so
            // it never touches the alpha byte.
            p[y * width + x] = (corner ? 0x40000000u : 0xFF000000u) | ((x * 2654435761u + y * 40503u + seed) >> 8 & 0xFFFFFF);
        }
    }
    // The flag matches the pixels just written: only rounded pictures hold an alpha below 255.
    image->setHasAlpha(rounded);
    return image;
}

// The scene, in an offscreen window.
struct Scene {
    Scene() {
        // The final 0 keeps a driver already set in the environment. This comes before the window
        // is created because SDL reads the variable when its video starts.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        frame = lang::Ref<window::Frame>::adopt(new window::Frame);
        frame->create(nullptr, util::RectangleNM(0, 0, 800, 600));
        canvas = lang::Ref<sprite::GameCanvas2>::adopt(new sprite::GameCanvas2);
        canvas->create(frame.get(), util::RectangleNM(0, 0, 800, 600));
        lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(canvas->getGraphics());
        canvas->update(*g);

        background = picture(800, 600, false, 1);
        blocks = picture(6 * kCell, kCell, true, 2);
        buttons = picture(96, 32, true, 3);
        add("background", new sprite::Sprite, [&](sprite::Sprite& s) { s.setImage(background.get()); });

        auto* board = new sprite::FancyContainer(kColumns * kCell, kRows * kCell);
        board->setPosition(224, 50);
        // Row by row: block 13 lands at (32, 32) with frame 1.
        for (int i = 0; i < kColumns * kRows; ++i) {
            auto* block = new sprite::AnimateSprite(blocks.get(), 6, 1);
            block->setPosition(i % kColumns * kCell, i / kColumns * kCell);
            block->setFrame(i % 6);
            board->add(block);
            // A plain pointer without a reference of its own; after the release below, the board's
            // hold on the block is what keeps it valid for fall().
            if (i < kFalling) falling[i] = block;
            block->release();
        }
        add("fancy", board, [](sprite::Sprite&) {});

        // Even buttons go left and odd ones right, so neighbours on one side are 44 pixels apart.
        for (int i = 0; i < 24; ++i) {
            add(nullptr, new sprite::ButtonSprite(buttons.get(), 3, 1, 1, 0, 2, -1, -1), [&](sprite::Sprite& s) {
                s.setPosition(i % 2 ? 680 : 20, 40 + i * 22);
                static_cast<sprite::ButtonSprite&>(s).enable(true);
            });
        }
        for (int i = 0; i < 24; ++i) {
            add(nullptr, new sprite::DialogSprite, [](sprite::Sprite& s) {
                static_cast<sprite::DialogSprite&>(s).setSize(400, 300);
                s.show(false);
            });
        }
        for (int i = 0; i < 6; ++i) {
            add(nullptr, new sprite::AnimateSprite(blocks.get(), 6, 1), [&](sprite::Sprite& s) {
                auto& a = static_cast<sprite::AnimateSprite&>(s);
                a.setPosition(40 + i * 40, 560);
                a.setFrameRate(2, i);
                a.setFrameStep(1, true);
            });
        }
        // A first full paint here keeps that cost out of the timed loops.
        canvas->changed(nullptr);
        canvas->nextFrame();
        canvas->safeUpdate();
    }
    ~Scene() { canvas->destroy(); }

    // Setup runs before the sprite joins the canvas. The creation reference is then dropped,
    // leaving the sprite to the canvas.
    template <class Setup>
    void add(const char* name, sprite::Sprite* s, Setup setup) {
        setup(*s);
        canvas->addSprite(name, s, -1);
        s->release();
    }

    // Four blocks fall a pixel per frame, in their columns.
    void fall() {
        // The row wraps at the board's height of 512: 511 is followed by 0.
        for (sprite::AnimateSprite* block : falling) {
            block->setPosition(block->getX(), (block->getY() + 1) % (kRows * kCell));
        }
    }

    // Declared before the canvas, so it is released after it.
    lang::Ref<window::Frame> frame;
    lang::Ref<sprite::GameCanvas2> canvas;
    lang::Ref<window::Image> background;
    lang::Ref<window::Image> blocks;
    lang::Ref<window::Image> buttons;
    sprite::AnimateSprite* falling[kFalling] = {};
};

void BM_TypicalFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.fall();
        scene.canvas->nextFrame();
        scene.canvas->safeUpdate();
    }
}
BENCHMARK(BM_TypicalFrame)->Unit(benchmark::kMicrosecond);

// With animations paused and no call to fall(), the scene itself moves nothing between frames.
void BM_IdleFrame(benchmark::State& state) {
    Scene scene;
    scene.canvas->setAnimateSpritesPaused(true);
    for (auto _ : state) {
        scene.canvas->nextFrame();
        scene.canvas->safeUpdate();
    }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// Leaves out nextFrame(), so the tick is not in the figure; each pass must mark the whole canvas
// again.
void BM_FullRepaint(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.canvas->changed(nullptr);
        scene.canvas->safeUpdate();
    }
}
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
