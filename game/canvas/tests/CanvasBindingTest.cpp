// The canvas bound to the game's real container: what setData builds and hides, where it puts its
// copies in the display list, the options it reads, and the start-up check that stops data without a
// bound name before anything is touched.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Hashtable.h"
#include "engine/ButtonSprite.h"
#include "engine/DialogSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/ParticleSprite.h"
#include "engine/User.h"
#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/BoundNames.h"
#include "game/canvas/FloatingNumberSprite.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/Map.h"
#include "game/testing/CanvasHarness.h"
#include "tools/container/ContainerWriter.h"

namespace {

namespace fs = std::filesystem;

// One loaded game serves the whole suite, so what one test does to it, such as stepping, is still
// there for the next. A test that needs other options or another container makes its own
// CanvasHarness instead.
class CanvasBinding : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game = new CanvasHarness;
        // A fatal assertion leaves only this function. The pointer is already set by then, so
        // TearDownTestSuite still deletes the harness.
        ASSERT_TRUE(game->load()) << game->problem();
    }
    static void TearDownTestSuite() {
        delete game;
        game = nullptr;
    }
    static Tumbelo4Canvas& canvas() { return game->canvas(); }
    static sprite::SpriteBase* named(const char* name) { return canvas().getSpriteBase(name); }
    // A higher number is drawn later and so lies on top; -1 means the sprite is not in the
    // canvas's own display list, though it may be a child of some container there.
    static int depth(sprite::SpriteBase* s) { return canvas().getSpriteZ(s); }

    static CanvasHarness* game;
};

CanvasHarness* CanvasBinding::game = nullptr;

TEST_F(CanvasBinding, TheRealDataBindsEveryNameAndEntersTheStartMenu) {
    EXPECT_TRUE(game->problem().empty());
    EXPECT_TRUE(canvas().isLoaded());
    EXPECT_EQ(canvas().board.gameState, 1);
    ASSERT_NE(canvas().startMenu, nullptr);
    EXPECT_TRUE(canvas().startMenu->visible());
    EXPECT_EQ(canvas().startMenu->getAlpha(), 128)
        << "the first entry shows the menu as loaded, without a fade";
    EXPECT_EQ(canvas().challengeNumber, -1);
    EXPECT_TRUE(canvas().areaName.isEmpty());
    ASSERT_NE(canvas().getUserData(), nullptr);
    EXPECT_EQ(canvas().getUserData()->areaRecords[0].unlocked, 1) << "area 1 is open";
    EXPECT_EQ(canvas().getUserData()->itemCounts[ITEM_CLASSIC_UNLOCK], 1);
    EXPECT_EQ(canvas().board.colours, 4);
    EXPECT_EQ(canvas().board.startRows, canvas().boardMirror.rows);
    EXPECT_EQ(canvas().board.difficulty, 1);
    EXPECT_TRUE(canvas().highlightOption);
    EXPECT_TRUE(canvas().board.effectsOn);
    EXPECT_TRUE(canvas().showLinkOption);
    // The link is a child of the menu, so it is looked up through the menu and not through the
    // canvas.
    auto* link = dynamic_cast<sprite::ButtonSprite*>(canvas().startMenu->getSpriteBase("upsellQW"));
    ASSERT_NE(link, nullptr);
    // The option alone does not bring the link out: showLinkOption is true here, yet the button
    // stays hidden because the store holds no VISITURL.
    EXPECT_FALSE(link->visible()) << "no address is set, so there is no link to offer";
    EXPECT_EQ(Tumbelo4Canvas::g_CanvasInstance, &canvas());

    // The canvas's own pop-up takes the area skins; both pop-ups start hidden.
    ASSERT_NE(canvas().popUp, nullptr);
    EXPECT_EQ(canvas().popUp, named("mapbigpopupdlg"));
    EXPECT_EQ(canvas().popUp->skinned, 1);
    EXPECT_FALSE(canvas().popUp->visible());
    EXPECT_FALSE(named("popupdlg")->visible());
    EXPECT_FALSE(named("hscores")->visible());

    // The area map is made here and drawn just below the maps' mini menu; both maps start hidden.
    ASSERT_NE(canvas().areaMap, nullptr);
    // The two depths must be neighbours, so a sprite inserted between the map and its mini menu
    // fails here.
    EXPECT_EQ(depth(canvas().areaMap) + 1, depth(named("mapminimenudlg")));
    EXPECT_FALSE(canvas().areaMap->visible());
    ASSERT_NE(canvas().worldMap, nullptr);
    EXPECT_EQ(canvas().worldMap, named("worldmapdlg"));
    EXPECT_FALSE(canvas().worldMap->visible());
    // Both maps lie under everything that can open over them.
    for (const char* over :
         {"mapminimenudlg", "blackdrop", "popupdlg", "mapbigpopupdlg", "hscores", "options", "instruct",
          "trophyroom", "questenddlg", "shopdlg", "casinodlg", "profilelist"}) {
        EXPECT_LT(depth(canvas().worldMap), depth(named(over))) << over;
        EXPECT_LT(depth(canvas().areaMap), depth(named(over))) << over;
    }
}

