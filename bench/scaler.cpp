// The resampling that runs every frame while a picture zooms or turns: a 128 x 128 picture scaled to
// 200 % and turned, as a turning MagnifySprite asks for it, plus one whole turning zoom step.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/BitmapScaler.h"
#include "engine/MagnifySprite.h"

namespace {

constexpr int kSide = 128;

// A sprite-like picture: a soft-edged disc on a transparent ground.
lang::Ref<window::Image> picture() {
    lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(new window::Image(kSide, kSide, 1));
    uint32_t* p = image->getImageBuffer();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const int dx = x - kSide / 2;
            const int dy = y - kSide / 2;
            const int d2 = dx * dx + dy * dy;
            // Squared distances are compared, which spares a square root: 55 pixels right of the
            // centre gives 3025, between 2500 and 3600, so alpha 128. The corner (0, 0) gives 8192
            // and is transparent.
            const uint32_t a = d2 < 50 * 50 ? 255 : d2 < 60 * 60 ? 128 : 0;
            // Doubling a coordinate gives at most 254, so red and green stay within their bytes.
            // At x = 119, y = 64 the pixel is 0x80EE8040. Colour is not multiplied by alpha, and
            // transparent pixels keep theirs.
            p[y * kSide + x] =
                a << 24 | static_cast<uint32_t>(x * 2) << 16 | static_cast<uint32_t>(y * 2) << 8 | 0x40;
        }
    }
    return image;
}

// The scaler is made once outside the loop, so only the scale calls are timed, all of them from
// the same source to the same size.
void BM_SmoothScale200(benchmark::State& state) {
    lang::Ref<window::Image> source = picture();
    lang::Ref<BitmapScaler> scaler = lang::Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    for (auto _ : state)
        benchmark::DoNotOptimize(scaler->scale(2 * kSide, 2 * kSide, nullptr, BitmapScaler::kSmooth));
    // Items are output pixels: twice the side both ways gives 4 * 128 * 128 = 65536 for each
    // iteration.
    state.SetItemsProcessed(state.iterations() * 4 * kSide * kSide);
}
BENCHMARK(BM_SmoothScale200);

// Same source and target size as BM_SmoothScale200, so the two rates differ only by the scaling
// mode.
void BM_QuickScale200(benchmark::State& state) {
    lang::Ref<window::Image> source = picture();
    lang::Ref<BitmapScaler> scaler = lang::Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    for (auto _ : state)
        benchmark::DoNotOptimize(scaler->scale(2 * kSide, 2 * kSide, nullptr, BitmapScaler::kQuick));
    state.SetItemsProcessed(state.iterations() * 4 * kSide * kSide);
}
BENCHMARK(BM_QuickScale200);

// Turned by 30 degrees at 100 % and at 200 %.
void BM_SmoothRotate(benchmark::State& state) {
    lang::Ref<window::Image> source = picture();
    lang::Ref<BitmapScaler> scaler = lang::Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    // The benchmark argument is a percentage: 200 becomes a factor of 2.0.
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    int64_t pixels = 0;
    for (auto _ : state) {
        window::Image* out = scaler->rotate(0.5236, nullptr, BitmapScaler::kSmooth, scale);
        // The turned picture's size is the scaler's choice, so the pixels are counted from each
        // result. The width is widened to 64 bits before the multiplication, and the sum over many
        // iterations needs that range too.
        pixels += int64_t{out->getWidth()} * out->getHeight();
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_SmoothRotate)->Arg(100)->Arg(200);

// Uses the angle and the 2.0 scale of BM_SmoothRotate/200, which is the run to compare it with.
void BM_QuickRotate(benchmark::State& state) {
    lang::Ref<window::Image> source = picture();
    lang::Ref<BitmapScaler> scaler = lang::Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    int64_t pixels = 0;
    for (auto _ : state) {
        window::Image* out = scaler->rotate(0.5236, nullptr, BitmapScaler::kQuick, 2.0);
        pixels += int64_t{out->getWidth()} * out->getHeight();
    }
    state.SetItemsProcessed(pixels);
}
BENCHMARK(BM_QuickRotate);

// One frame of a turning zoom from 100 % to 200 %, restarted whenever it ends.
void BM_TurningMagnifyStep(benchmark::State& state) {
    lang::Ref<window::Image> source = picture();
    lang::Ref<MagnifySprite> sprite = lang::Ref<MagnifySprite>::adopt(new MagnifySprite);
    sprite->setImage(source.get(), 1, 1);
    sprite->setPosition(400, 300);
    constexpr int kFrames = 50;
    int frame = 0;
    for (auto _ : state) {
        // True on frame 0 as well, so the zoom is set up before the first step and again at frames
        // 50, 100 and so on. The set-up is inside the timed loop, its cost spread over 50 frames.
        if (frame % kFrames == 0) sprite->setParameters(100, 200, kFrames, false, 128, 128, true, 1.0);
        util::RectangleNM changed;
        util::Region region;
        sprite->nextFrame(frame++, changed, region);
    }
}
BENCHMARK(BM_TurningMagnifyStep);

}  // namespace
