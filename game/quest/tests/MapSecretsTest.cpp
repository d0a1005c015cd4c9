/*
 * Plays through the special events of single areas: a hidden node, the coal mine, the last level,
 * the avalanche, the coins and the bubbles. The tests build a small map with chain() or from their
 * own node lists, put the flag on a node, store a result and report a success, or press and hover
 * at screen positions. After running a set number of frames they compare sprites, recorded sounds
 * and the profile. The profile outlives a second initialize(), which is how the tests show what a
 * rebuilt map takes from stored progress.
 */
#include <gtest/gtest.h>

#include "engine/MagnifySprite.h"
#include "engine/MeltSprite.h"
#include "game/quest/tests/MapFixtures.h"

using mapfixtures::AreaMap;
using mapfixtures::NodeSpec;

namespace {

// A start, then nodes 2 to n in a chain; extra pairs join further nodes.
AreaMap chain(int area, int n, const std::vector<std::pair<int, int>>& extra = {},
              const std::vector<int>& scripted = {}, int width = 800, int height = 600) {
    std::vector<NodeSpec> nodes = {{NODE_START, 60, 300}};
    // The outer index is the node's number less 1, while the entries are node numbers counted from
    // 1.
    std::vector<std::vector<int>> links(static_cast<size_t>(n));
    for (int i = 2; i <= n; ++i) {
        // The remainders spread the nodes but keep them on an 800 by 600 screen: x stays within
        // 100 to 699 and y within 100 to 499. Node 2 lands at 174, 206.
        nodes.push_back({NODE_CLASSIC, 100 + (i * 37) % 600, 100 + (i * 53) % 400});
        // Both directions are entered, so a success on either node can open the other as its
        // neighbour.
        links[size_t(i - 2)].push_back(i);
        links[size_t(i - 1)].push_back(i - 1);
    }
    for (const auto& [p, q] : extra) {
        links[size_t(p - 1)].push_back(q);
        links[size_t(q - 1)].push_back(p);
    }
    for (const int s : scripted) nodes[size_t(s - 1)].scripted = 1;
    return AreaMap(area, nodes, links, width, height);
}

// The flag on node `node`, the map's moves done.
void standOn(AreaMap& a, int node) {
    // Takes the node's number counted from 1, hence the two subtractions. Unlocking comes first so
    // that the flag is sent to an open node.
    a.map->getNode(node - 1)->Unlock(false);
    a.map->ActivateChallenge(node - 1, false);
    a.frames(1);
}

}  // namespace

TEST(MapSecrets, areaTwosHiddenNodeAppearsWhenNodesOneToNineAreDone) {
    AreaMap a = chain(2, 16, {}, {15});
    a.initialize();
    a.map->ActivateChallenge(0, false);
    a.frames(1);
    EXPECT_FALSE(a.node(15).visible());
    // Nodes 2 to 8 are finished directly and node 9 is left out, so the first check for secrets
    // runs with a single node short of the condition.
    for (int n = 2; n <= 8; ++n) a.node(n).SetCompleted();
    a.map->CheckForSecrets();
    EXPECT_FALSE(a.node(15).visible()) << "node 1 is the start, done; node 9 is still open";
    a.node(9).Unlock(false);
    standOn(a, 9);
    // RecordChallengeSuccess takes no arguments, so both the flag's node and its stored result
    // have to be in place before the call.
    a.record(9).bestResult = 10;
    a.map->RecordChallengeSuccess();
    EXPECT_TRUE(a.node(15).visible());
    EXPECT_FALSE(a.node(15).locked);
    EXPECT_EQ(a.record(15).unlocked, 1);
}