TEST_F(CanvasBinding, TheBoardFrameHoldsABlockAndAPopPerCellAndAnEdgeBlockPerRow) {
    const BoardMirror& board = canvas().boardMirror;
    ASSERT_EQ(board.rows, 16);
    ASSERT_EQ(board.columns, 12);
    EXPECT_EQ(board.blockSize, 34);
    BlurContainer* frame = canvas().boardFrame;
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame, named("fancy"));
    EXPECT_FALSE(frame->visible());
    EXPECT_EQ(board.left, 187);
    EXPECT_EQ(board.top, 20);
    // With 12 columns and 16 rows of 34 pixels the board ends at 187 + 408 = 595 across and 20 +
    // 544 = 564 down.
    EXPECT_EQ(board.right, 187 + 12 * 34);
    EXPECT_EQ(board.bottom, 20 + 16 * 34);

    const int cells = board.rows * board.columns;
    // The backing and the mode's title lie under every block.
    constexpr int under = 2;
    // For this board that is 2 + 192 + 16 + 192 = 402 children. The checks below find sprites by
    // their index, so another child added to the frame has to be counted here as well.
    EXPECT_EQ(frame->getChildCount(), under + cells + board.rows + cells)
        << "the backing, the mode's title, blocks, edge blocks, pops";
    EXPECT_EQ(frame->elementAt(1), canvas().modeTitles);
    // The title is drawn as a child of the frame; an entry of its own in the canvas's list would
    // draw it again.
    EXPECT_EQ(canvas().getSpriteZ(canvas().modeTitles), -1) << "not drawn a second time over the board";
    ASSERT_EQ(board.blockSprites.length, cells);
    ASSERT_EQ(board.popSprites.length, cells);
    ASSERT_EQ(board.edgeSprites.length, board.rows);
    // The children in order: the backing, the title, every block, the edge blocks, then every pop.
    for (int i = 0; i < cells; ++i) {
        // The arrays hold base pointers, and the static_cast relies on the binding having put only
        // BlockSprites into this one.
        auto* block = static_cast<BlockSprite*>(board.blockSprites.get(i));
        ASSERT_EQ(frame->elementAt(under + i), block) << i;
        EXPECT_FALSE(block->visible());
        EXPECT_EQ(block->getOverlay(), canvas().bombOverlay);
        // The pops follow all the blocks and edge blocks, here from child 2 + 192 + 16 = 210 on,
        // so a pop is drawn over its neighbours' blocks as well as its own.
        EXPECT_EQ(frame->elementAt(under + cells + board.rows + i), board.popSprites.get(i));
        EXPECT_FALSE(board.popSprites.get(i)->visible());
    }
    for (int r = 0; r < board.rows; ++r) {
        auto* edge = static_cast<BlockSprite*>(board.edgeSprites.get(r));
        EXPECT_EQ(frame->elementAt(under + cells + r), edge);
        EXPECT_TRUE(edge->visible());
        EXPECT_EQ(edge->getX(), -34) << "column -1";
        // Row 0 is the bottom one: r = 0 gives 15 * 34 = 510 and r = 15 gives 0. The position is
        // relative to the frame, so the board's 187 and 20 do not appear in it.
        EXPECT_EQ(edge->getY(), (board.rows - 1 - r) * 34);
    }
}

