/*
 * Plays the quest rules on small hand-made areas: which neighbours open, when the flag walks,
 * jumps or stays, and when hints, pop-ups and trophies come. Most tests take the area from
 * lineOfNodes, bring it past the first visit with enter and report successes with win. The
 * fixture's node, record and click count nodes from 1, while ActivateChallenge, getCurrentNode and
 * the neighbour lists count from 0. A move stays pending until frames have run, and the map
 * refuses other activations meanwhile, so frames must pass between moves.
 */
#include <gtest/gtest.h>

#include "engine/RectSprite.h"
#include "game/quest/tests/MapFixtures.h"

using mapfixtures::AreaMap;
using mapfixtures::NodeSpec;

namespace {

// Area 1 of the tests: 1 start - 2 - 3 - 4, node 3 also leads to 5, a shop, beyond which lie 6 and 7;
// 4 leads to the exit 8.
AreaMap lineOfNodes(int area = 1) {
    // The second list holds the neighbours of node n at place n - 1, and each link is written at
    // both ends: {2}, {1, 3} joins 1 with 2 and 2 with 3. The area number changes only which
    // area's rules apply, not the layout.
    return AreaMap(area,
                   {{NODE_START, 100, 300},
                    {NODE_CLASSIC, 200, 300},
                    {NODE_CLASSIC, 300, 300},
                    {NODE_CLASSIC, 400, 300},
                    {NODE_SHOP, 300, 450},
                    {NODE_CLASSIC, 200, 500},
                    {NODE_CLASSIC, 400, 500},
                    {NODE_EXIT, 500, 300}},
                   {{2}, {1, 3}, {2, 4, 5}, {3, 8}, {3, 6, 7}, {5}, {5}, {4}});
}

// The map after its first visit: node 2 open and the flag on the start.
void enter(AreaMap& a) {
    // The order matters: show puts the flag's position on the start, and only then can the first
    // animation send it on. The 200 frames cover the 90 frames of delay and the walk to node 2.
    a.initialize();
    a.map->show(true);
    a.map->ShowFirstAnimation();
    a.frames(200);
}

// Node n won: its record done and the success recorded.
bool win(AreaMap& a, int n) {
    // n selects only the record. RecordChallengeSuccess takes no number, so the flag must already
    // stand on node n. The result is true when the win opened the exit.
    a.record(n).bestResult = 100;
    return a.map->RecordChallengeSuccess();
}

}  // namespace

TEST(MapRules, theFirstVisitShowsTheAreaPopUpAndTheFirstAnimationOpensTheStartsNeighbours) {
    AreaMap a = lineOfNodes();
    a.initialize();
    a.map->show(true);
    EXPECT_TRUE(a.map->getBackdrop()->visible());
    EXPECT_TRUE(Map::g_sprBigPopUp->visible());
    EXPECT_EQ(Map::g_sprBigPopUp->getMode(), PopUpDialog::MODE_AREA_INTRO);
    EXPECT_FALSE(a.map->getFlag()->visible()) << "the flag waits for the first animation";
    // The start is already the current node although the flag is still hidden.
    EXPECT_EQ(a.map->getCurrentNode(), 0);

    a.map->ShowFirstAnimation();
    // Lock and record change within the call; only the flag's walk needs frames.
    EXPECT_FALSE(a.node(2).locked);
    EXPECT_EQ(a.record(2).unlocked, 1);
    EXPECT_TRUE(a.map->getFlag()->walking) << "one neighbour opened: the flag walks to it";
    EXPECT_EQ(a.map->getFlag()->startDelay, 90);
    a.frames(200);
    EXPECT_EQ(a.map->getCurrentNode(), 1);
    EXPECT_FALSE(a.map->isMovePending());
    EXPECT_TRUE(a.map->getPlayButton()->visible()) << "the walk's end shows the node's play button";
}

TEST(MapRules, theFirstAnimationLeavesBlockedAndScriptedNeighboursShut) {
    AreaMap a(1,
              {{NODE_START, 100, 300},
               {NODE_CLASSIC, 200, 300},
               {NODE_CLASSIC, 100, 150, 1},
               {NODE_CLASSIC, 100, 450}},
              {{2, 3, 4}, {1}, {1}, {1}});
    // Both indices count from 0: this is node 4 of area 1.
    a.profile.challengeRecords[0][3].blocked = 1;
    a.initialize();
    a.map->ShowFirstAnimation();
    EXPECT_FALSE(a.node(2).locked);
    EXPECT_TRUE(a.node(3).locked) << "scripted";
    EXPECT_TRUE(a.node(4).locked) << "blocked";
    // What counts is the number of nodes opened, not of neighbours: the start has three, but two
    // stay shut.
    EXPECT_TRUE(a.map->getFlag()->walking) << "only one opened";
}

