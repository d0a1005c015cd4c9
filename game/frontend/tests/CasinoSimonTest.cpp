// Simon (casino 3).

#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

class Simon : public CasinoTest {
protected:
    // The pads stand two by two, numbered along the rows, with corners at x 251 or 406 and y 120
    // or 275. The point pressed lies two tiles in from the corner; pad 3 starts at 406, 275.
    static int padX(int pad) { return 251 + 155 * (pad % 2) + 2 * kTileSide; }
    static int padY(int pad) { return (pad < 2 ? 120 : 275) + 2 * kTileSide; }
    void pressPad(int pad) { press(padX(pad), padY(pad)); }
    // One tile stands for its whole pad. Alpha 128 is lit, 50 is the resting look.
    bool padLit(int pad) { return casino->simonTile(pad, 0)->getAlpha() == 128; }
    // Places not drawn yet read as negative. The bound of 100 is the longest sequence a round asks
    // for and keeps the index inside it.
    int drawnLength() {
        int n = 0;
        while (n < 100 && casino->simonSequence(n) >= 0) ++n;
        return n;
    }
    // Answers every sequence as soon as the prompt asks for it; the lengths answered.
    std::vector<int> answerEverySequence(int limit = 200000) {
        std::vector<int> answered;
        tickUntil(
            [&] {
                if (casino->isPlaying() && shows("simonprompt")) {
                    // The length is read before the first press, so the loop answers the sequence
                    // as it stood at the prompt. All presses fall between two frames.
                    const int length = drawnLength();
                    for (int i = 0; i < length; ++i) pressPad(casino->simonSequence(i));
                    answered.push_back(length);
                }
                return !casino->isPlaying();
            },
            limit);
        return answered;
    }
};

TEST_F(Simon, RepeatingEverySequenceUpToFivePadsWins) {
    openAndPlay(3, 100, 0);
    EXPECT_EQ(casino->simonTargetLength(), 5);
    EXPECT_EQ(answerEverySequence(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(won());
    EXPECT_EQ(sprite("CasinoWin")->getY(), 230);
    // The stake is 5 and the win pays 15, so 100 coins become 110.
    EXPECT_EQ(profile.coins, 100u - 5u + 15u);
    EXPECT_EQ(profile.casinoWins[2], 1u);
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(padLit(p));
    // Each pad sounded its own tone: shown and answered, 15 times in all.
    int tones = 0;
    for (int p = 0; p < 4; ++p)
        tones += clipPlays(static_cast<CasinoDialog::Clip>(CasinoDialog::CLIP_SIMON_1 + p));
    // The five sequences hold 1 + 2 + 3 + 4 + 5 = 15 pads. Each sounds once when shown and once
    // when pressed, which makes 30.
    EXPECT_EQ(tones, 30);
}

TEST_F(Simon, TheFirstPadPlaysAfterThirteenFramesAndAPressDuringPlaybackIsIgnored) {
    openAndPlay(3, 100, 0);
    // A pad is drawn when its turn to play comes, not when the round starts, so the script can
    // still be set here.
    draws.then({2});
    tick(12);
    EXPECT_FALSE(padLit(2));
    pressPad(2);  // nothing plays yet: ignored
    EXPECT_TRUE(casino->isPlaying());
    tick();
    EXPECT_TRUE(padLit(2));
    EXPECT_EQ(casino->simonSequence(0), 2);
    // Right after the pad lit, a press answers at once; the sequence grows by a pad.
    pressPad(2);
    EXPECT_TRUE(casino->isPlaying());
    // The second pad is drawn only after the first sequence was answered, so its draw is queued
    // now.
    draws.then({1});
    ASSERT_TRUE(tickUntil([&] { return casino->simonSequence(1) == 1; }, 200));
    EXPECT_EQ(casino->simonSequence(0), 2) << "the sequence keeps its earlier pads";
}

TEST_F(Simon, AWrongPadLosesAndLightsTheExpectedOne) {
    openAndPlay(3, 100, 0);
    draws.then({3});
    ASSERT_TRUE(tickUntil([&] { return shows("simonprompt"); }, 100));
    // This point is just left of the second column, which starts at 406, and just above the second
    // row, which starts at 275.
    press(400, 273);  // between the pads: nothing
    EXPECT_TRUE(casino->isPlaying());
    pressPad(0);
    EXPECT_TRUE(lost());
    EXPECT_TRUE(padLit(3));
    EXPECT_FALSE(shows("simonprompt"));
    EXPECT_EQ(profile.coins, 95u);
}

TEST_F(Simon, AnAnswerTooLateLoses) {
    openAndPlay(3, 100, 0);
    draws.then({1});
    ASSERT_TRUE(tickUntil([&] { return shows("simonprompt"); }, 100));
    const int asked = canvas.frameNumber;
    ASSERT_TRUE(tickUntil([&] { return !casino->isPlaying(); }, 400));
    // The round ends 134 frames after the prompt was first seen, well before the 400 frames the
    // wait allows.
    EXPECT_EQ(canvas.frameNumber - asked, 27 * 5 - 1);
    EXPECT_TRUE(lost());
    EXPECT_TRUE(padLit(1));
    // The expected pad stays lit 50 frames, then dims over 50.
    tick(51);
    EXPECT_LT(casino->simonTile(1, 0)->getAlpha(), 128);
    // Together with the 51 frames before, this makes 111, past the 100 that holding and dimming
    // take, so the alpha has settled at its resting 50.
    tick(60);
    EXPECT_EQ(casino->simonTile(1, 0)->getAlpha(), 50);
}

TEST_F(Simon, ManyWinsAskForAtMostAHundredPadsAndTheRoundStillEnds) {
    openAndPlay(3, 100, 500);
    EXPECT_EQ(casino->simonTargetLength(), 100);
    const std::vector<int> answered = answerEverySequence();
    // One answer for each length from 1 to 100. The size matters here because drawnLength itself
    // cannot report more than 100.
    ASSERT_EQ(answered.size(), 100u);
    EXPECT_EQ(answered.back(), 100);
    EXPECT_TRUE(won());
    EXPECT_EQ(casino->simonStep(), 1) << "the pace ends at one pad a frame";
}

}  // namespace
}  // namespace casinotest
