// A quest challenge played through the dispatcher on the real container, frame by frame: launched from
// the area map, started by the launch's timer, won, its rewards counted up on the rewards screen, and
// the way back to the map with the success recorded and saved.

#include <string>

#include "engine/ButtonSprite.h"
#include "engine/User.h"
#include "game/board/BoardCodes.h"
#include "game/canvas/tests/DispatcherFixture.h"

namespace {

using dispatcherfixture::DispatcherTest;

constexpr int kIntroState = 17;
constexpr int kRewardsState = 11;
constexpr int kAreaMapAfterChallenge = 4;

class DispatcherQuest : public DispatcherTest {
protected:
    // Steps until the game state is state; false when limit frames do not reach it.
    bool stepUntil(int state, int limit) {
        for (int i = 0; i < limit && canvas().board.gameState != state; ++i) game().step();
        return canvas().board.gameState == state;
    }
    void pressMiddle(sprite::SpriteBase& s) {
        const util::RectangleNM& r = s.getBounding();
        game().press(r.x + r.width / 2, r.y + r.height / 2);
    }
};

TEST_F(DispatcherQuest, AChallengeGoesFromItsLaunchThroughItsRewardsBackToTheMap) {
    canvas().setProfileName("Anna");
    Map& map = enterArea(1, 1);
    ProgressRecord& record = profile().challengeRecords[0][1];
    record.bestResult = 0;
    const uint32_t coinsBefore = profile().coins;

    act("LaunchChallenge1", &map);
    ASSERT_EQ(canvas().board.gameState, kIntroState);
    EXPECT_TRUE(canvas().board.questFlag);
    ASSERT_TRUE(stepUntil(STATE_PLAYING, 200)) << "the launch's timer starts the challenge";
    EXPECT_EQ(canvas().board.gameMode, MODE_CLASSIC);

    // The last line the challenge asks for arrives: the level ends and the rewards screen counts.
    canvas().board.score = 4321;
    canvas().board.linesLeft = 1;
    ASSERT_TRUE(stepUntil(kRewardsState, 5000));
    auto* next = named<sprite::ButtonSprite>("buttonrewardscontinue");
    ASSERT_NE(next, nullptr);
    for (int i = 0; i < 3000 && next->getState() == sprite::ButtonSprite::BUTTON_DISABLED; ++i) game().step();
    ASSERT_NE(next->getState(), sprite::ButtonSprite::BUTTON_DISABLED)
        << "\"rewardsdone\" enables the way on";
    EXPECT_TRUE(canvas().coinCountUpDone);
    EXPECT_GT(profile().coins, coinsBefore) << "the challenge's coins are credited";
    // The reload that "rewardsdone" posts arrives from the input queue.
    game().action("preloadMap", &canvas());
    const uint32_t coinsAfterRewards = profile().coins;

    game().clearActions();
    pressMiddle(*next);
    ASSERT_EQ(game().actions().front(), "buttonrewardscontinue");
    EXPECT_EQ(canvas().board.gameState, kAreaMapAfterChallenge);
    EXPECT_TRUE(map.visible());
    EXPECT_GT(canvas().board.score, 4321) << "with the level's bonus";
    EXPECT_EQ(record.bestResult, canvas().board.score) << "the success with its score";
    EXPECT_EQ(profile().coins, coinsAfterRewards) << "nothing is credited twice";
    lang::ByteArray saved;
    EXPECT_TRUE(store().getLargeDataOption("Anna\\userdata", saved)) << "the profile is saved";

    // A second press on the button left behind finds another screen and does nothing.
    act("buttonrewardscontinue", next);
    EXPECT_EQ(canvas().board.gameState, kAreaMapAfterChallenge);
    EXPECT_EQ(profile().coins, coinsAfterRewards);
}

}  // namespace