TEST(MapSecrets, theCoalMineBurstsOpenAfterNodeFourteen) {
    AreaMap a = chain(4, 16);
    a.initialize();
    ASSERT_NE(a.map->getCoalMineOverlay(), nullptr) << "node 15 is shut";
    EXPECT_EQ(a.map->getCoalMineOverlay()->getX(), 609);
    EXPECT_EQ(a.map->elementAt(1), a.map->getCoalMineOverlay()) << "just above the background";
    a.map->ActivateChallenge(0, false);
    a.frames(1);
    a.node(2).SetCompleted();
    standOn(a, 14);
    a.record(14).bestResult = 10;
    a.map->RecordChallengeSuccess();
    EXPECT_FALSE(a.node(15).locked) << "opened as a neighbour";
    // 39 frames and then one more pin the burst to the 40th frame; a burst one frame early or late
    // fails one of the two checks.
    a.frames(39);
    EXPECT_FALSE(a.map->isShaking());
    a.frames(1);
    EXPECT_TRUE(a.map->isShaking()) << "the overlay bursts after 40 frames";
    ASSERT_NE(a.map->getMeltSprite(), nullptr);
    EXPECT_TRUE(a.canvas.sounds.count("play 14") >= 1);
    // Another 40 frames cover the fading of the overlay as well as the shake, so the checks below
    // see the finished state.
    a.frames(40);
    EXPECT_EQ(a.map->getCoalMineOverlay()->getAlpha(), 0);
    EXPECT_FALSE(a.map->isShaking());
    EXPECT_EQ(a.map->getX(), a.map->getRestX()) << "a shake ends at rest";
    EXPECT_EQ(a.map->getY(), a.map->getRestY());
    EXPECT_TRUE(a.node(15).openedMarker()->visible());

    // Storing the node as unlocked and building the map again stands for a later visit to the
    // area.
    a.record(15).unlocked = 1;
    a.initialize();
    EXPECT_EQ(a.map->getCoalMineOverlay(), nullptr) << "once node 15 is open there is no overlay";
}

TEST(MapSecrets, theFinalLevelOfAreaTenOpensAfterNodeThirtyThree) {
    // The extra pair joins node 33 straight to node 35, which in the plain chain would be reached
    // through 34 alone.
    AreaMap a = chain(10, 35, {{33, 35}}, {}, 1600, 1800);
    a.initialize();
    a.map->ActivateChallenge(0, false);
    a.frames(1);
    a.node(2).SetCompleted();
    standOn(a, 33);
    a.record(33).bestResult = 10;
    a.map->RecordChallengeSuccess();
    a.frames(8);
    EXPECT_TRUE(a.node(35).openedMarker()->visible());
    // Clearing before the 100 frames makes the count below cover the wait too: the sound has to
    // come once, with the flag's arrival on node 35 and not already when the node opens.
    a.canvas.sounds.events.clear();
    a.frames(100);
    a.map->ActivateChallenge(34, false);
    a.frames(1);
    EXPECT_TRUE(a.map->getLastLevelCover()->visible());
    EXPECT_EQ(a.canvas.sounds.count("play 35"), 1);
    a.frames(1);
    // Index 32 is node 33; moving the flag back there has to take the cover away again.
    a.map->ActivateChallenge(32, false);
    a.frames(1);
    EXPECT_FALSE(a.map->getLastLevelCover()->visible());
}

