// The quest's screens as the game's container builds them: each is made from its data file with the
// children its class binds, answers as a player uses it, and is drawn into a picture in the build tree
// (quest-screens/*.png) for review.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Hashtable.h"
#include "corelib/util/Vector.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/LoadReporter.h"
#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "game/board/ParlorPuzzles.h"
#include "game/canvas/UserData.h"
#include "game/quest/ChallengeFailureDialog.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/PuzzleChooser.h"
#include "game/quest/QuestEndAnimation.h"
#include "game/quest/StartChallengeDialog.h"
#include "game/quest/TrophyRoom.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"
#include "tools/artkit/PngFile.h"
#include "tools/contentlint/DataFileClasses.h"

namespace fs = std::filesystem;
using lang::Ref;

namespace {

// Faults and missing items go into one list, so a single comparison with an empty list covers
// both.
struct QuietReporter : sprite::LoadReporter {
    void error(const lang::String& message) override { errors.push_back(message.c_str()); }
    void missing(const lang::String& message) override { errors.push_back(message.c_str()); }
    std::vector<std::string> errors;
};

// Loads the data file once for the whole suite. The loader is static, so the tests share its
// screen objects and whatever state an earlier test left in them; each test therefore sets what it
// depends on and hides its screen again when done.
class QuestScreens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        contentlint::linkDataFileClasses();
        Ref<lang::ResourceFile> container =
            Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(QUENWICK_CONTAINER));
        // The container must be chained before doLoad, which looks up "+datafile" in it.
        chainResourceFile(container.get());
        loader = new sprite::DataLoader(fs::path(QUENWICK_CONTAINER).parent_path().c_str(), nullptr, nullptr);
        // Set before the load, so that faults met while loading are kept for the first test to
        // check.
        loader->setReporter(&report);
        ASSERT_TRUE(loader->doLoad("+datafile"));
        fs::create_directories(fs::path(QUENWICK_BUILD_DIR) / "quest-screens");
    }
    static void TearDownTestSuite() {
        // The loader and the screens it made go first, while the resource files are still open.
        lang::releaseAndClear(loader);
        closeResourceFiles();
    }

    template <class D>
    static D* screen(const char* name) {
        // The cast gives null both when no record has this name and when the record made an object
        // of another class. Either way the test is marked failed but goes on, so callers that use
        // the result assert on it first.
        auto* d = dynamic_cast<D*>(loader->getNameTable()->get(lang::String(name)));
        EXPECT_NE(d, nullptr) << name;
        return d;
    }
    static Ref<window::Event> event(int id, int x, int y) {
        Ref<window::Event> e = Ref<window::Event>::adopt(new window::Event(nullptr, id, nullptr));
        e->x = x;
        e->y = y;
        return e;
    }
    // The action of a press on the named child's middle.
    static std::string press(sprite::DialogSprite& d, const char* child) {
        // Returns an empty action when the child is absent or is no Sprite, so the comparison in
        // the calling test fails as well instead of the press crashing.
        auto* s = dynamic_cast<sprite::Sprite*>(d.getSpriteBase(child));
        EXPECT_NE(s, nullptr) << child;
        if (!s) return "";
        const util::RectangleNM& b = s->getBounding();
        // The child's bounds are relative to the dialog, while the event is in screen coordinates,
        // so the dialog's position is added. With a dialog at x 100 and a child at x 20 that is 40
        // wide, the press lands at 100 + 20 + 20 = 140.
        Ref<window::Event> e =
            event(window::Event::MOUSE_DOWN, d.getX() + b.x + b.width / 2, d.getY() + b.y + b.height / 2);
        EXPECT_EQ(d.mouseDown(e.get()), sprite::DialogSprite::DIALOG_BUTTON) << child;
        // Copied into a std::string, so a later press that changes the dialog's action leaves this
        // result alone.
        return d.actionString.c_str();
    }
    // Steps the visible screen once and draws it over the dark into quest-screens/<file>.png.
    static void render(sprite::DialogSprite& d, const std::string& file, int steps = 1) {
        // Only the state after the last step is drawn. Steps add up over successive calls on the
        // same screen, though the frame number passed to nextFrame starts again at 0 each time.
        util::RectangleNM changed;
        util::Region region;
        for (int i = 0; i < steps; ++i) d.nextFrame(i, changed, region);
        Ref<window::Image> picture = Ref<window::Image>::adopt(new window::Image(800, 600, 1));
        uint32_t* p = picture->getImageBuffer();
        for (int i = 0; i < 800 * 600; ++i) p[i] = 0xFF202028;
        {
            // The inner scope ends the drawing and releases the Graphics before the pixels are
            // read below.
            Ref<window::Graphics> g = Ref<window::Graphics>::adopt(picture->getGraphics());
            g->beginDrawing();
            d.drawSprite(*g);
            g->endDrawing();
            g->dispose();
        }
        artkit::Raster raster(800, 600);
        // Picture and raster are both 800 by 600, so exactly 480000 pixels are copied; changing
        // one size means changing the other, the fill loop and this count.
        std::copy(p, p + 800 * 600, raster.pixels.begin());
        artkit::writePng(raster, fs::path(QUENWICK_BUILD_DIR) / "quest-screens" / (file + ".png"), true);
    }

    static sprite::DataLoader* loader;
    static QuietReporter report;
};

