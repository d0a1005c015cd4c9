// The casino as the game ships it: the dialog loaded from the built container with its real pictures,
// every casino's round played to a win by pointer and presses, and pictures of each screen kept in
// the build tree (casino-screens/) for review.

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/ParticleSprite.h"
#include "game/canvas/CanvasClasses.h"
#include "game/frontend/FrontEndClasses.h"
#include "game/frontend/tests/CasinoFixture.h"
#include "game/quest/QuestClasses.h"
#include "toolkit/Graphics.h"

namespace casinotest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kContainer = QUENWICK_BUILD_DIR "/game/app/data/tumbeloIV.bin";

// Reuses CasinoTest's helpers but replaces its SetUp, so the sizes and texts of the small
// container do not hold here.
class ShippedCasino : public CasinoTest {
protected:
    void SetUp() override {
        // The data file names the classes of every screen.
        linkCanvasClasses();
        linkQuestClasses();
        linkFrontEndClasses();
        closeResourceFiles();
        lang::Ref<lang::ResourceFile> container =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(kContainer));
        ASSERT_TRUE(container) << kContainer;
        chainResourceFile(container.get());
        // The loader's folder is the one that holds the container.
        loader = lang::Ref<sprite::DataLoader>::adopt(new sprite::DataLoader(
            lang::String(fs::path(kContainer).parent_path().c_str()), nullptr, nullptr));
        // Has to be set before the load, as the checks below read the errors and missed items it
        // collected.
        loader->setReporter(&report);
        ASSERT_TRUE(loader->doLoad("+datafile"));
        ASSERT_TRUE(report.errors.empty()) << report.errors.front();
        ASSERT_TRUE(report.missed.empty()) << report.missed.front();
        // Comes last because it looks the dialog up in the loader's name table.
        placeCasino();
    }

    // Draws the dialog as the canvas shows it and keeps the picture.
    void snapshot(const std::string& name) {
        lang::Ref<window::Image> shot = lang::Ref<window::Image>::adopt(new window::Image(800, 600, 1));
        lang::Ref<window::GraphicsI> g = lang::Ref<window::GraphicsI>::adopt(shot->getGraphics());
        casino->drawSprite(*g);
        g->dispose();
        const fs::path folder = fs::path(QUENWICK_BUILD_DIR) / "casino-screens";
        fs::create_directories(folder);
        const uint32_t* p = shot->getImageBuffer();
        const std::vector<uint8_t> png =
            loadertest::writePng(std::vector<uint32_t>(p, p + 800 * 600), 800, 600);
        std::ofstream(folder / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // Ticks until done() or the limit, with the player's move before each tick.
    template <class Move>
    bool playUntilDone(Move move, int limit = 20000) {
        // The move runs inside the condition, so a press that ends the round is seen at once,
        // without another tick.
        return tickUntil(
            [&] {
                move();
                return !casino->isPlaying();
            },
            limit);
    }

    void hitBombs() {
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 4; ++j) {
                sprite::AnimateSprite* bomb = casino->moleBomb(i, j);
                // Leaves out bombs that are still faint, at an alpha of 100 or less.
                if (bomb->visible() && bomb->getAlpha() > 100) pressOn(bomb);
            }
    }
    void catchCards() {
        for (int k = 0; k < 10; ++k) {
            sprite::AnimateSprite* item = casino->fallingItem(k);
            // Waits until the item's centre is below y 110, where a press on it can count.
            if (item->visible() && item->getY() + item->getHeight() / 2 > 110) pressOn(item);
        }
    }
    void turnPairs() {
        // Looks at the cards under the covers and groups the covers by symbol; covers in state 0
        // are left out.
        std::map<int, std::vector<sprite::ButtonSprite*>> bySymbol;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 3; ++j)
                if (casino->memoryCard(i, j)->visible() && casino->memoryCover(i, j)->getState() != 0)
                    bySymbol[casino->memoryCard(i, j)->getFrame()].push_back(casino->memoryCover(i, j));
        for (auto& [symbol, covers] : bySymbol) {
            // A symbol with a single cover left has no partner to press. The return below limits
            // each call to one pair.
            if (covers.size() < 2) continue;
            pressOn(covers[0]);
            pressOn(covers[1]);
            return;
        }
    }
    void answerSimon() {
        // The prompt shows while an answer is awaited, so presses do not fall into playback.
        if (!shows("simonprompt")) return;
        // Places not drawn yet hold -1, which ends the loop after the pads shown so far. The last
        // right press lengthens the sequence, but its new place is still -1, so no press too many
        // follows.
        for (int i = 0; i < 100 && casino->simonSequence(i) >= 0; ++i) {
            // Tile 5 lies inside the pad, in its second row and second column.
            sprite::AnimateSprite* tile = casino->simonTile(casino->simonSequence(i), 5);
            pressOn(tile);
        }
    }
};