TEST_F(CanvasBinding, CopiesGoToTheirDepthsAndTheTemplatesLeaveTheDisplayList) {
    game->step();
    // The spark and the bonus number left the display list at the end of the first tick.
    EXPECT_EQ(depth(canvas().bombOverlay), -1);
    EXPECT_TRUE(canvas().bombOverlay->visible()) << "the blocks draw it shown";
    EXPECT_EQ(named("BombOverlay"), nullptr);
    EXPECT_EQ(named("bonusnum"), nullptr);
    ASSERT_EQ(canvas().floatingNumbers.length, Tumbelo4Canvas::kFloatingNumbers);
    for (int i = 0; i < Tumbelo4Canvas::kFloatingNumbers; ++i) {
        auto* number = dynamic_cast<FloatingNumberSprite*>(canvas().floatingNumbers.get(i));
        // The dynamic_cast also proves the class: a copy made as a plain number sprite would come
        // out null.
        ASSERT_NE(number, nullptr);
        EXPECT_FALSE(number->visible());
        EXPECT_GE(depth(number), 0);
        EXPECT_EQ(number->getSpacing(), 3);
    }

    // The outline pieces lie just above the board frame, each at its cell's lower-left corner.
    const int frameDepth = depth(canvas().boardFrame);
    // The indices are the kind of piece, the column and the row. A board of 12 x 16 cells has 13 x
    // 17 corners, and with three kinds that makes 663 pieces, which is the span of depths allowed
    // above the frame.
    sprite::Sprite* first = canvas().outlineEdges[0][0][0];
    ASSERT_NE(first, nullptr);
    EXPECT_GT(depth(first), frameDepth);
    EXPECT_LE(depth(first), frameDepth + 3 * 13 * 17);
    EXPECT_FALSE(first->visible());
    // Each kind has its own offset from the corner: -3, -6 for the first, -3, +6 for the second
    // and +9, -6 for the third. The corner of row r is at 20 + (16 - r) * 34, so row 5 with the
    // second kind gives 20 + 374 + 6 = 400, and row 16 is the board's top edge.
    EXPECT_EQ(first->getX(), 187 - 3);
    EXPECT_EQ(first->getY(), 20 + 16 * 34 - 6);
    EXPECT_EQ(canvas().outlineEdges[1][2][5]->getX(), 187 + 2 * 34 - 3);
    EXPECT_EQ(canvas().outlineEdges[1][2][5]->getY(), 20 + 11 * 34 + 6);
    EXPECT_EQ(canvas().outlineEdges[2][12][16]->getX(), 187 + 12 * 34 + 9);
    EXPECT_EQ(canvas().outlineEdges[2][12][16]->getY(), 20 - 6);

    // The console's coins go in at the depth of the backdrop minus one, so they lie under the sprite
    // just below the backdrop; the reward's coins and sparkles go in at the count-up's depth.
    const int backdrop = depth(named("blackdrop"));
    const int countUp = depth(canvas().coinWinAnimation);
    for (sprite::Sprite* s :
         {canvas().consoleCoinDisplay, static_cast<sprite::Sprite*>(canvas().consoleCoinNumber),
          canvas().consoleCoinSign}) {
        EXPECT_LT(depth(s), backdrop);
        // Together these bounds leave the three depths from backdrop - 4 to backdrop - 2, one for
        // each of the three sprites. The place at backdrop - 1 stays with the sprite that was
        // there before.
        EXPECT_GT(depth(s), backdrop - 5);
        EXPECT_LT(depth(s), backdrop - 1);
        EXPECT_FALSE(s->visible());
    }
    for (sprite::Sprite* s : {static_cast<sprite::Sprite*>(canvas().coinWinNumber), canvas().coinWinSign}) {
        EXPECT_LT(depth(s), countUp);
        // Unlike the console's coins, these must stay above the backdrop, or it would cover the
        // reward.
        EXPECT_GT(depth(s), backdrop);
    }
    for (sprite::AnimateSprite* sparkle : canvas().coinWinSparkles) {
        EXPECT_LT(depth(sparkle), countUp);
        EXPECT_FALSE(sparkle->visible());
    }
    // Any depth from 0 up shows that the sprite is in the display list.
    EXPECT_GE(depth(named("melter")), 0);
    // The piece being placed is drawn over the menu button, and the fireworks checked below are
    // drawn over that piece.
    EXPECT_GT(depth(canvas().placeablePowerupSprite), depth(named("menu")));
    EXPECT_FALSE(canvas().placeablePowerupSprite->visible());
    for (sprite::ParticleSprite* particles : canvas().fireworks) {
        EXPECT_GT(depth(particles), depth(canvas().placeablePowerupSprite));
    }
}

