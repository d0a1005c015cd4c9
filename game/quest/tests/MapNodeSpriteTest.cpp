/*
 * Drives single node sprites without a map and checks which of their layers show, and with which
 * frame and alpha, after unlocking, completing, hovering and the flag's coming and going. Most
 * tests build a Node, which initialises the sprite from a record in its constructor. Calls on the
 * sprite start a change, Frames then runs its animation, and the recording canvas keeps the sounds
 * and actions sent meanwhile. Checks made before a frame has run therefore cover what a call does
 * at once.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/RectButtonSprite.h"
#include "game/quest/tests/MapFixtures.h"

using lang::Ref;
using mapfixtures::challenge;
using mapfixtures::Frames;
using mapfixtures::NodeTemplates;
using mapfixtures::RecordingCanvas;

namespace {

// Members are destroyed in reverse order, so the sprite goes before the record, canvas and
// templates declared above it. Keep that order, since the sprite is initialised with a bare
// pointer to the record.
struct Node {
    Node(int type, int style = 0, int scripted = 0, int special = 0) {
        record = challenge(1, 300, 300, type, style, scripted, special);
        node->initialize(record.get(), nullptr, 0);
        click = node->getRectButtonSprite();
    }
    NodeTemplates templates;
    RecordingCanvas canvas;
    Ref<Challenge> record;
    Ref<MapNodeSprite> node = Ref<MapNodeSprite>::adopt(new MapNodeSprite);
    sprite::RectButtonSprite* click = nullptr;
};

}  // namespace

TEST(MapNodeSprite, startNodesAreOpenCompletedAndNeverClickable) {
    Node start(NODE_START);
    EXPECT_FALSE(start.node->locked);
    EXPECT_TRUE(start.node->completed);
    // The point is the middle of an ordinary node's click area, which lies 16 pixels above the
    // node: 300 - 16 = 284.
    EXPECT_FALSE(start.click->hittestAndEnabled(300, 284));
    // These calls open, mark or complete other nodes; on a start node they must change nothing,
    // even after 100 frames.
    start.node->Unlock(true);
    start.node->SetPopulatedByIcon(false);
    start.node->SetCompleted();
    Frames(*start.node).run(100);
    EXPECT_FALSE(start.node->arrow()->visible());
    EXPECT_FALSE(start.node->star()->visible());
    EXPECT_FALSE(start.node->shadow()->visible());
    EXPECT_EQ(start.node->nodeImage()->getFrame(), NODE_START);
}

TEST(MapNodeSprite, scriptedNodesHideUntilOpenedAndSpecialOnesHaveNoOpenedArt) {
    Node hidden(NODE_CLASSIC, 0, 1);
    EXPECT_FALSE(hidden.node->visible());
    EXPECT_FALSE(hidden.click->hittestAndEnabled(300, 284)) << "a locked scripted node takes no clicks";
    hidden.node->Unlock(false);
    EXPECT_TRUE(hidden.node->visible());
    EXPECT_TRUE(hidden.click->hittestAndEnabled(300, 284));

    Node special(NODE_CLASSIC, 0, 0, 1);
    EXPECT_FALSE(special.node->nodeImage()->visible());
    EXPECT_EQ(special.node->title()->getFrame(), MapNodeSprite::kSpecialTitleFrame);
    // On ordinary nodes these two calls bring up the opened marker and the star, so both are made
    // before checking that a special node shows neither.
    special.node->Unlock(false);
    special.node->SetCompleted();
    EXPECT_FALSE(special.node->openedMarker()->visible());
    EXPECT_FALSE(special.node->star()->visible());
}

TEST(MapNodeSprite, theUnlockSequenceTurnsTheKeyBurstsTheBlockAndStartsTheArrow) {
    Node n(NODE_RELAPSE);
    n.node->Unlock(true);
    EXPECT_TRUE(n.node->key()->visible());
    Frames frames(*n.node);
    std::vector<std::pair<int, std::string>> heard;
    // Running one frame at a time dates each sound by its tick. The events are cleared after
    // copying, or the next tick would count them again.
    for (int tick = 1; tick <= 120; ++tick) {
        frames.run(1);
        for (const std::string& e : n.canvas.sounds.events) heard.push_back({tick, e});
        n.canvas.sounds.events.clear();
    }
    // This has to be an ASSERT, because the lines below index three entries.
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0], (std::pair<int, std::string>{23, "play 20"})) << "the key shows up";
    EXPECT_EQ(heard[1], (std::pair<int, std::string>{64, "play 21"})) << "41 frames later it turns";
    EXPECT_EQ(heard[2].second, "play 22") << "the opening ends with the arrow's sound";
    // The layers of the sequence are gone again by tick 120, leaving the opened marker on the
    // frame of the node's type and the arrow at its resting alpha.
    EXPECT_FALSE(n.node->nodeImage()->visible());
    EXPECT_FALSE(n.node->blockExplosion()->visible());
    EXPECT_FALSE(n.node->confetti()->visible());
    EXPECT_TRUE(n.node->openedMarker()->visible());
    EXPECT_EQ(n.node->openedMarker()->getFrame(), NODE_RELAPSE);
    EXPECT_TRUE(n.node->arrow()->visible());
    EXPECT_EQ(n.node->arrow()->getAlpha(), 128);
}

TEST(MapNodeSprite, shopsOpenAtOnceAndTheirClickAreaStandsHigher) {
    Node shop(NODE_SHOP);
    Node classic(NODE_CLASSIC);
    shop.node->Unlock(true);
    EXPECT_FALSE(shop.node->key()->visible()) << "no key for a shop";
    // No frame has run since Unlock(true), so the shop's picture changes within the call itself.
    EXPECT_EQ(shop.node->nodeImage()->getFrame(), MapNodeSprite::kShopOpenFrame);
    EXPECT_TRUE(shop.node->nodeImage()->visible());
    const util::RectangleNM& s = shop.click->getBounding();
    const util::RectangleNM& c = classic.click->getBounding();
    // Both nodes stand at y 300. The classic area is 34 by 40 around y 284, so it spans 264 to
    // 304; the shop's is 50 high around 274, so it spans 249 to 299.
    EXPECT_EQ(c.width, 100 - 66);
    EXPECT_EQ(c.height, 100 - 60);
    EXPECT_EQ(s.height, c.height + 10);
    EXPECT_EQ(s.y + s.height / 2, c.y + c.height / 2 - 10) << "centre 26 instead of 16 pixels above";
    // The top left corner itself counts as inside, and one pixel further left is outside.
    EXPECT_TRUE(classic.click->hittestImage(c.x, c.y)) << "hover hits the rectangle";
    EXPECT_FALSE(classic.click->hittestImage(c.x - 1, c.y));
}

TEST(MapNodeSprite, theArrowFadesWhileTheFlagStandsOnTheNode) {
    Node n(NODE_CLASSIC);
    n.node->SetPopulatedByIcon(true);
    EXPECT_FALSE(n.node->flagHere) << "a locked node ignores the flag";
    n.node->Unlock(false);
    EXPECT_TRUE(n.node->arrow()->visible());
    // The flag has to be announced again, since the call made while the node was locked left no
    // trace.
    n.node->SetPopulatedByIcon(true);
    Frames frames(*n.node);
    frames.run(10);
    EXPECT_FALSE(n.node->arrow()->visible()) << "faded out and hidden";
    n.node->SetPopulatedByIcon(false);
    frames.run(10);
    EXPECT_TRUE(n.node->arrow()->visible());
    EXPECT_EQ(n.node->arrow()->getAlpha(), 128);
}

TEST(MapNodeSprite, hoveringACompletedFlashlightNodeSpinsItsStarInRowEight) {
    Node n(NODE_CLASSIC, 2);
    EXPECT_EQ(n.node->nodeImage()->getFrame(), MapNodeSprite::kFlashlightFrame);
    n.node->Unlock(false);
    n.node->SetCompleted();
    EXPECT_EQ(n.node->openedMarker()->getFrame(), MapNodeSprite::kFlashlightRow);
    const int cols = 6;
    // The star's pictures lie in rows of six, so row 8 rests on frame 8 * 6 = 48.
    EXPECT_EQ(n.node->star()->getFrame(), 8 * cols);
    n.node->ShowTitle(true);
    EXPECT_TRUE(n.node->title()->visible());
    Frames frames(*n.node);
    std::set<int> seen;
    for (int i = 0; i < 30; ++i) {
        frames.run(1);
        seen.insert(n.node->star()->getFrame());
    }
    // Hovering runs through frames 49 to 53 and starts over at 49; the resting frame 48 is not
    // part of the loop.
    EXPECT_EQ(seen, (std::set<int>{8 * cols + 1, 8 * cols + 2, 8 * cols + 3, 8 * cols + 4, 8 * cols + 5}))
        << "the pass repeats while the hover lasts";
    n.node->ShowTitle(false);
    EXPECT_FALSE(n.node->title()->visible());
    // Ending the hover does not cut the pass short, so a full row of frames is allowed for it to
    // run out.
    frames.run(cols);
    EXPECT_EQ(n.node->star()->getFrame(), 8 * cols) << "back on its resting frame";
}

TEST(MapNodeSprite, aTitleStandsBelowItsNodeUnlessItsPlateWouldPassTheWindowsFoot) {
    NodeTemplates templates;
    RecordingCanvas canvas;
    // 575 and 580 lie on either side of the limit: at 575 the title plate still ends within the
    // 600 pixels of the window, at 580 the title moves above the node.
    for (const int y : {300, 575, 580}) {
        Ref<Challenge> record = challenge(1, 300, y, NODE_CLASSIC);
        Ref<MapNodeSprite> node = Ref<MapNodeSprite>::adopt(new MapNodeSprite);
        node->initialize(record.get(), nullptr, 0);
        node->Unlock(false);
        node->ShowTitle(true);
        sprite::AnimateSprite& title = *node->title();
        EXPECT_TRUE(title.visible());
        if (y < 580) {
            EXPECT_EQ(title.getY(), node->getY() + title.getHeight() + 3) << y;
            EXPECT_LE(title.getY() + MapNodeSprite::kTitlePlateHeight, 600) << y;
        } else {
            EXPECT_EQ(title.getY() + MapNodeSprite::kTitlePlateHeight, node->getY() + 8) << "above the node";
        }
    }
}

TEST(MapNodeSprite, anExitOpenedWithAnimationAsksTheCanvasOnceForTheUnlockPopUp) {
    Node exit(NODE_EXIT);
    EXPECT_FALSE(exit.node->visible());
    exit.node->Unlock(true);
    exit.node->SetCompleted();
    EXPECT_TRUE(exit.node->visible());
    EXPECT_TRUE(exit.node->nextAreaSign()->visible());
    EXPECT_FALSE(exit.node->openedMarker()->visible());
    Frames(*exit.node).run(20);
    // Comparing the whole list proves that the request came exactly once in 20 frames. The arrows
    // are its sender, not the node sprite.
    EXPECT_EQ(exit.canvas.actions, std::vector<std::string>({"showareaunlockpopup"}));
    EXPECT_EQ(exit.canvas.senders[0], exit.node->nextAreaArrows());
}