TEST(MapRules, activationLaunchesJumpsWalksOrRefuses) {
    AreaMap a = lineOfNodes();
    enter(a);
    // Clicking the node under the flag launches it and keeps the flag there on a failure.
    EXPECT_NE(a.map->ActivateChallenge(1, false), nullptr);
    // Index 1 is node 2, where enter left the flag, so no move precedes this launch and the
    // failure below leaves the flag in place.
    EXPECT_EQ(a.map->getPreviousNode(), 1);
    a.map->RecordChallengeFailure();
    EXPECT_EQ(a.map->getCurrentNode(), 1);

    a.canvas.sounds.events.clear();
    // Index 3 is node 4, not opened yet, and 40 lies far beyond the eight nodes; both must give
    // null and not move the flag.
    EXPECT_EQ(a.map->ActivateChallenge(3, true), nullptr) << "locked";
    EXPECT_EQ(a.map->ActivateChallenge(40, true), nullptr) << "no such node";

    // Node 3, a neighbour, is walked to; the start, two steps away over completed node 2, jumped to
    // with sound 24 even with animation.
    a.node(2).SetCompleted();
    a.node(3).Unlock(false);
    ASSERT_NE(a.map->ActivateChallenge(2, true), nullptr);
    EXPECT_TRUE(a.map->getFlag()->walking);
    EXPECT_EQ(a.map->getPreviousNode(), 1);
    EXPECT_EQ(a.map->ActivateChallenge(1, true), nullptr) << "refused while the flag walks";
    a.frames(100);
    a.canvas.sounds.events.clear();
    ASSERT_NE(a.map->ActivateChallenge(0, true), nullptr);
    // The list holds the jump's sound and nothing else, which also shows that no walk was started.
    EXPECT_EQ(a.canvas.sounds.events, std::vector<std::string>({"play 24"}));
    EXPECT_FALSE(a.map->getFlag()->walking);
    EXPECT_EQ(a.map->ActivateChallenge(1, true), nullptr) << "refused while the move is pending";
    // A jump is over after a single frame, whereas the walk above was given 100.
    a.frames(1);
    EXPECT_NE(a.map->ActivateChallenge(1, true), nullptr);
}

TEST(MapRules, aWinOpensItsNeighboursAndWalksOnWhenOneOpened) {
    AreaMap a = lineOfNodes();
    enter(a);
    // False, because node 2 leads to no exit. Its only shut neighbour is node 3, so exactly one
    // node opens and the flag sets off by itself.
    EXPECT_FALSE(win(a, 2));
    EXPECT_TRUE(a.node(2).completed);
    EXPECT_FALSE(a.node(3).locked);
    EXPECT_EQ(a.map->getLastOpenedNode(), 2);
    EXPECT_EQ(a.map->getFlag()->startDelay, 90);
    EXPECT_TRUE(a.map->getFlag()->walking);
    EXPECT_FALSE(a.map->isSeveralOpened());
    a.frames(200);
    EXPECT_EQ(a.map->getCurrentNode(), 2);
    EXPECT_FALSE(a.node(2).flagHere) << "the node won tells its star the flag left";

    // Node 3 beside the shop: the shop opens, and so do both nodes beyond it.
    EXPECT_FALSE(win(a, 3));
    // Node 3 touches only 2, 4 and 5, but opening shop 5 passes on to 6 and 7, so one win opens
    // four nodes.
    for (int n : {4, 5, 6, 7}) EXPECT_FALSE(a.node(n).locked) << n;
    EXPECT_EQ(a.record(5).unlocked, 1);
    EXPECT_TRUE(a.map->isSeveralOpened());
    // The list counts from 0: 1, 3 and 4 are its own neighbours 2, 4 and 5, and the shop adds 5
    // and 6, which are nodes 6 and 7.
    EXPECT_EQ(a.node(3).neighbours, std::vector<int>({1, 3, 4, 5, 6}))
        << "the shop lends node 3 its neighbours, but not node 3 itself";
    EXPECT_FALSE(a.map->getFlag()->walking);

    // Several opened: the next click walks.
    a.frames(2);
    a.frames(1);
    // With four nodes opened the flag waited on node 3 for this choice; node 4 is next to it, so
    // it walks.
    a.click(4);
    EXPECT_TRUE(a.map->getFlag()->walking);
    a.frames(100);
    EXPECT_TRUE(win(a, 4)) << "the exit opened";
    EXPECT_FALSE(a.node(8).locked);
    // The exit has no challenge to win, so opening it completes it and writes a best result of 1.
    EXPECT_TRUE(a.node(8).completed);
    EXPECT_EQ(a.record(8).bestResult, 1);
}