TEST_F(CanvasBinding, EverythingOfPlayIsHiddenWhenTheStartMenuShows) {
    for (const char* name : {"fancy",
                             "score",
                             "level",
                             "linesleft",
                             "levelholderbox",
                             "menu",
                             "questmenu",
                             "replay",
                             "pausetimerbar",
                             "consoletext",
                             "flashlight",
                             "flashlightlarge",
                             "playareaoverlay",
                             "totalquestscoretitle",
                             "totalquestscore",
                             "buttonrewardscontinue",
                             "trophyrewardtitle",
                             "consoleframe",
                             "consolebombholder",
                             "consoletrophyholder",
                             "consoletrophyholderpulse",
                             "consoletrophyholderbevel",
                             "consolescore",
                             "consolelinesleft",
                             "buttonconsoleundo",
                             "consoletop",
                             "consolebottom",
                             "consoleright",
                             "consoleleft",
                             "gameover",
                             "lvlcomplete",
                             "allgone",
                             "bonus",
                             "timeup",
                             "pausing",
                             "buttonminimenu",
                             "mapminimenudlg",
                             "consolecoinwinanim",
                             "mapcoinui",
                             "mapcoinx",
                             "mapcoinnumbers",
                             "hintIntersectLL",
                             "hintRightEdge",
                             "hintTopEdge",
                             "poweruptraynum1",
                             "poweruptraynum12"}) {
        sprite::SpriteBase* s = named(name);
        // The check for null ends the test with the sprite's name, where the next line would crash
        // on it.
        ASSERT_NE(s, nullptr) << name;
        EXPECT_FALSE(s->visible()) << name;
    }
    for (const char* name : {"bpause", "bmenu"}) {
        auto* button = dynamic_cast<sprite::ButtonSprite*>(named(name));
        ASSERT_NE(button, nullptr);
        // For these two buttons it is the disabled state that counts, so their visibility is not
        // asked.
        EXPECT_EQ(button->getState(), sprite::ButtonSprite::BUTTON_DISABLED) << name;
    }
    ASSERT_NE(canvas().modeTitles, nullptr);
    EXPECT_FALSE(canvas().modeTitles->visible());
    // With no profile stored yet, the first one is named over the backdrop.
    EXPECT_TRUE(named("profileinputprompt")->visible());
    EXPECT_TRUE(named("blackdrop")->visible());
    EXPECT_EQ(canvas().levelCompleteBanner, named("lvlcomplete"));
    // getClip hands over a rectangle that the caller owns, so it is adopted here to be released at
    // the end of the test.
    lang::Ref<util::RectangleNM> clip = lang::Ref<util::RectangleNM>::adopt(canvas().flashlight->getClip());
    ASSERT_TRUE(clip);
    // The clip is 17 in from each side: it begins at 187, the board's left edge, and is 442 - 34 =
    // 408 wide, which is 12 columns of 34. The light therefore stays within the columns.
    EXPECT_EQ(clip->x, 170 + 17);
    EXPECT_EQ(clip->width, 442 - 34);
    auto* title = dynamic_cast<sprite::NewFontSprite*>(named("totalquestscoretitle"));
    EXPECT_STREQ(title->getText().c_str(), "Quest Score");
    EXPECT_EQ(dynamic_cast<sprite::NewFontSprite*>(named("challengename"))->getKerning(), -2);
    EXPECT_STREQ(canvas().musicNames[0].c_str(), "+audioWorldMap");
    EXPECT_STREQ(canvas().musicNames[1].c_str(), "+audioArea1");
    EXPECT_EQ(canvas().powerupStack.length, 10);
    EXPECT_EQ(canvas().tray.length, 12);
}