TEST(MapSecrets, theAvalancheUnblocksNodeThreeAndOpensItOnceNodeTwoIsWon) {
    AreaMap a = chain(5, 4);
    a.profile.itemCounts[ITEM_AVALANCHE_SUPERBOMB] = 0;
    a.initialize();
    ASSERT_NE(a.map->getIceBoulder(), nullptr);
    a.map->show(true);
    a.map->ShowFirstAnimation();
    a.frames(200);
    // Five pixels inside the boulder's corner, so the presses and the hover hit it wherever the
    // map placed it.
    const int x = a.map->getIceBoulder()->getX() + 5;
    const int y = a.map->getIceBoulder()->getY() + 5;
    a.canvas.sounds.events.clear();
    a.press(x, y);
    EXPECT_EQ(a.canvas.sounds.events, std::vector<std::string>({"play 1"})) << "no superbomb";
    a.hover(x, y);
    EXPECT_TRUE(Map::g_sprPopUp->visible()) << "the tooltip tells what the boulder needs";
    EXPECT_EQ(Map::g_sprPopUp->getMode(), PopUpDialog::MODE_TOOLTIP);
    a.hover(700, 550);
    EXPECT_FALSE(Map::g_sprPopUp->visible());

    // Two superbombs are needed for the second press to prove something: with one, it would change
    // nothing simply because the stock was empty.
    a.profile.itemCounts[ITEM_AVALANCHE_SUPERBOMB] = 2;
    a.press(x, y);
    EXPECT_EQ(a.profile.itemCounts[ITEM_AVALANCHE_SUPERBOMB], 1);
    a.press(x, y);
    EXPECT_EQ(a.profile.itemCounts[ITEM_AVALANCHE_SUPERBOMB], 1) << "the boulder is disabled at once";
    EXPECT_TRUE(a.map->isShaking());
    a.frames(40);
    EXPECT_FALSE(a.map->getIceBoulder()->visible());
    EXPECT_EQ(a.record(3).blocked, 0);
    EXPECT_TRUE(a.node(3).locked) << "node 2 is not won yet";
    // The pass is already free here, so this covers the order avalanche first, win second. The
    // next test has node 2 won before the avalanche.
    a.record(2).bestResult = 9;
    a.map->RecordChallengeSuccess();
    EXPECT_FALSE(a.node(3).locked) << "a neighbour's success opens it now";

    a.initialize();
    EXPECT_EQ(a.map->getIceBoulder(), nullptr) << "no boulder once the pass is free";
}

TEST(MapSecrets, aMapRebuiltWhileTheAvalancheFadesKeepsThePassFreeAndOpensNothingElse) {
    for (const int rebuilt : {4, 5}) {
        SCOPED_TRACE(rebuilt);
        const std::vector<NodeSpec> nodes = {{NODE_START, 60, 300},
                                             {NODE_CLASSIC, 200, 300},
                                             {NODE_CLASSIC, 300, 300},
                                             {NODE_CLASSIC, 400, 300}};
        const std::vector<std::vector<int>> links = {{2}, {1, 3}, {2, 4}, {3}};
        // One set of files holds areas 4 and 5, so the same map object can be rebuilt as either of
        // them while the profile stays the same.
        std::map<std::string, std::string> files = mapfixtures::mapFiles("5", nodes, links);
        files.merge(mapfixtures::mapFiles("4", nodes, links));
        AreaMap a(5, files);
        ProgressRecord* five = a.profile.challengeRecords[4];
        ProgressRecord* four = a.profile.challengeRecords[3];
        // Node 2 is won in both areas. If the avalanche's end were applied to the area now on
        // show, node 3 of area 4 would open too, and the check on four[2] would catch it.
        for (ProgressRecord* area : {five, four}) {
            area[1].unlocked = 1;
            area[1].bestResult = 9;
        }
        a.profile.itemCounts[ITEM_AVALANCHE_SUPERBOMB] = 1;
        a.initialize();
        a.map->show(true);
        a.map->StartAvalanche();
        EXPECT_EQ(a.profile.itemCounts[ITEM_AVALANCHE_SUPERBOMB], 0);
        // Five frames are well short of the 40 the previous test allows for the boulder to go, so
        // the rebuild falls into the fade.
        a.frames(5);
        a.map->initialize(a.background.get(), lang::String(rebuilt), &a.profile, &a.options);
        a.map->show(true);
        a.frames(60);
        EXPECT_EQ(five[2].blocked, 0) << "the superbomb was spent on this pass";
        EXPECT_EQ(five[2].unlocked, 1) << "node 2 was won, so the pass opened";
        EXPECT_EQ(four[2].unlocked, 0) << "nothing of another area opens";
        // Index 2 is node 3. It is open when area 5 was rebuilt and still shut in area 4.
        EXPECT_EQ(a.map->getNode(2)->locked, rebuilt == 4);
        EXPECT_EQ(a.map->getIceBoulder(), nullptr);
    }
}

