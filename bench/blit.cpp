// The per-frame pixel work: FancyHelper's draws of an 800 x 600 image beside pixman's OVER composite
// and memcpy of the same pixels, in one run, so that their times can be compared directly; the alpha
// draw at opacity 128 in each blitter family this processor runs; and, at the end, how the draw the
// game uses compares with pixman's OVER.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "toolkit/Blitters.h"
#include "toolkit/FancyHelper.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr size_t kPixels = static_cast<size_t>(kWidth) * kHeight;

// A sprite-like picture: soft-edged discs on a transparent ground, so that transparent, opaque and
// translucent pixels come in runs as they do in the game's art.
// One 64-byte aligned buffer of 800 x 600 pixels.
struct Pixels {
    Pixels() : data(static_cast<uint32_t*>(std::aligned_alloc(64, kPixels * 4))) {}
    ~Pixels() { std::free(data); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    uint32_t* data;
};

// Every benchmark works on the same buffers, so that memory placement plays no part in the comparison.
struct Images {
    Images() {
        // A sprite-like picture: soft-edged discs on a transparent ground, so that transparent, opaque
        // and translucent pixels come in runs as they do in the game's art.
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const int cx = x % 100 - 50;
                const int cy = y % 100 - 50;
                const int d2 = cx * cx + cy * cy;
                const uint32_t a = d2 < 30 * 30   ? 255
                                   : d2 < 46 * 46 ? 255 - (d2 - 900) * 255 / (46 * 46 - 900)
                                                  : 0;
                const uint32_t r = (x * 3) & 0xFF;
                const uint32_t g = (y * 5) & 0xFF;
                const uint32_t b = (x + y) & 0xFF;
                const size_t i = static_cast<size_t>(y) * kWidth + x;
                alpha.data[i] = a << 24 | r << 16 | g << 8 | b;
                opaque.data[i] = 0xFF000000 | r << 16 | g << 8 | b;
                // pixman composites premultiplied pixels.
                auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
                premultiplied.data[i] = a << 24 | pre(r) << 16 | pre(g) << 8 | pre(b);
            }
        }
    }
    void clearDestination() { std::fill_n(destination.data, kPixels, 0xFF336699u); }

    Pixels alpha, opaque, premultiplied, destination;
};

Images& images() {
    static Images all;
    return all;
}

void countBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kPixels) * 4);
}

const util::RectangleNM kWhole(0, 0, kWidth, kHeight);

void fancyDraw(benchmark::State& state, const uint32_t* source, int opacity, bool add) {
    Images& im = images();
    im.clearDestination();
    window::FancyHelper f;
    f.setColorBalance(opacity, 128, 128, 128);
    f.setSource(source, kWidth, kHeight, kWidth);
    for (auto _ : state) {
        if (add) {
            f.drawAdd(im.destination.data, kWidth * 4, kWidth, kHeight, 0, 0, kWhole, nullptr, false);
        } else {
            f.draw(im.destination.data, kWidth * 4, kWidth, kHeight, 0, 0, kWhole, nullptr, false);
        }
        benchmark::ClobberMemory();
    }
    countBytes(state);
}

void BM_FancyDrawAlpha128(benchmark::State& state) {
    fancyDraw(state, images().alpha.data, 128, false);
}
void BM_FancyDrawAlpha64(benchmark::State& state) {
    fancyDraw(state, images().alpha.data, 64, false);
}
void BM_FancyDrawAdd(benchmark::State& state) {
    fancyDraw(state, images().alpha.data, 128, true);
}
void BM_FancyDrawOpaque(benchmark::State& state) {
    fancyDraw(state, images().opaque.data, 128, false);
}

// The same picture OVER the same background; with a mask of half strength beside opacity 64.
void pixmanOver(benchmark::State& state, bool halfMask) {
    Images& im = images();
    im.clearDestination();
    pixman_image_t* s =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, im.premultiplied.data, kWidth * 4);
    pixman_image_t* d =
        pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, im.destination.data, kWidth * 4);
    const pixman_color_t half{0x8000, 0x8000, 0x8000, 0x8000};
    pixman_image_t* mask = halfMask ? pixman_image_create_solid_fill(&half) : nullptr;
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, s, mask, d, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(d);
    pixman_image_unref(s);
    countBytes(state);
}

void BM_PixmanOver(benchmark::State& state) {
    pixmanOver(state, false);
}
void BM_PixmanOverHalfMask(benchmark::State& state) {
    pixmanOver(state, true);
}

void BM_Memcpy(benchmark::State& state) {
    Images& im = images();
    for (auto _ : state) {
        std::memcpy(im.destination.data, im.opaque.data, kPixels * 4);
        benchmark::ClobberMemory();
    }
    countBytes(state);
}

// One family's loop for the alpha draw at opacity 128 over the whole image.
void familyDraw(benchmark::State& state, const window::blit::Family* family) {
    Images& im = images();
    im.clearDestination();
    const window::blit::Span span{0, 0, 0, 0, kWidth, kHeight};
    const window::blit::Source src{im.alpha.data, kWidth, kHeight, kWidth};
    const window::blit::Weights w(128, 128, 128, 128);
    const window::blit::SpanLoop loop = family->draw[window::blit::rule(false, true, true)];
    for (auto _ : state) {
        loop(span, src, im.destination.data, kWidth, w);
        benchmark::ClobberMemory();
    }
    countBytes(state);
}

// Reports as the console does and keeps each benchmark's processor time per iteration (the median
// when runs are repeated), for the comparison at the end.
class ComparingReporter : public benchmark::ConsoleReporter {
public:
    ComparingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.aggregate_name.empty() || run.aggregate_name == "median")
                times[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

BENCHMARK(BM_FancyDrawAlpha128);
BENCHMARK(BM_FancyDrawAlpha64);
BENCHMARK(BM_FancyDrawAdd);
BENCHMARK(BM_FancyDrawOpaque);
BENCHMARK(BM_PixmanOver);
BENCHMARK(BM_PixmanOverHalfMask);
BENCHMARK(BM_Memcpy);

int main(int argc, char** argv) {
    for (const window::blit::Family* family :
         {&window::blit::plainFamily(), window::blit::sse2Family(), window::blit::avx2Family()}) {
        if (family)
            benchmark::RegisterBenchmark((std::string("BM_FamilyDrawAlpha128/") + family->name).c_str(),
                                         familyDraw, family);
    }
    // Repetitions of different benchmarks take turns, so that a busy machine slows each alike; a flag
    // given on the command line comes later and wins.
    std::vector<char*> arguments(argv, argv + argc);
    char interleaved[] = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleaved);
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    ComparingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto draw = reporter.times.find("BM_FancyDrawAlpha128");
    const auto over = reporter.times.find("BM_PixmanOver");
    if (draw != reporter.times.end() && over != reporter.times.end() && draw->second > 0) {
        std::printf("alpha draw at opacity 128 (%s blitters) against pixman's OVER: %.2fx as fast\n",
                    window::blit::fastestFamily().name, over->second / draw->second);
    }
    benchmark::Shutdown();
    return 0;
}