TEST_F(CanvasBinding, TheStartMenuLooksFinished) {
    game->step(2);
    // The picture stays in the build folder after the run, so that the menu can also be looked at
    // by eye.
    const fs::path screens = fs::path(QUENWICK_BUILD_DIR) / "screens";
    fs::create_directories(screens);
    ASSERT_TRUE(game->writePng((screens / "start-menu.png").string()));
    lang::Ref<window::Image> screen = game->render();
    const uint32_t* p = screen->getImageBuffer();
    int covered = 0;
    // The mask drops the alpha byte, so a pixel counts only if it has some colour; opaque black
    // does not count. More than 432000 of the 480000 pixels must pass.
    for (int i = 0; i < 800 * 600; ++i) covered += (p[i] & 0xFFFFFF) != 0;
    EXPECT_GT(covered, 800 * 600 * 9 / 10) << "the backdrop fills the screen";
    // The index is y * 800 + x, so this compares the points 120, 210 and 120, 150 of the screen.
    EXPECT_NE(p[210 * 800 + 120], p[150 * 800 + 120]) << "a button stands out from the panel";
}

// Each harness loads its own data: these tests change options or the container.
TEST(CanvasOptions, TheLinkOptionAtZeroDisablesTheStartMenusLink) {
    CanvasHarness game;
    // The options go into the store before load(), because the canvas reads them while it binds
    // the data. A valid address is set so that SHOWLINK is the only reason left for the button to
    // be disabled.
    game.store().setStringOption("VISITURL", "https://example.org/games");
    game.store().setIntOption("SHOWLINK", 0);
    game.store().setIntOption("DIFFICULTY", 3);
    game.store().setIntOption("specialFX", 0);
    ASSERT_TRUE(game.load()) << game.problem();
    auto* link = dynamic_cast<sprite::ButtonSprite*>(game.canvas().startMenu->getSpriteBase("upsellQW"));
    ASSERT_NE(link, nullptr);
    // SHOWLINK at 0 leaves the button in view but dead, whereas an address that cannot be used
    // hides it.
    EXPECT_TRUE(link->visible());
    EXPECT_EQ(link->getState(), sprite::ButtonSprite::BUTTON_DISABLED);
    EXPECT_FALSE(game.canvas().showLinkOption);
    EXPECT_FALSE(game.canvas().board.effectsOn);
    // This option was not stored, so it keeps its default while its neighbours change.
    EXPECT_TRUE(game.canvas().highlightOption);
    EXPECT_EQ(game.canvas().board.difficulty, 3);
}