TEST(MapRules, blockedAndScriptedNeighboursStayShut) {
    AreaMap a(1,
              {{NODE_START, 100, 300},
               {NODE_CLASSIC, 200, 300},
               {NODE_CLASSIC, 300, 200, 1},
               {NODE_CLASSIC, 300, 400},
               {NODE_CLASSIC, 300, 500, 0, 1}},
              {{2}, {1, 3, 4, 5}, {2}, {2}, {2}});
    // This blocks node 4. Node 3 is scripted and node 5 special, so a different rule applies to
    // each of the three.
    a.profile.challengeRecords[0][3].blocked = 1;
    enter(a);
    EXPECT_FALSE(win(a, 2));
    EXPECT_TRUE(a.node(3).locked);
    EXPECT_TRUE(a.node(4).locked);
    EXPECT_FALSE(a.node(5).locked);
    EXPECT_FALSE(a.map->getFlag()->walking) << "the one node opened is special: the flag stays";
}

TEST(MapRules, failuresCountDownAndEverySecondOneOffersAHint) {
    AreaMap a = lineOfNodes();
    enter(a);
    // The flag stands on node 2, whose best result starts at 0 and serves as the failure count
    // below it: -1, -2, -3, -4. The hint comes at the even counts, -2 and -4.
    const bool expected[] = {false, true, false, true};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a.map->CheckForFailureHint(), expected[i]) << "failure " << i + 1;
        EXPECT_EQ(a.record(2).bestResult, -(i + 1));
    }
    // A positive best result marks a won node, so a later failure must not overwrite it.
    a.record(2).bestResult = 3;
    EXPECT_FALSE(a.map->CheckForFailureHint()) << "a node won before offers none";
    EXPECT_EQ(a.record(2).bestResult, 3);

    // The count saturates: it never wraps round to read as a won node.
    a.record(2).bestResult = ProgressRecord::kLowestBestResult;
    a.map->CheckForFailureHint();
    EXPECT_EQ(a.record(2).bestResult, ProgressRecord::kLowestBestResult);
}

TEST(MapRules, theAreaKeyTrophyComesOnceWhenEveryChallengeIsDone) {
    AreaMap a(
        2, {{NODE_START, 100, 300}, {NODE_CLASSIC, 200, 300}, {NODE_SHOP, 300, 300}, {NODE_EXIT, 400, 300}},
        {{2}, {1, 3}, {2, 4}, {3}});
    // Area 2 has index 1.
    a.profile.areaRecords[1].unlocked = 1;
    enter(a);
    win(a, 2);
    // Node 2 is the only classic node, so this one win completes the area. The trophy is counted
    // within the call, while the canvas hears of it only in the frames that follow.
    EXPECT_EQ(a.profile.trophyCounts[1], 1) << "shops, the start and the exit do not count";
    a.frames(10);
    EXPECT_EQ(a.canvas.count("showareatrophy"), 1);
    // The same success reported again must neither add a trophy nor show it a second time.
    a.map->RecordChallengeSuccess();
    a.frames(10);
    EXPECT_EQ(a.profile.trophyCounts[1], 1) << "won already";
    EXPECT_EQ(a.canvas.count("showareatrophy"), 1);
}

TEST(MapRules, parlorModesAndExplanationsOpenWithTheirPopUps) {
    struct Case {
        int area;
        int node;
        int item;
    };
    // The node in a case counts from 1, hence the c.node - 1 when it is activated below.
    for (const Case c : {Case{1, 4, ITEM_PUZZLE_UNLOCK}, Case{2, 5, ITEM_STRATEGY_UNLOCK},
                         Case{3, 3, ITEM_RELAPSE_UNLOCK}}) {
        AreaMap a = lineOfNodes(c.area);
        a.initialize();
        // The map was never shown, so this activation puts the flag on the start; the frame after
        // it ends that move, or the next activation would be refused.
        ASSERT_NE(a.map->ActivateChallenge(0, false), nullptr);
        a.frames(1);
        a.node(c.node).Unlock(false);
        ASSERT_NE(a.map->ActivateChallenge(c.node - 1, false), nullptr);
        EXPECT_TRUE(a.map->CheckForGameParlorUnlock()) << c.area;
        EXPECT_EQ(a.profile.itemCounts[c.item], 1);
        EXPECT_EQ(Map::g_sprBigPopUp->getMode(), PopUpDialog::MODE_PARLOR_UNLOCK);
        EXPECT_TRUE(a.map->getBackdrop()->visible());
        // The item count of 1 set by the first call marks the mode as unlocked, so the second call
        // opens nothing.
        EXPECT_FALSE(a.map->CheckForGameParlorUnlock()) << "unlocked already";
    }
    AreaMap a = lineOfNodes(1);
    a.initialize();
    a.map->ActivateChallenge(0, false);
    a.frames(1);
    // Opening node 4 directly leaves shop 5 shut, which the explanation depends on: once the shop
    // opens below, it is no longer offered.
    a.node(4).Unlock(false);
    a.map->ActivateChallenge(3, false);
    EXPECT_TRUE(a.map->CheckForExplanation()) << "node 4 while the shop is shut";
    EXPECT_EQ(Map::g_sprBigPopUp->getMode(), PopUpDialog::MODE_EXPLANATION);
    a.node(5).Unlock(false);
    EXPECT_FALSE(a.map->CheckForExplanation());
}

