// A player's walk through the start of the quest on the game's own container, with the maps made
// from the data file's records as the canvas makes them: the world map opens area 1, its first visit
// shows the area's pop-up, the flag walks on, challenges launch from the node buttons and are won,
// the exit opens, and the world map's flag walks on to area 2.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/DataLoader.h"
#include "engine/LoadReporter.h"
#include "engine/LoaderCanvas.h"
#include "engine/NewFontSprite.h"
#include "game/canvas/CanvasClasses.h"
#include "game/frontend/FrontEndClasses.h"
#include "game/quest/QuestClasses.h"
#include "game/quest/tests/DataFileTemplates.h"
#include "game/quest/tests/MapFixtures.h"

using lang::Ref;
using mapfixtures::Options;
using mapfixtures::RecordingCanvas;

namespace {

struct Quiet : sprite::LoadReporter {
    void error(const lang::String& message) override { errors.push_back(message.c_str()); }
    void missing(const lang::String&) override {}
    std::vector<std::string> errors;
};

struct Counting : sprite::LoaderCanvas {
    void itemLoaded() override {}
    lang::Object* loadObject(const lang::String&, lang::IntArray&, window::ImageArray&,
                             sprite::DataLoader*) override {
        return nullptr;
    }
};

template <class T>
T* named(sprite::DataLoader& loader, const char* name) {
    T* s = dynamic_cast<T*>(static_cast<lang::Object*>(loader.getNameTable()->get(lang::String(name))));
    EXPECT_NE(s, nullptr) << name;
    return s;
}

class QuestWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // Every class the data file names, as the game's initGame keeps them linked.
        linkCanvasClasses();
        linkQuestClasses();
        linkFrontEndClasses();
        mapfixtures::openContainer(QUENWICK_CONTAINER);
        loader = Ref<sprite::DataLoader>::adopt(new sprite::DataLoader(
            std::filesystem::path(QUENWICK_CONTAINER).parent_path().c_str(), &counting, nullptr));
        loader->setReporter(&quiet);
        ASSERT_TRUE(loader->doLoad("+datafile"));
        ASSERT_EQ(quiet.errors, std::vector<std::string>());
        sprite::DataLoader& l = *loader;
        EXPECT_EQ(questdata::bindMapTemplates(l), std::vector<std::string>());
        MapNodeSprite::unloadSprites(false);
        world = Ref<Map>::retain(named<Map>(l, "worldmapdlg"));
        // A new profile as the canvas makes it: area 1 open, classic open in the parlor.
        profile.areaRecords[0].unlocked = 1;
        profile.itemCounts[ITEM_CLASSIC_UNLOCK] = 1;
    }
    void TearDown() override {
        Map::releaseStaticSprites();
        MapNodeSprite::releaseStaticImages();
        world.reset();
        area.reset();
        loader.reset();
        closeResourceFiles();
    }

    void frames(Map& map, int n) {
        fixtures::Stepper stepper(map);
        for (int i = 0; i < n; ++i) stepper.step();
    }
    void settle(Map& map) {
        for (int i = 0; i < 600 && (map.isMovePending() || map.getFlag()->walking || map.isAutoScrolling());
             ++i)
            frames(map, 1);
        frames(map, 2);
    }
    int press(Map& map, int x, int y) {
        return map.mouseDown(fixtures::inputEvent(window::Event::MOUSE_DOWN, x, y).get());
    }
    // A press on the middle of a button's top rows, where its banner is drawn.
    void pressButton(Map& map, sprite::ButtonSprite* b, bool top = true) {
        ASSERT_TRUE(b->visible());
        press(map, b->getX() + b->getWidth() / 2 + map.getX(),
              b->getY() + (top ? 18 : b->getHeight() - 22) + map.getY());
    }
    void pressNode(Map& map, int node) {
        const util::RectangleNM& r = map.getNode(node)->getRectButtonSprite()->getBounding();
        press(map, r.x + r.width / 2 + map.getX(), r.y + r.height / 2 + map.getY());
    }
    std::string lastAction() { return canvas.actions.empty() ? "" : canvas.actions.back(); }

    RecordingCanvas canvas;
    Quiet quiet;
    Counting counting;
    Ref<sprite::DataLoader> loader;
    UserData profile;
    Options options;
    Ref<Map> world;
    Ref<Map> area;
};

}  // namespace