// The start menu's link is offered only when its setting names a page the game would open.
TEST(CanvasOptions, TheStartMenusLinkShowsOnlyWithAnAddress) {
    // A scheme with nothing after it and a scheme that is not for the web are both refused, while
    // a bare host name without a scheme is accepted.
    const struct Case {
        const char* setting;  // null: not set
        bool shown;
    } cases[] = {{nullptr, false}, {"", false}, {"https://", false}, {"file:///etc/passwd", false},
                 {"www.example.org", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(not set)");
        CanvasHarness game;
        // Null leaves the option out of the store, which is a different case from storing an empty
        // text.
        if (c.setting) game.store().setStringOption("VISITURL", c.setting);
        ASSERT_TRUE(game.load()) << game.problem();
        auto* link = dynamic_cast<sprite::ButtonSprite*>(game.canvas().startMenu->getSpriteBase("upsellQW"));
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(link->visible(), c.shown);
        // A hidden link must be disabled too, so that it cannot be pressed unseen.
        EXPECT_EQ(link->getState() != sprite::ButtonSprite::BUTTON_DISABLED, c.shown);
    }
}

// A test writes a container to path with one of the two helpers, then loads a CanvasHarness from
// the path returned. Both helpers write to the same file, so a second call replaces the first
// container.
class StartUpCheck : public ::testing::Test {
protected:
    // A container of one data file (with CR line ends) beside the test.
    std::string containerWith(const std::string& datafile) {
        std::string text;
        // The tests write their data with ordinary newlines, and each is turned into the single CR
        // that the data file uses.
        for (const char c : datafile) text += c == '\n' ? '\r' : c;
        std::string error;
        // This has to be an EXPECT: the ASSERT macros return without a value and do not compile in
        // a function that returns a string.
        EXPECT_TRUE(WriteContainer(path.string(),
                                   {{"datafile", std::vector<uint8_t>(text.begin(), text.end())}}, &error))
            << error;
        return path.string();
    }
    // A copy of the built container without the items named in left, and with one byte flipped in the
    // middle of each item named in damaged.
    std::string damagedCopy(const std::set<std::string>& left, const std::set<std::string>& damaged) {
        lang::Ref<lang::ResourceFile> built =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(CanvasHarness::kContainer));
        std::vector<ContainerEntry> items;
        lang::Ref<util::Enumeration> names = lang::Ref<util::Enumeration>::adopt(built->itemNames());
        while (names->hasMoreElements()) {
            // The name is copied into a std::string because it is needed again after the
            // enumeration has moved on.
            const std::string name = static_cast<lang::String*>(names->nextElement())->c_str();
            if (left.count(name)) continue;
            lang::Ref<lang::ResourceItem> item =
                lang::Ref<lang::ResourceItem>::adopt(built->getResource(lang::String(name.c_str()), false));
            std::vector<uint8_t> bytes(item->getData(), item->getData() + item->getSize());
            // The size stays the same and only the content is spoilt, so the item is still found
            // and fails only when it is read. An item named in damaged must have at least one
            // byte.
            if (damaged.count(name)) bytes[bytes.size() / 2] ^= 0x20;
            items.push_back({name, std::move(bytes)});
        }
        std::string error;
        EXPECT_TRUE(WriteContainer(path.string(), items, &error)) << error;
        return path.string();
    }
    // Removing a file that does not exist is not an error, so a test that wrote no container ends
    // well too.
    void TearDown() override { fs::remove(path); }
    // The process id keeps test runs that go on at the same time from writing over each other's
    // container.
    fs::path path = fs::temp_directory_path() / ("canvas-check-" + std::to_string(::getpid()) + ".bin");
};

// The real data with one damaged block picture and without what a new player, the quest and its areas
// need: the start stops, and the message names each, not only the sprites the canvas looks up.
TEST_F(StartUpCheck, ADamagedPictureOrAMissingScreenFileOfTheRealDataStopsTheStart) {
    // Items are named here without the plus sign that the message puts before them: the item
    // iblocks is reported as +iblocks.
    CanvasHarness game(
        damagedCopy({"profileinputprompt", "worldmap", "mapdata_3"}, {"iblocks", "iConsoleTop11"}));
    EXPECT_FALSE(game.load());
    const std::string& message = game.problem();
    for (const char* expected : {"image +iblocks (cannot be read)", "image +iConsoleTop11 (cannot be read)",
                                 "item +profileinputprompt", "item +worldmap", "item +mapdata_3"})
        EXPECT_NE(message.find(expected), std::string::npos) << expected << " in " << message;
    // This area's file was copied unharmed, so finding it in the message would mean that the check
    // reports more than what is wrong.
    EXPECT_EQ(message.find("mapdata_4"), std::string::npos) << message;
    EXPECT_EQ(message.find("image iblocks"), std::string::npos) << "told once, by its file: " << message;
    EXPECT_EQ(game.canvas().startMenu, nullptr) << "nothing was bound";
}

