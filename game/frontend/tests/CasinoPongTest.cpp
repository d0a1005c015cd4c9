// Bomb pong (casino 8).

#include <atomic>
#include <cmath>
#include <thread>

#include "corelib/lang/Lock.h"
#include "game/frontend/tests/CasinoFixture.h"

namespace casinotest {
namespace {

// Hits are counted through sound 2, which the bomb makes once each time the paddle takes it, so
// the tests need no other view of the bounce.
class Pong : public CasinoTest {
protected:
    sprite::AnimateSprite* bomb() { return casino->pongBomb(); }
    sprite::AnimateSprite* paddle() { return casino->pongPaddle(); }
    // Keeps the paddle's centre under the bomb; the largest step the bomb made in a frame after it
    // left the paddle, which is its speed.
    double followTheBomb() {
        double fastest = 0;
        int hits = sounds.count(2);
        tickUntil([&] {
            pointAt(bomb()->getX() + bomb()->getWidth() / 2, 450);
            if (sounds.count(2) == hits) return !casino->isPlaying();
            // A rise in the count means the paddle was just hit. The position is taken after that
            // frame and compared one tick later, so the frame holding the bounce itself is not
            // measured.
            hits = sounds.count(2);
            const int x = bomb()->getX(), y = bomb()->getY();
            tick();
            fastest = std::max(fastest, std::hypot(bomb()->getX() - x, bomb()->getY() - y));
            return !casino->isPlaying();
        });
        return fastest;
    }
};

TEST_F(Pong, ThePaddleIsThreeBombsWide) {
    ASSERT_NE(paddle(), nullptr);
    EXPECT_EQ(paddle()->getWidth(), 3 * kBlockSide);
    EXPECT_EQ(paddle()->getHeight(), kBlockSide);
    EXPECT_EQ(bomb()->getFrame(), 25);
}

TEST_F(Pong, KeepingTheBombUpForFiveHitsWins) {
    openAndPlay(8, 100, 0);
    EXPECT_EQ(textOf("generictext"), "Bounce 5");
    EXPECT_EQ(bomb()->getFrame(), 9);
    // With the pointer not yet moved the paddle is centred on x = 400, half its width of three
    // blocks to the left.
    EXPECT_EQ(paddle()->getX(), 400 - 3 * kBlockSide / 2);
    EXPECT_EQ(paddle()->getY() + paddle()->getHeight(), 507);
    followTheBomb();
    EXPECT_TRUE(won());
    EXPECT_EQ(sounds.count(2), 5);
    EXPECT_EQ(textOf("generictext"), "Bounce 0");
    // The stake is 25 and a win pays 125, so 100 coins become 200.
    EXPECT_EQ(profile.coins, 100u - 25u + 125u);
    EXPECT_FALSE(bomb()->visible());
    EXPECT_FALSE(paddle()->visible());
}

TEST_F(Pong, TheBombFallingPastThePaddleLoses) {
    openAndPlay(8, 100, 0);
    // The paddle is held at the left edge, out of the falling bomb's way. The stake stays lost:
    // 100 - 25 = 75.
    pointAt(0, 450);
    ASSERT_TRUE(tickUntil([&] { return !casino->isPlaying(); }, 500));
    EXPECT_TRUE(lost());
    EXPECT_EQ(sounds.count(2), 0);
    EXPECT_TRUE(casino->particles()->visible());
    EXPECT_EQ(profile.coins, 75u);
}

TEST_F(Pong, ThePaddleStaysOnTheField) {
    openAndPlay(8, 100, 0);
    // Centring on either pointer would put half the paddle outside the field, which runs from 65
    // to 736. The left edge is held at 65 and the right edge at 736.
    pointAt(0, 300);
    tick();
    EXPECT_EQ(paddle()->getX(), 65);
    pointAt(800, 300);
    tick();
    EXPECT_EQ(paddle()->getX() + paddle()->getWidth(), 736);
}

TEST_F(Pong, ManyHitsNeverTakeTheBombPastThirtyPixelsAFrame) {
    // The third argument is the number of earlier wins; each adds a bounce to the first five, so
    // 60 wins ask for 65.
    openAndPlay(8, 1000, 60);
    EXPECT_EQ(textOf("generictext"), "Bounce 65");
    const double fastest = followTheBomb();
    EXPECT_TRUE(won());
    EXPECT_LE(fastest, 30.5);
    // Without this lower bound a bomb that never sped up would pass the check of the limit too.
    EXPECT_GT(fastest, 25) << "the bomb did speed up";
}

TEST_F(Pong, ABombClippingThePaddlesCornerStillLeavesUpwards) {
    openAndPlay(8, 100, 0);
    // The paddle's left edge one pixel inside the bomb's next right edge: the offset from the
    // centre is more than two thirds of the paddle's width.
    int lastX = bomb()->getX();
    ASSERT_TRUE(tickUntil(
        [&] {
            const int dx = bomb()->getX() - lastX;
            lastX = bomb()->getX();
            const int nextRight = bomb()->getX() + dx + bomb()->getWidth();
            // The pointer sets the paddle's centre, so half the width is added to place its left
            // edge. A bomb at x = 300 that moved 4 has its next right edge at 304 plus its width,
            // and the paddle starts 2 before that.
            pointAt(nextRight - 2 + paddle()->getWidth() / 2, 450);
            return sounds.count(2) > 0 || !casino->isPlaying();
        },
        500));
    ASSERT_EQ(sounds.count(2), 1) << "the corner took the bomb";
    const int hitY = bomb()->getY();
    // The paddle is taken away so that it cannot touch the bomb again in the two frames that
    // follow. Sixty pixels are two frames at the limit of thirty.
    pointAt(0, 450);
    tick();
    EXPECT_LT(bomb()->getY(), hitY);
    tick();
    EXPECT_LT(bomb()->getY(), hitY);
    EXPECT_GT(bomb()->getY(), hitY - 60) << "a real speed upwards";
    EXPECT_GE(bomb()->getX(), 65);
    EXPECT_LE(bomb()->getX(), 736);
}

TEST_F(Pong, ThePointerMovesThePaddleFromAnotherThreadSafely) {
    openAndPlay(8, 1000, 100);
    std::atomic<bool> stop{false};
    std::thread pointer([&] {
        for (int x = 0; !stop; x = (x + 7) % 800) pointAt(x, 300);
    });
    for (int frame = 0; frame < 300 && casino->isPlaying(); ++frame) {
        // The lock is held for one frame at a time and is free again between frames.
        lang::Lock lock(canvas, true);
        tick();
    }
    // The flag must be set before the join, since the pointer thread loops until it sees it.
    stop = true;
    pointer.join();
    // The round may have been lost meanwhile, so the paddle is checked only while one is on. With
    // the thread gone, this last pointer position decides where it stands.
    if (casino->isPlaying()) {
        pointAt(400, 300);
        tick();
        EXPECT_EQ(paddle()->getX(), 400 - paddle()->getWidth() / 2);
    }
}

}  // namespace
}  // namespace casinotest