TEST_F(QuestWalk, fromTheWorldMapThroughAreaOneToTheRoadToAreaTwo) {
    world->initialize(nullptr, "WorldMap", &profile, &options);
    world->show(true);
    frames(*world, 20);
    ASSERT_EQ(world->getCurrentNode(), 0);
    pressButton(*world, world->getStartButton());
    frames(*world, 10);
    ASSERT_EQ(lastAction(), "showareamap1");

    // The canvas loads area 1 and shows it: the first visit's pop-up over the backdrop.
    Ref<window::Image> background =
        Ref<window::Image>::adopt(new window::Image(lang::String("+iBackground1")));
    area = Ref<Map>::adopt(new Map);
    area->initialize(background.get(), "1", &profile, &options);
    area->show(true);
    EXPECT_TRUE(Map::g_sprBigPopUp->visible());
    auto* title = dynamic_cast<sprite::NewFontSprite*>(Map::g_sprBigPopUp->getSpriteBase("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_STREQ(title->getText().c_str(), "Greenmeadow");
    // Its OK (pop-up mode 0): the backdrop goes and the first animation opens node 2.
    Map::g_sprBigPopUp->show(false);
    area->ShowBlackDrop(false);
    area->ShowFirstAnimation();
    settle(*area);
    ASSERT_EQ(area->getCurrentNode(), 1);

    // Challenge after challenge: launched through the node's play button, won, recorded.
    bool exitOpened = false;
    for (int round = 0; round < 20 && !exitOpened; ++round) {
        const int node = area->getCurrentNode();
        if (!area->getNode(node)->completed && !area->getNode(node)->isShopOrCasino()) {
            pressButton(*area, area->getPlayButton());
            ASSERT_EQ(std::string(area->actionString.c_str()), "LaunchChallenge" + std::to_string(node));
            profile.challengeRecords[0][node].bestResult = 1000 + node;
            if (area->CheckForGameParlorUnlock() || area->CheckForExplanation()) {
                // The pop-up's OK records the success (pop-up modes 2 and 3).
                EXPECT_TRUE(Map::g_sprBigPopUp->visible());
                Map::g_sprBigPopUp->show(false);
                exitOpened = area->RecordChallengeSuccess();
            } else {
                exitOpened = area->RecordChallengeSuccess();
            }
            settle(*area);
            continue;
        }
        // The walk did not carry on by itself: the player clicks the next open node.
        int next = -1;
        for (int i = 0; i < area->getNodeCount() && next < 0; ++i) {
            MapNodeSprite* n = area->getNode(i);
            if (!n->locked && !n->completed && !n->isShopOrCasino() && n->type() != NODE_EXIT) next = i;
        }
        ASSERT_GE(next, 0);
        pressNode(*area, next);
        settle(*area);
    }
    ASSERT_TRUE(exitOpened);
    EXPECT_EQ(profile.itemCounts[ITEM_PUZZLE_UNLOCK], 1) << "node 4's puzzle opened the parlor's puzzles";
    EXPECT_FALSE(area->ShopIsLocked()) << "the shop opened beside a node that opened";
    frames(*area, 5);
    EXPECT_GE(canvas.count("showareaunlockpopup"), 1) << "the exit's opening tells the canvas";

    // The canvas opens area 2 on the world map and shows its button.
    profile.areaRecords[1].unlocked = 1;
    profile.areaRecords[0].bestResult = 1;
    world->RecordChallengeSuccess();
    world->updateChallengeStates();
    world->ShowNextAreaButton();
    EXPECT_TRUE(static_cast<sprite::ButtonSprite*>(world->getSpriteBase("buttonarea2"))->visible());

    // The player walks to the exit and leaves for the world map, whose flag walks on to area 2.
    const int exit = area->GetEndNode()->getIndex();
    pressNode(*area, exit);
    settle(*area);
    frames(*area, 15);
    EXPECT_EQ(canvas.count("movetonextworldmaparea"), 1);
    world->MoveFlagToChallenge(1);
    EXPECT_TRUE(world->getFlag()->walking);
    settle(*world);
    EXPECT_EQ(world->getCurrentNode(), 1);
    pressButton(*world, world->getStartButton());
    frames(*world, 10);
    EXPECT_EQ(lastAction(), "showareamap2");
}
