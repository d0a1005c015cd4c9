#pragma once
// The pixel loops behind FancyHelper's draws, as a small family of the same loops for each instruction
// set: the plain loops, which are the reference, SSE2 and AVX2. Each member gives exactly the plain
// loops' pixels for every rule (the arithmetic is the look); the draws use the fastest one the
// processor runs, chosen once when it is first asked for.

#include <algorithm>
#include <cstdint>

namespace window::blit {

// Where the source lands: a rectangle of width x height pixels, its top-left corner at dstX, dstY in the
// destination and at srcX, srcY in the source.
struct Span {
    int dstX, dstY, srcX, srcY, width, height;
};

struct Source {
    const uint32_t* pixels;
    int width, height, stride;
};

// The parameters of one draw, held where the arithmetic cannot overflow without changing a result:
// from an opacity of 32640 on every visible pixel counts as opaque, and from a balance of 65535 on
// every lit channel saturates. A balance below 0 counts as 0.
struct Weights {
    Weights(int opacityIn, int redIn, int greenIn, int blueIn)
        : opacity(std::clamp(opacityIn, 0, 32640)),
          red(std::clamp(redIn, 0, 65535)),
          green(std::clamp(greenIn, 0, 65535)),
          blue(std::clamp(blueIn, 0, 65535)) {}
    int opacity, red, green, blue;
};

// Blends or adds the span of the source into the destination, rows dstStride pixels apart; the opacity
// is at least 1 (a draw at 0 draws nothing).
using SpanLoop = void (*)(const Span& span, const Source& src, uint32_t* dst, int dstStride,
                          const Weights& w);

// A loop's place in a family: by destination alpha, neutral balance and opacity 128.
constexpr int kRules = 8;
constexpr int rule(bool dstHasAlpha, bool neutral, bool opacity128) {
    return (dstHasAlpha ? 4 : 0) | (neutral ? 2 : 0) | (opacity128 ? 1 : 0);
}

struct Family {
    const char* name;
    SpanLoop draw[kRules];
    SpanLoop add[kRules];
};

const Family& plainFamily();
// Null where the build or the processor lacks the instructions.
const Family* sse2Family();
const Family* avx2Family();
const Family& fastestFamily();

}  // namespace window::blit