TEST(MapSecrets, easterCoinsRiseFromTheRectangleUpToTenAnArea) {
    AreaMap a = chain(3, 3);
    a.initialize();
    a.frames(1);
    const util::RectangleNM r = Map::easterRectangle(3);
    EXPECT_EQ(r, util::RectangleNM(16, 107, 40, 30));
    // The first argument tells where the coin comes from: true counts it against the rectangle's
    // limit, false does not. The loop uses up the limit of area 3 exactly.
    for (int i = 0; i < 30; ++i) a.map->GiveEasterCoin(true, 0, 0);
    EXPECT_EQ(a.profile.easterCoins[2], 30);
    EXPECT_EQ(a.profile.coins, 30u);
    EXPECT_EQ(a.profile.lifetimeCoins, 30u);
    // The 30 inside the text belongs to the sound event; the second 30 is the number of coins
    // given.
    EXPECT_EQ(a.canvas.sounds.count("play 30"), 30);
    a.map->GiveEasterCoin(true, 0, 0);
    EXPECT_EQ(a.profile.coins, 30u) << "area 3's rectangle gives 30 at most";
    EXPECT_EQ(a.canvas.sounds.events.back(), "play 1");
    a.map->GiveEasterCoin(false, 200, 200);
    EXPECT_EQ(a.profile.coins, 31u) << "a bubble's coin is not counted against the rectangle";

    // Three coins rising: a fourth reuses the one that rose furthest.
    AreaMap b = chain(1, 3);
    b.initialize();
    // Two coins short of 5000, so the second of the four coins reaches the mark. The later ones
    // pass it, and the trophy count still has to be 1.
    b.profile.lifetimeCoins = 4998;
    b.map->GiveEasterCoin(false, 100, 300);
    b.frames(4);
    b.map->GiveEasterCoin(false, 100, 300);
    b.frames(4);
    b.map->GiveEasterCoin(false, 100, 300);
    // Slot 0 holds the oldest coin, which has risen for the longest time when the fourth one is
    // given.
    sprite::AnimateSprite* first = b.map->getEasterCoin(0);
    b.frames(1);
    b.map->GiveEasterCoin(false, 500, 500);
    // A coin is centred on the x it is given, so its left edge is half its width further left.
    EXPECT_EQ(first->getX(), 500 - first->getWidth() / 2);
    EXPECT_EQ(b.profile.trophyCounts[UserData::kLifetimeCoinsTrophy], 1) << "5000 lifetime coins";
    b.frames(2);
    EXPECT_EQ(b.canvas.count("showtrophy13"), 1);
    b.frames(20);
    for (int i = 0; i < Map::kEasterCoins; ++i) EXPECT_FALSE(b.map->getEasterCoin(i)->visible()) << i;
}

TEST(MapSecrets, pressesOnTheRectangleAndOnAreaThreesBubbles) {
    AreaMap a = chain(3, 3);
    a.initialize();
    a.frames(1);
    // The point lies inside the rectangle checked above, which spans x from 16 to 56 and y from
    // 107 to 137.
    a.press(20, 110);
    EXPECT_EQ(a.profile.easterCoins[2], 1);
    // The first cluster rises on the first visible frame; bursting a bubble always sounds.
    a.frames(1);
    MagnifySprite* bubble = nullptr;
    for (int i = 0; i < Map::kBubbles && !bubble; ++i)
        if (a.map->getBubble(i)->visible()) bubble = a.map->getBubble(i);
    ASSERT_NE(bubble, nullptr);
    a.frames(1);
    a.canvas.sounds.events.clear();
    a.press(bubble->getX(), bubble->getY());
    EXPECT_FALSE(bubble->visible());
    // Just the first event is compared, so further sounds after the burst do not matter.
    EXPECT_EQ(a.canvas.sounds.events.front(), "play 36");
}
