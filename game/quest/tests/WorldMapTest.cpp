/*
 * Runs the world map dialog on a made-up chain of ten areas and checks its buttons, flag and
 * progress text. The fixture builds the map files, the child sprites and a profile in which areas
 * 1 to 3 are open and the first two completed. Tests may change the profile before initialize(),
 * which hands it to the map. After that they press, hover or call the map directly and let frames
 * pass, since opening an area and walking take time. Area names and files count from 1, but node
 * indexes and profile records count from 0.
 */
#include <gtest/gtest.h>

#include "engine/NewFontSprite.h"
#include "game/quest/tests/MapFixtures.h"

using lang::Ref;
using mapfixtures::ItemContainer;
using mapfixtures::NodeSpec;

namespace {

std::map<std::string, std::string> worldFiles() {
    std::vector<NodeSpec> nodes;
    std::vector<std::vector<int>> links;
    // Area k stands at (60 k, 300) and links to its neighbours on both sides by their numbers from
    // 1; the ends have one link each, so area 1 links to 2 and area 10 to 9.
    for (int k = 1; k <= 10; ++k) {
        nodes.push_back({NODE_NO_GAME, 60 * k, 300});
        links.push_back({});
        if (k > 1) links.back().push_back(k - 1);
        if (k < 10) links.back().push_back(k + 1);
    }
    std::map<std::string, std::string> files = mapfixtures::mapFiles("WorldMap", nodes, links);
    // Gives each area its own total, so a mix-up of areas shows: area 4 gets 24 challenges and 30
    // slots.
    for (int k = 1; k <= 10; ++k) files["mapdata_" + std::to_string(k)] = std::to_string(20 + k) + " 30\n";
    files["MAP_AREA_TITLE_2"] = "Sunspire";
    files["MAP_AREA_TITLE_4"] = "Windmills";
    files["STR_LOCKED"] = " (locked)";
    files["STR_COMPLETED"] = " done";
    files["areadescriptiondefault"] = "Choose an area";
    return files;
}

// The world map dialog with the children its data file gives it.
struct World : mapfixtures::MapScreen {
    World() : container(worldFiles()) {
        for (int k = 1; k <= 10; ++k) {
            Ref<sprite::ButtonSprite> b = mapfixtures::button(40, 40, 1, 1);
            // Centres the 40 x 40 button on its node: area 3 at (180, 300) gets its corner at
            // (160, 280).
            b->setPosition(60 * k - 20, 280);
            // The map gets a reference of its own, because the local Ref ends with this pass of
            // the loop.
            b->addRef();
            map->add((std::string("buttonarea") + std::to_string(k)).c_str(), b.get());
        }
        Ref<sprite::ButtonSprite> start = mapfixtures::button(30, 20, 1, 1);
        start->addRef();
        map->add("bworldmapstart", start.get());
        for (int k = 1; k <= 4; ++k) {
            Ref<sprite::AnimateSprite> castle = mapfixtures::animated(10, 10, 6, 4);
            castle->addRef();
            map->add((std::string("castleflag") + std::to_string(k)).c_str(), castle.get());
        }
        // The text is held twice, by the map and by this fixture, so that tests can read it
        // directly.
        text->addRef();
        map->add("areadescriptionfont", text.get());
        map->setSize(800, 600);
        // Area 3 is open but not completed, which makes it the last open area and the flag's
        // starting place.
        for (int k = 0; k < 3; ++k) profile.areaRecords[k].unlocked = 1;
        profile.areaRecords[0].bestResult = 1;
        profile.areaRecords[1].bestResult = 1;
    }
    // Kept out of the constructor so that a test can fill in challenge records first.
    void initialize() { map->initialize(nullptr, "WorldMap", &profile, &options); }
    sprite::ButtonSprite* areaButton(int k) {
        return static_cast<sprite::ButtonSprite*>(
            map->getSpriteBase((std::string("buttonarea") + std::to_string(k)).c_str()));
    }
    int pressArea(int k) { return press(60 * k, 300); }
    // Over area k's node, or away from every node for 0.
    void hoverArea(int k) { hover(k ? 60 * k : 700, k ? 300 : 500); }

    ItemContainer container;
    Ref<sprite::NewFontSprite> text = Ref<sprite::NewFontSprite>::adopt(new sprite::NewFontSprite);
};

}  // namespace

