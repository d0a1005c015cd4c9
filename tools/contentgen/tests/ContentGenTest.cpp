/*
 * Runs the content generator into a temporary folder and holds its manifest and files against a
 * table of expected items, then decodes every image, sample, stream and song. Smaller tests call
 * the drawing, trail, sound and music code directly, without the full run. The helpers at the top
 * measure what several tests ask for: the jump at a loop's seam, the brightness of a frame and how
 * much of it is drawn. Sizes that the art recipe decides are read from it, while fixed layouts are
 * written out as numbers that must change together with the data files.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>
#include <xmp.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tools/artkit/PngFile.h"
#include "tools/artkit/Recipe.h"
#include "tools/contentgen/BlockArt.h"
#include "tools/contentgen/Composition.h"
#include "tools/contentgen/Generator.h"
#include "tools/contentgen/MapArt.h"
#include "tools/contentgen/MapLayerArt.h"
#include "tools/contentgen/MusicTracks.h"
#include "tools/contentgen/SoundEffects.h"
#include "tools/soundkit/WavFile.h"
#include "tools/soundkit/tests/VorbisDecode.h"

namespace fs = std::filesystem;
using namespace contentgen;

namespace {

// Climbs four levels from the test data folder and goes down into "content": /a/b/c/d/e gives
// /a/content.
const fs::path kContent =
    fs::path(QUENWICK_TEST_DATA).parent_path().parent_path().parent_path().parent_path() / "content";

// Binary mode keeps the bytes as they are on every platform. A file that can't be opened gives an
// empty vector rather than an exception, so the decoding checks of the caller are what reports it.
std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

using soundkit::test::decodeVorbis;

// The biggest jump between neighbouring frames of one channel inside the sound, and the jump from its
// last frame back to its first, which is what a loop plays.
void jumps(const std::vector<float>& s, int channels, double& inside, double& seam) {
    // The samples are interleaved, so a channel's previous value lies `channels` places back. For
    // a mono sound of 0, 0.1, 0.3 the inside jump is 0.2 and the seam is 0.3. The sound must hold
    // at least one whole frame, or the index of the last frame would wrap around.
    inside = 0;
    // Starts at the second frame, the first one that has a neighbour before it. In stereo, index 2
    // is compared with index 0 and index 3 with index 1, so left is never measured against right.
    for (size_t i = size_t(channels); i < s.size(); ++i)
        inside = std::max(inside, double(std::abs(s[i] - s[i - size_t(channels)])));
    seam = 0;
    for (int c = 0; c < channels; ++c)
        seam = std::max(seam, double(std::abs(s[size_t(c)] - s[s.size() - size_t(channels) + size_t(c)])));
}

// Names a folder after the process id, so test processes running side by side don't share one; two
// of these in the same process would. It doesn't create the folder, but removes it with its
// contents when the test ends, also when an ASSERT returns early.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("contentgen-test-" + std::to_string(::getpid()));
    ~TempFolder() { fs::remove_all(path); }
};

// Averages the brightness of one square frame in a vertical strip, where frame n covers the rows
// from n * size up to (n + 1) * size. Pixels below half alpha are left out, so that soft edges and
// the empty surroundings don't pull the mean down. A frame with no pixel left gives 0 instead of a
// division by zero.
double meanLuminance(const artkit::Raster& r, int frame, int size) {
    double sum = 0;
    int count = 0;
    for (int y = frame * size; y < (frame + 1) * size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t p = r.at(x, y);
            if (artkit::alphaOf(p) < 128) continue;
            sum += 0.2126 * artkit::redOf(p) + 0.7152 * artkit::greenOf(p) + 0.0722 * artkit::blueOf(p);
            ++count;
        }
    return count ? sum / count : 0;
}

// Counts every pixel with any alpha at all, however faint, unlike the half-alpha limit in
// meanLuminance. A result of 0 therefore means that the frame is wholly empty.
int opaquePixels(const artkit::Raster& r, int frame, int size) {
    int count = 0;
    for (int y = frame * size; y < (frame + 1) * size; ++y)
        for (int x = 0; x < size; ++x) count += artkit::alphaOf(r.at(x, y)) > 0;
    return count;
}

}  // namespace

// The whole run: every asset the game binds is there, decodes, and has the declared layout.
TEST(Content, generatesEveryAssetTheGameBindsAndEachDecodes) {
    TempFolder out;
    GeneratorOptions options;
    options.content = kContent;
    options.out = out.path;
    const std::vector<ManifestLine> manifest = generateContent(options);
    // The map holds pointers into the manifest, which is const and lives to the end of the test,
    // so they stay valid. If two lines had the same item, the later one would win.
    std::map<std::string, const ManifestLine*> byItem;
    for (const ManifestLine& line : manifest) byItem[line.item] = &line;

    // The block size comes from the same recipe the generator reads, so a new size there needs no
    // change in the table below.
    const BlockPalette palette =
        BlockPalette::fromRecipe(artkit::Recipe::load(kContent / "art" / "blocks.txt"));
    const int bs = palette.size;
    // Item, width, height, columns, rows; 0 leaves a size to the recipes.
    struct Expected {
        std::string item;
        int width, height, columns, rows;
    };
    // Columns and rows are the frame grid the manifest must declare. Most of the strips at the top
    // run downwards, one column wide, but iBombOverlay runs sideways and has a single row.
    std::vector<Expected> images = {
        {"iblocks", bs, bs * kBlockFrames, 1, kBlockFrames},
        {"iblockpop", bs, bs * kPopFrames, 1, kPopFrames},
        {"iBombOverlay", bs * kOverlayFrames, bs, kOverlayFrames, 1},
        {"iblockspuzzlechooser", 12, 12 * kBlockFrames, 1, kBlockFrames},
        {"logo", 800, 600, 1, 1},
        {"loading", 476, 24, 1, 1},
        {"iWorldMap", 800, 600, 1, 1},
    };
    // Width and height of the area backgrounds in order; index 0 belongs to iBackground1, so the
    // 1600 x 600 entry at index 5 is iBackground6.
    const int areaSizes[10][2] = {{800, 600},  {800, 600},  {800, 600},  {800, 600},   {800, 600},
                                  {1600, 600}, {800, 1000}, {800, 1000}, {1200, 1000}, {1400, 1400}};
    for (int a = 0; a < 10; ++a)
        images.push_back({"iBackground" + std::to_string(a + 1), areaSizes[a][0], areaSizes[a][1], 1, 1});
    // Nine pieces make one frame: four corners, four edges and the centre. Each is expected once
    // for iPop and once for each of the six iBigPop skins, which makes 9 * 7 = 63 images.
    for (const char* piece : {"TL", "T", "TR", "R", "BR", "B", "BL", "L", "C"}) {
        images.push_back({std::string("iPop") + piece, 0, 0, 1, 1});
        for (int skin = 1; skin <= 6; ++skin)
            images.push_back({std::string("iBigPop") + piece + std::to_string(skin), 0, 0, 1, 1});
    }
    // Every font comes as two images, the glyphs and a metrics picture. The glyph sheet's size is
    // left open, but the metrics must be 6 x 224 whatever the font.
    for (const char* font : {"fontTitle", "fontHeading", "fontBody", "fontSmall", "fontDark", "fontInput"}) {
        images.push_back({font, 0, 0, 1, 1});
        images.push_back({std::string(font) + "Metrics", 6, 224, 1, 1});
    }
    for (const char* strip : {"idigitsScore", "idigitsLarge", "idigitsSmall", "idigitsCoin"})
        images.push_back({strip, 0, 0, 15, 1});
    images.push_back({"idigitsPlain", 0, 0, 10, 1});
    for (const char* button : {"ibtnPlay", "ibtnOK", "ibtnQuit", "ibtnArrowLeft", "ibtnClose"})
        images.push_back({button, 0, 0, 3, 1});
    // The play console of every area and the parlor, cut around the 408 x 544 board at 187, 20.
    for (int area = 1; area <= 11; ++area) {
        // The four pieces and the board fill 800 x 600 without a gap: across, 187 + 408 + 205 =
        // 800; down the middle column, 20 + 544 + 36 = 600. Changing one size means changing its
        // counterpart too.
        const std::string n = std::to_string(area);
        images.push_back({"iConsoleTop" + n, 408, 20, 1, 1});
        images.push_back({"iConsoleBottom" + n, 408, 36, 1, 1});
        images.push_back({"iConsoleLeft" + n, 187, 600, 1, 1});
        images.push_back({"iConsoleRight" + n, 205, 600, 1, 1});
    }
    for (const char* plate : {"iConsoleScore", "iConsoleLinesLeft", "iConsoleLines", "iConsoleBlocks",
                              "iConsoleSeconds", "iConsoleLevel"})
        images.push_back({plate, 160, 76, 1, 1});
    for (const char* banner : {"iBannerLevelComplete", "iBannerTimeUp", "iBannerBonus", "iBannerGameOver",
                               "iBannerAllGone", "iBannerPaused"})
        images.push_back({banner, 404, 124, 1, 1});
    // Several sizes here follow from the 408 x 544 board: iBoardBack equals it, iConsoleFrame is
    // 12 larger each way and iPlayAreaOverlay 34 larger. Products such as 44 * 12 are the frame
    // size times the number of frames.
    images.insert(images.end(), {{"iBoardBack", 408, 544, 1, 1},
                                 {"iConsoleFrame", 420, 556, 1, 1},
                                 {"iConsoleTrophyHolder", 176, 112, 1, 1},
                                 {"iConsoleTrophyHolderBevel", 176, 112, 1, 1},
                                 {"iConsoleTrophyHolderPulse", 176 * 8, 112, 8, 1},
                                 {"iConsoleBombHolder", 176, 232, 1, 1},
                                 {"iConsoleModeTitles", 404, 64 * 9, 1, 9},
                                 {"iPlayAreaOverlay", 442, 578, 1, 1},
                                 {"iFlashlight", 200, 200, 1, 1},
                                 {"iFlashlightLarge", 300, 300, 1, 1},
                                 {"iHintIntersectLL", 12, 12, 1, 1},
                                 {"iHintRightEdge", 12, 22, 1, 1},
                                 {"iHintTopEdge", 22, 12, 1, 1},
                                 {"iCoinWin", 44 * 12, 44, 12, 1},
                                 {"iPauseMeter", 0, 0, 1, 1},
                                 {"iStartTitle", 0, 0, 1, 1},
                                 {"iStartPanel", 480, 392, 1, 1},
                                 {"iBomb", 0, 0, 1, 1},
                                 {"idigitsBonus", 0, 0, 15, 1}});
    // Playing a level: the hint outline's sixteen pieces and the two push-line covers.
    for (const char* edge : {"hintLeftEdge", "hintRightEdge"}) images.push_back({edge, 12, 22, 1, 1});
    // The side edges are 12 x 22 and these are 22 x 12, the same piece turned; both share the 12
    // pixels of thickness with the square corners below.
    for (const char* edge : {"hintTopEdge", "hintBottomEdge"}) images.push_back({edge, 22, 12, 1, 1});
    for (const char* corner : {"hintCornerUL", "hintCornerUR", "hintCornerLL", "hintCornerLR", "hintTopHorizon",
                               "hintBottomHorizon", "hintVerticalLeft", "hintVerticalRight", "hintIntersectUL",
                               "hintIntersectUR", "hintIntersectLL", "hintIntersectLR"})
        images.push_back({corner, 12, 12, 1, 1});
    // Each of the three frames is 408 wide, the full width of the board.
    images.push_back({"iPushCover", 408 * 3, 34, 3, 1});
    images.push_back({"iPushCoverTop", 408 * 3, 34, 3, 1});
    // The high-score dialog: its panel, the prompt's, the two titles, the seven modes, its button.
    images.push_back({"iHsPanel", 600, 450, 1, 1});
    images.push_back({"iHsPrompt", 380, 200, 1, 1});
    images.push_back({"iHsTitlePersonal", 480, 52, 1, 1});
    images.push_back({"iHsTitleGlobal", 480, 52, 1, 1});
    // Seven titles stacked in one column, 34 pixels high each, 238 in all.
    images.push_back({"iHsModes", 240, 34 * 7, 1, 7});
    images.push_back({"ibtnHsDone", 0, 0, 3, 1});
    // The profile list, name prompt, options and instructions: the sizes their data files lay out.
    for (const Expected& e : std::vector<Expected>{{"iProfileListPanel", 420, 460, 1, 1},
                                                   {"iProfileConfirmPanel", 380, 180, 1, 1},
                                                   {"iProfilePromptPanel", 400, 236, 1, 1},
                                                   {"iProfileRow", 900, 36, 3, 1},
                                                   {"iOptionsPanel", 480, 400, 1, 1},
                                                   {"iOptionsKnob", 24, 34, 1, 1},
                                                   {"iOptionsRadioMark", 130, 32, 1, 1},
                                                   {"iOptionsCheckMark", 300, 28, 1, 1},
                                                   {"iInstructBackground", 740, 580, 1, 1},
                                                   {"page2_instructions", 692, 414, 1, 1},
                                                   {"page3_instructions", 692, 414, 1, 1},
                                                   {"page4_instructions", 692, 414, 1, 1},
                                                   {"ibtnNewPlayer", 0, 52, 3, 1},
                                                   {"ibtnDelete", 0, 52, 3, 1},
                                                   {"ibtnGameModes", 3 * 298, 52, 3, 1},
                                                   {"ibtnTheQuest", 3 * 298, 52, 3, 1},
                                                   {"ibtnBlocksPowerups", 3 * 298, 52, 3, 1}})
        images.push_back(e);
    // The quest screens: the parlor's pictures, the chooser's page,
    // the dialogs' panels and messages, the trophy room, the quest end, the trophies and the buttons.
    images.push_back({"iParlorBG", 800, 600, 1, 1});
    images.push_back({"iParlorCover", 172, 222, 1, 1});
    images.push_back({"iParlorLock", 56, 66, 1, 1});
    // Two frames side by side, so each title has 304 / 2 = 152 pixels of width.
    for (const char* mode : {"Classic", "Relapse", "Strategy", "Puzzle", "Slider", "Continuous", "Countdown"})
        images.push_back({std::string("iParlorTitle") + mode, 304, 34, 2, 1});
    for (int hint = 1; hint <= 6; ++hint)
        images.push_back({"iParlorHint" + std::to_string(hint), 196, 74, 1, 1});
    images.push_back({"iPuzzleChooserBG", 800, 600, 1, 1});
    images.push_back({"iPuzzleLock", 40, 48, 1, 1});
    images.push_back({"iPuzzleSelected", 176, 242, 1, 1});
    images.push_back({"iStartChallengePanel", 460, 320, 1, 1});
    images.push_back({"iChallengeFailurePanel", 540, 330, 1, 1});
    images.push_back({"challengefailuretxt", 460, 84, 1, 1});
    images.push_back({"challengefailuretxt2", 460, 84, 1, 1});
    images.push_back({"iTrophyRoomBG", 800, 600, 1, 1});
    images.push_back({"iTrophyGlass", 580, 94, 1, 1});
    images.push_back({"iQuestCongrats", 560, 220, 1, 1});
    // Trophy numbers start at 1, so the last one is iTrophy25; the castle and quest trophies are
    // separate, larger pictures.
    for (int n = 1; n <= 25; ++n) images.push_back({"iTrophy" + std::to_string(n), 64, 80, 1, 1});
    images.push_back({"iCastleTrophy", 200, 200, 1, 1});
    images.push_back({"iQuestTrophy", 200, 200, 1, 1});
    for (const char* button : {"ibtnParlorPlay", "ibtnTrophyClose", "ibtnCreditsDone"})
        images.push_back({button, 0, 0, 3, 1});
    // The casino's pictures, in the layouts its data file cuts them into.
    const std::vector<Expected> casino = {
        {"iCasinoBackground", 800, 600, 1, 1},
        {"iCasinoSymbols", 480, 384, 5, 4},
        {"iCasinoSlotSymbols", 120, 125 * 19, 1, 19},
        {"iCasinoBlocks", 56, 56 * 26, 1, 26},
        {"iCasinoMonteBlocks", 100, 900, 1, 9},
        {"iCasinoCoin", 512, 64, 8, 1},
        {"iCasinoCoinIcon", 28, 28, 1, 1},
        {"iCasinoTimes", 14, 14, 1, 1},
        {"iCasinoSlotBack", 440, 260, 1, 1},
        {"iCasinoSlotOver", 440, 260, 1, 1},
        {"iCasinoSimonTile", 37 * 5, 37, 5, 1},
        {"iCasinoMemCover", 180, 90, 2, 1},
        {"iCasinoPunchCover", 270, 90, 3, 1},
        {"iCasinoWin", 296, 120, 1, 1},
        {"iCasinoLose", 296, 120, 1, 1},
        {"iCasinoClickToStart", 0, 40, 1, 1},
        {"iCasinoMontePrompt", 0, 40, 1, 1},
        {"iCasinoSimonPrompt", 0, 40, 1, 1},
        {"iCasinoPlay", 0, 0, 1, 2},
        {"iCasinoPlayAgain", 0, 0, 1, 2},
        {"ibtnPunchStop", 0, 0, 3, 1},
    };
    // Checked by the same loop as the rest. The grid sizes work out to whole frames:
    // iCasinoSymbols is 480 / 5 = 96 by 384 / 4 = 96, and iCasinoSlotSymbols has 19 frames of 120
    // x 125.
    images.insert(images.end(), casino.begin(), casino.end());
    // The shop: the sizes its data files lay out.
    for (const Expected& e : std::vector<Expected>{{"iShopBackdrop", 800, 600, 1, 1},
                                                   {"iShopItems", 5 * 64, 4 * 64, 5, 4},
                                                   {"iShopPreview", 5 * 96, 4 * 96, 5, 4},
                                                   {"iShopPadlock", 64, 64, 1, 1},
                                                   {"ibtnShopItem", 3 * 88, 108, 3, 1},
                                                   {"iShopCoinSpin", 8 * 30, 30, 8, 1},
                                                   {"iShopCoinSmall", 18, 18, 1, 1},
                                                   {"iShopCoinX", 14, 14, 1, 1},
                                                   {"iShopFree", 64, 22, 1, 1},
                                                   {"iShopNew", 46, 20, 1, 1},
                                                   {"iShopSoldOutFull", 80, 2 * 26, 1, 2},
                                                   {"iShopPouchLevel", 40, 5 * 14, 1, 5},
                                                   {"iShopTextBuy", 232, 28, 1, 1},
                                                   {"iShopTextNotSold", 232, 28, 1, 1},
                                                   {"iShopTextFull", 232, 28, 1, 1},
                                                   {"iShopTextSoldOut", 232, 28, 1, 1},
                                                   {"iShopBlackdrop", 800, 600, 1, 1},
                                                   {"iShopAskPanel", 360, 200, 1, 1},
                                                   {"iShopPoorPanel", 360, 200, 1, 1},
                                                   {"fontShopCard", 0, 0, 1, 1},
                                                   {"fontShopCardMetrics", 6, 224, 1, 1},
                                                   {"fontShopTitle", 0, 0, 1, 1},
                                                   {"fontShopTitleMetrics", 6, 224, 1, 1},
                                                   {"fontShopBody", 0, 0, 1, 1},
                                                   {"fontShopBodyMetrics", 6, 224, 1, 1},
                                                   {"ibtnShopLeave", 0, 52, 3, 1},
                                                   {"ibtnShopHints", 0, 52, 3, 1}})
        images.push_back(e);
    // The quest maps' sprites, in the frame grids the map code reads.
    const int node = kNodeFrame;
    // Only the sprites that must fill the node's square frame have their size pinned to
    // kNodeFrame. For the others the grid alone is checked, so the art may change size as long as
    // it still divides evenly.
    for (const Expected& e : std::vector<Expected>{{"inodetype", node * 13, node, 13, 1},
                                                   {"inodecompletemarker", node * 9, node, 9, 1},
                                                   {"inodecompletestar", 0, 0, 8, 9},
                                                   {"inodearrow", 0, 0, 8, 1},
                                                   {"inodetitle", 0, 0, 14, 1},
                                                   {"inodeshadow", 0, 0, 1, 1},
                                                   {"inodeblockexplosion", node * 6, node * 9, 6, 9},
                                                   {"inodeconfetti", 0, 0, 10, 1},
                                                   {"inodekey", 0, 0, 24, 1},
                                                   {"inextareanode", 0, 0, 1, 1},
                                                   {"inextareaarrows", 0, 0, 12, 1},
                                                   {"iflagarea", 0, 0, 8, 1},
                                                   {"iflagworld", 0, 0, 8, 1},
                                                   {"imapcoin", 0, 0, 8, 1},
                                                   {"imapcoinx", 0, 0, 1, 1},
                                                   {"inodeplay_top", 0, 0, 1, 2},
                                                   {"inodeplay_bottom", 0, 0, 1, 2},
                                                   {"inodereplay_top", 0, 0, 1, 2},
                                                   {"inodereplay_bottom", 0, 0, 1, 2},
                                                   {"inodeenter", 0, 0, 1, 2},
                                                   {"isunshopitem", 0, 0, 24, 1},
                                                   {"ilastlevelcover", 0, 0, 1, 1},
                                                   {"isnowworldiceboulder", 0, 0, 1, 1},
                                                   {"iCoalMineOverlay", 0, 0, 1, 1},
                                                   {"iambientbubble", 0, 0, 1, 1},
                                                   {"iambientcloudshadow1", 0, 0, 1, 1},
                                                   {"iambientcloudshadow2", 0, 0, 1, 1},
                                                   {"iambientcloud", 0, 0, 1, 1},
                                                   {"iambientsnow1", 0, 0, 1, 1},
                                                   {"iambientsnow2", 0, 0, 1, 1},
                                                   {"iambientsnow3", 0, 0, 1, 1},
                                                   {"iambientbombfuse", 0, 0, 8, 1},
                                                   {"iambientcrystalbling", 0, 0, 12, 1},
                                                   {"iworldareabutton", 0, 0, 1, 1},
                                                   {"iworldmapstart", 0, 0, 1, 1},
                                                   {"icastleflags", 0, 0, 6, 4}})
        images.push_back(e);
    for (const char* arrow : {"imapscrollleft", "imapscrollright", "imapscrollup", "imapscrolldown"})
        images.push_back({arrow, 0, 0, 3, 1});

    // Looks up each expected item and compares the manifest's claim with the PNG itself, so a
    // wrong size in the file and a wrong grid in the manifest are both caught.
    for (const Expected& e : images) {
        SCOPED_TRACE(e.item);
        // Has to stop the test here: operator[] on a missing item would insert a null pointer, and
        // the next line dereferences it.
        ASSERT_TRUE(byItem.count(e.item));
        const ManifestLine& line = *byItem[e.item];
        EXPECT_EQ(line.kind, "image");
        const artkit::Raster r = artkit::readPng(out.path / line.file);
        // A size of 0 means that the recipe decides, so only the grid checks below apply to that
        // side.
        if (e.width) {
            EXPECT_EQ(r.width, e.width);
        }
        if (e.height) {
            EXPECT_EQ(r.height, e.height);
        }
        // The grid is written as columns, "x", rows, for example "3x1" for a button.
        EXPECT_EQ(line.details.at("frames"), std::to_string(e.columns) + "x" + std::to_string(e.rows));
        // A frame must be a whole number of pixels: a three-frame strip of 264 gives 88 per frame,
        // while 265 would leave a remainder and fail.
        EXPECT_EQ(r.width % e.columns, 0);
        EXPECT_EQ(r.height % e.rows, 0);
    }
    // The puzzle chooser draws its page with the alpha channel off.
    EXPECT_TRUE(artkit::readPng(out.path / "iPuzzleChooserBG.png").opaque());
    // The nine pieces of one frame meet: edges are as thick as the corners beside them.
    const artkit::Raster tl = artkit::readPng(out.path / "iBigPopTL3.png"),
                         top = artkit::readPng(out.path / "iBigPopT3.png");
    // Skin 3's top-left corner and its two neighbours are measured: the corner shares its height
    // with the top edge and its width with the left edge.
    const artkit::Raster left = artkit::readPng(out.path / "iBigPopL3.png");
    EXPECT_EQ(tl.height, top.height);
    EXPECT_EQ(tl.width, left.width);

    // Sounds: one sample for every number from 0 to the highest, then the named ones, the music
    // streams and the tracker song.
    std::set<int> numbers;
    // Unlike the table above, this walks the whole manifest, so an asset that the table doesn't
    // know is decoded too.
    for (const ManifestLine& line : manifest) {
        SCOPED_TRACE(line.item);
        // A name must not begin like a number, with a digit, a minus or a dot. The test for an
        // empty name comes first because it guards the access to the first character, and the cast
        // is needed because isdigit isn't defined for negative char values.
        EXPECT_FALSE(line.item.empty() || std::isdigit(static_cast<unsigned char>(line.item[0])) ||
                     line.item[0] == '-' || line.item[0] == '.');
        // Together with the "+" the name must be longer than two characters: "m1" gives 3 and
        // passes, a one-letter name gives 2 and fails.
        EXPECT_GT(line.item.size() + 1, 2u);  // the data file names it with a leading "+"
        const std::vector<uint8_t> bytes = readBytes(out.path / line.file);
        if (line.kind == "image") {
            EXPECT_NO_THROW(artkit::readPng(out.path / line.file));
        } else if (line.kind == "sample") {
            soundkit::WavInfo info;
            // An ASSERT, because the checks that follow read the info it fills in.
            ASSERT_TRUE(soundkit::readWavInfo(bytes, info));
            EXPECT_EQ(info.rate, kEffectRate);
            EXPECT_EQ(info.channels, 1);
            EXPECT_GT(info.frames, 100u);
            if (line.details.count("number")) {
                // insert reports false for a number that is already in the set, so two samples
                // can't claim the same one. Samples without a number are the named ones and are
                // skipped here.
                EXPECT_TRUE(numbers.insert(std::stoi(line.details.at("number"))).second);
            }
        } else if (line.kind == "stream") {
            int channels = 0, rate = 0;
            const std::vector<float> samples = decodeVorbis(bytes, channels, rate);
            ASSERT_EQ(channels, 2);
            // Both channels are in one vector, so half its length is the number of frames;
            // dividing by the music rate gives seconds, which may differ from the manifest's
            // figure by up to 0.6.
            const double seconds = double(samples.size()) / 2 / kMusicRate;
            EXPECT_NEAR(seconds, std::stod(line.details.at("seconds")), 0.6);
            double inside, seam;
            jumps(samples, 2, inside, seam);
            // The seam may be at most half the biggest jump within the music, but 0.05 is always
            // allowed. With an inside jump of 0.3 the limit is 0.15; with 0.04 it stays at 0.05,
            // so quiet pieces aren't held to a tiny limit.
            EXPECT_LT(seam, std::max(0.05, inside * 0.5));  // no click where the loop joins
        } else {
            // Whatever is no image, sample or stream has to be a song, so a new kind of asset
            // fails here until it gets a branch of its own.
            ASSERT_EQ(line.kind, "song");
            EXPECT_EQ(line.item.substr(line.item.size() - 3), ".xm");
            xmp_context ctx = xmp_create_context();
            // Plays the module for real, as a file can load and still be silent. The context must
            // be loaded before the player starts.
            ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), long(bytes.size())), 0);
            ASSERT_EQ(xmp_start_player(ctx, 22050, 0), 0);
            // One second of stereo at 22050 Hz, 44100 values of 16 bits. The call below wants the
            // size in bytes, hence the factor of 2, which gives 88200.
            std::vector<int16_t> buffer(22050 * 2);
            int peak = 0;
            // Four seconds are played. The last argument of 0 turns off libxmp's loop limit, so a
            // song shorter than that starts again instead of ending the playback with an error.
            for (int block = 0; block < 4; ++block) {
                ASSERT_EQ(xmp_play_buffer(ctx, buffer.data(), int(buffer.size() * 2), 0), 0);
                for (int16_t s : buffer) peak = std::max(peak, std::abs(int(s)));
            }
            // The 16-bit range ends at 32767, so this asks for a peak of roughly 6 percent, enough
            // to tell music from silence.
            EXPECT_GT(peak, 2000);
            // Undoes the setup in reverse: the player, then the module, then the context that
            // holds both.
            xmp_end_player(ctx);
            xmp_release_module(ctx);
            xmp_free_context(ctx);
        }
    }
    // An empty set would make the two dereferences below undefined, so the test stops here.
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.begin(), 0);
    // With no duplicates and a lowest number of 0, this holds only if there is no gap: {0, 1, 2}
    // has size 3 and 2 + 1 = 3, but {0, 1, 3} has size 3 against 4.
    EXPECT_EQ(int(numbers.size()), *numbers.rbegin() + 1);
    EXPECT_GE(numbers.size(), 37u);
    for (const char* item : {"audioPayCoin", "audioCoinEarnBunch", "audioSimonLose", "audioSlotSpin",
                             "audioSlotStop", "audioSimon1", "audioSimon2", "audioSimon3", "audioSimon4"})
        EXPECT_EQ(byItem.count(item), 1u) << item;
    // These names must exist and be streams, not samples or the song. Areas 4 and 9 aren't in the
    // list, so nothing is asked of them here.
    for (const char* item :
         {"audioWorldMap", "audioArea1", "audioArea2", "audioArea3", "audioArea5", "audioArea6", "audioArea7",
          "audioArea8", "audioArea10", "m1", "m3", "m4", "audioQuestComplete"}) {
        // Stops the test for a missing name, since the next line would follow a null pointer.
        ASSERT_EQ(byItem.count(item), 1u) << item;
        EXPECT_EQ(byItem[item]->kind, "stream") << item;
    }
    const artkit::Raster sheet = artkit::readPng(out.path / "contact-sheet.png");
    // Compares the area only, 2,880,000 pixels, and leaves the sheet's proportions open.
    EXPECT_GT(sheet.width * sheet.height, 1600 * 1800);
    EXPECT_TRUE(fs::exists(out.path / "manifest.txt"));
}

// Feeds a small path file to readTrails and compares the exact points it gives back. Six paths go
// in and four trails come out, because a stretch that an earlier path has covered isn't returned
// again.
TEST(MapLayerArt, aStretchTwoFlagPathsShareIsOneTrail) {
    TempFolder folder;
    // The temporary folder has only a name so far, and opening a file in a folder that doesn't
    // exist would fail.
    fs::create_directories(folder.path);
    const fs::path file = folder.path / "control_9.txt";
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before readTrails opens the file. On each line the points follow the first two numbers.
    std::ofstream(file) << "; two walks and one through the shop between them\n"
                           "1 2 0 0 10 0\n2 3 10 0 20 0\n1 3 0 0 10 0 20 0\n"
                           "3 1 20 0 10 0 0 0\n1 4 0 0 10 0 10 10 20 10\n5 5 7 7\n";
    const std::vector<std::vector<TrailPoint>> trails = readTrails(file);
    // Reduces each trail to pairs of coordinates, which can be compared and printed as a whole.
    std::vector<std::vector<std::pair<double, double>>> got;
    for (const std::vector<TrailPoint>& trail : trails) {
        got.emplace_back();
        for (const TrailPoint& p : trail) got.back().push_back({p.x, p.y});
    }
    // The paths 1 3 and 3 1 leave nothing, since both stretches exist already and direction
    // doesn't matter. Path 1 4 loses its shared start and begins at the fork, 10 0. The one-point
    // path 5 5 stays as a trail of a single point, and the comment line gives none.
    const std::vector<std::vector<std::pair<double, double>>> expected = {
        {{0, 0}, {10, 0}}, {{10, 0}, {20, 0}}, {{10, 0}, {10, 10}, {20, 10}}, {{7, 7}}};
    EXPECT_EQ(got, expected);
}

// Draws the block strip and the pop strip straight from the palette and checks them frame by
// frame, so it needs no generated files.
TEST(BlockArt, everyBlockCodeHasItsPictureAndHighlightsAreBrighter) {
    const BlockPalette palette =
        BlockPalette::fromRecipe(artkit::Recipe::load(kContent / "art" / "blocks.txt"));
    const int s = palette.size;
    const artkit::Raster strip = drawBlockStrip(palette, s);
    // The frame helpers read rows by frame number, so a strip of the wrong height must end the
    // test before they run.
    ASSERT_EQ(strip.height, s * kBlockFrames);
    for (int n = 0; n < kBlockFrames; ++n) {
        // The comparison below works both ways: the two unused frames must be wholly empty, and
        // every other frame must show something.
        const bool unused = n == 21 || n == 21 + kHighlightOffset;  // code 21 has no block
        EXPECT_EQ(opaquePixels(strip, n, s) == 0, unused) << n;
    }
    for (int code = 0; code <= 23; ++code) {
        if (code == 21) continue;
        // The highlighted picture lies kHighlightOffset frames after the plain one. It has to be
        // more than 3 levels brighter on average, so a difference from rounding alone isn't
        // enough.
        EXPECT_GT(meanLuminance(strip, code + kHighlightOffset, s), meanLuminance(strip, code, s) + 3)
            << code;
    }
    // Scramble frames 16 to 19 turn: no two are alike.
    for (int a = 16; a < 20; ++a)
        for (int b = a + 1; b < 20; ++b)
            EXPECT_NE(strip.crop(0, a * s, s, s).pixels, strip.crop(0, b * s, s, s).pixels) << a << " " << b;
    const artkit::Raster pop = drawPopStrip(palette, s);
    EXPECT_EQ(pop.height, s * kPopFrames);
    // Each break fades out: its last frame shows less than its first.
    for (int c = 0; c < 6; ++c) EXPECT_LT(opaquePixels(pop, c * 6 + 5, s), opaquePixels(pop, c * 6, s)) << c;
}

// Simulated colour-vision deficiencies (Machado, Oliveira and Fernandes 2009, full severity) applied
// in linear light; each pair of block colours must stay apart in brightness or colour, and every
// colour carries its own symbol as well.
TEST(BlockArt, colourBlindPlayersCanTellTheColoursApart) {
    const BlockPalette palette =
        BlockPalette::fromRecipe(artkit::Recipe::load(kContent / "art" / "blocks.txt"));
    // A set drops duplicates, so a size of 6 means that no two colours share a symbol.
    EXPECT_EQ(std::set<std::string>(palette.symbols.begin(), palette.symbols.end()).size(), 6u);
    // Each matrix is stored row by row: the first three numbers give the new red, the next three
    // green and the last three blue.
    const double kMatrices[3][9] = {{0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882,
                                     -0.048116, 1.051998},  // protan
                                    {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820,
                                     0.042940, 0.968881},  // deutan
                                    {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733,
                                     0.691367, 0.303900}};  // tritan
    // Undoes the sRGB curve, as the matrices work on linear light: 0.5 becomes about 0.214. Very
    // dark values use the straight part of the curve.
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // Converts linear RGB to CIELAB, where distances come closer to what the eye sees. Dividing x
    // and z by the sums of their weights, 0.9505 and 1.089, makes white come out as 100, 0, 0; the
    // weights of y add up to 1 already.
    auto lab = [](double r, double g, double b, double out[3]) {
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.9505,
                     y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
        const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.089;
        // The straight part near black meets the cube root at 0.008856, where both give about
        // 0.207. For y = 0 it returns 16 / 116, which makes the lightness exactly 0.
        auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
        out[0] = 116 * f(y) - 16;
        out[1] = 500 * (f(x) - f(y));
        out[2] = 200 * (f(y) - f(z));
    };
    for (const auto& m : kMatrices) {
        double seen[6][3];
        for (int c = 0; c < 6; ++c) {
            const artkit::Colour& k = palette.colours[size_t(c)];
            const double r = linear(k.r), g = linear(k.g), b = linear(k.b);
            // The matrices have negative entries and entries above 1, so a result can leave the
            // range: pure green gives 1.0526 red in the first matrix. It is clamped to what a
            // screen can show before the conversion.
            lab(std::clamp(m[0] * r + m[1] * g + m[2] * b, 0.0, 1.0),
                std::clamp(m[3] * r + m[4] * g + m[5] * b, 0.0, 1.0),
                std::clamp(m[6] * r + m[7] * g + m[8] * b, 0.0, 1.0), seen[c]);
        }
        for (int a = 0; a < 6; ++a)
            for (int b = a + 1; b < 6; ++b) {
                // The straight-line distance in CIELAB. Differences of 10, 8 and 6 give about
                // 14.14, which just passes the limit of 14.
                const double distance =
                    std::hypot(seen[a][0] - seen[b][0], seen[a][1] - seen[b][1], seen[a][2] - seen[b][2]);
                // Subtracting the array from the address of the row gives its index, so the
                // message says 0 for protan, 1 for deutan and 2 for tritan.
                EXPECT_GT(distance, 14) << a << " " << b << " under matrix " << (&m - kMatrices);
            }
    }
}

// Renders every sound in the recipe in memory. One-shot sounds must begin and end near zero, while
// looping sounds may start at any level as long as their two ends meet.
TEST(SoundEffects, soundsStartAndEndOnSilenceAndLoopsJoinSeamlessly) {
    const artkit::Recipe sounds = artkit::Recipe::load(kContent / "audio" / "sounds.txt");
    int loops = 0;
    for (const artkit::RecipeSection* sound : sounds.ofKind("sound")) {
        SCOPED_TRACE(sound->name);
        const std::vector<float> s = renderSoundEffect(*sound);
        // Guards jumps as well as front and back below, which need a sound that isn't empty.
        ASSERT_GT(s.size(), 100u);
        double inside, seam;
        jumps(s, 1, inside, seam);
        // A sound without a "loop" entry counts as a one-shot.
        if (sound->integer("loop", 0)) {
            ++loops;
            // Same rule as for the music streams, with a lower floor: an inside jump of 0.1 allows
            // a seam of 0.05, while one of 0.01 still allows 0.02.
            EXPECT_LT(seam, std::max(0.02, inside * 0.5));
        } else {
            EXPECT_LT(std::abs(s.front()), 0.02);
            EXPECT_LT(std::abs(s.back()), 0.02);
        }
    }
    EXPECT_GE(loops, 2);  // the flag's walk and the hourglass
}

// Composes and renders a short track from a recipe written in the test, so changes to the game's
// music files can't affect the result.
TEST(Music, aPieceIsOneLoopLongAndItsEndFlowsIntoItsStart) {
    const artkit::Recipe recipe = artkit::Recipe::parse(
        "[track t]\ntempo = 150\nkey = 60\nscale = major\nprogression = 1 4 5 1\nbars = 4\nlead = bell\npad "
        "= strings\n"
        "bass = roundbass\narp = pluck\ndrums = dance\nreverb = 0.4\nseed = 3\n",
        "music.txt");
    const Piece piece = compose(recipe.section("track"));
    EXPECT_FALSE(piece.notes.empty());
    const std::vector<float> s = renderPiece(piece, 0.4);
    // Two values for each frame of one loop, to the exact sample. The reverb of 0.4 therefore
    // can't make the buffer longer than the piece.
    EXPECT_EQ(s.size(), size_t(std::lround(piece.seconds() * kMusicRate)) * 2);
    double inside, seam;
    jumps(s, 2, inside, seam);
    // Proves that there is sound at all before the seam is judged against it.
    EXPECT_GT(inside, 0.01);
    // There is no fixed floor here, unlike for the decoded streams: an inside jump of 0.02 allows
    // a seam below 0.01.
    EXPECT_LT(seam, inside * 0.5);
    // Parsing stands outside the EXPECT_THROW, so the text must load without complaint and the
    // error must come from compose.
    const artkit::Recipe bad =
        artkit::Recipe::parse("[track t]\ntempo = 100\nkey = 60\nscale = bluesy\n", "music.txt");
    EXPECT_THROW(compose(bad.section("track")), artkit::RecipeError);
}
