// Punch (casino 10).

#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

class Punch : public CasinoTest {
protected:
    // Pays for a round whose place (0, 0) hides 25 coins, every other coin 5, and whose empty places
    // are (1, 1), (2, 5), (0, 3), (1, 0) and (2, 2); (1, 1) is drawn twice.
    void startRound() {
        // The stake is 10, taken when the round starts and not when the casino opens, so later
        // rounds can call payRound alone.
        open(10, 100);
        confirm();
        payRound();
    }
    void payRound() {
        // The script must be queued before play, which draws from it. The first 18 draws give one
        // value per place, and a draw of n stands for 5 * (n + 1) coins: 4 gives 25 and 0 gives 5.
        draws.then({4});
        for (int i = 1; i < 18; ++i) draws.then({0});
        // These twelve numbers are six pairs of row and column. The second (1, 1) repeats a place
        // already empty, so a sixth pair is needed to reach five places.
        draws.then({1, 1, 1, 1, 2, 5, 0, 3, 1, 0, 2, 2});
        play();
    }
    void punch(int r, int c) { pressOn(casino->punchCover(r, c)); }
    int state(int r, int c) { return casino->punchCover(r, c)->getState(); }
};

TEST_F(Punch, TheBoardHidesThirteenCoinsAndFiveDistinctEmptyPlaces) {
    startRound();
    // An empty script shows that the repeated pair was drawn again. Had it counted as an empty
    // place, the last pair would be left over.
    EXPECT_TRUE(draws.script.empty());
    int coins = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            EXPECT_TRUE(casino->punchCover(r, c)->visible());
            if (!casino->punchCard(r, c)->visible()) continue;
            ++coins;
            const int value = casino->punchValue(r, c)->getNumber();
            EXPECT_TRUE(value % 5 == 0 && value >= 5 && value <= 25);
        }
    // Three rows of six are 18 places, and five of them are empty.
    EXPECT_EQ(coins, 13);
    // The first element names the pair type, which the bare braces after it then take.
    for (const auto& [r, c] : {std::pair{1, 1}, {2, 5}, {0, 3}, {1, 0}, {2, 2}})
        EXPECT_FALSE(casino->punchCard(r, c)->visible());
    EXPECT_FALSE(shows("bPunchStop"));
}

TEST_F(Punch, StoppingCollectsTheTotal) {
    startRound();
    punch(0, 0);
    EXPECT_EQ(sounds.count(30), 1);
    EXPECT_EQ(casino->punchTotal(), 25);
    EXPECT_TRUE(shows("bPunchStop"));
    punch(0, 1);
    EXPECT_EQ(casino->punchTotal(), 30);
    EXPECT_EQ(state(0, 1), sprite::ButtonSprite::BUTTON_SELECTED);
    pressOn("bPunchStop");
    EXPECT_TRUE(won());
    // The places hold 25 and 5, so the stop pays 30 and 100 coins become 120.
    EXPECT_EQ(profile.coins, 100u - 10u + 30u);
    EXPECT_EQ(profile.casinoWins[9], 1u);
    EXPECT_FALSE(shows("bPunchStop"));
    EXPECT_FALSE(casino->punchCover(0, 0)->visible());
}

// The total is paid at every stop, but only more than the stake of 10 is a win.
TEST_F(Punch, AStopPaysTheTotalAndWinsOnlyAboveTheStake) {
    const struct Case {
        int coinsOfFive;
        bool win;
    } cases[] = {{1, false}, {2, false}, {3, true}};
    open(10, 100);
    confirm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coinsOfFive);
        // Coins and wins are set back for each case, so that the sums below start from 100 and one
        // case's win does not carry into the next.
        profile.coins = 100;
        profile.casinoWins[9] = 0;
        // The clip count runs on through all rounds, so only its growth in this round is compared.
        const int winClips = clipPlays(CasinoDialog::CLIP_WIN);
        payRound();
        // Columns 1, 2 and 4 are punched: (0, 3) is empty and would lose, and (0, 0) holds 25. The
        // totals are 5, 10 and 15, leaving 95, 100 and 105 coins.
        for (int i = 0; i < c.coinsOfFive; ++i) punch(0, i == 2 ? 4 : i + 1);
        pressOn("bPunchStop");
        EXPECT_EQ(profile.coins, 100u - 10u + 5u * static_cast<uint32_t>(c.coinsOfFive));
        EXPECT_EQ(profile.casinoWins[9], c.win ? 1u : 0u);
        EXPECT_EQ(shows("CasinoWin"), c.win);
        EXPECT_FALSE(shows("CasinoLose"));
        EXPECT_EQ(clipPlays(CasinoDialog::CLIP_WIN) - winClips, c.win ? 1 : 0);
        EXPECT_FALSE(casino->isPlaying());
        EXPECT_FALSE(casino->punchCover(0, 0)->visible());
        // The play button comes back only after some frames, and the next case needs it.
        tick(20);
        EXPECT_TRUE(shows("buttonplay")) << "the next round is offered";
    }
}

TEST_F(Punch, APunchedCoverPaysOnce) {
    startRound();
    punch(0, 0);
    punch(0, 0);
    punch(0, 0);
    EXPECT_EQ(casino->punchTotal(), 25);
    EXPECT_EQ(sounds.count(30), 1);
}

TEST_F(Punch, AnEmptyPlaceLosesTheTotalAndRevealsTheBoard) {
    startRound();
    punch(0, 0);
    punch(2, 5);
    EXPECT_TRUE(lost());
    // Only the stake is gone; the 25 collected were never added to the coins.
    EXPECT_EQ(profile.coins, 90u);
    EXPECT_FALSE(shows("bPunchStop"));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            const bool coin = casino->punchCard(r, c)->visible();
            // This covers the places nobody punched as well: coins show as selected, empty places
            // as disabled.
            EXPECT_EQ(state(r, c),
                      coin ? sprite::ButtonSprite::BUTTON_SELECTED : sprite::ButtonSprite::BUTTON_DISABLED);
        }
}

}  // namespace
}  // namespace casinotest
