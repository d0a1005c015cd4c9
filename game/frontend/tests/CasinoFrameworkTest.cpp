// The casino's shell: its table of games, costs and prizes, the description and the pay-to-play flow,
// the results and the next round, the trophies, and leaving.

#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

using Game = CasinoDialog::GameType;

// One row of the table test: a casino number and what the dialog must show for it. Title and text
// are compared with the sprites' text exactly.
struct Offer {
    int casino;
    Game game;
    int cost;
    int prize;
    const char* title;
    const char* text;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter, so a failing
// row is reported as, say, casino7 instead of a dump of the struct's bytes.
void PrintTo(const Offer& o, std::ostream* out) { *out << "casino" << o.casino; }

class CasinoTable : public CasinoTest, public ::testing::WithParamInterface<Offer> {};

// The 1000 coins cover even the highest cost in the table, 30, so every row reaches the
// description with its OK button. The play button has to wait until the description is confirmed.
TEST_P(CasinoTable, OffersItsGameForItsCostAndPrize) {
    const Offer& o = GetParam();
    open(o.casino, 1000);
    EXPECT_EQ(casino->getGameType(), o.game);
    EXPECT_EQ(casino->getCost(), o.cost);
    EXPECT_EQ(casino->getPrize(), o.prize);
    EXPECT_EQ(textOf("title"), o.title);
    EXPECT_EQ(textOf("text"), o.text);
    EXPECT_TRUE(shows("bdescriptionok"));
    EXPECT_FALSE(shows("buttonplay"));
    auto* ok = sprite("bdescriptionok");
    // Compares the button's middle, not its left edge, so the check holds for any image width.
    EXPECT_EQ(ok->getX() + ok->getWidth() / 2, 400) << "centred under the description";
}

// Casinos 1 and 6 run the same game at different stakes, so the game type alone does not identify
// a row. The last three rows lie outside 1 to 10 and expect exactly what casino 1 offers.
INSTANTIATE_TEST_SUITE_P(
    EveryCasino, CasinoTable,
    ::testing::Values(Offer{1, CasinoDialog::GAME_SLOTS, 1, 5, "Slots", "About slots"},
                      Offer{2, CasinoDialog::GAME_MONTE, 3, 10, "Monte", "About monte"},
                      Offer{3, CasinoDialog::GAME_SIMON, 5, 15, "Simon", "About simon"},
                      Offer{4, CasinoDialog::GAME_MOLE, 10, 30, "Mole", "About mole"},
                      Offer{5, CasinoDialog::GAME_MEMORY, 10, 50, "Memory", "About memory"},
                      Offer{6, CasinoDialog::GAME_SLOTS, 15, 75, "Slots 2", "About slots 2"},
                      Offer{7, CasinoDialog::GAME_FALLING, 20, 100, "Falling", "About falling"},
                      Offer{8, CasinoDialog::GAME_PONG, 25, 125, "Bomb", "About bomb"},
                      Offer{9, CasinoDialog::GAME_DEUX, 30, 150, "Deux", "About deux"},
                      Offer{10, CasinoDialog::GAME_PUNCH, 10, 0, "Punch", "About punch"},
                      Offer{0, CasinoDialog::GAME_SLOTS, 1, 5, "Slots", "About slots"},
                      Offer{11, CasinoDialog::GAME_SLOTS, 1, 5, "Slots", "About slots"},
                      Offer{-4, CasinoDialog::GAME_SLOTS, 1, 5, "Slots", "About slots"}));

TEST_F(CasinoTest, OpeningMarksTheCasinoVisitedAndShowsTheWinsAndCoins) {
    open(4, 37, 3);
    // Records are indexed from 0 while casinos are numbered from 1, so casino 4 is entry 3.
    EXPECT_EQ(profile.casinoVisited[3], 1);
    EXPECT_EQ(textOf("winstext"), "Wins: 3");
    auto* coins = dynamic_cast<sprite::NumberSprite*>(casino->getSpriteBase("coins"));
    EXPECT_EQ(coins->getNumber(), 37);
    // Icon, times sign and number stand side by side, centred on x 400.
    sprite::Sprite* icon = sprite("coinsicon");
    sprite::Sprite* times = sprite("coinsiconx");
    EXPECT_EQ(times->getX(), icon->getX() + icon->getWidth());
    // The number's width comes from its bounding box because it depends on the digits shown. The
    // halving is integer division: a total of 101 would put the icon at 400 - 50 = 350.
    const int total = icon->getWidth() + times->getWidth() + coins->getBounding().width;
    EXPECT_EQ(icon->getX(), 400 - total / 2);
    EXPECT_EQ(icon->getY(), 557 - icon->getHeight() / 2);
}

TEST_F(CasinoTest, CasinoNumbersOutsideTheTenAreasTouchNoRecord) {
    // Copied before the dialog opens, so the comparisons below cover the visit mark made on
    // opening as well as the win.
    const UserData before = profile;
    open(11, 50);
    confirm();
    play();
    casino->ShowWin(casino->getPrize());
    // Casino 11 plays with casino 1's cost and prize, and the money still moves: 50 - 1 + 5 = 54.
    // Only the per-casino records stay untouched.
    EXPECT_EQ(profile.coins, 50u - 1u + 5u);
    EXPECT_TRUE(std::equal(std::begin(profile.casinoWins), std::end(profile.casinoWins),
                           std::begin(before.casinoWins)));
    EXPECT_TRUE(std::equal(std::begin(profile.casinoVisited), std::end(profile.casinoVisited),
                           std::begin(before.casinoVisited)));
}

TEST_F(CasinoTest, TooFewCoinsShowTheCostWithoutAWayToPlay) {
    // Two coins are one short of casino 2's cost of 3, so the cost notice takes the place of the
    // description text.
    open(2, 2);
    EXPECT_EQ(textOf("text"), "It costs 3 coins");
    EXPECT_FALSE(shows("bdescriptionok"));
    // The OK button's place takes no press.
    EXPECT_NE(press(425, 472), sprite::DialogSprite::DIALOG_BUTTON);
    EXPECT_FALSE(shows("buttonplay"));
}

TEST_F(CasinoTest, ConfirmingLaysOutTheGameAndPlayPaysForARound) {
    open(1, 10);
    confirm();
    EXPECT_FALSE(shows("title"));
    EXPECT_FALSE(shows("text"));
    EXPECT_FALSE(shows("bdescriptionok"));
    EXPECT_TRUE(shows("buttonplay"));
    EXPECT_TRUE(shows("slotBack"));
    // Confirming the description is free; the cost of 1 is taken by the play button, which is why
    // the coins are checked on both sides of play().
    EXPECT_EQ(profile.coins, 10u);
    play();
    EXPECT_EQ(profile.coins, 9u);
    EXPECT_TRUE(casino->isPlaying());
    EXPECT_EQ(clipPlays(CasinoDialog::CLIP_PAY), 1);
    EXPECT_FALSE(sprite("buttonplay")->visible());
    // A second press on the play button's place buys nothing while the round runs.
    pressOn("buttonplay");
    EXPECT_EQ(profile.coins, 9u);
}

TEST_F(CasinoTest, ThePlayButtonPaysOnlyWhenTheCoinsCoverTheCost) {
    // Exactly the cost, so the description can be confirmed; one coin less then makes the same
    // button refuse. The cost is therefore checked again at the press, not just on opening.
    open(8, 25);
    confirm();
    // The coins went elsewhere after the description (another dialog spent them).
    profile.coins = 24;
    pressOn("buttonplay");
    EXPECT_EQ(profile.coins, 24u);
    EXPECT_FALSE(casino->isPlaying());
    EXPECT_STRNE(casino->actionString.c_str(), "casinoplay");
}

TEST_F(CasinoTest, AWinPaysThePrizeCountsTheWinAndOffersTheNextRound) {
    open(5, 100, 2);
    confirm();
    play();
    const int start = canvas.frameNumber;
    casino->ShowWin(casino->getPrize());
    // 100 - 10 + 50 = 140 coins in hand, while the lifetime total counts the prize alone and
    // ignores the cost: 50, not 40.
    EXPECT_EQ(profile.coins, 100u - 10u + 50u);
    EXPECT_EQ(profile.lifetimeCoins, 50u);
    EXPECT_EQ(profile.casinoWins[4], 3u);
    EXPECT_EQ(textOf("winstext"), "Wins: 3");
    EXPECT_TRUE(won());
    EXPECT_EQ(clipPlays(CasinoDialog::CLIP_WIN), 1);
    auto* play = dynamic_cast<sprite::ButtonSprite*>(sprite("buttonplay"));
    tickUntil([&] { return play->visible(); }, 40);
    // The limit of 40 frames above only stops the wait; this line pins the delay to exactly 20
    // frames after the win.
    EXPECT_EQ(canvas.frameNumber - start, 20);
    EXPECT_EQ(play->getState(), sprite::ButtonSprite::BUTTON_UP);
    EXPECT_EQ(play->getImage()->getImageSource(), lang::String("+iCasinoPlayAgain"));
}

TEST_F(CasinoTest, ALossLeavingTooFewCoinsEndsInTheNotEnoughCoinsNotice) {
    // Three coins pay for one round and leave 0, so no further round can be offered.
    open(2, 3);
    confirm();
    play();
    EXPECT_EQ(profile.coins, 0u);
    const int start = canvas.frameNumber;
    // Ends the round directly as a loss, without playing the monte swaps through.
    casino->roundOver();
    EXPECT_TRUE(lost());
    EXPECT_EQ(clipPlays(CasinoDialog::CLIP_LOSE), 1);
    tickUntil([&] { return textOf("text") == "Too poor"; }, 200);
    EXPECT_EQ(canvas.frameNumber - start, 110);
    EXPECT_TRUE(shows("text"));
    EXPECT_FALSE(shows("CasinoLose"));
    EXPECT_FALSE(shows("buttonplay"));
    EXPECT_FALSE(casino->monteBlock(0)->visible());
}

// The trophy rules of a win: trophy 18 for the first win at the last casino without one, trophy 13
// for the lifetime coins reaching 5000, each notice delivered at its own time, whatever else the
// same win schedules.
struct TrophyCase {
    // Also becomes the test's name suffix, so it must be unique and hold only characters
    // GoogleTest accepts in a name: letters, digits and underscores.
    const char* name;
    uint32_t winsElsewhere;  // at every other casino
    uint32_t winsHere;
    uint32_t lifetimeBefore;
    uint32_t coins;  // before paying
    // Handed straight to ShowWin, so a row may use a prize other than the casino's own 150.
    int prize;
    bool trophy18;
    bool trophy13;
    // Whether the coins left after the win fall short of another round: 30 - 30 + 10 = 10 is below
    // the cost of 30.
    bool tooExpensive;
};

void PrintTo(const TrophyCase& c, std::ostream* out) { *out << c.name; }

class CasinoTrophies : public CasinoTest, public ::testing::WithParamInterface<TrophyCase> {};

TEST_P(CasinoTrophies, AWinSendsEachTrophyItEarns) {
    const TrophyCase& t = GetParam();
    // Fills the entry of casino 9 too, so open() has to come afterwards to put winsHere in its
    // place.
    for (uint32_t& w : profile.casinoWins) w = t.winsElsewhere;
    profile.lifetimeCoins = t.lifetimeBefore;
    open(9, t.coins, t.winsHere);  // deux: cost 30, prize 150
    confirm();
    play();
    const int start = canvas.frameNumber;
    casino->ShowWin(t.prize);
    // Long enough for the trophy notice at frame 25 and for the too-few-coins notice, which takes
    // 110 frames after a loss.
    tick(130);
    const std::vector<int> t18 = delivered("showtrophy18");
    const std::vector<int> t13 = delivered("showtrophy13");
    // These must be ASSERTs: a missing notice has to end the test here, before t18[0] or t13[0]
    // reads from an empty vector.
    ASSERT_EQ(t18.size(), t.trophy18 ? 1u : 0u);
    ASSERT_EQ(t13.size(), t.trophy13 ? 1u : 0u);
    if (t.trophy18) {
        // With start at 200, a delivery recorded at frame 224 passes: 224 + 1 - 200 = 25.
        EXPECT_EQ(t18[0] + 1 - start, 25);
    }
    if (t.trophy13) {
        EXPECT_EQ(t13[0] + 1 - start, 1);
    }
    EXPECT_EQ(profile.trophyCounts[18], t.trophy18 ? 1 : 0);
    EXPECT_EQ(profile.trophyCounts[13], t.trophy13 ? 1 : 0);
    EXPECT_EQ(textOf("text") == "Too poor", t.tooExpensive);
}

// The lifetime rows sit on both sides of the limit: 4900 + 150 = 5050 earns trophy 13, 4849 + 150
// = 4999 does not. The last row reaches it with a small prize, 4995 + 10 = 5005, so that both
// trophies and the too-few-coins notice fall in one win.
INSTANTIATE_TEST_SUITE_P(
    Rules, CasinoTrophies,
    ::testing::Values(TrophyCase{"FirstWinAtTheLastCasino", 1, 0, 0, 1000, 150, true, false, false},
                      TrophyCase{"ACasinoStillWithoutAWin", 0, 0, 0, 1000, 150, false, false, false},
                      TrophyCase{"ASecondWinHere", 1, 1, 0, 1000, 150, false, false, false},
                      TrophyCase{"LifetimeCoinsReach5000", 0, 3, 4900, 1000, 150, false, true, false},
                      TrophyCase{"LifetimeCoinsShortOf5000", 0, 3, 4849, 1000, 150, false, false, false},
                      TrophyCase{"BothTrophiesInOneWin", 1, 0, 4900, 1000, 150, true, true, false},
                      TrophyCase{"BothAndTooFewCoinsLeft", 1, 0, 4995, 30, 10, true, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every other casino has a win, so the first ShowWin completes the set. Each wait of 30 frames
// outlasts the 25 the notice needs, so a second notice would show up in the count.
TEST_F(CasinoTest, TrophyEighteenIsWonOncePerProfile) {
    for (uint32_t& w : profile.casinoWins) w = 1;
    open(9, 1000, 0);
    confirm();
    play();
    casino->ShowWin(150);
    tick(30);
    casino->ShowWin(150);
    tick(30);
    EXPECT_EQ(profile.trophyCounts[18], 1);
    EXPECT_EQ(delivered("showtrophy18").size(), 1u);
}

TEST_F(CasinoTest, LeavingDuringARoundKeepsTheCostAndTheNextOpeningStartsAfresh) {
    open(2, 20);
    confirm();
    play();
    tick(30);  // the coin is still fading in
    EXPECT_EQ(pressOn("buttonexit"), sprite::DialogSprite::DIALOG_BUTTON);
    EXPECT_STREQ(casino->actionString.c_str(), "exitcasino");
    // The press reports its action through actionString; the test then hides the dialog itself, in
    // the middle of the round.
    casino->show(false);
    EXPECT_EQ(profile.coins, 17u);
    EXPECT_EQ(profile.casinoWins[1], 0u);
    EXPECT_FALSE(casino->isPlaying());
    open(2, profile.coins);
    // Twice the 100 frames the coin takes to fade in and out, so anything still scheduled by the
    // abandoned round would have come due.
    tick(200);
    // The old round's notices reach no one: the description stands and nothing plays.
    EXPECT_FALSE(casino->isPlaying());
    EXPECT_EQ(textOf("text"), "About monte");
    EXPECT_TRUE(shows("bdescriptionok"));
    EXPECT_FALSE(casino->monteBlock(0)->visible());
}

TEST_F(CasinoTest, APopUpOkInsideAnswersWithNoAction) {
    // A pop-up's OK button among the children answers with an empty action.
    auto* ok = new sprite::ButtonSprite;
    ok->setImage(sprite("bdescriptionok")->getImage(), 3, 1);
    ok->setPosition(300, 300);
    ok->show(true);
    ok->enable(true);
    // Added before open(), so the button must survive the opening and still answer. The press at
    // 310, 310 lands 10 pixels inside its corner.
    casino->add("PopUpOk", ok);
    open(1, 10);
    EXPECT_EQ(press(310, 310), sprite::DialogSprite::DIALOG_BUTTON);
    EXPECT_STREQ(casino->actionString.c_str(), "");
}

}  // namespace
}  // namespace casinotest