TEST(WorldMap, theFlagStandsOnTheLastOpenAreaAndOnlyOpenAreasHaveButtons) {
    World w;
    w.initialize();
    EXPECT_TRUE(w.map->isWorldMap());
    // Node index 2 is area 3.
    EXPECT_EQ(w.map->getCurrentNode(), 2);
    EXPECT_EQ(w.map->getNodeCount(), 10);
    EXPECT_EQ(w.map->getChildCount(), 10 + 1 + 4 + 1 + 1 + 3 + 4 + 2 + 3 + 1 + 1 + 1)
        << "the nodes are no children of the world map";
    for (int k = 1; k <= 10; ++k) EXPECT_EQ(w.areaButton(k)->visible(), k <= 3) << k;
    EXPECT_TRUE(w.map->getStartButton()->visible());
    // Area 3's node is at x 180 and the start button is 30 wide, so its left edge is at 165.
    EXPECT_EQ(w.map->getStartButton()->getX(), 180 - 15) << "centred on area 3";
    EXPECT_EQ(w.map->getFlag()->getY(), 300 - 20) << "centred, not lifted";
    // These two calls take the area number from 1, unlike getCurrentNode().
    EXPECT_EQ(w.map->getChallengeTotal(4), 24);
    EXPECT_EQ(w.map->getNodeSlotCount(4), 30);
    w.map->show(true);
    EXPECT_FALSE(Map::g_sprBigPopUp->visible()) << "the world map has no first visit";
    auto* castle = static_cast<sprite::AnimateSprite*>(w.map->getSpriteBase("castleflag3"));
    EXPECT_EQ(castle->getFrame(), 2 * 6 + 2);
}

TEST(WorldMap, hoverTellsEachAreasProgress) {
    World w;
    // Records [1] belong to area 2. The results 5 and 2 count and the 1 does not, which gives 2;
    // slot 29, the last of 30, is counted as well. The total of 22 comes from mapdata_2.
    w.profile.challengeRecords[1][0].bestResult = 5;
    w.profile.challengeRecords[1][1].bestResult = 1;
    w.profile.challengeRecords[1][29].bestResult = 2;
    w.initialize();
    w.hoverArea(2);
    EXPECT_STREQ(w.text->getText().c_str(), "Sunspire    2 / 22 done") << "a best result of 1 is no win";
    // Asked for directly, as a locked area's button is hidden.
    w.map->DisplayWorldMapAreaInfo(4);
    EXPECT_STREQ(w.text->getText().c_str(), "Windmills (locked)");
    w.hoverArea(0);
    EXPECT_STREQ(w.text->getText().c_str(), "Choose an area");
}

TEST(WorldMap, choosingAnAreaOpensItWalksJumpsOrDoesNothing) {
    World w;
    w.initialize();
    w.frames(1);
    EXPECT_EQ(w.pressArea(3), sprite::DialogSprite::DIALOG_BUTTON);
    // The press itself sends no command yet; it arrives within the frames that follow.
    EXPECT_EQ(w.canvas.count("showareamap3"), 0);
    w.frames(12);
    EXPECT_EQ(w.canvas.count("showareamap3"), 1) << "the area the flag stands on opens";
    EXPECT_EQ(w.map->getCurrentNode(), 2);

    w.frames(5);
    w.pressArea(4);
    EXPECT_EQ(w.map->getCurrentNode(), 2) << "a locked area has no button to press";
    // Forgets the earlier sounds, so that the count below covers this jump alone.
    w.canvas.sounds.events.clear();
    // From index 2 to index 0 is two links, too far for a walk, so the flag is placed there at
    // once.
    w.pressArea(1);
    EXPECT_EQ(w.map->getCurrentNode(), 0) << "two steps over completed areas: a jump";
    EXPECT_FALSE(w.map->getFlag()->walking);
    EXPECT_EQ(w.canvas.sounds.count("play 24"), 0) << "silently";
    w.frames(2);
    EXPECT_TRUE(w.map->getStartButton()->visible());
    // From area 1, area 2 is one link away.
    w.pressArea(2);
    EXPECT_TRUE(w.map->getFlag()->walking) << "a neighbour is walked to";
}

TEST(WorldMap, theFlagWalksOnToTheNextAreaAndItsButtonAppears) {
    World w;
    w.initialize();
    w.frames(1);
    // Completes area 3 and opens area 4 while the map is running. The states must be refreshed
    // from the profile before the next button is asked for.
    w.profile.areaRecords[2].bestResult = 1;
    w.profile.areaRecords[3].unlocked = 1;
    w.map->updateChallengeStates();
    w.map->ShowNextAreaButton();
    EXPECT_TRUE(w.areaButton(4)->visible());
    // The argument is an index from 0: 3 means area 4, one link from where the flag stands.
    w.map->MoveFlagToChallenge(3);
    EXPECT_EQ(w.map->getCurrentNode(), 3);
    EXPECT_TRUE(w.map->getFlag()->walking);
    EXPECT_EQ(w.map->getFlag()->startDelay, 15);
    EXPECT_FALSE(w.map->getStartButton()->visible());
    // Enough frames for the delay and the walk to finish; the start button returns once the flag
    // has arrived.
    w.frames(100);
    EXPECT_TRUE(w.map->getStartButton()->visible());
    w.map->MoveFlagToChallenge(9);
    EXPECT_EQ(w.map->getCurrentNode(), 3) << "no way to a locked area";
    // The valid indexes end at 9, so 10 tests the bound itself and not the lock.
    w.map->MoveFlagToChallenge(10);
    EXPECT_EQ(w.map->getCurrentNode(), 3) << "there is no eleventh area";
}