sprite::DataLoader* QuestScreens::loader = nullptr;
QuietReporter QuestScreens::report;

}  // namespace

// The casts inside screen() are the check here, so the returned pointers are not used.
TEST_F(QuestScreens, theDataFileMakesEveryScreenWithoutAFault) {
    EXPECT_EQ(report.errors, std::vector<std::string>());
    screen<GameParlorDialog>("gameparlordlg");
    screen<PuzzleChooser>("puzzlechooserdlg");
    screen<StartChallengeDialog>("startchallengedlg");
    screen<ChallengeFailureDialog>("challengefailuredlg");
    screen<TrophyRoom>("trophyroom");
    screen<QuestEndAnimation>("questenddlg");
}

TEST_F(QuestScreens, theParlorOpensItsModesAndStartsThem) {
    GameParlorDialog* parlor = screen<GameParlorDialog>("gameparlordlg");
    ASSERT_NE(parlor, nullptr);
    UserData profile;
    // One of each unlock item opens the three modes; update() hands the counts to the parlor
    // before it is shown and pressed.
    profile.itemCounts[ITEM_CLASSIC_UNLOCK] = 1;
    profile.itemCounts[ITEM_PUZZLE_UNLOCK] = 1;
    profile.itemCounts[ITEM_SLIDER_UNLOCK] = 1;
    parlor->update(profile.itemCounts);
    parlor->show(true);
    EXPECT_EQ(press(*parlor, "bclassic"), "startclassic1");
    // The order of these presses matters: the arrow moves the slider choice on by one, so the
    // start button pressed next answers with 2 at the end of its action.
    EXPECT_EQ(press(*parlor, "arrownextslider"), "arrownextslider");
    EXPECT_EQ(press(*parlor, "bslider"), "startslider2");
    EXPECT_EQ(press(*parlor, "bpuzzle"), "startpuzzle");
    // The pointer goes to (301, 170), and that move alone must make "mustplay1" visible.
    Ref<window::Event> hover = event(window::Event::MOUSE_MOVE, 221 + 80, 70 + 100);
    parlor->mouseMove(hover.get());
    EXPECT_TRUE(dynamic_cast<sprite::Sprite*>(parlor->getSpriteBase("mustplay1"))->visible());
    render(*parlor, "gameparlor");
    parlor->show(false);
}

TEST_F(QuestScreens, theChooserShowsTheParlorsPuzzles) {
    PuzzleChooser* chooser = screen<PuzzleChooser>("puzzlechooserdlg");
    ASSERT_NE(chooser, nullptr);
    // The parlor puzzles as the canvas holds them.
    const ParlorPuzzles puzzles = ParlorPuzzles::load();
    ASSERT_TRUE(puzzles.loaded()) << puzzles.error.c_str();
    lang::IntArray cells;
    puzzles.levelData(cells);
    util::Vector names;
    for (const ParlorPuzzles::Puzzle& puzzle : puzzles.puzzles) {
        Ref<lang::String> name = Ref<lang::String>::adopt(new lang::String(puzzle.name));
        names.addElement(name.get());
    }
    Ref<sprite::User> store = Ref<sprite::User>::adopt(new sprite::User("", ""));
    store->loadOptions("TumbeloIV");
    // The highest level reached is stored before the chooser gets the user and is shown, because
    // the chooser opens with that puzzle selected: 5 here.
    store->setIntOption("\\puzzle_maxLevel", 5);
    chooser->setUser(store.get());
    chooser->setLevels(cells);
    chooser->setLevelNames(&names);
    chooser->show(true);
    EXPECT_EQ(chooser->GetSelectedPuzzle(), 5);
    EXPECT_EQ(press(*chooser, "rectbutton2"), "rectbutton2");
    // The press on the second button has replaced the initial selection of 5.
    EXPECT_EQ(chooser->GetSelectedPuzzle(), 2);
    EXPECT_EQ(press(*chooser, "bPuzzleChooserStart"), "bPuzzleChooserStart");
    render(*chooser, "puzzlechooser");
    chooser->show(false);
    // The chooser lives on in the shared loader, but names is local to this test, so the chooser
    // is made to let go of it before it is destroyed.
    chooser->setLevelNames(nullptr);
}

