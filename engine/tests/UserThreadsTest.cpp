/*
 * Runs three threads against one user object that write options, credits and high scores, and
 * checks the results only after all three are joined. A second object opened on the same folder
 * must then report the same values, so the live state and what was stored are both covered.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/User.h"
#include "engine/tests/StoreFolder.h"

using lang::String;

// The main, render and input threads use the one store at once.
TEST(UserThreads, ConcurrentCallsKeepEveryValueAndTable) {
    StoreFolder folder;
    auto user = folder.open();
    constexpr int kRounds = 60;
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            user->setIntOption(String("opt") + i, i);
            EXPECT_EQ(user->getIntOption(String("opt") + i, -1), i);
            user->setStringOption(String("Player") + (i % 3) + "\\", "");
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) user->addCredits(2);
        for (int i = 0; i < kRounds; ++i) user->deductCredits(1);
    });
    threads.emplace_back([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Each of the three tables gets 20 saves, twice its ten ranks, with scores out of
            // order: 0, 37, 74, 10 and so on.
            user->saveHighScore("P", String("M") + (i % 3), 1, (i * 37) % 101, 0);
            lang::StringArray names;
            user->getSubKeys(names);
            for (int k = 0; k < names.length; ++k) names.get(k)->release();
        }
    });
    for (auto& t : threads) t.join();

    // 120 credits added less 60 deducted leave 60, which is kRounds; a lost update would give
    // another total.
    EXPECT_EQ(user->getCreditsWithoutResetting(), kRounds);
    auto reloaded = folder.open();
    EXPECT_EQ(reloaded->getCreditsWithoutResetting(), kRounds);
    for (int i = 0; i < kRounds; ++i) EXPECT_EQ(reloaded->getIntOption(String("opt") + i, -1), i);
    for (const char* mode : {"M0", "M1", "M2"}) {
        for (int rank = 0; rank < 10; ++rank) {
            EXPECT_EQ(reloaded->getHighScoreScore(mode, rank), user->getHighScoreScore(mode, rank));
            if (rank > 0) {
                EXPECT_LE(user->getHighScoreScore(mode, rank), user->getHighScoreScore(mode, rank - 1));
            }
        }
        EXPECT_EQ(user->getHighScoreScore(mode, 10), -1);
    }
}