TEST(MapRules, withoutTheBigPopUpTheUnlockStillHappensButTheSuccessIsNotDeferred) {
    AreaMap a = lineOfNodes(1);
    // The pop-up is a static member of Map, so the test gives up the reference and clears the
    // pointer by hand; the map then has to find null there, not a released sprite.
    Map::g_sprBigPopUp->release();
    Map::g_sprBigPopUp = nullptr;
    a.initialize();
    a.map->ActivateChallenge(0, false);
    a.frames(1);
    a.node(4).Unlock(false);
    a.map->ActivateChallenge(3, false);
    // The result tells whether a pop-up was opened, not whether the mode was unlocked: it is false
    // here although the item is counted below.
    EXPECT_FALSE(a.map->CheckForGameParlorUnlock());
    EXPECT_EQ(a.profile.itemCounts[ITEM_PUZZLE_UNLOCK], 1);
    EXPECT_FALSE(a.map->CheckForExplanation());
}

TEST(MapRules, theRecordsComeBackAsTheNodesStates) {
    AreaMap a = lineOfNodes(3);
    // The first value opens the node and the second is its best result: 40 loads node 2 as
    // completed, while 0 loads node 3 as merely open.
    a.record(2) = {1, 40, -1, 0};
    a.record(3) = {1, 0, -1, 0};
    a.record(5) = {1, 0, -1, 0};
    a.profile.shopVisited[2] = 1;
    a.initialize();
    EXPECT_TRUE(a.node(2).completed);
    EXPECT_FALSE(a.node(3).locked);
    EXPECT_FALSE(a.node(3).completed);
    EXPECT_TRUE(a.node(5).completed) << "a visited shop counts as done";
    // The record was given a best result of 0, so loading the visited shop has written the 1 back
    // into the profile.
    EXPECT_EQ(a.record(5).bestResult, 1);
    EXPECT_TRUE(a.node(4).locked);
    a.map->show(true);
    EXPECT_FALSE(a.map->getBackdrop()->visible()) << "no first visit: the start's neighbour is open";
    EXPECT_EQ(a.map->getCurrentNode(), 0);
}

TEST(MapRules, theFlagEndsOnANodeTheShopLendsWithOrWithoutAPathToIt) {
    // Node 2 beside the open shop 3, which lends it node 4: the flag-path file may or may not draw
    // a path from 2 to 4.
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn through the shop" : "no path drawn");
        std::map<std::string, std::string> files = mapfixtures::mapFiles("1",
                                                                         {{NODE_START, 100, 300},
                                                                          {NODE_CLASSIC, 200, 300},
                                                                          {NODE_SHOP, 300, 200},
                                                                          {NODE_CLASSIC, 400, 300}},
                                                                         {{2}, {1, 3}, {2, 4}, {3}});
        // The line names the two nodes and then the points of the way: node 2 at 200, 300, the
        // shop at 300, 200 and node 4 at 400, 300.
        if (drawn) files["control_1"] += "2 4 200 300 300 200 400 300\n";
        AreaMap a(1, files);
        // The shop is open from the start, so it already lends node 4 to node 2 when node 2 is
        // won.
        a.record(3).unlocked = 1;
        enter(a);
        ASSERT_EQ(a.map->getCurrentNode(), 1);
        a.canvas.sounds.events.clear();
        win(a, 2);
        EXPECT_FALSE(a.node(4).locked);
        // The current node changes as soon as the move begins, before any frame, whether the flag
        // walks or jumps.
        EXPECT_EQ(a.map->getCurrentNode(), 3);
        EXPECT_EQ(a.map->getFlag()->walking, drawn) << "a way without a path is jumped";
        if (!drawn) {
            EXPECT_EQ(a.canvas.sounds.count("play 24"), 1);
        }
        a.frames(300);
        Flag& flag = *a.map->getFlag();
        // Adding half the size turns the flag's corner into its centre, and kAreaLift undoes the
        // height at which it stands above the node. Both ways must end within 4 pixels of node 4
        // at 400, 300.
        EXPECT_NEAR(flag.getX() + flag.getWidth() / 2, 400, 4);
        EXPECT_NEAR(flag.getY() + flag.getHeight() / 2 + Flag::kAreaLift, 300, 4);
    }
}