TEST_F(ShippedCasino, EveryCasinoIsWonByPointerAndPresses) {
    for (int number = 1; number <= 10; ++number) {
        SCOPED_TRACE(number);
        // Hides the dialog left from the previous casino before it is opened for the next.
        casino->show(false);
        // No earlier wins: the rounds are at their easiest, and the count checked at the end has
        // to be exactly 1.
        open(number, 1000, 0);
        const std::string name = "casino" + std::to_string(number);
        tick();
        snapshot(name + "-description");
        confirm();
        tick(12);
        snapshot(name + "-ready");
        play();
        bool pictured = false;
        auto midway = [&] {
            // Takes one picture a round, at the first frame number divisible by 60.
            if (pictured || canvas.frameNumber % 60 != 0) return;
            snapshot(name + "-playing");
            pictured = true;
        };
        int frame = 0;
        switch (casino->getGameType()) {
            case CasinoDialog::GAME_SLOTS:
                // Needs no move from the player: with no wins the chance is 100 and draw(99) gives
                // at most 99, so the spin is decided as a win.
                ASSERT_TRUE(playUntilDone(midway));
                break;
            case CasinoDialog::GAME_MONTE:
                ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 0 && casino->isPlaying(); }));
                snapshot(name + "-playing");
                // Gives the last swapped blocks time to spiral home before the press: from 300
                // pixels out that takes about 30 frames.
                tick(60);
                pressOn(casino->monteBlock(casino->monteCoinBlock()));
                break;
            case CasinoDialog::GAME_SIMON:
                ASSERT_TRUE(playUntilDone([&] {
                    midway();
                    answerSimon();
                }));
                break;
            case CasinoDialog::GAME_MOLE:
                ASSERT_TRUE(playUntilDone([&] {
                    midway();
                    hitBombs();
                }));
                break;
            case CasinoDialog::GAME_MEMORY:
                ASSERT_TRUE(playUntilDone([&] {
                    midway();
                    // Spaces the pairs 30 frames apart instead of pressing new covers on each
                    // tick.
                    if (++frame % 30 == 0) turnPairs();
                }));
                break;
            case CasinoDialog::GAME_FALLING:
                ASSERT_TRUE(playUntilDone([&] {
                    midway();
                    catchCards();
                }));
                break;
            case CasinoDialog::GAME_PONG:
                ASSERT_TRUE(playUntilDone([&] {
                    midway();
                    // Keeps the pointer under the bomb's centre so that the paddle follows it.
                    pointAt(casino->pongBomb()->getX() + casino->pongBomb()->getWidth() / 2, 470);
                }));
                break;
            case CasinoDialog::GAME_DEUX:
                ASSERT_TRUE(playUntilDone([&] {
                    midway();
                    for (int k = 0; k < 3; ++k) {
                        sprite::AnimateSprite* reel = casino->deuxReel(k);
                        // Stops each reel as it shows symbol 3, so the three end equal. A reel
                        // with a frame step of 0 has stopped already and is left alone.
                        if (reel->getFrameStep() != 0 && reel->getFrame() == 3) pressOn(reel);
                    }
                }));
                break;
            case CasinoDialog::GAME_PUNCH:
                // Both loops test the total, so pressing ends with the first cover that makes it
                // other than 0.
                for (int r = 0; r < 3 && !casino->punchTotal(); ++r)
                    for (int c = 0; c < 6 && !casino->punchTotal(); ++c)
                        if (casino->punchCard(r, c)->visible()) pressOn(casino->punchCover(r, c));
                tick(3);
                snapshot(name + "-playing");
                pressOn("bPunchStop");
                break;
        }
        EXPECT_TRUE(won());
        // One win counted, and only one, in this casino's own place of the profile.
        EXPECT_EQ(profile.casinoWins[number - 1], 1u);
        tick(24);
        snapshot(name + "-result");
    }
    // A loss, for its sign.
    casino->show(false);
    open(2, 1000, 0);
    confirm();
    play();
    ASSERT_TRUE(tickUntil([&] { return casino->monteSwapsLeft() == 0 && casino->isPlaying(); }));
    tick(60);
    // Picks a block without the coin: adding 4 and wrapping at 9 cannot give the same block. A
    // coin under block 7 leads to 11 % 9 = 2.
    pressOn(casino->monteBlock((casino->monteCoinBlock() + 4) % 9));
    EXPECT_TRUE(lost());
    tick(24);
    snapshot("casino2-lost");
}

// Checks the shipped pictures against what the games assume of them; a picture with too few cells
// would fail here.
TEST_F(ShippedCasino, TheTemplatesGiveEveryGameItsPieces) {
    // The paddle is three of the bomb's cells side by side; the covers answer on their opaque pixels.
    EXPECT_EQ(casino->pongPaddle()->getWidth(), 3 * casino->pongBomb()->getWidth());
    EXPECT_FALSE(casino->memoryCover(0, 0)->hitByBounding);
    sprite::ButtonSprite* cover = casino->punchCover(0, 0);
    sprite::AnimateSprite* card = casino->punchCard(0, 0);
    // Compares centres and not left edges, so cover and card may differ in width.
    EXPECT_EQ(cover->getX() + cover->getWidth() / 2, card->getX() + card->getWidth() / 2);
    EXPECT_GE(casino->monteBlock(0)->getNumFrames(), 9);
    // The slots draw symbols 0 to 18 with the upper bound included, which takes 19 frames.
    EXPECT_GE(casino->slotCell(0, 0)->getNumFrames(), 19);
    EXPECT_GE(casino->fallingItem(0)->getNumFrames(), 20);
}

}  // namespace
}  // namespace casinotest
