// Memory (casino 5).

#include <atomic>
#include <map>
#include <thread>

#include "corelib/lang/Lock.h"
#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

class Memory : public CasinoTest {
protected:
    struct Place {
        int column, row;
    };
    void turn(Place p) { pressOn(casino->memoryCover(p.column, p.row)); }
    int symbol(Place p) { return casino->memoryCard(p.column, p.row)->getFrame(); }
    bool cardShown(Place p) { return casino->memoryCard(p.column, p.row)->visible(); }
    // The pairs still on the board.
    std::vector<std::pair<Place, Place>> pairs() {
        std::map<int, std::vector<Place>> bySymbol;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 3; ++j)
                if (cardShown({i, j})) bySymbol[symbol({i, j})].push_back({i, j});
        std::vector<std::pair<Place, Place>> found;
        for (auto& [s, places] : bySymbol)
            for (size_t k = 0; k + 1 < places.size(); k += 2) found.push_back({places[k], places[k + 1]});
        return found;
    }
    // Two shown cards of different symbols.
    std::pair<Place, Place> mismatch() {
        const auto all = pairs();
        return {all[0].first, all[1].first};
    }
    void playThroughPreview(uint32_t wins) {
        openAndPlay(5, 100, wins);
        tick(std::max(90 - static_cast<int>(wins), 30) + 10);
    }
};

TEST_F(Memory, TheBoardIsDealtInNinePairsAndCoveredUntilPlay) {
    open(5, 100);
    confirm();
    std::map<int, int> counts;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_FALSE(cardShown({i, j}));
            EXPECT_EQ(casino->memoryCover(i, j)->getAlpha(), 128);
            ++counts[symbol({i, j})];
        }
    for (const auto& [s, n] : counts) {
        EXPECT_NE(s, 11);
        EXPECT_EQ(n % 2, 0) << "symbol " << s;
    }
    // Paying shows the cards face up under clear covers; presses wait for the preview.
    play();
    EXPECT_TRUE(cardShown({0, 0}));
    EXPECT_EQ(casino->memoryCover(0, 0)->getAlpha(), 0);
    const auto pair = pairs().front();
    turn(pair.first);
    turn(pair.second);
    tick(40);
    EXPECT_TRUE(cardShown(pair.first));
    EXPECT_EQ(textOf("generictext"), "Misses 23");
}

TEST_F(Memory, ClearingEveryPairWins) {
    playThroughPreview(0);
    int pairsCleared = 0;
    while (!pairs().empty()) {
        const auto pair = pairs().front();
        turn(pair.first);
        EXPECT_EQ(sounds.count(17), pairsCleared + 1);
        turn(pair.second);
        EXPECT_EQ(sounds.count(10), pairsCleared + 1);
        tick(25);
        ++pairsCleared;
        ASSERT_LE(pairsCleared, 9);
    }
    EXPECT_EQ(pairsCleared, 9);
    EXPECT_TRUE(won());
    EXPECT_EQ(profile.coins, 100u - 10u + 50u);
    EXPECT_EQ(textOf("generictext"), "Misses 23");
}

TEST_F(Memory, AMissCoversThePairAgainAndCountsDown) {
    playThroughPreview(0);
    const auto [a, b] = mismatch();
    turn(a);
    turn(a);  // its cover is off: the same card cannot be turned twice
    turn(b);
    EXPECT_EQ(sounds.count(1), 1);
    tick(24);
    EXPECT_FALSE(casino->memoryCover(a.column, a.row)->getState() == sprite::ButtonSprite::BUTTON_UP);
    tick();
    EXPECT_EQ(textOf("generictext"), "Misses 22");
    EXPECT_EQ(casino->memoryCover(a.column, a.row)->getState(), sprite::ButtonSprite::BUTTON_UP);
    EXPECT_TRUE(cardShown(a));
    tick(6);
    EXPECT_EQ(casino->memoryCard(a.column, a.row)->getAlpha(), 0);
    EXPECT_EQ(casino->memoryCover(b.column, b.row)->getAlpha(), 128);
}

TEST_F(Memory, ANewCardDuringTheWaitSettlesThePairAtOnce) {
    playThroughPreview(0);
    const auto all = pairs();
    const auto [a, b] = all[0];
    const Place c = all[1].first;
    turn(a);
    turn(b);
    turn(c);
    // The matched pair is gone at once, covers too; the third card starts a new pair.
    EXPECT_FALSE(cardShown(a));
    EXPECT_FALSE(casino->memoryCover(b.column, b.row)->visible());
    EXPECT_EQ(sounds.count(17), 1) << "no sound for the settling turn";
    turn(all[1].second);
    tick(25);
    EXPECT_FALSE(cardShown(c));
    EXPECT_TRUE(casino->isPlaying());
}

TEST_F(Memory, WithNoMissesLeftTheFirstMissLosesOnce) {
    playThroughPreview(23);
    EXPECT_EQ(textOf("generictext"), "Misses 0");
    const auto all = pairs();
    turn(all[0].first);
    turn(all[1].first);
    // A third card before the comparison: the miss is settled at once and loses; nothing is won.
    turn(all[2].first);
    EXPECT_TRUE(lost());
    EXPECT_EQ(clipPlays(CasinoDialog::CLIP_LOSE), 1);
    EXPECT_EQ(clipPlays(CasinoDialog::CLIP_WIN), 0);
    EXPECT_EQ(profile.casinoWins[4], 23u);
    EXPECT_FALSE(shows("generictext"));
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_FALSE(cardShown({i, j}));
            EXPECT_FALSE(casino->memoryCover(i, j)->visible());
        }
}

// Pointer moves come from the input thread while frames step and cards are turned under the canvas
// monitor, as the canvas delivers them; the covers' hover looks and the turns never meet.
TEST_F(Memory, ThePointerMovesOverTheCoversFromAnotherThreadSafely) {
    playThroughPreview(0);
    std::vector<std::pair<int, int>> centres;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 3; ++j) {
            sprite::ButtonSprite* cover = casino->memoryCover(i, j);
            centres.push_back({cover->getX() + cover->getWidth() / 2, cover->getY() + cover->getHeight() / 2});
        }
    std::atomic<bool> stop{false};
    std::thread pointer([&] {
        for (size_t k = 0; !stop; k = (k + 1) % centres.size()) pointAt(centres[k].first, centres[k].second);
    });
    {
        const auto [a, b] = mismatch();
        lang::Lock lock(canvas, true);
        turn(a);
        turn(b);
        tick(25);
    }
    for (const auto& [a, b] : pairs()) {
        lang::Lock lock(canvas, true);
        turn(a);
        tick();
        turn(b);
        tick(25);
    }
    stop = true;
    pointer.join();
    EXPECT_TRUE(won());
}

}  // namespace
}  // namespace casinotest