TEST_F(StartUpCheck, DataWithoutBoundNamesStopsWithOneMessageNamingThemAll) {
    // The data holds one sound, a full set of five numbers and two sprites. Of these, fancy has
    // the wrong class and the start menu has no children, so the message must tell wrong types and
    // absent children as well as absent names.
    CanvasHarness game(
        containerWith("<sounds>\n+nothere\n<data>\n34 0 0 16 12\n<sprites>\n"
                      " fancy Sprite 187 20\n startmenudlg DialogSprite 0 0 800 600\n<end>\n"));
    EXPECT_FALSE(game.load());
    const std::string& message = game.problem();
    EXPECT_EQ(message, game.canvas().getStartupProblem());
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the sentence.
    EXPECT_EQ(message.rfind("The game's data is incomplete. Missing: ", 0), 0u) << message;
    // Sounds are numbered from 0, so a file with a single sound has only sound 0, and sound 1 is
    // already beyond its end.
    for (const char* expected :
         {"image iblocks", "sprite fancy (a Sprite, not a BlurContainer)",
          "sound 1 (the data file has 1 sounds)", "sound 36 (the data file has 1 sounds)",
          "sprite startmenudlg/upsellQW", "sprite BombOverlay", "string STR_TOTALSCORE",
          "image +iConsoleTop11", "sprite trophy25"})
        EXPECT_NE(message.find(expected), std::string::npos) << expected << " in " << message;
    EXPECT_EQ(message.find("sound 0,"), std::string::npos) << "the one sound there is is not missing";
    EXPECT_FALSE(game.canvas().isLoaded());
    EXPECT_EQ(game.canvas().startMenu, nullptr) << "nothing was bound";
    // No block sprites were made either: the check runs before the binding, so a refused start
    // leaves no half-built board.
    EXPECT_EQ(game.canvas().boardMirror.blockSprites.length, 0);
}

TEST_F(StartUpCheck, ABoardTheRulesDoNotPlayOrWithoutItsNumbersIsRefused) {
    {
        // The five numbers begin with the block size and end with the rows and the columns. All
        // five are present here, so it is the 18 rows that are refused, where the game plays 16.
        // The braces end this harness before the second one loads a new file from the same path.
        CanvasHarness game(containerWith("<data>\n34 0 0 18 12\n<end>\n"));
        EXPECT_FALSE(game.load());
        EXPECT_NE(game.problem().find("a board of 18 rows and 12 columns"), std::string::npos)
            << game.problem();
    }
    // Without its last two numbers the line gives no rows or columns, and the message counts what
    // was found.
    CanvasHarness game(containerWith("<data>\n34 0 0\n<end>\n"));
    EXPECT_FALSE(game.load());
    EXPECT_NE(game.problem().find("the data file has 3 of 5"), std::string::npos) << game.problem();
}

TEST(BoundNamesList, PendingLinesAreLeftOutAndClassesKept) {
    // A semicolon starts a comment that runs to the end of the line, and blank lines are skipped.
    // The pending entry takes no place, so c/d is entry 1 and the sound is entry 2.
    const BoundNames names(
        "; a comment\nsprite a\npending sprite b\nsprite c/d DialogSprite  ; why\nsound 3\n\n");
    ASSERT_EQ(names.entries().size(), 3u);
    EXPECT_EQ(names.entries()[1].name, "c/d");
    EXPECT_EQ(names.entries()[1].className, "DialogSprite");
    EXPECT_EQ(names.entries()[2].kind, "sound");
    // An empty list would let the start-up check pass any data at all, so the game's own list must
    // have entries.
    EXPECT_FALSE(BoundNames::gameNames().entries().empty());
}

TEST(CanvasObject, TheOneCanvasIsForgottenWhenItGoesAndHandsOutCopiesOfTheProfileName) {
    {
        // The inner block releases the canvas before the last check, which needs its destructor to
        // have run.
        lang::Ref<Tumbelo4Canvas> canvas = lang::Ref<Tumbelo4Canvas>::adopt(new Tumbelo4Canvas);
        EXPECT_EQ(Tumbelo4Canvas::g_CanvasInstance, canvas.get());
        EXPECT_EQ(canvas->frameInterval, 36);
        EXPECT_EQ(canvas->board.gameState, 0);
        EXPECT_EQ(canvas->challengeNumber, -1);
        EXPECT_TRUE(canvas->board.questFlag);
        EXPECT_EQ(canvas->placeablePowerup, -1);
        EXPECT_EQ(canvas->getUserData(), nullptr);
        canvas->setProfileName("Anna");
        // The copy is taken before the name changes, so it must keep its text when the canvas's
        // own name is replaced.
        lang::String copy = canvas->getProfileName();
        canvas->setProfileName("Bert");
        EXPECT_STREQ(copy.c_str(), "Anna");
        canvas->pause();
        EXPECT_TRUE(canvas->pauseRequest);
        canvas->CleanUpForExit();  // nothing bound yet: nothing touched
    }
    EXPECT_EQ(Tumbelo4Canvas::g_CanvasInstance, nullptr);
}

}  // namespace
