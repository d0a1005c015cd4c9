/*
 * Draws the casino symbols from the recipe on small canvases, then checks that each covers enough
 * of its square and that no pair is too similar. The pictures are kept so that every pair can be
 * compared after the drawing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "tools/artkit/Canvas.h"
#include "tools/artkit/Recipe.h"
#include "tools/contentgen/CasinoArt.h"

namespace {

const std::filesystem::path kCasino = std::filesystem::path(QUENWICK_CONTENT_DIR) / "art" / "casino.txt";

// Counts pixels whose four channel differences add up to more than 96: 40 + 30 + 27 + 0 = 97
// counts, 96 doesn't. Both rasters must be of one size, as the loop runs over a's pixels.
int differingPixels(const artkit::Raster& a, const artkit::Raster& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        int d = 0;
        for (int shift = 0; shift < 32; shift += 8)
            d += std::abs(int((p >> shift) & 0xFF) - int((q >> shift) & 0xFF));
        n += d > 96;
    }
    return n;
}

// Memory deals pairs of 19 of them, so that no two may look alike.
TEST(CasinoArt, everySymbolIsAPictureOfItsOwn) {
    const artkit::Recipe recipe = artkit::Recipe::load(kCasino);
    const artkit::RecipeSection& symbols = recipe.section("symbols");
    constexpr int kSide = 64;
    std::vector<artkit::Raster> pictures;
    for (int n = 0; n < contentgen::kCasinoSymbols; ++n) {
        artkit::Canvas canvas(kSide, kSide);
        contentgen::drawCasinoSymbol(canvas.cr(), symbols, n, kSide / 2.0, kSide / 2.0, kSide * 0.8);
        pictures.push_back(canvas.toRaster());
        const artkit::PixelBox ink = artkit::inkBox(pictures.back(), 128);
        EXPECT_GT(ink.width * ink.height, kSide * kSide / 5) << "symbol " << n;
    }
    // Each pair must differ in more than 4096 / 10 = 409 pixels.
    for (int a = 0; a < contentgen::kCasinoSymbols; ++a)
        for (int b = a + 1; b < contentgen::kCasinoSymbols; ++b)
            EXPECT_GT(differingPixels(pictures[size_t(a)], pictures[size_t(b)]), kSide * kSide / 10)
                << "symbols " << a << " and " << b;
    EXPECT_THROW(contentgen::drawCasinoSymbol(artkit::Canvas(8, 8).cr(), symbols, 20, 4, 4, 8),
                 std::invalid_argument);
}

}  // namespace
