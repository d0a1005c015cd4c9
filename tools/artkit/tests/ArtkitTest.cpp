/*
 * Checks the building blocks of the art generator: lossless PNG files, conversion between cairo
 * surfaces and straight-alpha rasters, recipe parsing with its error messages, and noise that
 * repeats at its period. Comparisons are exact where values are stored as they are, and allow one
 * step where premultiplied alpha costs precision. Tests that need files share one temporary
 * folder.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>

#include <filesystem>

#include "tools/artkit/Canvas.h"
#include "tools/artkit/Noise.h"
#include "tools/artkit/PngFile.h"
#include "tools/artkit/Recipe.h"

namespace fs = std::filesystem;
using namespace artkit;

namespace {

// A private folder for the files of this test program, removed at exit.
struct TempFolder {
    // The process id keeps test programs that run at the same time out of each other's folder.
    fs::path path = fs::temp_directory_path() / ("artkit-test-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
};

// The folder is created on the first call and removed when the static object is destroyed at
// normal exit.
fs::path tempFile(const std::string& name) {
    static TempFolder folder;
    return folder.path / name;
}

}  // namespace

TEST(PngFile, keepsEveryByteOfEveryPixel) {
    // Transparent pixels with colour and negative numbers stored as pixels must survive unchanged.
    Raster raster(3, 2);
    // The first pixel has alpha 0 but a colour, which storage with premultiplied alpha would turn
    // to 0.
    raster.pixels = {0x00123456, 0x80FF0000, 0xFFFFFFFF, 0x01020304, 0xFFFFFFF4, 0x7F000001};
    const fs::path path = tempFile("exact.png");
    writePng(raster, path);
    const Raster back = readPng(path);
    ASSERT_EQ(back.width, 3);
    ASSERT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, raster.pixels);
}

TEST(PngFile, opaqueImagesReadBackOpaque) {
    // Red, green and blue differ, so swapped channels would show up as well as a changed alpha.
    Raster raster(2, 2, 0xFF336699);
    raster.at(1, 1) = 0xFF000000;
    const fs::path path = tempFile("opaque.png");
    writePng(raster, path);
    EXPECT_EQ(readPng(path).pixels, raster.pixels);
}

TEST(PngFile, refusesMissingAndDamagedFiles) {
    EXPECT_THROW(readPng(tempFile("missing.png")), std::runtime_error);
    const fs::path path = tempFile("damaged.png");
    writePng(Raster(4, 4, 0x80808080), path);
    // The PNG signature and header chunk take 33 bytes, so a cut at 40 leaves the size readable
    // but loses the pixel data.
    fs::resize_file(path, 40);
    EXPECT_THROW(readPng(path), std::runtime_error);
}

// Cairo keeps colours multiplied by alpha. Half of 255 rounds to 128, and green is stored as about
// 64, which divides back to 127.5; hence the tolerance of one for green.
TEST(Canvas, convertsToStraightAlpha) {
    Canvas canvas(2, 1);
    cairo_set_source_rgba(canvas.cr(), 1.0, 0.5, 0.0, 0.5);
    cairo_rectangle(canvas.cr(), 0, 0, 1, 1);
    cairo_fill(canvas.cr());
    const Raster r = canvas.toRaster();
    EXPECT_EQ(alphaOf(r.at(0, 0)), 128);
    EXPECT_EQ(redOf(r.at(0, 0)), 255);
    EXPECT_NEAR(greenOf(r.at(0, 0)), 128, 1);
    EXPECT_EQ(blueOf(r.at(0, 0)), 0);
    EXPECT_EQ(r.at(1, 0), 0u);
}

TEST(Canvas, rasterRoundTripsThroughCairo) {
    Raster raster(2, 1);
    raster.pixels = {0xFF10E0A0, 0x80FF8000};
    cairo_surface_t* surface = surfaceFromRaster(raster);
    const Raster back = rasterFromSurface(surface);
    cairo_surface_destroy(surface);
    EXPECT_EQ(back.pixels[0], raster.pixels[0]);
    EXPECT_EQ(alphaOf(back.pixels[1]), 0x80);
    // Green 128 at alpha 128 is held as 64 and comes back as 127 or 128, while the opaque pixel
    // must return exactly.
    EXPECT_NEAR(greenOf(back.pixels[1]), 0x80, 1);
}

// The text mixes LF and CR LF line ends, puts a ';' both in quotes and before a comment, and
// repeats a key. The second section has no name, so it is reached by its position among those of
// its kind.
TEST(Recipe, readsSectionsKeysQuotesAndComments) {
    const Recipe recipe = Recipe::parse(
        "; palette of the blocks\n"
        "[block red]\n"
        "colour = #ff2040 ; warm\n"
        "label = \"Play; now\"\n"
        "layer = a=1 b=2,3\n"
        "layer = c=4\n"
        "[block]\r\n"
        "size = 34\r\n",
        "blocks.txt");
    ASSERT_EQ(recipe.sections.size(), 2u);
    const RecipeSection& red = recipe.section("block", "red");
    EXPECT_NEAR(red.colour("colour").r, 1.0, 1e-9);
    EXPECT_EQ(red.text("label"), "Play; now");
    ASSERT_EQ(red.all("layer").size(), 2u);
    const auto pairs = splitAssignments(red.all("layer")[0]);
    ASSERT_EQ(pairs.size(), 2u);
    // Pairs are split at blanks only, so the comma stays in the value.
    EXPECT_EQ(pairs[1].second, "2,3");
    EXPECT_EQ(recipe.ofKind("block")[1]->integer("size"), 34);
    EXPECT_EQ(red.integer("missing", 7), 7);
}

TEST(Recipe, errorsNameTheFileAndLine) {
    const Recipe recipe = Recipe::parse("[font body]\nsize = big\n", "fonts.txt");
    try {
        recipe.section("font").number("size");
        FAIL() << "no error";
    } catch (const RecipeError& e) {
        EXPECT_NE(std::string(e.what()).find("fonts.txt:2"), std::string::npos) << e.what();
    }
    // A key before any section header and a header without its closing bracket are both refused.
    EXPECT_THROW(Recipe::parse("key = value\n", "x.txt"), RecipeError);
    EXPECT_THROW(Recipe::parse("[open\n", "x.txt"), RecipeError);
    // The fallback stands in for an absent key only; a value that is present but malformed still
    // throws.
    EXPECT_THROW(recipe.section("font").colour("size", Colour{}), RecipeError);
}

TEST(Noise, periodicNoiseTiles) {
    const Noise noise(7);
    for (double x : {0.25, 1.5, 3.75})
        for (double y : {0.1, 2.2}) {
            // The second point is shifted by one period in each direction, as from (0.25, 0.1) to
            // (4.25, 3.1). The tiny tolerance covers rounding in the shifted coordinates.
            EXPECT_NEAR(noise.periodicFbm(x, y, 4, 3, 3), noise.periodicFbm(x + 4, y + 3, 4, 3, 3), 1e-12);
            EXPECT_LE(std::abs(noise.fbm(x, y, 4)), 1.0);
        }
}