TEST_F(QuestScreens, theChallengeDialogsAnswerTheCanvasActions) {
    StartChallengeDialog* intro = screen<StartChallengeDialog>("startchallengedlg");
    ChallengeFailureDialog* failure = screen<ChallengeFailureDialog>("challengefailuredlg");
    ASSERT_TRUE(intro && failure);
    intro->show(true);
    // A child's name and its action are separate: the canvas acts on "startgame", not on
    // "buttonok".
    EXPECT_EQ(press(*intro, "buttonok"), "startgame");
    render(*intro, "startchallenge");
    intro->show(false);

    UserData profile;
    failure->profile = &profile;
    failure->SetUnlockPrice(150);
    failure->show(true);
    EXPECT_EQ(press(*failure, "bunlockchallenge"), "unlockcurrentchallenge");
    EXPECT_EQ(press(*failure, "btryagain"), "retrychallenge");
    render(*failure, "challengefailure");
    failure->show(false);
    // The dialog is hidden and shown again with the flag set, and drawn under a second file name
    // so that both forms can be compared.
    failure->completedBefore = true;
    failure->show(true);
    render(*failure, "challengefailure-wonbefore");
    failure->show(false);
}

TEST_F(QuestScreens, theTrophyRoomShowsTheWonTrophiesAndDescribesAny) {
    TrophyRoom* room = screen<TrophyRoom>("trophyroom");
    ASSERT_NE(room, nullptr);
    UserData profile;
    // Trophy 4 is left out on purpose, since the hover below has to land on one that is not won.
    for (int id : {0, 1, 2, 10, 13, 14, 17, 24}) profile.trophyCounts[id] = 1;
    room->profile = &profile;
    room->show(true);
    auto* key4 = dynamic_cast<sprite::Sprite*>(room->getSpriteBase("trophy4"));
    ASSERT_NE(key4, nullptr);
    const util::RectangleNM b = key4->getBounding();
    Ref<window::Event> hover = event(window::Event::MOUSE_MOVE, b.x + b.width / 2, b.y + b.height / 2);
    room->mouseMove(hover.get());
    EXPECT_EQ(room->shownTrophy(), 4) << "not won, still described";
    auto* title = dynamic_cast<sprite::NewFontSprite*>(room->getSpriteBase("trophytitle"));
    EXPECT_STREQ(title->getText().c_str(), "Key of Windmill Vale");
    render(*room, "trophyroom");
    room->show(false);
}

TEST_F(QuestScreens, theQuestEndCelebratesThenPlaysItsPages) {
    QuestEndAnimation* end = screen<QuestEndAnimation>("questenddlg");
    ASSERT_NE(end, nullptr);
    end->setPlayerName("Ann");
    end->SetParameters(true, true, 0);
    end->setCreditsOnly(false);
    end->setBackgroundCount(10);
    end->show(true);
    // Each render continues the same run: 40 frames to here, then 380 + 60 = 440 more, so the
    // second picture shows frame 480. The pages must not have started at either point.
    render(*end, "questend-castle", 40);
    EXPECT_FALSE(end->pagesRunning());
    render(*end, "questend-congrats", 380 + 60);
    EXPECT_FALSE(end->pagesRunning()) << "the congratulations are held";
    util::RectangleNM changed;
    util::Region region;
    // Steps until the pages start, but at most 2000 frames, so an animation that never gets there
    // fails the assertion below instead of hanging the test.
    for (int i = 0; i < 2000 && !end->pagesRunning(); ++i) end->nextFrame(i, changed, region);
    ASSERT_TRUE(end->pagesRunning());
    render(*end, "questend-page1", 70);
    render(*end, "questend-page2", 240);
    // By now 70 + 240 = 310 frames have run since the loop saw the pages start. A change to the
    // page timing moves both this number and what the two pictures show.
    EXPECT_EQ(end->pageNumber(), 3);
    end->show(false);
}
